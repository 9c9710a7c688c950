#pragma once
// A date picker: a control holding one date, shown as a text field with a
// stepper or as a clock and calendar, limited to a range when one is given.
// Setting a date outside the range keeps it at the nearest end.
#include "platform/appkit/Control.h"

#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>

namespace appkit {

enum class DatePickerStyle { textFieldAndStepper, clockAndCalendar, textField };

// What the picker lets a person change (flags, as on the platform).
enum class DatePickerElements : std::uint32_t {
    hourMinute = 0x000c,
    hourMinuteSecond = 0x000e,
    yearMonth = 0x00c0,
    yearMonthDay = 0x00e0,
};
constexpr DatePickerElements operator|(DatePickerElements a, DatePickerElements b) {
    return DatePickerElements(std::uint32_t(a) | std::uint32_t(b));
}

class DatePicker : public Control {
public:
    DatePicker() = default;
    explicit DatePicker(Rect frame) : Control(frame) {}

    [[nodiscard]] foundation::Date dateValue() const { return _date; }
    void setDateValue(foundation::Date date);
    [[nodiscard]] const std::optional<foundation::Date>& minDate() const { return _minDate; }
    void setMinDate(std::optional<foundation::Date> date);
    [[nodiscard]] const std::optional<foundation::Date>& maxDate() const { return _maxDate; }
    void setMaxDate(std::optional<foundation::Date> date);

    [[nodiscard]] DatePickerStyle datePickerStyle() const { return _style; }
    void setDatePickerStyle(DatePickerStyle style) { _style = style; }
    [[nodiscard]] DatePickerElements datePickerElements() const { return _elements; }
    void setDatePickerElements(DatePickerElements elements) { _elements = elements; }

    // The date as ISO 8601 text.
    [[nodiscard]] std::string stringValue() const override { return _date.iso8601(); }

private:
    [[nodiscard]] foundation::Date clamped(foundation::Date date) const;
    foundation::Date _date;
    std::optional<foundation::Date> _minDate;
    std::optional<foundation::Date> _maxDate;
    DatePickerStyle _style = DatePickerStyle::textFieldAndStepper;
    DatePickerElements _elements = DatePickerElements::yearMonthDay | DatePickerElements::hourMinute;
};

} // namespace appkit
