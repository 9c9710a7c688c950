/*
 * Formats a Date as UTC text in whole seconds.
 */
#include "platform/foundation/Date.h"

#include <cmath>
#include <ctime>

namespace foundation {

std::string Date::iso8601() const {
    // A plain cast would round times before 1970 up: -0.5 must become -1, which is 23:59:59 on
    // 1969-12-31, not 0.
    auto t = static_cast<std::time_t>(std::floor(_seconds));
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) {
        return {};
    }
    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(buffer, n);
}

} // namespace foundation
