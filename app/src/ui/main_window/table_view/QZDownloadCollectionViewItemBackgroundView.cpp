/*
 * Passes a tile view's resizes and pointer crossings on to its controller, which is locked from a
 * weak reference at each use; with no live controller, only the view's own state changes.
 */
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemBackgroundView.h"

#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZTileAppearance.h"

#include <algorithm>

QZDownloadCollectionViewItemBackgroundView::QZDownloadCollectionViewItemBackgroundView() {
    setWantsLayer(true);
    setAppearanceName(QZTileAppearance::kVibrantDarkAppearanceName);
}

QZDownloadCollectionViewItemBackgroundView::QZDownloadCollectionViewItemBackgroundView(appkit::Rect frame)
    : QZView(frame) {
    setWantsLayer(true);
    setAppearanceName(QZTileAppearance::kVibrantDarkAppearanceName);
}

void QZDownloadCollectionViewItemBackgroundView::updateTrackingAreas() {
    auto area = std::make_shared<TrackingArea>();
    area->rect = bounds();
    area->owner = this;
    _trackingAreas.push_back(area);
    // The new area is already in the list, so erasing the old one leaves exactly one; on the first
    // call there is no old one to erase.
    auto previous = std::exchange(_trackingArea, area);
    if (previous) {
        _trackingAreas.erase(std::remove(_trackingAreas.begin(), _trackingAreas.end(), previous),
                             _trackingAreas.end());
    }
}

void QZDownloadCollectionViewItemBackgroundView::setFrame(appkit::Rect frame) {
    // The base class goes first because the tracking area and the tile's layout are both taken
    // from the bounds.
    QZView::setFrame(frame);
    updateTrackingAreas();
    if (auto tile = parentController()) {
        tile->layoutTile();
    }
}

void QZDownloadCollectionViewItemBackgroundView::mouseEntered(const appkit::Event& event) {
    ++_insideCount;
    if (_insideCount == 1) {
        if (auto tile = parentController()) {
            tile->mouseEntered(event);
        }
    }
}

void QZDownloadCollectionViewItemBackgroundView::mouseExited(const appkit::Event&) {
    // With two overlapping areas the count runs 1, 2, 1, 0: the second entry and the first exit do
    // nothing, and the overlay hides at 0.
    --_insideCount;
    if (_insideCount == 0) {
        if (auto tile = parentController()) {
            tile->_hideMouseOverlay();
        }
    }
}

std::string QZDownloadCollectionViewItemBackgroundView::effectiveAppearance() const {
    return QZTileAppearance::kVibrantDarkAppearanceName;
}
