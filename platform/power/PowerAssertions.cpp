/*
 * Gives the process one access point for power assertions and lets its backend be swapped. The
 * backend pointer is never null, which create() and release() rely on when they forward unchecked.
 */
#include "platform/power/PowerAssertions.h"

#include "platform/power/RecordingPowerAssertionBackend.h"

namespace power {

PowerAssertions& PowerAssertions::shared() {
    static PowerAssertions assertions;
    return assertions;
}

PowerAssertions::PowerAssertions() : _backend(std::make_shared<RecordingPowerAssertionBackend>()) {}

void PowerAssertions::setBackend(std::shared_ptr<PowerAssertionBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_shared<RecordingPowerAssertionBackend>();
}

void PowerAssertions::resetForTesting() {
    shared().setBackend(nullptr);
}

} // namespace power
