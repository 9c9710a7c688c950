/*
 * Runs a modal chooser whose answer is given from inside the run. While runModal waits in the
 * application, choose() or cancel() fills or empties _picked and stops the run. Only an OK answer
 * with something picked is copied to _urls, so a cancelled run leaves the previous result
 * readable.
 */
#include "platform/appkit/OpenPanel.h"

#include "platform/appkit/Application.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace appkit {

namespace {

std::string lowercased(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isFolder(const foundation::URL& url) {
    // A URL already marked as a directory needs no look at the disk. Otherwise the error_code
    // overload makes a missing path answer false instead of throwing.
    if (url.hasDirectoryPath()) {
        return true;
    }
    std::error_code error;
    return url.isFileURL() && std::filesystem::is_directory(url.filePath(), error);
}

} // namespace

std::shared_ptr<OpenPanel> OpenPanel::make() {
    return std::make_shared<OpenPanel>();
}

OpenPanel::OpenPanel() : Panel({0, 0, 640, 400}, WindowStyle::titled | WindowStyle::resizable) {
    setTitle(kDefaultTitle);
}

std::optional<foundation::URL> OpenPanel::URL() const {
    if (_urls.empty()) {
        return std::nullopt;
    }
    return _urls.front();
}

ModalResponse OpenPanel::runModal() {
    _picked.clear();
    _running = true;
    const ModalResponse answer = Application::shared()->runModal(*this);
    _running = false;
    orderOut();
    // The run can also be stopped with OK by code that never called choose(); with nothing picked
    // that counts as Cancel.
    if (answer == modalResponseOK && !_picked.empty()) {
        _urls = _picked;
        return modalResponseOK;
    }
    return modalResponseCancel;
}

void OpenPanel::beginSheetModal(Window& window, std::function<void(ModalResponse)> completion) {
    (void)window;
    // The captured pointer keeps the panel alive until the queued run ends. The panel must already
    // be owned by a shared_ptr, as make() arranges.
    auto self = std::static_pointer_cast<OpenPanel>(shared_from_this());
    foundation::DispatchQueue::main().async([self, completion = std::move(completion)] {
        const ModalResponse answer = self->runModal();
        if (completion) {
            completion(answer);
        }
    });
}

bool OpenPanel::isSelectable(const foundation::URL& url) {
    const bool folder = isFolder(url);
    if (folder ? !_canChooseDirectories : !_canChooseFiles) {
        return false;
    }
    if (!folder && !_allowedFileTypes.empty()) {
        // A type "PNG" accepts "photo.png". Folders never reach this test.
        const auto extension = lowercased(url.pathExtension());
        const bool allowed =
            std::any_of(_allowedFileTypes.begin(), _allowedFileTypes.end(),
                        [&](const std::string& type) { return lowercased(type) == extension; });
        if (!allowed) {
            return false;
        }
    }
    // The delegate is asked last, so it can only narrow the choice, not widen it.
    auto d = delegate();
    return !d || d->panelShouldEnable(*this, url);
}

bool OpenPanel::choose(std::vector<foundation::URL> urls) {
    if (!_running || urls.empty() || (urls.size() > 1 && !_allowsMultipleSelection)) {
        return false;
    }
    // Every entry is checked before _picked changes, so one refused entry leaves the run going.
    for (const auto& url : urls) {
        if (!isSelectable(url)) {
            return false;
        }
    }
    _picked = std::move(urls);
    Application::shared()->stopModal(modalResponseOK);
    return true;
}

void OpenPanel::cancel() {
    if (_running) {
        _picked.clear();
        Application::shared()->stopModal(modalResponseCancel);
    }
}

} // namespace appkit
