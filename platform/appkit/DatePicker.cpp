/*
 * Keeps the held date within the optional limits by passing it through clamped() whenever the date
 * or a limit is set.
 */
#include "platform/appkit/DatePicker.h"

namespace appkit {

foundation::Date DatePicker::clamped(foundation::Date date) const {
    if (_minDate && date < *_minDate) {
        return *_minDate;
    }
    if (_maxDate && date > *_maxDate) {
        return *_maxDate;
    }
    return date;
}

void DatePicker::setDateValue(foundation::Date date) {
    _date = clamped(date);
}

void DatePicker::setMinDate(std::optional<foundation::Date> date) {
    _minDate = date;
    // Lifting the limit later doesn't bring back a date moved here.
    _date = clamped(_date);
}

void DatePicker::setMaxDate(std::optional<foundation::Date> date) {
    _maxDate = date;
    _date = clamped(_date);
}

} // namespace appkit
