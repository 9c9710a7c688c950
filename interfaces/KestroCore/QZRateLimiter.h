#pragma once
// Keeps one transfer to a number of bytes per second from the moment data
// starts to flow: a chunk may be taken when everything taken so far, this
// chunk included, fits the schedule (plus a small allowance of a twentieth
// of a second); otherwise readyAt() says when it will. Changing the limit
// starts a new schedule. Pure logic: the caller passes the time.
// Engine-private.
#include "platform/foundation/MonotonicClock.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class QZRateLimiter final {
public:
    using TimePoint = foundation::MonotonicClock::time_point;

    // None (or a value below 1) lifts the limit.
    void setLimit(std::optional<std::int64_t> bytesPerSecond);
    [[nodiscard]] bool isLimited() const { return _limit > 0; }

    // Whether `bytes` more may be taken at `now`; when they may, they count.
    bool take(std::size_t bytes, TimePoint now);
    // When `bytes` more may be taken (now or earlier when they already may).
    [[nodiscard]] TimePoint readyAt(std::size_t bytes, TimePoint now) const;

private:
    [[nodiscard]] double allowance() const;

    std::int64_t _limit = 0;
    std::optional<TimePoint> _start;
    double _taken = 0;
};
