#pragma once
// One item of a Menu. Target/action as on controls: a callable plus a stable
// action name ("copySelectedLink:"), and a weakly held target; an item whose
// target was set and is gone neither runs nor validates as enabled.
//
// Alternates: an item with isAlternate() set is shown in place of the item
// just before it when the keyboard's modifier flags equal its
// keyEquivalentModifierMask (see Menu::displayedItems).
#include "platform/appkit/ControlStateValue.h"
#include "platform/appkit/Event.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace appkit {

class Menu;
class View;

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    using Action = std::function<void(MenuItem& sender)>;
    using Validator = std::function<bool(MenuItem& item)>;

    explicit MenuItem(std::string title = {}, std::string actionName = {}, Action action = {},
                      std::string keyEquivalent = {});
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    static std::shared_ptr<MenuItem> make(std::string title, std::string actionName = {}, Action action = {},
                                          std::string keyEquivalent = {});
    static std::shared_ptr<MenuItem> separatorItem();

    [[nodiscard]] const std::string& title() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    [[nodiscard]] bool isSeparatorItem() const { return _separator; }

    // Target/action.
    [[nodiscard]] const std::string& actionName() const { return _actionName; }
    void setAction(std::string actionName, Action action);
    void setAction(Action action) { _action = std::move(action); }
    [[nodiscard]] bool hasAction() const { return static_cast<bool>(_action); }
    void setTarget(std::weak_ptr<void> target);
    void clearTarget();
    [[nodiscard]] std::shared_ptr<void> target() const { return _target.lock(); }
    [[nodiscard]] bool hasTarget() const { return _hasTarget; }
    // A target was set and it is gone.
    [[nodiscard]] bool isTargetGone() const { return _hasTarget && _target.expired(); }
    template <class T, class S>
    void setTargetAction(const std::shared_ptr<T>& target, std::string actionName, void (T::*method)(S&)) {
        std::weak_ptr<T> weak = target;
        setTarget(weak);
        setAction(std::move(actionName), [weak, method](MenuItem& sender) {
            if (auto t = weak.lock()) {
                ((*t).*method)(static_cast<S&>(sender));
            }
        });
    }
    // Whether choosing the item would run something: an action and a live (or
    // no) target.
    [[nodiscard]] bool canPerformAction() const { return _action && !isTargetGone(); }
    // Runs the action as a choice of the item: only when it is enabled and
    // canPerformAction(). Returns whether it ran.
    bool performAction();

    // Validation: run by the menu before it opens (see Menu::update).
    void setValidator(Validator validator) { _validator = std::move(validator); }
    [[nodiscard]] const Validator& validator() const { return _validator; }

    [[nodiscard]] std::int64_t tag() const { return _tag; }
    void setTag(std::int64_t tag) { _tag = tag; }
    [[nodiscard]] const std::any& representedObject() const { return _representedObject; }
    void setRepresentedObject(std::any object) { _representedObject = std::move(object); }
    template <class T> [[nodiscard]] const T* representedObjectAs() const {
        return std::any_cast<T>(&_representedObject);
    }
    [[nodiscard]] ControlStateValue state() const { return _state; }
    void setState(ControlStateValue state) { _state = state; }
    [[nodiscard]] bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    [[nodiscard]] bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }
    [[nodiscard]] bool isAlternate() const { return _alternate; }
    void setAlternate(bool alternate) { _alternate = alternate; }
    [[nodiscard]] const std::string& keyEquivalent() const { return _keyEquivalent; }
    void setKeyEquivalent(std::string key) { _keyEquivalent = std::move(key); }
    // Default: Command.
    [[nodiscard]] EventModifierFlags keyEquivalentModifierMask() const { return _keyMask; }
    void setKeyEquivalentModifierMask(EventModifierFlags mask) { _keyMask = mask; }
    [[nodiscard]] const std::optional<std::string>& imageName() const { return _imageName; }
    void setImageName(std::optional<std::string> name) { _imageName = std::move(name); }
    // 0...15, clamped.
    [[nodiscard]] int indentationLevel() const { return _indentation; }
    void setIndentationLevel(int level);
    [[nodiscard]] const std::string& toolTip() const { return _toolTip; }
    void setToolTip(std::string toolTip) { _toolTip = std::move(toolTip); }
    // A custom view shown in place of the title.
    [[nodiscard]] const std::shared_ptr<View>& view() const { return _view; }
    void setView(std::shared_ptr<View> view) { _view = std::move(view); }
    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }

    // Submenu; setting it makes this item the submenu's parent.
    [[nodiscard]] const std::shared_ptr<Menu>& submenu() const { return _submenu; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    [[nodiscard]] bool hasSubmenu() const { return _submenu != nullptr; }

    // The menu this item is in (a back link the menu clears), or null.
    [[nodiscard]] Menu* menu() const { return _menu; }

private:
    friend class Menu;
    std::string _title;
    std::string _actionName;
    Action _action;
    std::weak_ptr<void> _target;
    bool _hasTarget = false;
    Validator _validator;
    std::int64_t _tag = 0;
    std::any _representedObject;
    ControlStateValue _state = ControlStateValue::off;
    bool _enabled = true;
    bool _hidden = false;
    bool _alternate = false;
    bool _separator = false;
    std::string _keyEquivalent;
    EventModifierFlags _keyMask = EventModifierFlags::command;
    std::optional<std::string> _imageName;
    int _indentation = 0;
    std::string _toolTip;
    std::shared_ptr<View> _view;
    std::string _identifier;
    std::shared_ptr<Menu> _submenu;
    Menu* _menu = nullptr;
};

} // namespace appkit
