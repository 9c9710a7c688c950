/*
 * Builds the paths of the socket and its lock, and wraps the socket calls for connecting, setting
 * timeouts and asking the kernel who the peer is. The functions share no state. A failed connect
 * comes back as a negative errno, a failed peer query as an empty optional.
 */
#include "platform/instance/InstanceSocket.h"

#include "platform/foundation/FileManager.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {

std::filesystem::path defaultSocketPath() {
    return foundation::folders::runtime() / (std::string(kApplicationIdentifier) + ".sock");
}

std::filesystem::path lockPathFor(const std::filesystem::path& socketPath) {
    std::filesystem::path lock = socketPath;
    lock.replace_extension(".lock");
    return lock;
}

std::optional<uid_t> kernelPeerUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

std::optional<pid_t> kernelPeerProcess(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A pid of 0 is what the kernel reports for a peer it cannot name in this process's pid
    // namespace, so it counts as unknown.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials || credentials.pid <= 0) {
        return std::nullopt;
    }
    return credentials.pid;
}

int connectToSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return -ENAMETOOLONG;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -errno;
    }
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return fd;
        }
        if (errno != EINTR) {
            break;
        }
    }
    // close may change errno, so the cause is kept first.
    int error = errno;
    ::close(fd);
    return -error;
}

void setSocketTimeouts(int socket, double seconds) {
    timeval tv{};
    if (seconds > 0) {
        double whole = std::floor(seconds);
        tv.tv_sec = static_cast<time_t>(whole);
        tv.tv_usec = static_cast<suseconds_t>((seconds - whole) * 1e6);
        // A zero timeval means no limit, so a positive time shorter than a microsecond is raised
        // to one. An ordinary 2.5 becomes 2 seconds and 500000 microseconds.
        if (tv.tv_sec == 0 && tv.tv_usec == 0) {
            tv.tv_usec = 1;
        }
    }
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

} // namespace instance
