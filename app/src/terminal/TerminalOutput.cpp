/*
 * Each pass drops the prefix that was accepted, so a write taking 3 of 10 bytes leaves 7 for the
 * next.
 */
#include "app/src/terminal/TerminalOutput.h"

#include <cerrno>
#include <unistd.h>

namespace terminal {

void writeToStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace terminal
