#pragma once
// Who may talk to the service: only processes of the same user and, when the
// build names allowed client executables (the build's stand-in for "signed by
// the same developer team"), only processes running one of them.
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// What the check learns about the process on the other end of a socket. The
// system's answers come from the kernel; tests hand in a fake.
class PeerIdentity {
public:
    virtual ~PeerIdentity() = default;
    // The credentials the kernel recorded when the peer connected.
    [[nodiscard]] virtual std::optional<PeerCredentials> credentialsOf(int socket) const;
    // The program the process runs (/proc/<pid>/exe).
    [[nodiscard]] virtual std::optional<std::filesystem::path> executableOf(pid_t pid) const;
    [[nodiscard]] virtual uid_t serviceUser() const;

    static std::shared_ptr<const PeerIdentity> system();
};

class PeerCheck final {
public:
    // The allowed client executables the build was configured with; empty
    // means any program of the same user.
    [[nodiscard]] static std::vector<std::filesystem::path> allowedExecutablesOfBuild();

    PeerCheck();
    PeerCheck(std::vector<std::filesystem::path> allowedExecutables,
              std::shared_ptr<const PeerIdentity> identity);

    [[nodiscard]] bool accepts(int socket) const;

private:
    std::vector<std::filesystem::path> _allowedExecutables;
    std::shared_ptr<const PeerIdentity> _identity;
};
