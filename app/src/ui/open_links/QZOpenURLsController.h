#pragma once
// The open-links sheet: a sheet on the main window with a text view into
// which links are typed or pasted, one per line. Its links go through the
// intake gate; two or more lines that are all web links can instead become
// one named playlist, whose downloaders go to the engine's queue directly.
//
// make() builds the sheet the way the main interface file does and connects
// the outlets; the application delegate keeps the controller as its
// `openURLsController` outlet.
#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/TextView.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <string>
#include <vector>

class QZOpenURLsController final : public std::enable_shared_from_this<QZOpenURLsController> {
public:
    static constexpr const char* kSheetTitle = "Open URLs";

    // The sheet for `mainWindow`, its outlets connected and awakeFromNib() run.
    static std::shared_ptr<QZOpenURLsController>
    make(std::weak_ptr<appkit::Window> mainWindow, std::weak_ptr<appkit::ApplicationDelegate> delegate = {});

    // Outlets.
    std::weak_ptr<appkit::ApplicationDelegate> _delegate;
    std::weak_ptr<appkit::Window> _mainWindow;
    std::shared_ptr<appkit::Window> _openWindow;
    std::shared_ptr<appkit::TextView> _textView;

    // Actions (the sender is not read).
    // Empties the text and shows the sheet on the main window.
    void runOpenPanel();
    // Queues the sheet's links.
    void open();
    void cancel();
    // Closes the sheet and runs the Import window.
    void importFromFile();
    void awakeFromNib();

    // Whether the sheet is on the main window now.
    [[nodiscard]] bool isSheetShown() const;

private:
    void _endSheet();
    // The lines of `text` that are not empty, untrimmed.
    [[nodiscard]] static std::vector<std::string> _lines(const std::string& text);
    void _askPlaylistQuestion(const std::vector<foundation::URL>& links);
    void _addPlaylist(const std::vector<foundation::URL>& links, const std::string& name);
    // Hands the links to the gate; the sheet closes only when the gate took them,
    // so refused links are still there to try again.
    void _processThroughGate(const std::vector<foundation::URL>& links);
};
