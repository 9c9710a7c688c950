#pragma once
// What the support dialog takes from the application: settings that may
// explain a problem, the updater, and the dates on which the maker is away.
#include "platform/foundation/Date.h"

#include <compare>
#include <optional>
#include <string>
#include <vector>

// One setting that may be set wrongly: shown by the support dialog with a
// way to the settings pane where it lives.
struct HMSettingsWarning {
    std::string title;
    std::string explanation;
    std::string preferencePaneIdentifier;
    bool operator==(const HMSettingsWarning&) const = default;
};

class HMSettingsWarningProvider {
public:
    virtual ~HMSettingsWarningProvider() = default;
    // Worked out afresh at every read.
    [[nodiscard]] virtual std::vector<HMSettingsWarning> potentiallyMisconfiguredSettings() const = 0;
};

class HMUpdateProvider {
public:
    virtual ~HMUpdateProvider() = default;
    // checkForUpdates(_:); the sender may be null.
    virtual void checkForUpdates(const void* sender) = 0;
};

// A half-open range of dates: start <= date < end.
struct HMDateRange {
    foundation::Date start;
    foundation::Date end;
    [[nodiscard]] bool contains(foundation::Date date) const { return start <= date && date < end; }
    auto operator<=>(const HMDateRange&) const = default;
};

// The kit's calendar-date constructor: the moment of a day, month, year,
// hour, minute and second in the local time zone; none for a date that does
// not exist.
[[nodiscard]] std::optional<foundation::Date> HMCalendarDate(int day, int month, int year, int hour = 0,
                                                             int minute = 0, int second = 0);
