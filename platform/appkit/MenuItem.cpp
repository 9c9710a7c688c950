/*
 * Holds a menu entry's action, target and submenu, and runs the action when asked. The submenu is
 * owned through a shared pointer, but its links back to this item and its menu are raw pointers,
 * so the destructor and setSubmenu clear them. The weak target is paired with a flag, which lets
 * performAction tell an item that never had a target from one whose target has died.
 */
#include "platform/appkit/MenuItem.h"

#include "platform/appkit/Menu.h"

#include <algorithm>

namespace appkit {

MenuItem::MenuItem(std::string title, std::string actionName, Action action, std::string keyEquivalent)
    : _title(std::move(title)), _actionName(std::move(actionName)), _action(std::move(action)),
      _keyEquivalent(std::move(keyEquivalent)) {}

MenuItem::~MenuItem() {
    // A submenu since given to another item points to that item, and those links must survive.
    if (_submenu && _submenu->_parentItem == this) {
        _submenu->_parentItem = nullptr;
        _submenu->_supermenu = nullptr;
    }
}

std::shared_ptr<MenuItem> MenuItem::make(std::string title, std::string actionName, Action action,
                                         std::string keyEquivalent) {
    return std::make_shared<MenuItem>(std::move(title), std::move(actionName), std::move(action),
                                      std::move(keyEquivalent));
}

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
    auto item = std::make_shared<MenuItem>();
    item->_separator = true;
    item->_enabled = false;
    return item;
}

void MenuItem::setAction(std::string actionName, Action action) {
    _actionName = std::move(actionName);
    _action = std::move(action);
}

void MenuItem::setTarget(std::weak_ptr<void> target) {
    _target = std::move(target);
    _hasTarget = true;
}

void MenuItem::clearTarget() {
    _target.reset();
    // Without this the emptied pointer would count as a target that is gone, and the item could
    // not run.
    _hasTarget = false;
}

bool MenuItem::performAction() {
    if (!_enabled || !canPerformAction()) {
        return false;
    }
    // The action may rebuild the menu and drop this item; stay alive and run a copy.
    auto keep = weak_from_this().lock();
    Action action = _action;
    action(*this);
    return true;
}

void MenuItem::setIndentationLevel(int level) {
    // 20 becomes 15 and -3 becomes 0.
    _indentation = std::clamp(level, 0, 15);
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
    // Setting the same submenu again is fine: its links are cleared here and restored below.
    if (_submenu && _submenu->_parentItem == this) {
        _submenu->_parentItem = nullptr;
        _submenu->_supermenu = nullptr;
    }
    _submenu = std::move(submenu);
    if (_submenu) {
        _submenu->_parentItem = this;
        _submenu->_supermenu = _menu;
        // Only an untitled item takes the submenu's title, as a copy that does not follow later
        // changes.
        if (_title.empty()) {
            _title = _submenu->title();
        }
    }
}

} // namespace appkit
