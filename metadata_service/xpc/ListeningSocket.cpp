/*
 * Obtains the listening socket for the service and reports readiness to the service manager.
 * Listener::serviceListener asks activatedSocket first and turns to bindServiceSocket only when
 * that returns nullopt; main calls notifyReady once a listener exists. Both socket functions
 * return a raw descriptor that the caller then owns, and report failure by throwing through fail.
 * A failed readiness message is ignored instead.
 */
#include "metadata_service/xpc/ListeningSocket.h"

#include "platform/foundation/Error.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace xpc {

namespace {

constexpr int kFirstPassedDescriptor = 3;

// An error of 0 marks a broken rule rather than a failed system call; the failure reason then
// stays empty and main prints the description alone.
[[noreturn]] void fail(const std::string& description, int error = 0) {
    throw foundation::Error(foundation::kPOSIXErrorDomain, error, description,
                            error != 0 ? std::strerror(error) : std::string());
}

// The whole text must be a number that fits T: "12" parses, while "", "12x" and " 12" give
// nullopt.
template <typename T> std::optional<T> parseNumber(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view s(text);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

int socketOption(int fd, int option) {
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, option, &value, &length) != 0) {
        return -1;
    }
    return value;
}

// A path must leave room for a final zero byte, which the memset supplies: with Linux's 108-byte
// sun_path, 107 bytes pass and 108 do not.
bool fillAddress(sockaddr_un& address, const std::string& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    if (address.sun_path[0] == '@') {
        address.sun_path[0] = '\0'; // an abstract address
    }
    return true;
}

// Connecting to a socket file whose process has gone is refused, so a successful connect tells a
// live instance from a leftover file.
bool someoneListensOn(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return live;
}

} // namespace

std::optional<int> activatedSocket() {
    // Both values are parsed into numbers before the variables are removed, since getenv's
    // pointers must not be used after unsetenv.
    const auto pid = parseNumber<long>(std::getenv("LISTEN_PID"));
    const auto count = parseNumber<int>(std::getenv("LISTEN_FDS"));
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    if (!pid || !count || *pid != static_cast<long>(::getpid()) || *count < 1) {
        return std::nullopt;
    }
    const int fd = kFirstPassedDescriptor;
    struct stat st {};
    // SO_ACCEPTCONN is 1 only once listen has been called. A failed option query yields -1, which
    // matches none of the expected values.
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || socketOption(fd, SO_DOMAIN) != AF_UNIX ||
        socketOption(fd, SO_TYPE) != SOCK_STREAM || socketOption(fd, SO_ACCEPTCONN) != 1) {
        fail("The socket passed by the service manager is not a listening Unix-domain stream socket.");
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

int bindServiceSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    // An empty path fails in fillAddress, so front() is never called on one. A leading '@' would
    // become an abstract address, which has no file for the folder checks to protect.
    if (!fillAddress(address, path.native()) || path.native().front() == '@') {
        fail("The socket path \"" + path.string() + "\" is too long for a Unix-domain socket.");
    }
    const auto folder = path.parent_path();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        fail("The runtime folder \"" + folder.string() + "\" cannot be used.", errno);
    }
    // The mask 077 covers all group and other bits: mode 0700 passes, while 0750 leaves 050 and is
    // refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        fail("The runtime folder \"" + folder.string() + "\" is not private to this user.");
    }
    // lstat looks at the entry itself, so a symbolic link is refused as not being a socket instead
    // of being followed.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            fail("\"" + path.string() + "\" exists and is not a socket.");
        }
        if (someoneListensOn(address)) {
            fail("Another instance of the service already listens on \"" + path.string() + "\".");
        }
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail("Cannot create the service socket.", errno);
    }
    // The socket file must never be reachable by others, not even for an
    // instant between bind and chmod.
    const mode_t previous = ::umask(0177);
    // The umask makes the socket file 0600 at most. It applies to the whole process, hence its
    // immediate restoration, and errno is saved first because later calls may change it.
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0) {
        ::close(fd);
        fail("Cannot bind the service socket \"" + path.string() + "\".", bindError);
    }
    // The file exists once bind succeeds, so a failure here has to remove it as well as close the
    // descriptor.
    if (::listen(fd, SOMAXCONN) != 0) {
        const int listenError = errno;
        ::close(fd);
        ::unlink(path.c_str());
        fail("Cannot listen on the service socket \"" + path.string() + "\".", listenError);
    }
    return fd;
}

void notifyReady() {
    const char* target = std::getenv("NOTIFY_SOCKET");
    sockaddr_un address{};
    if (target == nullptr || !fillAddress(address, target)) {
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    const std::string_view message = "READY=1";
    socklen_t length = sizeof address;
    // Every byte within the length counts as part of an abstract name, so trailing zeros must be
    // left out: "@ab" gives the offset of sun_path plus 3, the '@' standing for the leading zero
    // byte.
    if (address.sun_path[0] == '\0') {
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + std::strlen(target));
    }
    (void)::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
}

} // namespace xpc
