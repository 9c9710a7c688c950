#pragma once
// Where the single-instance channel lives and who may use it: a Unix-domain
// stream socket in the user's runtime folder (mode 0700), the socket itself
// mode 0600, beside a lock file that the running instance holds for its whole
// life, so two programs starting at once cannot both become the instance.
#include <filesystem>
#include <optional>
#include <sys/types.h>

namespace instance {

// The application's identifier in the socket's and lock's names; the same for
// the application and every program that talks to it.
inline constexpr const char* kApplicationIdentifier = "com.brackwell.Kestro";

// <runtime folder>/com.brackwell.Kestro.sock
[[nodiscard]] std::filesystem::path defaultSocketPath();
// The lock file beside `socketPath`: the same name with ".lock" for ".sock".
[[nodiscard]] std::filesystem::path lockPathFor(const std::filesystem::path& socketPath);

// The user on the other end of a connected Unix-domain socket, as the kernel
// recorded it when the peer connected (SO_PEERCRED).
[[nodiscard]] std::optional<uid_t> kernelPeerUser(int socket);
// The process on the other end, likewise.
[[nodiscard]] std::optional<pid_t> kernelPeerProcess(int socket);

// A new stream socket connected to `path` (close-on-exec), or -errno:
// -ENOENT when there is no socket file, -ECONNREFUSED when nobody listens on
// it, -ENAMETOOLONG when the path does not fit a socket address.
[[nodiscard]] int connectToSocket(const std::filesystem::path& path);
// Sets the socket's receive and send timeouts (seconds; 0 waits for ever).
void setSocketTimeouts(int socket, double seconds);

} // namespace instance
