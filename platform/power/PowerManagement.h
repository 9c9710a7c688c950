#pragma once
// Putting the computer to sleep, through an injectable backend: the recorder
// by default (tests never suspend anything), systemctl in the program
// (SystemctlSleepBackend). Main thread only.
#include <memory>

namespace power {

class SleepBackend {
public:
    virtual ~SleepBackend() = default;
    // Asks the system to sleep; false when there is no way to ask. The
    // request itself may still fail later (that is logged, not reported).
    virtual bool sleepSystem() = 0;
};

class PowerManagement {
public:
    static PowerManagement& shared();

    bool sleepSystem() { return _backend->sleepSystem(); }

    // Null puts a fresh recorder back.
    void setBackend(std::shared_ptr<SleepBackend> backend);
    [[nodiscard]] SleepBackend& backend() const { return *_backend; }

    static void resetForTesting();

    PowerManagement(const PowerManagement&) = delete;
    PowerManagement& operator=(const PowerManagement&) = delete;

private:
    PowerManagement();
    std::shared_ptr<SleepBackend> _backend;
};

} // namespace power
