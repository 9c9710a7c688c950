#pragma once
// The workspace backend of tests: records every request and answers from a
// script (known applications, running applications, whether opening works).
#include "platform/appkit/Workspace.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace appkit {

class RecordingWorkspaceBackend final : public WorkspaceBackend {
public:
    struct Call {
        enum class Kind { open, openWithApplication, reveal };
        Kind kind = Kind::open;
        std::vector<foundation::URL> urls;
        std::optional<foundation::URL> applicationURL;
        WorkspaceOpenConfiguration configuration;
    };

    // Makes a recorder and installs it as the shared workspace's backend.
    static std::shared_ptr<RecordingWorkspaceBackend> install();

    // Script.
    void setOpenSucceeds(bool succeeds) { _openSucceeds = succeeds; }
    void addApplication(std::string bundleIdentifier, foundation::URL applicationURL);
    // The application that opens URLs of `scheme` (or files with extension `ext:<ext>`).
    void setApplicationToOpen(std::string schemeOrExtension, foundation::URL applicationURL);
    void setRunningApplications(std::vector<RunningApplication> applications) {
        _running = std::move(applications);
    }

    // Records.
    [[nodiscard]] const std::vector<Call>& calls() const { return _calls; }
    // URLs passed to open(url), in order.
    [[nodiscard]] std::vector<foundation::URL> openedURLs() const;
    // Files revealed, in order.
    [[nodiscard]] std::vector<foundation::URL> revealedURLs() const;
    void clear() { _calls.clear(); }

    bool open(const foundation::URL& url) override;
    std::optional<foundation::Error> open(const std::vector<foundation::URL>& urls,
                                          const foundation::URL& applicationURL,
                                          const WorkspaceOpenConfiguration& configuration) override;
    void activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) override;
    std::optional<foundation::URL> urlForApplication(const std::string& bundleIdentifier) override;
    std::optional<foundation::URL> urlForApplicationToOpen(const foundation::URL& url) override;
    std::vector<RunningApplication> runningApplications() override { return _running; }

private:
    std::vector<Call> _calls;
    bool _openSucceeds = true;
    std::map<std::string, foundation::URL> _applications;
    std::map<std::string, foundation::URL> _handlers;
    std::vector<RunningApplication> _running;
};

} // namespace appkit
