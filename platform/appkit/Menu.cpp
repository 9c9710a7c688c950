/*
 * Keeps a menu's ordered items and the links between items, submenus and parent menus, and runs
 * lookup, validation, opening and key equivalents over them. The menu shares ownership of its
 * items, while items and submenus point back with raw pointers, so adding goes through adopt() and
 * removal through release() to keep both directions in step. Opening runs the delegate and
 * update() before the modal presenter shows the menu, and the chosen item's action runs last.
 * Delegates, validators and actions may change the menu while it is being walked, so the methods
 * that call them work on copies or hold extra references.
 */
#include "platform/appkit/Menu.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/ModalPresenter.h"
#include "platform/appkit/View.h"

#include <algorithm>

namespace appkit {

Menu::Menu(std::string title) : _title(std::move(title)) {}

// Items are shared and can outlive the menu, so their raw pointers to it, and those of their
// submenus, are cleared here. Links that already lead to another menu are left alone.
Menu::~Menu() {
    for (auto& item : _items) {
        if (item->_menu == this) {
            item->_menu = nullptr;
            if (item->_submenu && item->_submenu->_supermenu == this) {
                item->_submenu->_supermenu = nullptr;
            }
        }
    }
}

std::shared_ptr<Menu> Menu::make(std::string title) {
    return std::make_shared<Menu>(std::move(title));
}

void Menu::adopt(MenuItem& item) {
    // An item sits in one menu at a time, so it is first taken out of its old one. The old menu's
    // release() must run before the new links are set, because it clears only links that still
    // point to the old menu.
    if (item._menu && item._menu != this) {
        Menu* old = item._menu;
        auto it =
            std::find_if(old->_items.begin(), old->_items.end(), [&](auto& i) { return i.get() == &item; });
        if (it != old->_items.end()) {
            // Holds the item while the old list drops its reference, since release() still uses
            // it.
            auto keep = *it;
            old->_items.erase(it);
            old->release(item);
        }
    }
    item._menu = this;
    if (item._submenu) {
        item._submenu->_supermenu = this;
    }
}

void Menu::release(MenuItem& item) {
    if (item._menu == this) {
        item._menu = nullptr;
        if (item._submenu && item._submenu->_supermenu == this) {
            item._submenu->_supermenu = nullptr;
        }
    }
}

std::shared_ptr<MenuItem> Menu::addItem(std::shared_ptr<MenuItem> item) {
    return insertItem(std::move(item), _items.size());
}

std::shared_ptr<MenuItem> Menu::addItem(std::string title, std::string actionName,
                                        std::function<void(MenuItem&)> action, std::string keyEquivalent) {
    return addItem(
        MenuItem::make(std::move(title), std::move(actionName), std::move(action), std::move(keyEquivalent)));
}

std::shared_ptr<MenuItem> Menu::addSeparator() {
    return addItem(MenuItem::separatorItem());
}

std::shared_ptr<MenuItem> Menu::insertItem(std::shared_ptr<MenuItem> item, std::size_t index) {
    if (!item) {
        return item;
    }
    // Re-inserting an item moves it, and index refers to the list before the move. In [A, B, C],
    // insertItem(A, 2) erases A, lowers the index to 1 and gives [B, A, C], so A still lands in
    // front of C.
    if (item->_menu == this) {
        auto it = std::find(_items.begin(), _items.end(), item);
        if (it != _items.end()) {
            std::size_t from = static_cast<std::size_t>(it - _items.begin());
            _items.erase(it);
            if (from < index) {
                --index;
            }
        }
    }
    adopt(*item);
    // An index past the end appends.
    index = std::min(index, _items.size());
    _items.insert(_items.begin() + static_cast<long>(index), item);
    return item;
}

void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) {
        return;
    }
    // The argument may be a reference into _items itself, as it is when called by index, and
    // erase() changes that slot. This copy keeps the right item alive for release().
    auto keep = *it;
    _items.erase(it);
    release(*keep);
}

void Menu::removeItem(std::size_t index) {
    if (index < _items.size()) {
        removeItem(_items[index]);
    }
}

void Menu::removeAllItems() {
    // The list is emptied before any link is cut, and the local vector keeps the items alive until
    // each is released.
    auto items = std::move(_items);
    _items.clear();
    for (auto& item : items) {
        release(*item);
    }
}

std::shared_ptr<MenuItem> Menu::item(std::size_t index) const {
    return index < _items.size() ? _items[index] : nullptr;
}

// Compares identity, so another item with the same title or tag does not match.
long Menu::index(const MenuItem& item) const {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() == &item) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

namespace {

template <class Pred> long indexWhere(const std::vector<std::shared_ptr<MenuItem>>& items, Pred pred) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (pred(*items[i])) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Tests an item before its submenu, and the submenu before the next sibling, so a match nested
// under the first item wins over a later top-level one.
template <class Pred> std::shared_ptr<MenuItem> findDeep(const Menu& menu, Pred pred) {
    for (const auto& item : menu.items()) {
        if (pred(*item)) {
            return item;
        }
        if (item->submenu()) {
            if (auto found = findDeep(*item->submenu(), pred)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

long Menu::indexOfItemWithTitle(const std::string& title) const {
    return indexWhere(_items, [&](const MenuItem& i) { return !i.isSeparatorItem() && i.title() == title; });
}

long Menu::indexOfItemWithTag(std::int64_t tag) const {
    return indexWhere(_items, [&](const MenuItem& i) { return !i.isSeparatorItem() && i.tag() == tag; });
}

long Menu::indexOfItemWithAction(const std::string& actionName) const {
    // An empty name finds nothing, rather than the first item without an action.
    return indexWhere(_items,
                      [&](const MenuItem& i) { return !actionName.empty() && i.actionName() == actionName; });
}

long Menu::indexOfItemWithSubmenu(const Menu& submenu) const {
    return indexWhere(_items, [&](const MenuItem& i) { return i.submenu().get() == &submenu; });
}

std::shared_ptr<MenuItem> Menu::itemWithTitle(const std::string& title) const {
    // A missing item gives -1, which becomes the largest size_t in the cast; item() finds that out
    // of range and returns null. The tag and action lookups rely on the same conversion.
    return item(static_cast<std::size_t>(indexOfItemWithTitle(title)));
}

std::shared_ptr<MenuItem> Menu::itemWithTag(std::int64_t tag) const {
    return item(static_cast<std::size_t>(indexOfItemWithTag(tag)));
}

std::shared_ptr<MenuItem> Menu::itemWithAction(const std::string& actionName) const {
    return item(static_cast<std::size_t>(indexOfItemWithAction(actionName)));
}

std::shared_ptr<MenuItem> Menu::findItemWithAction(const std::string& actionName) const {
    if (actionName.empty()) {
        return nullptr;
    }
    return findDeep(*this, [&](const MenuItem& i) { return i.actionName() == actionName; });
}

std::shared_ptr<MenuItem> Menu::findItemWithTitle(const std::string& title) const {
    return findDeep(*this, [&](const MenuItem& i) { return !i.isSeparatorItem() && i.title() == title; });
}

std::shared_ptr<MenuItem> Menu::findItemWithTag(std::int64_t tag) const {
    return findDeep(*this, [&](const MenuItem& i) { return !i.isSeparatorItem() && i.tag() == tag; });
}

std::vector<std::shared_ptr<MenuItem>> Menu::itemsWithAction(const std::string& actionName) const {
    std::vector<std::shared_ptr<MenuItem>> result;
    if (actionName.empty()) {
        return result;
    }
    for (const auto& item : _items) {
        if (item->actionName() == actionName) {
            result.push_back(item);
        }
        if (item->submenu()) {
            auto below = item->submenu()->itemsWithAction(actionName);
            result.insert(result.end(), below.begin(), below.end());
        }
    }
    return result;
}

// Each group yields at most one item. For Close with mask Command, followed by the alternate Close
// All with Command-Option, holding Command-Option shows Close All and any other flags show Close.
std::vector<std::shared_ptr<MenuItem>> Menu::displayedItems(EventModifierFlags flags) const {
    flags = keyEquivalentFlags(flags);
    std::vector<std::shared_ptr<MenuItem>> result;
    std::size_t i = 0;
    while (i < _items.size()) {
        // A group is an item and the alternates that follow it.
        std::size_t end = i + 1;
        while (end < _items.size() && _items[end]->isAlternate()) {
            ++end;
        }
        std::shared_ptr<MenuItem> chosen;
        // The first visible alternate with the exact mask wins, even when the group's leading item
        // is hidden.
        for (std::size_t k = i + 1; k < end; ++k) {
            const auto& alternate = _items[k];
            if (!alternate->isHidden() &&
                keyEquivalentFlags(alternate->keyEquivalentModifierMask()) == flags) {
                chosen = alternate;
                break;
            }
        }
        if (!chosen && !_items[i]->isHidden()) {
            // A leading alternate with no item before it shows only for its flags.
            if (!_items[i]->isAlternate() ||
                keyEquivalentFlags(_items[i]->keyEquivalentModifierMask()) == flags) {
                chosen = _items[i];
            }
        }
        if (chosen) {
            result.push_back(chosen);
        }
        i = end;
    }
    return result;
}

std::vector<std::string> Menu::displayedTitles(EventModifierFlags flags) const {
    std::vector<std::string> titles;
    for (const auto& item : displayedItems(flags)) {
        titles.push_back(item->isSeparatorItem() ? std::string("-") : item->title());
    }
    return titles;
}

void Menu::update() {
    if (!_autoenables) {
        return;
    }
    // Validators may retitle or hide items; walk a snapshot.
    auto items = _items;
    for (auto& item : items) {
        if (item->isSeparatorItem()) {
            continue;
        }
        // Validators can only withhold enabling: one is asked only if the item has a submenu or
        // can perform its action. An item's own validator replaces the menu's, so the two are
        // never combined. Submenu contents are not validated here.
        bool enabled = item->canPerformAction() || item->hasSubmenu();
        if (enabled) {
            if (item->validator()) {
                enabled = item->validator()(*item);
            } else if (_validator) {
                enabled = _validator(*item);
            }
        }
        item->setEnabled(enabled);
    }
}

void Menu::prepareForDisplay() {
    // Keeps the menu alive if a callback drops the last outside reference. For a menu not owned by
    // a shared_ptr this is null, where shared_from_this() would throw.
    auto keep = weak_from_this().lock();
    ++_openCount;
    if (auto d = delegate()) {
        d->menuNeedsUpdate(*this);
    }
    update();
    // The delegate is held weakly and may have gone or been replaced during update(), so it is
    // fetched again.
    if (auto d = delegate()) {
        d->menuWillOpen(*this);
    }
}

void Menu::didClose() {
    if (auto d = delegate()) {
        d->menuDidClose(*this);
    }
}

bool Menu::popUp(const std::shared_ptr<MenuItem>&, Point location, View* view) {
    auto keep = weak_from_this().lock();
    prepareForDisplay();
    _lastPopUpLocation = location;
    _lastPopUpView = view ? view->weak_from_this() : std::weak_ptr<View>();
    std::shared_ptr<MenuItem> chosen =
        Application::shared()->modalPresenter().popUpMenu(*this, view, location);
    // The delegate hears of the close before the action runs, and chosen keeps the item alive even
    // if the delegate removes it from the menu.
    didClose();
    if (!chosen) {
        return false;
    }
    chosen->performAction();
    // True means an item was chosen, whatever its action returned.
    return true;
}

bool Menu::performActionForItem(std::size_t index) {
    auto chosen = item(index);
    return chosen && chosen->performAction();
}

bool Menu::performKeyEquivalent(const std::string& key, EventModifierFlags flags) {
    // An empty key would otherwise match items whose key equivalent is empty.
    if (key.empty()) {
        return false;
    }
    // Refreshes the enabled states before any action is tried; each submenu does the same in its
    // own call.
    update();
    flags = keyEquivalentFlags(flags);
    auto items = _items;
    for (auto& item : items) {
        // An item with a submenu only passes the search down; its own key equivalent is not
        // compared.
        if (item->submenu()) {
            if (item->submenu()->performKeyEquivalent(key, flags)) {
                return true;
            }
            continue;
        }
        if (item->isHidden() || item->keyEquivalent() != key ||
            keyEquivalentFlags(item->keyEquivalentModifierMask()) != flags) {
            continue;
        }
        // If the action does not run, the search goes on to later items with the same key.
        if (item->performAction()) {
            return true;
        }
    }
    return false;
}

} // namespace appkit
