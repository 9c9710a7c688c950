#include "interfaces/QZCoreUI/QZDockTile.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Display.h"

namespace {

std::unique_ptr<QZDockTile>& sharedSlot() {
    static std::unique_ptr<QZDockTile> slot = std::make_unique<QZDockTile>();
    return slot;
}

} // namespace

QZDockTile& QZDockTile::shared() {
    return *sharedSlot();
}

void QZDockTile::resetSharedForTesting() {
    sharedSlot() = std::make_unique<QZDockTile>();
}

void QZDockTile::setBadgeLabel(std::string label) {
    if (label == _badgeLabel) {
        return;
    }
    _badgeLabel = std::move(label);
    display();
}

void QZDockTile::display() {
    ++_displayCount;
    // A null window stands for the application's own surfaces (Dock tile, menu-bar item).
    appkit::Application::shared()->display().setNeedsRedraw(nullptr);
}
