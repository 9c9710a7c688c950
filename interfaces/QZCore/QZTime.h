#pragma once
// Durations as text.
//
// timeString: hours, minutes and seconds separated by colons, minutes and
// seconds always two digits, hours as many as needed: 3903 s -> "1:05:03",
// 303 s -> "0:05:03", or "05:03" when hours are skipped while zero. With
// milliseconds the fraction follows a dot, with two digits for a base of 100
// (hundredths, truncated) and three for 1000: "05:03.25". Negative, NaN and
// infinite durations read as 0.
//
// localizedTimeString: the duration in words, zero parts left out:
// "1 hour, 5 minutes, 3 seconds", "2 minutes", "0 seconds".
#include "platform/foundation/Date.h"

#include <string>

class QZTime final {
public:
    [[nodiscard]] static std::string timeString(foundation::TimeInterval from, bool skipHoursWhenZero = true,
                                                bool includeMilliseconds = false, int millisecondsBase = 100);
    [[nodiscard]] static std::string localizedTimeString(foundation::TimeInterval seconds);

    QZTime() = delete;
};
