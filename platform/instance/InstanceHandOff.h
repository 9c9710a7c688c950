#pragma once
// How a program that is not the application hands it links (the link-
// forwarding programs, the workspace when asked to open a kestro:// URL): to
// the running instance over the channel or, when none answers, by starting
// `kestro` with the links as its arguments (it then hands them on itself if
// another copy won the race to become the instance).
//
//   instance::InstanceHandOff::shared().openURLs({*foundation::URL::make("kestro://QZOpenURL?url=…")});
//
// The program is started from an argument vector, never a shell, after "--",
// so no link can become an option or a command.
#include "platform/instance/InstanceSocket.h"

#include "platform/foundation/URL.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace instance {

class InstanceHandOff final {
public:
    struct Configuration {
        std::filesystem::path socketPath = defaultSocketPath();
        // The `kestro` program to start; unset: "kestro" beside the calling
        // program (or, for a helper in <prefix>/libexec/kestro/, the one in
        // <prefix>/bin/), else the first on $PATH.
        std::optional<std::filesystem::path> programPath;
        // Seconds to wait for the running instance's answer.
        double timeout = 10;
    };

    enum class Result {
        handedToRunningInstance,
        startedApplication,
        failed, // see lastError()
    };

    // The process's hand-off, with the default configuration.
    static InstanceHandOff& shared();

    InstanceHandOff();
    explicit InstanceHandOff(Configuration configuration);

    Result openURLs(const std::vector<foundation::URL>& urls);

    // The program that would be started, if one is found.
    [[nodiscard]] std::optional<std::filesystem::path> applicationProgram() const;
    void setProgramPath(std::optional<std::filesystem::path> path);
    [[nodiscard]] std::string lastError() const;

private:
    mutable std::mutex _mutex;
    Configuration _configuration;
    std::string _lastError;
};

} // namespace instance
