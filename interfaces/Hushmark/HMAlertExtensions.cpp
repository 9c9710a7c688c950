/*
 * Fits an alert with a picker for both the day and the time of day; the caller shares its
 * ownership, so the choice stays readable once the alert is gone.
 */
#include "interfaces/Hushmark/HMAlertExtensions.h"

std::shared_ptr<appkit::DatePicker> addCalendarView(appkit::Alert& alert, foundation::Date date) {
    auto picker = std::make_shared<appkit::DatePicker>(appkit::Rect{0, 0, 278, 148});
    picker->setDatePickerStyle(appkit::DatePickerStyle::clockAndCalendar);
    picker->setDatePickerElements(appkit::DatePickerElements::yearMonthDay |
                                  appkit::DatePickerElements::hourMinute);
    picker->setDateValue(date);
    alert.setAccessoryView(picker);
    return picker;
}
