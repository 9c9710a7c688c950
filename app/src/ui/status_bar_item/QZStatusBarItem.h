#pragma once
// The owner of the menu-bar item: one instance for the life of the process,
// holding the item's view (always) and the status item (only while the item
// is shown). The application delegate and the appearance settings call
// updateVisibility() whenever the Dock-icon or menu-bar setting changes.
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "platform/appkit/StatusBar.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>

class QZStatusBarItemView;

class QZStatusBarItem final : public std::enable_shared_from_this<QZStatusBarItem> {
public:
    // The preference that shows the item (default true).
    static constexpr const char* kShowInMenuBarKey = QZPrefKeys::showKestroInMenuBar.key;

    // QZStatusBarItem.shared, made on first access.
    static std::shared_ptr<QZStatusBarItem> shared();
    // The owner when it has been made; never makes one.
    static std::shared_ptr<QZStatusBarItem> existing();
    // Forgets the shared owner (and removes its status item) so a test starts fresh.
    static void resetSharedForTesting();

    // Shows the item (reusing the status item already shown) or hides it, by
    // "QZShowKestroInMenuBar".
    void updateVisibility();
    // Closes the popover when it is shown; runs when the application resigns active.
    void _hide();

    [[nodiscard]] const std::shared_ptr<QZStatusBarItemView>& itemView() const { return _itemView; }
    // The system status bar's thickness, read once: the width while idle.
    [[nodiscard]] double defaultWidth() const { return _defaultWidth; }
    // The status item while the item is shown; null while it is hidden.
    [[nodiscard]] const std::shared_ptr<appkit::StatusItem>& statusBarItem() const { return _statusBarItem; }

    QZStatusBarItem(const QZStatusBarItem&) = delete;
    QZStatusBarItem& operator=(const QZStatusBarItem&) = delete;
    ~QZStatusBarItem();

private:
    QZStatusBarItem();
    void _observeResignActive();

    std::shared_ptr<QZStatusBarItemView> _itemView;
    double _defaultWidth = 0;
    std::shared_ptr<appkit::StatusItem> _statusBarItem;
    foundation::NotificationCenter::Token _resignActiveObservation;
};
