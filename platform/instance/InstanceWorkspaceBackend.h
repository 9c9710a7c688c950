#pragma once
// A workspace backend that sends what is meant for Kestro to Kestro and
// everything else to the backend it wraps (the freedesktop one in programs).
// Meant for Kestro: URLs of the "kestro" and "kestro-support" schemes (any
// case), and URLs opened with the `kestro` program as the application. The
// program is also what the workspace names as the application for those
// schemes and for the application's identifier.
//
//   // a link-forwarding program:
//   instance::InstanceWorkspaceBackend::install(appkit::XdgWorkspaceBackend::install());
//   appkit::Workspace::shared().open(*foundation::URL::make("kestro://QZOpenURL?url=…"));
//
// The default delivery is InstanceHandOff::shared(); the application itself
// delivers to its own open-URLs handler instead.
#include "platform/appkit/Workspace.h"

#include "platform/foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace instance {

class InstanceWorkspaceBackend final : public appkit::WorkspaceBackend {
public:
    // Hands the URLs to the application; false when it could not.
    using Delivery = std::function<bool(const std::vector<foundation::URL>&)>;
    // Delivery through InstanceHandOff::shared().
    static Delivery handOffDelivery();

    InstanceWorkspaceBackend(std::shared_ptr<appkit::WorkspaceBackend> next, Delivery delivery);
    // Wraps `next` and installs the result as the shared workspace's backend.
    static std::shared_ptr<InstanceWorkspaceBackend> install(std::shared_ptr<appkit::WorkspaceBackend> next,
                                                             Delivery delivery = handOffDelivery());

    // The schemes test, case-insensitive.
    [[nodiscard]] static bool isApplicationURL(const foundation::URL& url);
    // The `kestro` program as a file URL, when it is found, else the program
    // of the running instance, when one answers.
    [[nodiscard]] static std::optional<foundation::URL> applicationProgramURL();

    bool open(const foundation::URL& url) override;
    std::optional<foundation::Error> open(const std::vector<foundation::URL>& urls,
                                          const foundation::URL& applicationURL,
                                          const appkit::WorkspaceOpenConfiguration& configuration) override;
    void activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) override;
    std::optional<foundation::URL> urlForApplication(const std::string& bundleIdentifier) override;
    std::optional<foundation::URL> urlForApplicationToOpen(const foundation::URL& url) override;
    std::vector<appkit::RunningApplication> runningApplications() override;

    [[nodiscard]] const std::shared_ptr<appkit::WorkspaceBackend>& next() const { return _next; }

private:
    [[nodiscard]] static bool isApplicationProgram(const foundation::URL& applicationURL);
    [[nodiscard]] static std::optional<std::filesystem::path> runningInstanceProgram();
    std::shared_ptr<appkit::WorkspaceBackend> _next;
    Delivery _delivery;
};

} // namespace instance
