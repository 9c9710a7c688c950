/*
 * Settles on an X display once per process and exports it for the toolkit. The first ensure() call
 * keeps a DISPLAY already set, or forks Xvfb and reads the display number it reports through a
 * pipe. An exit handler then ends that child, and later calls get the stored outcome.
 */
#include "tests/support/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Stays 0 when DISPLAY was inherited, so a server this process did not start is never killed.
pid_t serverPid = 0;

void stopServer() {
    if (serverPid > 0) {
        ::kill(serverPid, SIGTERM);
        ::waitpid(serverPid, nullptr, 0);
        serverPid = 0;
    }
}

// Starts Xvfb with -displayfd and reads the number it chose; none on failure.
std::optional<std::string> startServer(std::string& whyNot) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        whyNot = std::strerror(errno);
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        whyNot = std::strerror(errno);
        return std::nullopt;
    }
    if (pid == 0) {
        ::dup2(fds[1], 3);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // If Xvfb writes "99\n", the loop gathers "99" and the result is ":99". The ten-second limit
    // applies to each byte. When exec fails the child exits, read sees end of file and `number`
    // stays empty.
    for (;;) {
        if (::poll(&wait, 1, 10000) <= 0) {
            break;
        }
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        whyNot = "Xvfb did not start (is the xvfb package installed?)";
        return std::nullopt;
    }
    serverPid = pid;
    std::atexit(stopServer);
    return ":" + number;
}

} // namespace

std::optional<std::string> XvfbDisplay::ensure(std::string& whyNot) {
    static std::optional<std::string> display;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is remembered too and not retried by each test.
        tried = true;
        if (const char* existing = std::getenv("DISPLAY"); existing && *existing) {
            display = existing;
        } else {
            display = startServer(failure);
        }
        if (display) {
            ::setenv("DISPLAY", display->c_str(), 1);
            // The toolkit talks to X alone; no Wayland, no accessibility bus.
            ::unsetenv("WAYLAND_DISPLAY");
            ::setenv("GDK_BACKEND", "x11", 1);
            ::setenv("NO_AT_BRIDGE", "1", 1);
        }
    }
    // Written on success as well, when it clears the caller's string.
    whyNot = failure;
    return display;
}

bool XvfbDisplay::isRequired() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts; "1" or "TRUE" leaves tests skipping.
    return ci && std::string(ci) == "true";
}

} // namespace testsupport
