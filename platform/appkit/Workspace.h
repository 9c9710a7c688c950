#pragma once
// The workspace: opening URLs and files, revealing files in the file manager,
// finding applications and listing running ones. Everything goes to an
// injectable backend: tests use the RecordingWorkspaceBackend (the default),
// the program installs the XdgWorkspaceBackend at start.
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace appkit {

struct RunningApplication {
    std::optional<std::string> bundleIdentifier;
    std::string executableName; // last component of the executable's path
    std::string localizedName;
    pid_t processIdentifier = 0;
    std::optional<foundation::URL> bundleURL;
    std::optional<foundation::URL> executableURL;
    bool operator==(const RunningApplication&) const = default;
};

struct WorkspaceOpenConfiguration {
    bool activates = true;
    bool promptsUserIfNeeded = true;
    std::vector<std::string> arguments;
    bool operator==(const WorkspaceOpenConfiguration&) const = default;
};

class WorkspaceBackend {
public:
    virtual ~WorkspaceBackend() = default;
    // Opens with the default application; false when it could not be handed on.
    virtual bool open(const foundation::URL& url) = 0;
    // Opens `urls` with the application at `applicationURL`; an empty list
    // starts the application alone. Returns an error when it could not.
    virtual std::optional<foundation::Error> open(const std::vector<foundation::URL>& urls,
                                                  const foundation::URL& applicationURL,
                                                  const WorkspaceOpenConfiguration& configuration) = 0;
    virtual void activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) = 0;
    [[nodiscard]] virtual std::optional<foundation::URL>
    urlForApplication(const std::string& bundleIdentifier) = 0;
    [[nodiscard]] virtual std::optional<foundation::URL>
    urlForApplicationToOpen(const foundation::URL& url) = 0;
    [[nodiscard]] virtual std::vector<RunningApplication> runningApplications() = 0;
};

class Workspace {
public:
    static Workspace& shared();

    void setBackend(std::shared_ptr<WorkspaceBackend> backend);
    [[nodiscard]] WorkspaceBackend& backend() const { return *_backend; }

    bool open(const foundation::URL& url);
    // A file by path, with the default application or the named one
    // (an application's path or its bundle identifier).
    bool openFile(const std::string& path, const std::optional<std::string>& withApplication = std::nullopt);
    // Opens `urls` with a specific application; `completion` (optional) gets
    // the error or nothing, on the main queue.
    void open(const std::vector<foundation::URL>& urls, const foundation::URL& applicationURL,
              const WorkspaceOpenConfiguration& configuration = {},
              std::function<void(std::optional<foundation::Error>)> completion = {});
    // Reveals (selects) files in the file manager.
    void activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs);
    // Reveals one file; `rootedAtPath` is ignored (as on current systems).
    bool selectFile(const std::string& path, const std::string& rootedAtPath = {});
    [[nodiscard]] std::optional<foundation::URL> urlForApplication(const std::string& bundleIdentifier) const;
    [[nodiscard]] std::optional<foundation::URL> urlForApplicationToOpen(const foundation::URL& url) const;
    [[nodiscard]] std::vector<RunningApplication> runningApplications() const;
    [[nodiscard]] std::vector<RunningApplication>
    runningApplications(const std::string& bundleIdentifier) const;
    // The file's icon as an image name ("icon:<extension>", "icon:folder").
    [[nodiscard]] std::string iconForFile(const std::string& path) const;

    // Back to a fresh recording backend (tests).
    static void resetForTesting();

private:
    Workspace();
    std::shared_ptr<WorkspaceBackend> _backend;
};

} // namespace appkit
