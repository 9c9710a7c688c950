#pragma once
// The open panel: a modal chooser of files or folders. It runs through the
// application's modal presenter like any modal window, so whoever answers
// modal runs answers it too: a person (the program's presenter) or a test
// script, which picks with choose() or gives up with cancel() while the run
// lasts:
//
//   presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& window) {
//       dynamic_cast<appkit::OpenPanel&>(window).choose({fileURL});
//   });
//
// What may be picked follows the platform: files only unless folders are
// allowed, only the allowed file types (extensions compared without regard to
// case) when any are given, and only entries the delegate enables. Picking
// something the panel would not enable changes nothing and answers false.
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/Panel.h"

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class OpenPanel;

class OpenPanelDelegate {
public:
    virtual ~OpenPanelDelegate() = default;
    // panel(_:shouldEnable:): whether the entry can be picked.
    virtual bool panelShouldEnable(OpenPanel& /*panel*/, const foundation::URL& /*url*/) { return true; }
};

class OpenPanel : public Panel {
public:
    static constexpr const char* kDefaultTitle = "Open";

    static std::shared_ptr<OpenPanel> make();
    OpenPanel();

    // The folder shown first.
    [[nodiscard]] const std::optional<foundation::URL>& directoryURL() const { return _directoryURL; }
    void setDirectoryURL(std::optional<foundation::URL> url) { _directoryURL = std::move(url); }
    [[nodiscard]] const std::string& message() const { return _message; }
    void setMessage(std::string message) { _message = std::move(message); }
    [[nodiscard]] const std::string& prompt() const { return _prompt; }
    void setPrompt(std::string prompt) { _prompt = std::move(prompt); }
    // Extensions without the dot; empty allows every type.
    [[nodiscard]] const std::vector<std::string>& allowedFileTypes() const { return _allowedFileTypes; }
    void setAllowedFileTypes(std::vector<std::string> types) { _allowedFileTypes = std::move(types); }
    [[nodiscard]] bool canChooseFiles() const { return _canChooseFiles; }
    void setCanChooseFiles(bool can) { _canChooseFiles = can; }
    [[nodiscard]] bool canChooseDirectories() const { return _canChooseDirectories; }
    void setCanChooseDirectories(bool can) { _canChooseDirectories = can; }
    [[nodiscard]] bool allowsMultipleSelection() const { return _allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { _allowsMultipleSelection = allows; }

    // Delegate (weak).
    [[nodiscard]] std::shared_ptr<OpenPanelDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<OpenPanelDelegate> delegate) { _delegate = std::move(delegate); }

    // What was picked by the last run that answered OK.
    [[nodiscard]] const std::vector<foundation::URL>& URLs() const { return _urls; }
    [[nodiscard]] std::optional<foundation::URL> URL() const;

    // Runs modally: modalResponseOK when something was picked, else
    // modalResponseCancel.
    ModalResponse runModal();
    // The same as a sheet on `window`: returns at once; the completion gets
    // the answer later, on the main queue.
    void beginSheetModal(Window& window, std::function<void(ModalResponse)> completion);

    // Whether the panel lets `url` be picked (see the header comment).
    [[nodiscard]] bool isSelectable(const foundation::URL& url);
    // While the panel runs: picks `urls` and ends the run with OK. False, and
    // nothing happens, when nothing is given, when several are given to a
    // single-choice panel, or when one of them cannot be picked.
    bool choose(std::vector<foundation::URL> urls);
    // While the panel runs: ends the run with Cancel.
    void cancel();

private:
    std::optional<foundation::URL> _directoryURL;
    std::string _message;
    std::string _prompt = "Open";
    std::vector<std::string> _allowedFileTypes;
    bool _canChooseFiles = true;
    bool _canChooseDirectories = false;
    bool _allowsMultipleSelection = false;
    std::weak_ptr<OpenPanelDelegate> _delegate;
    std::vector<foundation::URL> _urls;
    std::vector<foundation::URL> _picked;
    bool _running = false;
};

} // namespace appkit
