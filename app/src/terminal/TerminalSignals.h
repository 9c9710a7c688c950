#pragma once
// Ctrl-C (SIGINT) and SIGTERM as requests to quit: the handler, which may do
// next to nothing, only writes a byte to a pipe; a background queue turns it
// into a call on the main queue, where the quit sequence can ask its
// questions. SIGPIPE is ignored, so a closed terminal or pipe cannot kill the
// program in the middle of a write.
#include <functional>

namespace terminal {

class TerminalSignals final {
public:
    // Installs the handlers for the life of the process; `quitRequested`
    // runs on the main queue once per signal. A later call replaces it.
    static void install(std::function<void(int signal)> quitRequested);
    // The same path as a signal (tests).
    static void raiseForTesting(int signal);

    TerminalSignals() = delete;
};

} // namespace terminal
