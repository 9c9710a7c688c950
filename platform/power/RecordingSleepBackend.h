#pragma once
// The sleep backend of tests: counts the requests and suspends nothing; can
// play a system that offers no way to sleep.
#include "platform/power/PowerManagement.h"

#include <memory>

namespace power {

class RecordingSleepBackend final : public SleepBackend {
public:
    // Makes a recorder and installs it in PowerManagement::shared().
    static std::shared_ptr<RecordingSleepBackend> install();

    void setAvailable(bool available) { _available = available; }
    // Requests made while available; refused ones are not counted.
    [[nodiscard]] int sleepRequestCount() const { return _count; }

    bool sleepSystem() override;

private:
    bool _available = true;
    int _count = 0;
};

} // namespace power
