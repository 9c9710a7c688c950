/*
 * Sizes the tiles of the queue's collection views for a grid and a flow layout, as full-width rows
 * in a narrow view and as columns in a wide one. Waking from the nib, a change of bounds, a batch
 * of updates and, for the grid, a setter or a settings notification all lead to _updateItemSize,
 * which takes the margins off the width and asks columnTileWidth for one column's share. The
 * sizing needs an attached collection view, because the item count comes from it. Spacing and
 * margins must be set before it runs, since it reads them back.
 */
#include "app/src/ui/util/queue/QZQueueManagerBaseLayout.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cmath>

namespace {

bool isAtLeastMacOS26() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

// The tile width for `rect`, shared by both layouts once one column is ruled out.
double columnTileWidth(double rectWidth, double usableWidth, double columnWidth, double spacing,
                       long itemCount) {
    // At least one column, also when a caller's column width exceeds the view.
    long columns = std::max(1L, static_cast<long>(std::floor(rectWidth / columnWidth)));
    if (itemCount < columns) {
        // Fewer tiles than columns: the row is shared by the tiles there are.
        return usableWidth / static_cast<double>(itemCount) - spacing * static_cast<double>(itemCount - 1);
    }
    // Only the gaps between columns are taken off. A view 1380 wide with 1360 usable, 450 per
    // column and a spacing of 12 has 3 columns and gives (1360 - 24) / 3 = 445.33, floored to 445.
    // Rounding up could make the row wider than the usable width.
    return std::floor((usableWidth - spacing * static_cast<double>(columns - 1)) /
                      static_cast<double>(columns));
}

// At least 1, since the count ends up as a divisor in columnTileWidth; an empty section is sized
// as if it held one tile.
long itemCountOfSectionZero(const appkit::CollectionView& view) {
    return std::max(1L, view.numberOfItemsInSection(0));
}

// The items the view holds once `updates` are applied: a batch is prepared
// before it changes the count, and the tiles are sized for what it leaves.
long itemCountAfter(const appkit::CollectionView& view,
                    const std::vector<appkit::CollectionViewUpdateItem>& updates) {
    long count = view.numberOfItemsInSection(0);
    // An action other than insert or remove leaves the count as it is. With 3 items, two inserts
    // and one removal give 4.
    for (const auto& update : updates) {
        if (update.action == appkit::CollectionViewUpdateItem::Action::insert) {
            ++count;
        } else if (update.action == appkit::CollectionViewUpdateItem::Action::remove) {
            --count;
        }
    }
    return std::max(1L, count);
}

} // namespace

// Only exactly 1 takes the singular, so an empty view reads as "0 Downloads".
std::string QZQueueLayoutAccessibilityValue(long count) {
    if (count == 1) {
        return Localized("1 Download");
    }
    return Localized("%i Downloads", count);
}

// ---- Layout ------------------------------------------------------------------

double QZGroupCollectionViewControllerLayout::tileHeight() {
    return QZPreferences::shared()->boolean(kDisableThumbnailsKey, false) ? kTileHeightWithoutThumbnails
                                                                          : kTileHeight;
}

// The width must be above zero, because columnTileWidth divides by it.
void QZGroupCollectionViewControllerLayout::setPreferredColumnWidth(double width) {
    _preferredColumnWidth = width;
    __invalidateLayout();
}

// With the default of 900 and side margins of 10, a view 920 wide is still one column. At 921 the
// usable width is 901, and two or more tiles get two columns of 444 at a spacing of 12.
void QZGroupCollectionViewControllerLayout::setMaximumColumnWidth(double width) {
    _maximumColumnWidth = width;
    __invalidateLayout();
}

void QZGroupCollectionViewControllerLayout::awakeFromNib() {
    appkit::CollectionViewGridLayout::awakeFromNib();
    double spacing = isAtLeastMacOS26() ? 12 : 5;
    setMinimumInteritemSpacing(spacing);
    setMinimumLineSpacing(spacing);
    appkit::EdgeInsets m = margins();
    setMargins({5, 10, m.bottom, 10});
    __invalidateLayout();
    // The observers hold the layout weakly, so they don't keep it alive, and a notification that
    // comes after its end does nothing.
    std::weak_ptr<CollectionViewLayout> weak = weak_from_this();
    auto relayout = [weak](const foundation::Notification&) {
        if (auto self = std::static_pointer_cast<QZGroupCollectionViewControllerLayout>(weak.lock())) {
            self->__invalidateLayout();
        }
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    // _updateItemSize reads both settings afresh, the thumbnails for the height and the grid for
    // the columns, so a relayout is enough to apply a change.
    _tokens.push_back(center.addObserver(kThumbnailsDisabledDidChangeNotification, nullptr, relayout));
    _tokens.push_back(center.addObserver(kGridDisabledDidChangeNotification, nullptr, relayout));
}

bool QZGroupCollectionViewControllerLayout::shouldInvalidateLayoutForBoundsChange(appkit::Rect newBounds) {
    // The size is set from the new bounds before the layout is declared invalid, so the pass that
    // follows already works with the new width.
    _updateItemSize(newBounds);
    return true;
}

void QZGroupCollectionViewControllerLayout::prepareForCollectionViewUpdates(
    const std::vector<appkit::CollectionViewUpdateItem>& items) {
    appkit::CollectionViewGridLayout::prepareForCollectionViewUpdates(items);
    if (auto* view = collectionView()) {
        // Minimum and maximum are set to the same size, so comparing one of them is enough. In a
        // view with room for three columns, going from one item to three narrows the tiles, while
        // going from three to four changes nothing and needs no extra layout.
        const auto before = maximumItemSize();
        _updateItemSize(view->bounds(), itemCountAfter(*view, items));
        // The tiles already there take the new size too, not only those the batch places.
        if (maximumItemSize() != before) {
            view->layoutItems();
        }
    }
}

void QZGroupCollectionViewControllerLayout::__invalidateLayout() {
    invalidateLayout();
    // Without a view the layout is only marked invalid, and the item sizes stay as they were.
    if (auto* view = collectionView()) {
        _updateItemSize(view->frame());
        view->layoutItems();
    }
}

std::optional<std::string> QZGroupCollectionViewControllerLayout::accessibilityValueDescription() const {
    auto* view = collectionView();
    if (!view) {
        return std::nullopt;
    }
    // Takes the real count, not the one raised to 1 for sizing.
    return QZQueueLayoutAccessibilityValue(view->numberOfItemsInSection(0));
}

void QZGroupCollectionViewControllerLayout::_updateItemSize(appkit::Rect rect) {
    if (auto* view = collectionView()) {
        _updateItemSize(rect, itemCountOfSectionZero(*view));
    }
}

void QZGroupCollectionViewControllerLayout::_updateItemSize(appkit::Rect rect, long n) {
    appkit::EdgeInsets m = margins();
    double usable = rect.width() - m.left - m.right;
    double height = tileHeight();
    double width = usable;
    bool oneColumn = QZPreferences::shared()->boolean(kDisableGridKey, false) ||
                     (maximumNumberOfColumns() != 0 && maximumNumberOfColumns() < 2) ||
                     _maximumColumnWidth >= usable;
    if (!oneColumn) {
        // Columns are counted on the full width, but their width is shared out from the usable
        // one.
        width = columnTileWidth(rect.width(), usable, _preferredColumnWidth, minimumInteritemSpacing(), n);
    }
    // Equal limits pin the tile size; with a range between them the grid could stretch the tiles.
    setMinimumItemSize({width, height});
    setMaximumItemSize({width, height});
}

// ---- _Layout -----------------------------------------------------------------

void _QZGroupCollectionViewControllerLayout::awakeFromNib() {
    appkit::CollectionViewFlowLayout::awakeFromNib();
    setMinimumInteritemSpacing(5);
    setMinimumLineSpacing(5);
    appkit::EdgeInsets inset = sectionInset();
    setSectionInset({5, 5, inset.bottom, 5});
    // No settings are observed here: the height and the column widths of this layout are
    // constants.
    __invalidateLayout();
}

bool _QZGroupCollectionViewControllerLayout::shouldInvalidateLayoutForBoundsChange(appkit::Rect newBounds) {
    _updateItemSize(newBounds);
    return true;
}

void _QZGroupCollectionViewControllerLayout::prepareForCollectionViewUpdates(
    const std::vector<appkit::CollectionViewUpdateItem>& items) {
    appkit::CollectionViewFlowLayout::prepareForCollectionViewUpdates(items);
    if (auto* view = collectionView()) {
        const auto before = itemSize();
        _updateItemSize(view->bounds(), itemCountAfter(*view, items));
        if (itemSize() != before) {
            view->layoutItems();
        }
    }
}

void _QZGroupCollectionViewControllerLayout::__invalidateLayout() {
    invalidateLayout();
    if (auto* view = collectionView()) {
        _updateItemSize(view->frame());
        view->layoutItems();
    }
}

std::optional<std::string> _QZGroupCollectionViewControllerLayout::accessibilityValueDescription() const {
    auto* view = collectionView();
    if (!view) {
        return std::nullopt;
    }
    return QZQueueLayoutAccessibilityValue(view->numberOfItemsInSection(0));
}

void _QZGroupCollectionViewControllerLayout::_updateItemSize(appkit::Rect rect) {
    if (auto* view = collectionView()) {
        _updateItemSize(rect, itemCountOfSectionZero(*view));
    }
}

void _QZGroupCollectionViewControllerLayout::_updateItemSize(appkit::Rect rect, long n) {
    appkit::EdgeInsets inset = sectionInset();
    double usable = rect.width() - inset.left - inset.right;
    double width = usable;
    // The insets are 5 on each side, so a view 910 wide has 900 usable and stays one column. At
    // 911 two or more tiles get floor((901 - 5) / 2) = 448 each.
    if (usable > kSingleColumnLimit) {
        width = columnTileWidth(rect.width(), usable, kColumnWidth, minimumInteritemSpacing(), n);
    }
    setItemSize({width, kTileHeight});
    setEstimatedItemSize({width, kTileHeight});
}
