#pragma once
// Dates as a person reads them: the platform's localised date and time
// styles in the user's locale and time zone (ICU's defaults, which follow
// LANG/LC_* and TZ).
#include "platform/foundation/Date.h"

#include <string>

namespace foundation {

class DateFormatter {
public:
    enum class Style { none, shortStyle, medium, longStyle, full };

    // DateFormatter.localizedString(from:dateStyle:timeStyle:)
    [[nodiscard]] static std::string localizedString(Date date, Style dateStyle, Style timeStyle);

    // Fixes the locale ("en_US") and time zone ("UTC") the styles use (tests).
    static void setLocaleAndTimeZoneForTesting(const std::string& locale, const std::string& timeZone);

    DateFormatter() = delete;
};

} // namespace foundation
