/*
 * Gives the process one access point for sleep requests and lets its backend be swapped. A null
 * backend becomes a new recorder, so sleepSystem() can forward unchecked.
 */
#include "platform/power/PowerManagement.h"

#include "platform/power/RecordingSleepBackend.h"

namespace power {

PowerManagement& PowerManagement::shared() {
    static PowerManagement management;
    return management;
}

PowerManagement::PowerManagement() : _backend(std::make_shared<RecordingSleepBackend>()) {}

void PowerManagement::setBackend(std::shared_ptr<SleepBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_shared<RecordingSleepBackend>();
}

void PowerManagement::resetForTesting() {
    shared().setBackend(nullptr);
}

} // namespace power
