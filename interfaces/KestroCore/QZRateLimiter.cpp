/*
 * Meters bytes against a straight line that starts at the first take() and rises by the limit each
 * second; take() and readyAt() test the same line.
 */
#include "interfaces/KestroCore/QZRateLimiter.h"

#include <algorithm>
#include <chrono>

void QZRateLimiter::setLimit(std::optional<std::int64_t> bytesPerSecond) {
    _limit = bytesPerSecond && *bytesPerSecond > 0 ? *bytesPerSecond : 0;
    _start.reset();
    _taken = 0;
}

double QZRateLimiter::allowance() const {
    return std::max(1024.0, static_cast<double>(_limit) / 20.0);
}

bool QZRateLimiter::take(std::size_t bytes, TimePoint now) {
    if (!isLimited()) {
        return true;
    }
    if (!_start) {
        // Kept even if the chunk is then refused, so time runs on until it fits.
        _start = now;
    }
    const double elapsed = std::chrono::duration<double>(now - *_start).count();
    const double allowed = allowance() + static_cast<double>(_limit) * elapsed;
    if (_taken + static_cast<double>(bytes) > allowed) {
        return false;
    }
    _taken += static_cast<double>(bytes);
    return true;
}

QZRateLimiter::TimePoint QZRateLimiter::readyAt(std::size_t bytes, TimePoint now) const {
    if (!isLimited()) {
        return now;
    }
    const TimePoint start = _start.value_or(now);
    // At 102400 bytes a second the allowance is 5120, so a first chunk of 16384 is ready 0.11 s
    // after the start.
    const double seconds = (_taken + static_cast<double>(bytes) - allowance()) / static_cast<double>(_limit);
    // Rounded up: a chunk is never offered again before it fits.
    const auto ready = start + std::chrono::ceil<TimePoint::duration>(std::chrono::duration<double>(seconds));
    return std::max(ready, now);
}
