/*
 * Installing replaces the shared backend, while the caller keeps a second owner of the same
 * recorder to steer and read it.
 */
#include "platform/power/RecordingSleepBackend.h"

namespace power {

std::shared_ptr<RecordingSleepBackend> RecordingSleepBackend::install() {
    auto backend = std::make_shared<RecordingSleepBackend>();
    PowerManagement::shared().setBackend(backend);
    return backend;
}

bool RecordingSleepBackend::sleepSystem() {
    if (!_available) {
        return false;
    }
    ++_count;
    return true;
}

} // namespace power
