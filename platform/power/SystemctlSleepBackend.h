#pragma once
// Putting a Linux computer to sleep: `systemctl suspend`, started with an
// argument vector (no shell) on a background queue so the main thread never
// waits for it. A refusal (no permission, no logind) is written to the log.
#include "platform/power/PowerManagement.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace power {

class SystemctlSleepBackend final : public SleepBackend {
public:
    // The program found on PATH.
    SystemctlSleepBackend();
    // A given program (tests hand in a fake); none: no way to sleep.
    explicit SystemctlSleepBackend(std::optional<std::filesystem::path> systemctl);

    // Makes one for the systemctl on PATH and installs it in PowerManagement::shared().
    static std::shared_ptr<SystemctlSleepBackend> install();

    bool sleepSystem() override;

private:
    std::optional<std::filesystem::path> _systemctl;
};

} // namespace power
