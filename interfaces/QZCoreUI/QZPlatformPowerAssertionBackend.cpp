/*
 * Passes the kit's take and release calls, with names and handles unchanged, to the platform's
 * shared assertions. Only assertions made after install() come this way; earlier ones keep their
 * own backend.
 */
#include "interfaces/QZCoreUI/QZPlatformPowerAssertionBackend.h"

#include "platform/power/PowerAssertions.h"

std::shared_ptr<QZPlatformPowerAssertionBackend> QZPlatformPowerAssertionBackend::install() {
    auto backend = std::make_shared<QZPlatformPowerAssertionBackend>();
    QZPowerAssertion::setBackend(backend);
    return backend;
}

std::optional<std::uint64_t> QZPlatformPowerAssertionBackend::create(const std::string& name) {
    return power::PowerAssertions::shared().create(name);
}

void QZPlatformPowerAssertionBackend::release(std::uint64_t handle) {
    power::PowerAssertions::shared().release(handle);
}
