/*
 * Holds the one owner of the menu-bar item and adds or removes the status item to match the
 * preference. The item's view is made once and outlives each status item, so hiding and showing
 * again reuses the same view and popover. The observer that closes the popover is registered by
 * shared(), after construction.
 */
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"

#include "app/src/ui/status_bar_item/QZStatusBarItemView.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Application.h"

namespace {

std::shared_ptr<QZStatusBarItem>& sharedOwner() {
    static std::shared_ptr<QZStatusBarItem> owner;
    return owner;
}

} // namespace

std::shared_ptr<QZStatusBarItem> QZStatusBarItem::shared() {
    auto& owner = sharedOwner();
    if (!owner) {
        owner = std::shared_ptr<QZStatusBarItem>(new QZStatusBarItem());
        // This cannot move into the constructor, because weak_from_this() is empty until a
        // shared_ptr owns the object.
        owner->_observeResignActive();
    }
    return owner;
}

std::shared_ptr<QZStatusBarItem> QZStatusBarItem::existing() {
    return sharedOwner();
}

void QZStatusBarItem::resetSharedForTesting() {
    auto& owner = sharedOwner();
    // The status item is taken out of the bar first; dropping the owner alone would not ask the
    // bar to remove it.
    if (owner && owner->_statusBarItem) {
        appkit::StatusBar::system().removeStatusItem(owner->_statusBarItem);
        owner->_statusBarItem.reset();
    }
    owner.reset();
}

// The thickness is read in the initializer list, so it is ready when the body uses it for both
// sides of the square view.
QZStatusBarItem::QZStatusBarItem() : _defaultWidth(appkit::StatusBar::system().thickness()) {
    _itemView = std::make_shared<QZStatusBarItemView>(appkit::Rect{0, 0, _defaultWidth, _defaultWidth});
}

QZStatusBarItem::~QZStatusBarItem() = default;

void QZStatusBarItem::_observeResignActive() {
    std::weak_ptr<QZStatusBarItem> weak = weak_from_this();
    // So the popover closes when another application comes to the front.
    _resignActiveObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::Application::didResignActiveNotification, nullptr, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_hide();
            }
        });
}

void QZStatusBarItem::updateVisibility() {
    auto& bar = appkit::StatusBar::system();
    // With no stored value the preference counts as true, so the item is shown by default.
    if (QZPreferences::shared()->boolean(kShowInMenuBarKey, true)) {
        // An item already shown is kept: asking the bar for another would
        // leave the first one in the menu bar with nothing owning it.
        if (!_statusBarItem || !_statusBarItem->statusBar()) {
            _statusBarItem = bar.statusItem(appkit::squareStatusItemLength);
        }
        _statusBarItem->setView(_itemView);
        return;
    }
    if (_statusBarItem) {
        // Clearing the pointer after removal makes a repeated call harmless and lets the next
        // showing ask the bar for a new item.
        bar.removeStatusItem(_statusBarItem);
        _statusBarItem.reset();
    }
}

void QZStatusBarItem::_hide() {
    if (_itemView->popover()->isShown()) {
        _itemView->popover()->close();
    }
}
