/*
 * Carries signals out of the handler through a pipe: onSignal() writes the number as one byte,
 * watch() reads it on its own queue, and the installed function runs on the main queue.
 */
#include "app/src/terminal/TerminalSignals.h"

#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace terminal {

namespace {

// Stays -1 until the pipe opens, which onSignal() tests before writing.
int gSignalPipe[2] = {-1, -1};

std::mutex& handlerMutex() {
    // Never destroyed, so the watching thread and late tasks can still use it during exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::function<void(int)>& handlerSlot() {
    static auto* handler = new std::function<void(int)>;
    return *handler;
}

void onSignal(int signal) {
    // The interrupted code may be about to read errno, so write() must not change it.
    int saved = errno;
    if (gSignalPipe[1] >= 0) {
        auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    }
    errno = saved;
}

void watch() {
    for (;;) {
        unsigned char byte;
        ssize_t n = ::read(gSignalPipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        foundation::DispatchQueue::main().async([signal = int(byte)] {
            std::function<void(int)> handler;
            {
                // Copied under the lock and called outside it, so the handler may itself call
                // install() without deadlock.
                std::lock_guard lock(handlerMutex());
                handler = handlerSlot();
            }
            if (handler) {
                handler(signal);
            }
        });
    }
}

void openPipeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(gSignalPipe, O_CLOEXEC) != 0) {
            return;
        }
        ::fcntl(gSignalPipe[1], F_SETFL, ::fcntl(gSignalPipe[1], F_GETFL) | O_NONBLOCK);
        // A queue of its own: the watch holds its thread for the life of the process.
        foundation::DispatchQueue::makeSerial("com.brackwell.Kestro.signals")->async(watch);
    });
}

} // namespace

void TerminalSignals::install(std::function<void(int signal)> quitRequested) {
    {
        std::lock_guard lock(handlerMutex());
        handlerSlot() = std::move(quitRequested);
    }
    // The function and the pipe are in place before sigaction(), so the first signal already finds
    // both.
    openPipeOnce();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// Takes the real path through the pipe, so the handler still runs later on the main queue.
void TerminalSignals::raiseForTesting(int signal) {
    onSignal(signal);
}

} // namespace terminal
