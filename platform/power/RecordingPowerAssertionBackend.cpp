/*
 * Hands out handles counting up from 1 and records names and releases, while the map of held
 * assertions alone decides whether a release counts.
 */
#include "platform/power/RecordingPowerAssertionBackend.h"

namespace power {

std::shared_ptr<RecordingPowerAssertionBackend> RecordingPowerAssertionBackend::install() {
    auto backend = std::make_shared<RecordingPowerAssertionBackend>();
    PowerAssertions::shared().setBackend(backend);
    return backend;
}

std::optional<std::uint64_t> RecordingPowerAssertionBackend::create(const std::string& name) {
    if (_refuses) {
        return std::nullopt;
    }
    auto handle = _next++;
    _created.push_back(name);
    // The 1001st name pushes out the oldest; _held is not trimmed, so its handle can still be
    // released.
    if (_created.size() > kMaxRecords) {
        _created.pop_front();
    }
    _held[handle] = name;
    return handle;
}

void RecordingPowerAssertionBackend::release(std::uint64_t handle) {
    if (_held.erase(handle) == 0) {
        return;
    }
    _released.push_back(handle);
    if (_released.size() > kMaxRecords) {
        _released.pop_front();
    }
}

} // namespace power
