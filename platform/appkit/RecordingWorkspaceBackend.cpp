/*
 * Logs the open and reveal requests it receives and answers them from tables and a success flag
 * that a test fills in beforehand. Requests go into one list in call order, and openedURLs() and
 * revealedURLs() filter that list by kind. Application lookups only read the tables and leave no
 * record.
 */
#include "platform/appkit/RecordingWorkspaceBackend.h"

#include <algorithm>
#include <cctype>

namespace appkit {

// The caller and the workspace get the same object, so a test can script and inspect it after
// installing.
std::shared_ptr<RecordingWorkspaceBackend> RecordingWorkspaceBackend::install() {
    auto backend = std::make_shared<RecordingWorkspaceBackend>();
    Workspace::shared().setBackend(backend);
    return backend;
}

void RecordingWorkspaceBackend::addApplication(std::string bundleIdentifier, foundation::URL applicationURL) {
    _applications.insert_or_assign(std::move(bundleIdentifier), std::move(applicationURL));
}

void RecordingWorkspaceBackend::setApplicationToOpen(std::string schemeOrExtension,
                                                     foundation::URL applicationURL) {
    // The key is stored as given, while lookups lower-case a file's extension, so register
    // "ext:pdf" and not "ext:PDF". A second call with the same key replaces the first.
    _handlers.insert_or_assign(std::move(schemeOrExtension), std::move(applicationURL));
}

std::vector<foundation::URL> RecordingWorkspaceBackend::openedURLs() const {
    std::vector<foundation::URL> result;
    for (const auto& call : _calls) {
        // URLs opened with a chosen application have their own kind and are left out here; read
        // calls() for those.
        if (call.kind == Call::Kind::open) {
            result.insert(result.end(), call.urls.begin(), call.urls.end());
        }
    }
    return result;
}

std::vector<foundation::URL> RecordingWorkspaceBackend::revealedURLs() const {
    std::vector<foundation::URL> result;
    for (const auto& call : _calls) {
        if (call.kind == Call::Kind::reveal) {
            result.insert(result.end(), call.urls.begin(), call.urls.end());
        }
    }
    return result;
}

bool RecordingWorkspaceBackend::open(const foundation::URL& url) {
    // Recorded whatever the outcome, so an open scripted to fail still shows up in openedURLs().
    _calls.push_back({Call::Kind::open, {url}, std::nullopt, {}});
    return _openSucceeds;
}

std::optional<foundation::Error>
RecordingWorkspaceBackend::open(const std::vector<foundation::URL>& urls,
                                const foundation::URL& applicationURL,
                                const WorkspaceOpenConfiguration& configuration) {
    _calls.push_back({Call::Kind::openWithApplication, urls, applicationURL, configuration});
    if (_openSucceeds) {
        return std::nullopt;
    }
    return foundation::Error(foundation::kCocoaErrorDomain, 256,
                             "The application \"" + applicationURL.lastPathComponent() +
                                 "\" could not be opened.");
}

void RecordingWorkspaceBackend::activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) {
    _calls.push_back({Call::Kind::reveal, fileURLs, std::nullopt, {}});
}

std::optional<foundation::URL>
RecordingWorkspaceBackend::urlForApplication(const std::string& bundleIdentifier) {
    auto it = _applications.find(bundleIdentifier);
    if (it == _applications.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<foundation::URL>
RecordingWorkspaceBackend::urlForApplicationToOpen(const foundation::URL& url) {
    std::string key;
    if (url.isFileURL()) {
        key = url.pathExtension();
        // "Report.PDF" becomes "ext:pdf". The lambda takes unsigned char because std::tolower is
        // undefined for negative values other than EOF.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The prefix keeps extensions apart from URL schemes, which share the same map without
        // one.
        key = "ext:" + key;
    } else {
        key = url.scheme().value_or("");
    }
    auto it = _handlers.find(key);
    if (it == _handlers.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace appkit
