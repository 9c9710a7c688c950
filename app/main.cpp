// The program's entry: takes its arguments, runs the main loop on the wall
// clock and leaves cleanly on SIGINT, SIGTERM or the end of standard input.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

void stopOnSignal(int) {
    foundation::RunLoop::main().stopFromSignal();
}

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal or pipe must not kill us half-way through a write.
    signal(SIGPIPE, SIG_IGN);
}

// Standard input is not used yet; its end (Ctrl-D, a closed pipe) asks the
// program to quit, like a signal does.
void stopAtEndOfInput() {
    foundation::DispatchQueue::global().async([] {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0 || (n < 0 && errno == EINTR)) {
                continue;
            }
            break;
        }
        foundation::RunLoop::main().stop();
    });
}

} // namespace

int main(int argc, char** argv) {
    auto& info = foundation::ProcessInfo::processInfo();
    info.arguments.assign(argv, argv + argc);
    (void)foundation::Bundle::main();

    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();
    installStopHandlers();
    stopAtEndOfInput();
    loop.run();
    return 0;
}
