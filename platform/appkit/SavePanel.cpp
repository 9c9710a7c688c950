/*
 * Turns a proposed name or a whole location into one chosen file URL while a modal run is in
 * progress. runModal() starts the run through the shared application, and code reached from inside
 * it calls save(), saveTo() or cancel(), which store a pick or drop it and then stop the run. The
 * pick becomes the public result only after the run has ended with OK.
 */
#include "platform/appkit/SavePanel.h"

#include "platform/appkit/Application.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace appkit {

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A leading dot marks a hidden file, not an extension: ".profile" gives "", "a.tar.gz" gives "gz".
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    return name.substr(dot + 1);
}

bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::shared_ptr<SavePanel> SavePanel::make() {
    return std::make_shared<SavePanel>();
}

SavePanel::SavePanel() : Panel({0, 0, 640, 400}, WindowStyle::titled | WindowStyle::resizable) {
    setTitle(kDefaultTitle);
}

// With allowed types {"txt", "md"}, "notes.TXT" stays as it is and "notes.pdf" becomes
// "notes.pdf.txt".
std::string SavePanel::effectiveName(const std::string& name) const {
    if (_allowedFileTypes.empty()) {
        return name;
    }
    const auto extension = lowercased(extensionOf(name));
    const bool allowed = std::any_of(_allowedFileTypes.begin(), _allowedFileTypes.end(),
                                     [&](const std::string& type) { return lowercased(type) == extension; });
    return allowed ? name : name + "." + _allowedFileTypes.front();
}

ModalResponse SavePanel::runModal() {
    // Drops a pick left by an earlier run; _url keeps its old value unless this run ends with OK
    // and a pick.
    _picked.reset();
    _running = true;
    const ModalResponse answer = Application::shared()->runModal(*this);
    _running = false;
    orderOut();
    if (answer == modalResponseOK && _picked) {
        _url = _picked;
        return modalResponseOK;
    }
    return modalResponseCancel;
}

void SavePanel::beginSheetModal(Window& window, std::function<void(ModalResponse)> completion) {
    (void)window;
    // Needs a panel owned by a shared_ptr, as make() gives; the captured pointer keeps it alive
    // until the queued run is over.
    auto self = std::static_pointer_cast<SavePanel>(shared_from_this());
    foundation::DispatchQueue::main().async([self, completion = std::move(completion)] {
        const ModalResponse answer = self->runModal();
        if (completion) {
            completion(answer);
        }
    });
}

bool SavePanel::save(std::optional<foundation::URL> folder) {
    if (!folder) {
        folder = _directoryURL;
    }
    if (!_running || !folder || !isOneComponent(_name)) {
        return false;
    }
    _picked = folder->appendingPathComponent(effectiveName(_name));
    Application::shared()->stopModal(modalResponseOK);
    return true;
}

// Ignores the shown folder and the proposed name; the folder and the name both come from `file`.
bool SavePanel::saveTo(const foundation::URL& file) {
    const auto name = file.lastPathComponent();
    if (!_running || !file.isFileURL() || !isOneComponent(name)) {
        return false;
    }
    _picked = file.deletingLastPathComponent().appendingPathComponent(effectiveName(name));
    Application::shared()->stopModal(modalResponseOK);
    return true;
}

void SavePanel::cancel() {
    if (_running) {
        _picked.reset();
        Application::shared()->stopModal(modalResponseCancel);
    }
}

} // namespace appkit
