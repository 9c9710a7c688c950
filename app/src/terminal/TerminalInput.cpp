#include "app/src/terminal/TerminalInput.h"

#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terminal {

namespace {

// A pasted line longer than this is cut into pieces rather than held whole.
constexpr std::size_t kMaxLineLength = 64 * 1024;

} // namespace

struct TerminalInput::State : std::enable_shared_from_this<TerminalInput::State> {
    int fd = -1;
    bool isTerminal = false;
    int wake[2] = {-1, -1};
    Handlers handlers;
    std::mutex mutex;
    // What was read and not yet taken, oldest first: lines, and an empty
    // entry for each end of input (Ctrl-D on a terminal, which may go on
    // afterwards; the true end of a pipe or file, which does not).
    std::deque<std::optional<std::string>> lines;
    int waiting = 0;
    bool ended = false;
    bool stopped = false;

    ~State() {
        for (int fd : wake) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Reading thread: queues what was read; the main queue decides who takes it.
    void deliver(std::optional<std::string> line, bool final = false) {
        if (line && !line->empty() && line->back() == '\r') {
            line->pop_back();
        }
        {
            std::lock_guard lock(mutex);
            if (stopped) {
                return;
            }
            lines.push_back(std::move(line));
            ended = ended || final;
        }
        foundation::DispatchQueue::main().async([self = shared_from_this()] { self->drain(); });
    }

    // Main thread: what nobody waits for goes to the handlers, in order. A
    // question waiting for its answer takes the next line itself (so a line
    // typed ahead of a question answers it), and an end of input then ends
    // that question rather than asking to quit.
    void drain() {
        for (;;) {
            std::optional<std::string> line;
            {
                std::lock_guard lock(mutex);
                if (stopped || waiting > 0 || lines.empty()) {
                    return;
                }
                line = std::move(lines.front());
                lines.pop_front();
            }
            if (line && handlers.line) {
                handlers.line(std::move(*line));
            } else if (!line && handlers.endOfInput) {
                handlers.endOfInput();
            }
        }
    }

    // Runs on the reading queue until the end of input or a stop.
    void readLoop() {
        std::string pending;
        char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (fds[1].revents != 0) {
                return;
            }
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) {
                    continue;
                }
                break;
            }
            if (n == 0) {
                // Ctrl-D on a terminal ends the input for now; a hung-up
                // terminal says so with POLLHUP and ends it for good.
                if (isTerminal && (fds[0].revents & POLLHUP) == 0) {
                    if (!pending.empty()) {
                        deliver(std::move(pending));
                        pending.clear();
                    }
                    deliver(std::nullopt);
                    continue;
                }
                break;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos;) {
                deliver(pending.substr(start, newline - start));
                start = newline + 1;
            }
            pending.erase(0, start);
            if (pending.size() > kMaxLineLength) {
                deliver(std::move(pending));
                pending.clear();
            }
        }
        if (!pending.empty()) {
            deliver(std::move(pending));
        }
        deliver(std::nullopt, true);
    }
};

std::shared_ptr<TerminalInput> TerminalInput::start(int fd, Handlers handlers) {
    auto state = std::make_shared<State>();
    state->fd = fd;
    state->isTerminal = ::isatty(fd) == 1;
    state->handlers = std::move(handlers);
    if (::pipe2(state->wake, O_CLOEXEC) != 0) {
        state->wake[0] = state->wake[1] = -1;
    }
    // A queue of its own, since the loop holds its thread until the input
    // ends; the loop keeps the state alive by itself, so stop() never waits.
    foundation::DispatchQueue::makeSerial("com.brackwell.Kestro.terminal-input")->async([state] {
        state->readLoop();
    });
    return std::shared_ptr<TerminalInput>(new TerminalInput(state));
}

bool TerminalInput::providesInput(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    if (S_ISCHR(info.st_mode)) {
        return ::isatty(fd) == 1;
    }
    return true;
}

TerminalInput::TerminalInput(std::shared_ptr<State> state) : _state(std::move(state)) {}

TerminalInput::~TerminalInput() {
    stop();
}

void TerminalInput::stop() {
    std::lock_guard lock(_state->mutex);
    if (_state->stopped) {
        return;
    }
    _state->stopped = true;
    if (_state->wake[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(_state->wake[1], &byte, 1);
    }
}

bool TerminalInput::isAtEnd() const {
    std::lock_guard lock(_state->mutex);
    return _state->ended && _state->lines.empty();
}

std::optional<std::string> TerminalInput::readLine(const std::function<bool()>& giveUp) {
    auto& state = *_state;
    {
        std::lock_guard lock(state.mutex);
        ++state.waiting;
    }
    std::optional<std::string> line;
    for (;;) {
        {
            std::lock_guard lock(state.mutex);
            if (!state.lines.empty()) {
                line = std::move(state.lines.front());
                state.lines.pop_front();
                // An end of input ends the question with no answer.
                break;
            }
            if (state.ended || state.stopped) {
                break;
            }
        }
        if (giveUp && giveUp()) {
            break;
        }
        foundation::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(state.mutex);
                return !state.lines.empty() || state.ended || state.stopped || (giveUp && giveUp());
            },
            0.25);
    }
    bool leftOver;
    {
        std::lock_guard lock(state.mutex);
        --state.waiting;
        leftOver = state.waiting == 0 && !state.lines.empty();
    }
    // Lines that came while the question waited and that it did not take.
    if (leftOver) {
        foundation::DispatchQueue::main().async([self = _state] { self->drain(); });
    }
    return line;
}

} // namespace terminal
