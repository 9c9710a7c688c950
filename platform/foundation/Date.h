#pragma once
// Points in time as seconds since 1970 (UTC). Read the current time only
// through RunLoop::main().now() so tests can run on the virtual clock.
#include <compare>
#include <cstdint>
#include <string>

namespace foundation {

using TimeInterval = double;  // seconds

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(TimeInterval secondsSince1970) : _seconds(secondsSince1970) {}

    [[nodiscard]] constexpr TimeInterval timeIntervalSince1970() const { return _seconds; }
    [[nodiscard]] constexpr TimeInterval timeIntervalSince(Date other) const { return _seconds - other._seconds; }
    [[nodiscard]] constexpr Date addingTimeInterval(TimeInterval t) const { return Date(_seconds + t); }
    // Seconds since 2001-01-01, the reference date property lists use.
    [[nodiscard]] constexpr TimeInterval timeIntervalSinceReferenceDate() const { return _seconds - 978307200.0; }
    static constexpr Date fromReferenceDate(TimeInterval t) { return Date(t + 978307200.0); }
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    // ISO 8601 in UTC, e.g. "2026-12-29T17:15:18Z".
    [[nodiscard]] std::string iso8601() const;

    constexpr auto operator<=>(const Date&) const = default;

private:
    TimeInterval _seconds = 0;
};

}  // namespace foundation
