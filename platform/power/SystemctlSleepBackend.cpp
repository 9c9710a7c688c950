/*
 * Runs systemctl on a global queue to suspend the computer. The caller only learns whether there
 * was a program to run; how the run ended goes to the log.
 */
#include "platform/power/SystemctlSleepBackend.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

namespace power {

namespace {
// systemctl answers at once; a hang means something is badly wrong.
constexpr foundation::TimeInterval kSuspendTimeout = 60;

std::string firstLine(const std::string& text) {
    // Without a newline find() gives npos, and substr() then takes the whole text.
    auto end = text.find('\n');
    return text.substr(0, end);
}
} // namespace

SystemctlSleepBackend::SystemctlSleepBackend() : _systemctl(foundation::findExecutable("systemctl")) {}

SystemctlSleepBackend::SystemctlSleepBackend(std::optional<std::filesystem::path> systemctl)
    : _systemctl(std::move(systemctl)) {}

std::shared_ptr<SystemctlSleepBackend> SystemctlSleepBackend::install() {
    auto backend = std::make_shared<SystemctlSleepBackend>();
    PowerManagement::shared().setBackend(backend);
    return backend;
}

bool SystemctlSleepBackend::sleepSystem() {
    if (!_systemctl) {
        foundation::log::write("Cannot put the computer to sleep: systemctl was not found.");
        return false;
    }
    // The job gets its own copy of the path, so it does not depend on this backend still being
    // there when it runs.
    auto program = *_systemctl;
    foundation::DispatchQueue::global().async([program] {
        try {
            auto result = foundation::Process::run(program, {"suspend"}, std::nullopt, kSuspendTimeout);
            if (!result.succeeded()) {
                // The program's own message comes first. Only when that line is empty does the log
                // name a timeout or, say, "it exited with status 1".
                std::string why = firstLine(result.standardError);
                if (why.empty()) {
                    why = result.timedOut
                              ? "it did not answer"
                              : "it exited with status " + std::to_string(result.terminationStatus);
                }
                foundation::log::write("Could not put the computer to sleep: " + why);
            }
        } catch (const foundation::Error& e) {
            foundation::log::write("Could not put the computer to sleep: " + e.description);
        }
    });
    return true;
}

} // namespace power
