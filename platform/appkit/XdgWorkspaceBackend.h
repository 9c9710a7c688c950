#pragma once
// The workspace backend of the program on a freedesktop system. Every helper
// is started through foundation::Process with an argument vector, never a
// shell, so no URL or path can add commands or options:
//   open            xdg-open <url>
//   open with app   gio launch <application.desktop> <url>...
//   reveal          dbus-send ... org.freedesktop.FileManager1.ShowItems,
//                   falling back to xdg-open <containing folder>
//   handler lookup  xdg-mime query default <type>
// Applications are .desktop files found in the XDG data folders under their
// bundle identifier ("<id>.desktop").
//
// It never runs a downloaded file: open() refuses files that are executable
// (any execute bit) or whose extension names a program or launcher (.desktop,
// .AppImage, .sh, .exe…), and URLs of schemes other than http, https, ftp,
// mailto and file. Refusals are logged and answered with false.
#include "platform/appkit/Workspace.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Process;
}

namespace appkit {

class XdgWorkspaceBackend final : public WorkspaceBackend {
public:
    struct Tools {
        std::optional<std::filesystem::path> opener;   // xdg-open
        std::optional<std::filesystem::path> launcher; // gio
        std::optional<std::filesystem::path> bus;      // dbus-send
        std::optional<std::filesystem::path> mime;     // xdg-mime
    };
    // The helpers found on $PATH.
    static Tools findTools();
    explicit XdgWorkspaceBackend(Tools tools = findTools());
    ~XdgWorkspaceBackend() override;

    // Makes the backend and installs it as the shared workspace's backend.
    static std::shared_ptr<XdgWorkspaceBackend> install();

    // Whether open() would hand `url` on (the checks in the header comment).
    [[nodiscard]] static bool isSafeToOpen(const foundation::URL& url);

    bool open(const foundation::URL& url) override;
    std::optional<foundation::Error> open(const std::vector<foundation::URL>& urls,
                                          const foundation::URL& applicationURL,
                                          const WorkspaceOpenConfiguration& configuration) override;
    void activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) override;
    std::optional<foundation::URL> urlForApplication(const std::string& bundleIdentifier) override;
    std::optional<foundation::URL> urlForApplicationToOpen(const foundation::URL& url) override;
    std::vector<RunningApplication> runningApplications() override;

    // Helpers still running (they are kept until they exit).
    [[nodiscard]] std::size_t runningHelperCount() const;

private:
    bool start(const std::filesystem::path& tool, std::vector<std::string> arguments);
    std::optional<foundation::URL> desktopFile(const std::string& desktopId) const;
    void reap();

    Tools _tools;
    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<foundation::Process>> _helpers;
};

} // namespace appkit
