/*
 * Writes log lines to a file, to live Capture objects and, when asked, to standard error. A line
 * is first checked against the minimum level, then stripped of trailing line breaks and stamped,
 * and finally delivered under one mutex. That mutex guards the file choice, the echo flag and the
 * captured lines, so lines from several threads reach each destination in the same order.
 */
#include "platform/foundation/Log.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace foundation::log {

// Shared by a Capture and the sink's list. Its lines are read and changed only under the sink's
// mutex.
struct Capture::State {
    std::vector<std::string> lines;
};

namespace {

Level levelFromEnvironment() {
    const char* level = std::getenv("KESTRO_LOG_LEVEL");
    if (!level) {
        return Level::info;
    }
    const std::string_view name(level);
    // An unknown name counts as info, just like an unset variable.
    return name == "debug" ? Level::debug : name == "error" ? Level::error : Level::info;
}

struct Sink {
    std::mutex mutex;
    // Atomic so that isEnabled() can turn a line away without taking the mutex.
    std::atomic<Level> minimum{levelFromEnvironment()};
    std::optional<std::filesystem::path> file;
    bool echo = false;
    std::vector<std::shared_ptr<Capture::State>> captures;
};

Sink& sink() {
    // Never destroyed: threads may log while static objects are torn down.
    static Sink* s = new Sink;
    return *s;
}

std::filesystem::path defaultFile() {
    return folders::state() / "Kestro" / "Kestro.log";
}

std::string timestamp() {
    double seconds = RunLoop::main().now().timeIntervalSince1970();
    double whole = std::floor(seconds);
    auto t = static_cast<std::time_t>(whole);
    // floor() keeps the fraction non-negative even before 1970: -0.25 gives whole -1 and 750 ms.
    // The clamp holds the result to three digits.
    int millis = std::clamp(static_cast<int>((seconds - whole) * 1000.0), 0, 999);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ ", millis);
    return buffer;
}

void writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // write() may take only part of the text, hence the loop. Any error but EINTR drops the
        // rest quietly, as logging has nowhere to report it.
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

int openForAppend(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // With O_CREAT, ENOENT normally means that a parent folder is missing, so the folders are made
    // and the open retried once. The ec is ignored because the second open shows whether that
    // worked.
    if (fd < 0 && errno == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }
    return fd;
}

} // namespace

void write(std::string_view line) {
    write(Level::info, line);
}

void setMinimumLevel(Level level) {
    sink().minimum.store(level);
}

Level minimumLevel() {
    return sink().minimum.load();
}

bool isEnabled(Level level) {
    return level >= minimumLevel();
}

void write(Level level, std::string_view line) {
    if (!isEnabled(level)) {
        return;
    }
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    // Read outside the lock: the clock and the folders take their own locks.
    std::string stamped = timestamp() + text + "\n";
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    for (auto& capture : s.captures) {
        // Captures receive the text without timestamp or newline, and only lines that passed the
        // level check.
        capture->lines.push_back(text);
    }
    // Opened for each line: the folders follow the environment, and a file
    // removed underneath us is simply created again. A file that cannot be
    // opened loses the line rather than the program.
    std::filesystem::path file;
    try {
        file = s.file ? *s.file : defaultFile();
    } catch (...) {
        // An empty path skips the file step, yet the echo below still runs.
        file.clear();
    }
    if (!file.empty()) {
        int fd = openForAppend(file);
        if (fd >= 0) {
            writeAll(fd, stamped);
            ::close(fd);
        }
    }
    if (s.echo) {
        writeAll(STDERR_FILENO, text + "\n");
    }
}

void setFile(const std::filesystem::path& file) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (file.empty()) {
        // An empty path returns to the default file, which is then worked out afresh for each
        // line.
        s.file.reset();
    } else {
        s.file = file;
    }
}

std::filesystem::path file() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    return s.file ? *s.file : defaultFile();
}

void setEchoToStandardError(bool echo) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

Capture::Capture() : _state(std::make_shared<State>()) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(_state);
}

Capture::~Capture() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // shared_ptr compares by address, so this removes only this capture's own entry, even if
    // another holds equal lines.
    std::erase(s.captures, _state);
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard lock(sink().mutex);
    // The copy is made before the lock is released, so the caller's list does not change as
    // logging goes on.
    return _state->lines;
}

bool Capture::contains(std::string_view fragment) const {
    std::lock_guard lock(sink().mutex);
    return std::any_of(_state->lines.begin(), _state->lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

void Capture::clear() {
    std::lock_guard lock(sink().mutex);
    _state->lines.clear();
}

} // namespace foundation::log
