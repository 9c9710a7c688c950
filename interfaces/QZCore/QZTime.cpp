#include "interfaces/QZCore/QZTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Whole and fractional parts of a duration; negative and non-finite ones are 0.
double sanitized(foundation::TimeInterval t) {
    if (!std::isfinite(t) || t < 0) {
        return 0;
    }
    return std::min(t, 1e15);
}

std::string twoDigits(std::int64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(v));
    return buffer;
}

} // namespace

std::string QZTime::timeString(foundation::TimeInterval from, bool skipHoursWhenZero,
                               bool includeMilliseconds, int millisecondsBase) {
    const double t = sanitized(from);
    const auto total = static_cast<std::int64_t>(std::floor(t));
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = (total / 60) % 60;
    const std::int64_t seconds = total % 60;

    std::string out;
    if (hours > 0 || !skipHoursWhenZero) {
        out = std::to_string(hours) + ":";
    }
    out += twoDigits(minutes) + ":" + twoDigits(seconds);
    if (includeMilliseconds) {
        const int base = millisecondsBase >= 1000 ? 1000 : millisecondsBase >= 100 ? 100 : 10;
        const int digits = base == 1000 ? 3 : base == 100 ? 2 : 1;
        auto fraction = static_cast<std::int64_t>(std::floor((t - static_cast<double>(total)) * base + 1e-9));
        fraction = std::clamp<std::int64_t>(fraction, 0, base - 1);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, ".%0*lld", digits, static_cast<long long>(fraction));
        out += buffer;
    }
    return out;
}

std::string QZTime::localizedTimeString(foundation::TimeInterval seconds) {
    const auto total = static_cast<std::int64_t>(std::llround(sanitized(seconds)));
    const std::int64_t parts[] = {total / 3600, (total / 60) % 60, total % 60};
    const char* units[] = {"hour", "minute", "second"};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (parts[i] == 0) {
            continue;
        }
        if (!out.empty()) {
            out += ", ";
        }
        out += std::to_string(parts[i]) + " " + units[i] + (parts[i] == 1 ? "" : "s");
    }
    return out.empty() ? "0 seconds" : out;
}
