/*
 * Implements action dispatch and the value conversions that controls share. The numeric getters
 * and setters keep no number of their own: they convert through the virtual stringValue() and
 * setStringValue(), so a subclass that overrides those also changes what the numeric calls read
 * and write.
 */
#include "platform/appkit/Control.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace appkit {

void Control::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    setNeedsDisplay(true);
}

void Control::setAction(std::string actionName, Action action) {
    _actionName = std::move(actionName);
    _action = std::move(action);
}

void Control::setTarget(std::weak_ptr<void> target) {
    _target = std::move(target);
    // An expired weak pointer looks the same as one never set, so this flag tells sendAction() a
    // lost target (don't run) from no target (run).
    _hasTarget = true;
}

void Control::clearTarget() {
    _target.reset();
    _hasTarget = false;
}

bool Control::sendAction() {
    if (!_enabled || !_action) {
        return false;
    }
    if (_hasTarget && _target.expired()) {
        return false;
    }
    // The action may replace itself (or free the control); run a copy.
    Action action = _action;
    action(*this);
    // No member is touched after the call, since the control may be gone by now.
    return true;
}

void Control::performClick() {
    sendAction();
}

void Control::setStringValue(std::string value) {
    _stringValue = std::move(value);
    setNeedsDisplay(true);
}

std::int64_t Control::integerValue() const {
    // Like the platform: the leading integer of the string, 0 when there is none.
    const std::string s = stringValue();
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // "12 files" gives 12 and "files" gives 0. The range test needs errno cleared beforehand,
    // because strtoll leaves it alone on success.
    if (end == s.c_str() || errno == ERANGE) {
        return 0;
    }
    return v;
}

void Control::setIntegerValue(std::int64_t value) {
    setStringValue(std::to_string(value));
}

double Control::doubleValue() const {
    const std::string s = stringValue();
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan"; the finite test turns both into 0.
    if (end == s.c_str() || errno == ERANGE || !std::isfinite(v)) {
        return 0;
    }
    return v;
}

void Control::setDoubleValue(double value) {
    // to_string writes six decimals, so 2.5 starts as "2.500000" and 0.0000001 ends up as "0".
    std::string s = std::to_string(value);
    // Drops trailing zeros so 2.5 reads "2.5", and 3.0 reads "3".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') {
            s.pop_back();
        }
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
    }
    setStringValue(s);
}

} // namespace appkit
