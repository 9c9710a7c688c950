/*
 * Turns local calendar fields into a moment through mktime, and refuses fields that mktime would
 * have shifted to another day.
 */
#include "interfaces/Hushmark/HMSupportTypes.h"

#include <ctime>

std::optional<foundation::Date> HMCalendarDate(int day, int month, int year, int hour, int minute,
                                               int second) {
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date; 0
    // would state that it does not.
    local.tm_isdst = -1;
    std::time_t seconds = std::mktime(&local);
    // mktime moves 31 April to 1 May; such a day does not exist.
    if (seconds == -1 || local.tm_mday != day || local.tm_mon != month - 1) {
        return std::nullopt;
    }
    return foundation::Date(double(seconds));
}
