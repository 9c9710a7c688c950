#pragma once
// The save panel: a modal chooser of one place to write a file. Like the open
// panel it runs through the application's modal presenter, so whoever answers
// modal runs answers it too: a person (the program's presenter) or a test
// script, which saves with save() (the proposed name, in the shown folder or
// in `folder`) or saveTo() (a whole location), or gives up with cancel():
//
//   presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [&](appkit::Window& window) {
//       dynamic_cast<appkit::SavePanel&>(window).save(folderURL);
//   });
//
// As on the platform, a name whose extension is not one of the allowed file
// types (compared without regard to case) gets the first allowed type
// appended. A name is one path component: one holding a "/" or naming "." or
// ".." cannot be saved.
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/Panel.h"

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class SavePanel : public Panel {
public:
    static constexpr const char* kDefaultTitle = "Save";

    static std::shared_ptr<SavePanel> make();
    SavePanel();

    // The folder shown first.
    [[nodiscard]] const std::optional<foundation::URL>& directoryURL() const { return _directoryURL; }
    void setDirectoryURL(std::optional<foundation::URL> url) { _directoryURL = std::move(url); }
    // The proposed file name.
    [[nodiscard]] const std::string& nameFieldStringValue() const { return _name; }
    void setNameFieldStringValue(std::string name) { _name = std::move(name); }
    [[nodiscard]] const std::string& message() const { return _message; }
    void setMessage(std::string message) { _message = std::move(message); }
    [[nodiscard]] const std::string& prompt() const { return _prompt; }
    void setPrompt(std::string prompt) { _prompt = std::move(prompt); }
    // Extensions without the dot; empty allows every type.
    [[nodiscard]] const std::vector<std::string>& allowedFileTypes() const { return _allowedFileTypes; }
    void setAllowedFileTypes(std::vector<std::string> types) { _allowedFileTypes = std::move(types); }
    [[nodiscard]] bool canCreateDirectories() const { return _canCreateDirectories; }
    void setCanCreateDirectories(bool can) { _canCreateDirectories = can; }

    // Where the last run that answered OK saves.
    [[nodiscard]] const std::optional<foundation::URL>& URL() const { return _url; }

    // Runs modally: modalResponseOK when a place was chosen, else modalResponseCancel.
    ModalResponse runModal();
    // The same as a sheet on `window`: returns at once; the completion gets
    // the answer later, on the main queue.
    void beginSheetModal(Window& window, std::function<void(ModalResponse)> completion);

    // The name that would be saved for `name`: the first allowed type appended
    // when its extension is not allowed.
    [[nodiscard]] std::string effectiveName(const std::string& name) const;

    // While the panel runs: saves under the proposed name in `folder` (the
    // shown folder when none is given) and ends the run with OK. False, and
    // nothing happens, without a folder or with a name that is not one plain
    // path component.
    bool save(std::optional<foundation::URL> folder = std::nullopt);
    // While the panel runs: saves at `file` (its name adjusted as above).
    bool saveTo(const foundation::URL& file);
    // While the panel runs: ends the run with Cancel.
    void cancel();

private:
    std::optional<foundation::URL> _directoryURL;
    std::string _name;
    std::string _message;
    std::string _prompt = "Save";
    std::vector<std::string> _allowedFileTypes;
    bool _canCreateDirectories = true;
    std::optional<foundation::URL> _url;
    std::optional<foundation::URL> _picked;
    bool _running = false;
};

} // namespace appkit
