#pragma once
// The base of the controls. Target/action: the action is a callable plus a
// stable action name ("renameDownload:") that menus validate and tests look
// up; the target is held weakly, and an action whose target is gone does not
// run. A control with no target set runs its action unconditionally.
#include "platform/appkit/Font.h"
#include "platform/appkit/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace appkit {

enum class TextAlignment { left, center, right, justified, natural };
enum class ControlSize { regular, small, mini, large };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    Control() = default;
    explicit Control(Rect frame) : View(frame) {}

    [[nodiscard]] bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);

    // Target/action.
    void setAction(std::string actionName, Action action);
    void setAction(Action action) { _action = std::move(action); }
    [[nodiscard]] const std::string& actionName() const { return _actionName; }
    [[nodiscard]] bool hasAction() const { return static_cast<bool>(_action); }
    void setTarget(std::weak_ptr<void> target);
    void clearTarget();
    // The target while it lives; null when none was set or it is gone.
    [[nodiscard]] std::shared_ptr<void> target() const { return _target.lock(); }
    [[nodiscard]] bool hasTarget() const { return _hasTarget; }
    // Binds `method` of a weakly held `target` as the action.
    template <class T, class S>
    void setTargetAction(const std::shared_ptr<T>& target, std::string actionName, void (T::*method)(S&)) {
        std::weak_ptr<T> weak = target;
        setTarget(weak);
        setAction(std::move(actionName), [weak, method](Control& sender) {
            if (auto t = weak.lock()) {
                ((*t).*method)(static_cast<S&>(sender));
            }
        });
    }
    // Runs the action when the control is enabled, has one, and its target (if
    // one was set) is alive. Returns whether it ran.
    bool sendAction();
    // As a click: subclasses change their state first; then sendAction().
    virtual void performClick();

    [[nodiscard]] std::int64_t tag() const { return _tag; }
    void setTag(std::int64_t tag) { _tag = tag; }

    // Values. The defaults keep one string; subclasses map them to their state.
    [[nodiscard]] virtual std::string stringValue() const { return _stringValue; }
    virtual void setStringValue(std::string value);
    [[nodiscard]] virtual std::int64_t integerValue() const;
    virtual void setIntegerValue(std::int64_t value);
    [[nodiscard]] virtual double doubleValue() const;
    virtual void setDoubleValue(double value);

    [[nodiscard]] const Font& font() const { return _font; }
    void setFont(Font font) { _font = std::move(font); }
    [[nodiscard]] TextAlignment alignment() const { return _alignment; }
    void setAlignment(TextAlignment alignment) { _alignment = alignment; }
    [[nodiscard]] ControlSize controlSize() const { return _controlSize; }
    void setControlSize(ControlSize size) { _controlSize = size; }

private:
    bool _enabled = true;
    Action _action;
    std::string _actionName;
    std::weak_ptr<void> _target;
    bool _hasTarget = false;
    std::int64_t _tag = 0;
    std::string _stringValue;
    Font _font;
    TextAlignment _alignment = TextAlignment::natural;
    ControlSize _controlSize = ControlSize::regular;
};

} // namespace appkit
