/*
 * Prepares an isolated benchmark run and measures it: folders are redirected through environment
 * variables, a test file is generated and served over loopback, and time and memory are read from
 * the system. The file server's accept loop occupies its own serial queue and shares one State
 * with the server object. Stopping relies on that sharing: the destructor sets a flag, wakes the
 * loop by shutting the listener, then waits for the queue to drain.
 */
#include "BenchSupport.h"

#include "platform/foundation/RunLoop.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace enginebench {

PrivateHome::PrivateHome() {
    // This reads the temporary folder before TMPDIR is redirected below. mkdtemp replaces the X's
    // in place, so the string must be writable and afterwards holds the real folder name.
    std::string templ = (std::filesystem::temp_directory_path() / "kestro-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::abort();
    }
    _path = templ;
    // The folder is created first, so each variable points at one that exists; the final 1
    // overwrites an inherited value.
    auto set = [&](const char* var, const char* sub) {
        std::filesystem::create_directories(_path / sub);
        setenv(var, (_path / sub).c_str(), 1);
    };
    set("HOME", "home");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_DATA_HOME", "home/.local/share");
    set("XDG_CACHE_HOME", "home/.cache");
    set("XDG_STATE_HOME", "home/.local/state");
    set("TMPDIR", "tmp");
    foundation::RunLoop::main().adoptCurrentThreadAsMain();
    foundation::RunLoop::main().useSystemClock();
}

PrivateHome::~PrivateHome() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

struct FileServer::State {
    std::filesystem::path file;
    int listener = -1;
    std::uint16_t port = 0;
    // Atomic because the destructor sets it while the accept loop may be reading it.
    std::atomic<bool> stopping{false};
    std::shared_ptr<foundation::DispatchQueue> queue;
};

namespace {

void serve(const std::shared_ptr<FileServer::State>& s, int client) {
    char buffer[8192];
    std::string request;
    // The end of the headers may be split across reads, so the whole text so far is searched. The
    // request is not parsed further: any method or path gets the same file.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const int fd = ::open(s->file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const char* missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!::send(client, missing, std::strlen(missing), MSG_NOSIGNAL);
        return;
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(st.st_size) + "\r\nConnection: close\r\n\r\n";
    if (::send(client, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
        off_t offset = 0;
        // sendfile may send less than asked and advances offset itself, so each pass asks only for
        // the rest. A result of 0, as when the file has become shorter, ends the loop.
        while (offset < st.st_size) {
            const ssize_t sent =
                ::sendfile(client, fd, &offset, static_cast<std::size_t>(st.st_size - offset));
            if (sent <= 0) {
                break;
            }
        }
    }
    ::close(fd);
}

} // namespace

FileServer::FileServer(std::filesystem::path file) : _s(std::make_shared<State>()) {
    _s->file = std::move(file);
    _s->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 has the kernel pick a free port; getsockname reads it back after the bind, in network
    // byte order.
    address.sin_port = 0;
    if (::bind(_s->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_s->listener, 16) != 0) {
        std::abort();
    }
    socklen_t length = sizeof address;
    ::getsockname(_s->listener, reinterpret_cast<sockaddr*>(&address), &length);
    _s->port = ntohs(address.sin_port);
    _s->queue = foundation::DispatchQueue::makeSerial("bench.fileserver");
    // The block holds its own reference to the state and does not touch the server object.
    auto s = _s;
    _s->queue->async([s] {
        while (!s->stopping.load()) {
            const int client = ::accept4(s->listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                // A failed accept ends the loop only during shutdown; an interrupted call, for
                // example, is tried again.
                if (s->stopping.load()) {
                    return;
                }
                continue;
            }
            serve(s, client);
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    });
}

FileServer::~FileServer() {
    // Set before the shutdown, so the accept it wakes finds the flag and returns instead of
    // retrying.
    _s->stopping.store(true);
    ::shutdown(_s->listener, SHUT_RDWR);
    ::close(_s->listener);
    // On a serial queue this empty block runs only after the accept loop has returned, so a client
    // being served is finished with first.
    _s->queue->sync([] {});
}

std::string FileServer::url() const {
    return "http://127.0.0.1:" + std::to_string(_s->port) + "/" + _s->file.filename().string();
}

void makeFile(const std::filesystem::path& path, std::uint64_t bytes) {
    std::vector<char> block(1 << 20);
    // The fixed seed gives the same content on every run.
    std::mt19937_64 generator(42);
    for (auto& c : block) {
        c = static_cast<char>(generator());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::uint64_t written = 0;
    while (written < bytes) {
        // The last write is cut to what remains: 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        const auto n = std::min<std::uint64_t>(block.size(), bytes - written);
        block[0] = static_cast<char>(written >> 20); // no two blocks alike
        out.write(block.data(), static_cast<std::streamsize>(n));
        written += n;
    }
}

// The steady clock ignores changes of the wall clock; its starting point is arbitrary, so only
// differences between two readings mean anything.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

std::uint64_t statusField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0) {
            // The kernel writes a tab after the colon, then a padded number and "kB". stoull skips
            // the padding and stops at the unit, so 2048 kB becomes 2097152 bytes. A field that is
            // not found gives 0.
            return std::stoull(line.substr(n + 1)) * 1024;
        }
    }
    return 0;
}

} // namespace

std::uint64_t peakResidentBytes() {
    return statusField("VmHWM:");
}

std::uint64_t residentBytes() {
    return statusField("VmRSS:");
}

} // namespace enginebench
