/*
 * Passes requests to open, reveal and look up files and applications to one replaceable backend,
 * and adds small rules of its own around those calls. The single instance starts with a recording
 * backend, and setBackend swaps it for another at run time. Results come straight back from the
 * backend, except that opening with a given application reports through a completion queued on the
 * main queue. Icon names are worked out here without the backend.
 */
#include "platform/appkit/Workspace.h"

#include "platform/appkit/RecordingWorkspaceBackend.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace appkit {

Workspace::Workspace() : _backend(std::make_shared<RecordingWorkspaceBackend>()) {}

// The instance is made on first use and never deleted, so it can still be used while other static
// objects are destroyed at exit.
Workspace& Workspace::shared() {
    static auto* workspace = new Workspace();
    return *workspace;
}

void Workspace::resetForTesting() {
    shared().setBackend(std::make_shared<RecordingWorkspaceBackend>());
}

// A null backend is ignored and the old one stays, which keeps _backend non-null for the methods
// that dereference it unchecked.
void Workspace::setBackend(std::shared_ptr<WorkspaceBackend> backend) {
    if (backend) {
        _backend = std::move(backend);
    }
}

bool Workspace::open(const foundation::URL& url) {
    return _backend->open(url);
}

bool Workspace::openFile(const std::string& path, const std::optional<std::string>& withApplication) {
    foundation::URL file = foundation::URL::fileURL(path);
    if (!withApplication) {
        return _backend->open(file);
    }
    std::optional<foundation::URL> application;
    // A leading slash marks a path; other text, the empty string included, is looked up as an
    // identifier by the backend.
    if (!withApplication->empty() && withApplication->front() == '/') {
        application = foundation::URL::fileURL(*withApplication);
    } else {
        application = _backend->urlForApplication(*withApplication);
    }
    if (!application) {
        return false;
    }
    return !_backend->open({file}, *application, {}).has_value();
}

void Workspace::open(const std::vector<foundation::URL>& urls, const foundation::URL& applicationURL,
                     const WorkspaceOpenConfiguration& configuration,
                     std::function<void(std::optional<foundation::Error>)> completion) {
    std::optional<foundation::Error> error = _backend->open(urls, applicationURL, configuration);
    if (completion) {
        // The backend has already finished by now; only the report is deferred, so the completion
        // does not run inside this call.
        foundation::DispatchQueue::main().async(
            [completion = std::move(completion), error = std::move(error)] { completion(error); });
    }
}

void Workspace::activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) {
    if (!fileURLs.empty()) {
        _backend->activateFileViewerSelecting(fileURLs);
    }
}

bool Workspace::selectFile(const std::string& path, const std::string&) {
    if (path.empty()) {
        return false;
    }
    _backend->activateFileViewerSelecting({foundation::URL::fileURL(path)});
    return true;
}

std::optional<foundation::URL> Workspace::urlForApplication(const std::string& bundleIdentifier) const {
    return _backend->urlForApplication(bundleIdentifier);
}

std::optional<foundation::URL> Workspace::urlForApplicationToOpen(const foundation::URL& url) const {
    return _backend->urlForApplicationToOpen(url);
}

std::vector<RunningApplication> Workspace::runningApplications() const {
    return _backend->runningApplications();
}

std::vector<RunningApplication> Workspace::runningApplications(const std::string& bundleIdentifier) const {
    std::vector<RunningApplication> result;
    for (auto& app : _backend->runningApplications()) {
        if (app.bundleIdentifier && *app.bundleIdentifier == bundleIdentifier) {
            result.push_back(app);
        }
    }
    return result;
}

std::string Workspace::iconForFile(const std::string& path) const {
    std::error_code ec;
    // Folders are tested first, so a folder named "Old.txt" gives "icon:folder". A path that does
    // not exist counts as no folder and is judged by its name.
    if (std::filesystem::is_directory(path, ec)) {
        return "icon:folder";
    }
    std::string extension = std::filesystem::path(path).extension().string();
    // "README" has no extension and "notes." has just the dot, so both give "icon:file";
    // "Photo.PNG" goes on to give "icon:png".
    if (extension.size() <= 1) {
        return "icon:file";
    }
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "icon:" + extension;
}

} // namespace appkit
