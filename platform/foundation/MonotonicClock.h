#pragma once
// Real elapsed time for code that paces real work (a transfer kept to a
// speed limit): a clock that never jumps, unlike the wall clock and unlike
// the main queue's clock, which tests make virtual.
#include <chrono>

namespace foundation {

using MonotonicClock = std::chrono::steady_clock;

[[nodiscard]] inline MonotonicClock::time_point monotonicNow() {
    return MonotonicClock::now();
}

} // namespace foundation
