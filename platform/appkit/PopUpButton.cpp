/*
 * Keeps one selected item over a menu that callers can also reach and edit. The selection is a
 * weak reference that selectedItem() checks again at each read, and adding, removing or selecting
 * an item is followed by markSelection(), which brings the items' on/off states in line with it.
 * performClick() ties this together: it prepares the menu, shows it through the modal presenter,
 * selects the chosen item and then runs one action.
 */
#include "platform/appkit/PopUpButton.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/ModalPresenter.h"

namespace appkit {

PopUpButton::PopUpButton(bool pullsDown) : _popUpMenu(Menu::make()), _pullsDown(pullsDown) {}

void PopUpButton::setMenu(std::shared_ptr<Menu> menu) {
    // A null menu is replaced by an empty one, because the other methods use _popUpMenu without
    // checking it.
    _popUpMenu = menu ? std::move(menu) : Menu::make();
    _selected.reset();
    if (!_pullsDown && _popUpMenu->numberOfItems() > 0) {
        _selected = _popUpMenu->item(0);
    }
    markSelection();
}

bool PopUpButton::autoenablesItems() const {
    return _popUpMenu->autoenablesItems();
}

void PopUpButton::setAutoenablesItems(bool autoenables) {
    _popUpMenu->setAutoenablesItems(autoenables);
}

std::shared_ptr<MenuItem> PopUpButton::addItem(std::string title) {
    if (auto existing = _popUpMenu->itemWithTitle(title)) {
        _popUpMenu->removeItem(existing);
    }
    auto item = _popUpMenu->addItem(std::move(title));
    // The first item becomes the selection when none is left, which need not be the item just
    // added. Adding "A" to an empty pop-up selects A; adding "B" then leaves A selected.
    if (!_pullsDown && !selectedItem()) {
        _selected = _popUpMenu->item(0);
    }
    markSelection();
    return item;
}

void PopUpButton::addItems(const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
        addItem(title);
    }
}

void PopUpButton::removeAllItems() {
    _popUpMenu->removeAllItems();
    _selected.reset();
}

void PopUpButton::removeItem(std::size_t index) {
    auto item = _popUpMenu->item(index);
    if (!item) {
        return;
    }
    // Asked before the removal, since selectedItem() depends on the item still belonging to this
    // menu. With A, B, C and C selected, removing index 2 moves the selection to A.
    bool wasSelected = item == selectedItem();
    _popUpMenu->removeItem(item);
    if (wasSelected) {
        _selected.reset();
        if (!_pullsDown && _popUpMenu->numberOfItems() > 0) {
            _selected = _popUpMenu->item(0);
        }
    }
    markSelection();
}

std::size_t PopUpButton::numberOfItems() const {
    return _popUpMenu->numberOfItems();
}

std::vector<std::shared_ptr<MenuItem>> PopUpButton::itemArray() const {
    return _popUpMenu->items();
}

std::vector<std::string> PopUpButton::itemTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : _popUpMenu->items()) {
        titles.push_back(item->title());
    }
    return titles;
}

std::shared_ptr<MenuItem> PopUpButton::item(std::size_t index) const {
    return _popUpMenu->item(index);
}

std::shared_ptr<MenuItem> PopUpButton::item(const std::string& title) const {
    return _popUpMenu->itemWithTitle(title);
}

std::shared_ptr<MenuItem> PopUpButton::lastItem() const {
    return _popUpMenu->numberOfItems() ? _popUpMenu->items().back() : nullptr;
}

std::shared_ptr<MenuItem> PopUpButton::selectedItem() const {
    auto item = _selected.lock();
    // An item that was destroyed or now sits in another menu counts as no selection, so edits made
    // directly on the menu cannot leave a stale one.
    if (!item || item->menu() != _popUpMenu.get()) {
        return nullptr;
    }
    return item;
}

long PopUpButton::indexOfSelectedItem() const {
    auto item = selectedItem();
    return item ? _popUpMenu->index(*item) : -1;
}

std::string PopUpButton::titleOfSelectedItem() const {
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

void PopUpButton::selectItem(const std::shared_ptr<MenuItem>& item) {
    if (item && item->menu() == _popUpMenu.get()) {
        _selected = item;
    } else {
        _selected.reset();
    }
    markSelection();
    setNeedsDisplay(true);
}

void PopUpButton::selectItem(long index) {
    // A negative index clears the selection, so the -1 that indexOfSelectedItem() gives for none
    // can be passed back in.
    selectItem(index < 0 ? nullptr : _popUpMenu->item(static_cast<std::size_t>(index)));
}

void PopUpButton::selectItemWithTitle(const std::string& title) {
    selectItem(_popUpMenu->itemWithTitle(title));
}

bool PopUpButton::selectItemWithTag(std::int64_t tag) {
    auto item = _popUpMenu->itemWithTag(tag);
    // An unknown tag leaves the current selection alone, whereas selectItem() with null clears it.
    if (!item) {
        return false;
    }
    selectItem(item);
    return true;
}

void PopUpButton::markSelection() {
    if (_pullsDown) {
        return;
    }
    auto selected = selectedItem();
    for (const auto& item : _popUpMenu->items()) {
        item->setState(item == selected ? ControlStateValue::on : ControlStateValue::off);
    }
}

void PopUpButton::performClick() {
    if (!isEnabled()) {
        return;
    }
    // This reference keeps the menu alive if a callback calls setMenu() while the menu is open.
    auto menu = _popUpMenu;
    menu->prepareForDisplay();
    // Runs after prepareForDisplay(), so for the items handled here this enabled state is the one
    // that holds.
    if (menu->autoenablesItems()) {
        // Items without an action of their own stand for a choice of the
        // button, so they are enabled like the button (validators still apply).
        for (const auto& item : menu->items()) {
            if (item->isSeparatorItem() || item->hasAction() || item->hasSubmenu()) {
                continue;
            }
            bool enabled = true;
            if (item->validator()) {
                enabled = item->validator()(*item);
            }
            item->setEnabled(enabled);
        }
    }
    std::shared_ptr<MenuItem> chosen = Application::shared()->modalPresenter().popUpMenu(*menu, this, {0, 0});
    menu->didClose();
    // No choice, or a disabled item handed back by the presenter, ends the click without a
    // selection or an action.
    if (!chosen || !chosen->isEnabled()) {
        return;
    }
    // The selection changes before any action runs, so a handler that reads selectedItem() gets
    // the new choice.
    if (!_pullsDown) {
        selectItem(chosen);
    }
    if (chosen->hasAction()) {
        chosen->performAction();
    } else {
        sendAction();
    }
}

} // namespace appkit
