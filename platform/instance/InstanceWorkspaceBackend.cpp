/*
 * Routes workspace requests that concern this application to its instance and passes the rest to
 * the next backend. URLs with the application's own schemes, and lists of URLs opened with its
 * program, go to the delivery function; handOffDelivery() supplies one that uses InstanceHandOff.
 * Lookups of the application answer with its program file, found through InstanceHandOff or
 * through the running process. Without a next backend or a delivery, the calls that need it fail,
 * do nothing or return an empty result.
 */
#include "platform/instance/InstanceWorkspaceBackend.h"

#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceHandOff.h"
#include "platform/instance/InstanceSocket.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace instance {

namespace fs = std::filesystem;

namespace {

std::string lowercased(std::string s) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Compares the files, not the spellings, so a symbolic link equals its target. An error, such as a
// path that does not exist, counts as different.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

} // namespace

InstanceWorkspaceBackend::Delivery InstanceWorkspaceBackend::handOffDelivery() {
    return [](const std::vector<foundation::URL>& urls) {
        return InstanceHandOff::shared().openURLs(urls) != InstanceHandOff::Result::failed;
    };
}

InstanceWorkspaceBackend::InstanceWorkspaceBackend(std::shared_ptr<appkit::WorkspaceBackend> next,
                                                   Delivery delivery)
    : _next(std::move(next)), _delivery(std::move(delivery)) {}

std::shared_ptr<InstanceWorkspaceBackend>
InstanceWorkspaceBackend::install(std::shared_ptr<appkit::WorkspaceBackend> next, Delivery delivery) {
    auto backend = std::make_shared<InstanceWorkspaceBackend>(std::move(next), std::move(delivery));
    appkit::Workspace::shared().setBackend(backend);
    return backend;
}

bool InstanceWorkspaceBackend::isApplicationURL(const foundation::URL& url) {
    // A URL without a scheme becomes the empty text and matches neither name.
    std::string scheme = lowercased(url.scheme().value_or(""));
    return scheme == "kestro" || scheme == "kestro-support";
}

std::optional<fs::path> InstanceWorkspaceBackend::runningInstanceProgram() {
    auto pid = InstanceClient().runningInstanceProcess();
    if (!pid) {
        return std::nullopt;
    }
    std::error_code ec;
    // The kernel's link names the file the process runs. Reading it fails when the process has
    // ended meanwhile or may not be inspected, and the caller then gets nothing.
    auto program = fs::read_symlink("/proc/" + std::to_string(*pid) + "/exe", ec);
    return ec ? std::nullopt : std::optional(program);
}

std::optional<foundation::URL> InstanceWorkspaceBackend::applicationProgramURL() {
    auto program = InstanceHandOff::shared().applicationProgram();
    if (!program) {
        // Not installed where we look, but running: the links reach it over
        // its socket all the same.
        program = runningInstanceProgram();
    }
    if (!program) {
        return std::nullopt;
    }
    return foundation::URL::fileURL(*program);
}

bool InstanceWorkspaceBackend::isApplicationProgram(const foundation::URL& applicationURL) {
    if (!applicationURL.isFileURL()) {
        return false;
    }
    auto program = InstanceHandOff::shared().applicationProgram();
    if (program && sameFile(applicationURL.filePath(), *program)) {
        return true;
    }
    // The running copy may be another file than the installed one, and either counts. It comes
    // second, so a match above spares the query to the running instance.
    auto running = runningInstanceProgram();
    return running && sameFile(applicationURL.filePath(), *running);
}

bool InstanceWorkspaceBackend::open(const foundation::URL& url) {
    if (isApplicationURL(url)) {
        // The application's own URLs never reach _next, even when delivery fails: the result is
        // then false.
        return _delivery && _delivery({url});
    }
    return _next && _next->open(url);
}

std::optional<foundation::Error>
InstanceWorkspaceBackend::open(const std::vector<foundation::URL>& urls,
                               const foundation::URL& applicationURL,
                               const appkit::WorkspaceOpenConfiguration& configuration) {
    // The program decides here, not the scheme: an https URL opened with this application is
    // delivered too. On this path configuration is not used.
    if (isApplicationProgram(applicationURL)) {
        if (_delivery && _delivery(urls)) {
            return std::nullopt;
        }
        return foundation::Error(foundation::kCocoaErrorDomain, 256,
                                 "The application \"Kestro\" could not be opened.",
                                 "The links could not be handed to Kestro.");
    }
    if (!_next) {
        return foundation::Error(foundation::kCocoaErrorDomain, 256, "The application could not be opened.");
    }
    return _next->open(urls, applicationURL, configuration);
}

void InstanceWorkspaceBackend::activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) {
    if (_next) {
        _next->activateFileViewerSelecting(fileURLs);
    }
}

std::optional<foundation::URL>
InstanceWorkspaceBackend::urlForApplication(const std::string& bundleIdentifier) {
    if (bundleIdentifier == kApplicationIdentifier) {
        // Unlike in urlForApplicationToOpen(), a program that is not found falls through to _next,
        // which is then asked about the identifier.
        if (auto program = applicationProgramURL()) {
            return program;
        }
    }
    return _next ? _next->urlForApplication(bundleIdentifier) : std::nullopt;
}

std::optional<foundation::URL> InstanceWorkspaceBackend::urlForApplicationToOpen(const foundation::URL& url) {
    if (isApplicationURL(url)) {
        return applicationProgramURL();
    }
    return _next ? _next->urlForApplicationToOpen(url) : std::nullopt;
}

std::vector<appkit::RunningApplication> InstanceWorkspaceBackend::runningApplications() {
    return _next ? _next->runningApplications() : std::vector<appkit::RunningApplication>{};
}

} // namespace instance
