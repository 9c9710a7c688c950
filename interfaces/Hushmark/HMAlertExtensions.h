#pragma once
// The Hushmark kit's helpers on alerts, as free functions.
#include "platform/appkit/Alert.h"
#include "platform/appkit/DatePicker.h"
#include "platform/foundation/Date.h"

#include <memory>

// NSAlert.addCalendarView(with:): makes a clock-and-calendar date picker
// showing `date` the alert's accessory view and returns it; read its date
// after the alert was answered.
std::shared_ptr<appkit::DatePicker> addCalendarView(appkit::Alert& alert, foundation::Date date);
