#pragma once
// The settings window: built once from sections of panes, shown at the pane
// last selected (the first pane at first) or at a given pane identifier. The
// panes are listed down the window's side (QZPreferencePanesSwitcher); a
// click on one switches to it.
//
//   QZPreferencePanesWindowController::createSharedController({general, network, advanced});
//   if (auto settings = QZPreferencePanesWindowController::shared()) settings->showWindow();
//
// Switching panes asks the current pane's validateEditing(); when it agrees
// the pane saves (savePreferences()) and the new one loads
// (loadPreferences()) and becomes the window's content. Showing the window
// loads the selected pane again; closing it saves the pane. The window is
// made on first use. Main thread only.
#include "interfaces/QZCoreUI/QZPreferencePanesSection.h"

class QZPreferencePanesSwitcher;

#include "platform/appkit/Window.h"

#include <memory>
#include <string>
#include <vector>

class QZPreferencePanesWindowController final
    : public appkit::WindowDelegate,
      public std::enable_shared_from_this<QZPreferencePanesWindowController> {
public:
    // Null until createSharedController() ran.
    [[nodiscard]] static std::shared_ptr<QZPreferencePanesWindowController> shared();
    // createSharedController(withSections:): the settings window exists once,
    // so a second call keeps the first controller and its panes and returns it.
    static std::shared_ptr<QZPreferencePanesWindowController>
    createSharedController(std::vector<QZPreferencePanesSection> sections);
    static void resetSharedForTesting();

    // Use createSharedController(); public for std::make_shared.
    explicit QZPreferencePanesWindowController(std::vector<QZPreferencePanesSection> sections);
    ~QZPreferencePanesWindowController() override;
    QZPreferencePanesWindowController(const QZPreferencePanesWindowController&) = delete;
    QZPreferencePanesWindowController& operator=(const QZPreferencePanesWindowController&) = delete;

    [[nodiscard]] const std::vector<QZPreferencePanesSection>& sections() const { return _sections; }
    // Every pane, section by section.
    [[nodiscard]] std::vector<std::shared_ptr<QZPreferencePaneViewController>> panes() const;
    // The first pane with the identifier, or null.
    [[nodiscard]] std::shared_ptr<QZPreferencePaneViewController> pane(const std::string& identifier) const;
    template <class T> [[nodiscard]] std::shared_ptr<T> pane(const std::string& identifier) const {
        return std::dynamic_pointer_cast<T>(pane(identifier));
    }
    [[nodiscard]] std::shared_ptr<QZPreferencePaneViewController> selectedPane() const { return _selected; }

    // Makes the pane with the identifier the selected one (see the header
    // comment). False for an unknown identifier or when the current pane
    // refuses to be left. Selecting the selected pane changes nothing.
    bool selectPane(const std::string& identifier);

    // showWindow(_:): brings the window to the front at the selected pane,
    // which loads its preferences first.
    void showWindow();
    // Shows the window at the pane with the identifier; an unknown identifier
    // (or a refused switch) shows the selected pane.
    void showWindow(const std::string& paneIdentifier);

    // The window, made on first use.
    appkit::Window& window();
    [[nodiscard]] bool isWindowLoaded() const { return _window != nullptr; }

    // Offers to reset the selected pane when it supports a reset: on "Reset"
    // (1000) the pane resets and loads its preferences again. Returns whether
    // it reset.
    bool resetSelectedPane();

    // WindowDelegate: closing asks the pane to finish its edit; a closed
    // window saves the pane.
    bool windowShouldClose(appkit::Window& window) override;
    void windowWillClose(appkit::Window& window) override;

private:
    // Leaves the selected pane for the one with the identifier, without showing it.
    bool switchTo(const std::string& identifier);
    void present(const std::shared_ptr<QZPreferencePaneViewController>& pane);

    std::vector<QZPreferencePanesSection> _sections;
    std::shared_ptr<QZPreferencePaneViewController> _selected;
    std::shared_ptr<appkit::Window> _window;
    std::shared_ptr<QZPreferencePanesSwitcher> _switcher;
};
