#pragma once
// Small helpers of the panes over their weakly held check boxes.
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Button.h"

#include <memory>

// Whether the outlet's box is on now (false when it is gone).
template <class T> [[nodiscard]] bool isOnNow(const std::weak_ptr<T>& outlet) {
    auto control = outlet.lock();
    return control && isOn(control->state());
}

template <class T> void setState(const std::weak_ptr<T>& outlet, bool on) {
    if (auto control = outlet.lock()) {
        control->setState(on ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
    }
}
