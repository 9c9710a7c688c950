#pragma once
// The two layouts of the queue views (QZQueueManagerBase::Layout and
// QZQueueManagerBase::_Layout, named here by their runtime class names). Both
// size every tile alike: full-width rows, or equal columns once the view is
// wide enough. The grid layout's column widths can be set and it follows the
// grid and thumbnail settings; the flow layout uses fixed widths.
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "platform/appkit/CollectionView.h"
#include "platform/foundation/NotificationCenter.h"

#include <optional>
#include <string>
#include <vector>

// QZQueueManagerBase.Layout
class QZGroupCollectionViewControllerLayout : public appkit::CollectionViewGridLayout {
public:
    static constexpr double kDefaultPreferredColumnWidth = 450;
    static constexpr double kDefaultMaximumColumnWidth = 900;
    static constexpr double kTileHeight = 96;
    static constexpr double kTileHeightWithoutThumbnails = 68;
    static constexpr const char* kDisableThumbnailsKey = QZPrefKeys::disableThumbnails.key;
    static constexpr const char* kDisableGridKey = QZPrefKeys::disableGrid.key;
    static constexpr const char* kThumbnailsDisabledDidChangeNotification = "QZThumbnailsDisabledDidChange";
    static constexpr const char* kGridDisabledDidChangeNotification = "QZGridDisabledDidChange";

    QZGroupCollectionViewControllerLayout() = default;

    // Width used to count the columns that fit; setting it re-sizes the tiles.
    [[nodiscard]] double preferredColumnWidth() const { return _preferredColumnWidth; }
    void setPreferredColumnWidth(double width);
    // The view stays one column until its usable width exceeds this.
    [[nodiscard]] double maximumColumnWidth() const { return _maximumColumnWidth; }
    void setMaximumColumnWidth(double width);

    // The tile height for the current thumbnail setting.
    [[nodiscard]] static double tileHeight();

    void awakeFromNib() override;
    bool shouldInvalidateLayoutForBoundsChange(appkit::Rect newBounds) override;
    void prepareForCollectionViewUpdates(const std::vector<appkit::CollectionViewUpdateItem>& items) override;
    // Invalidates, then sizes the tiles for the collection view's frame.
    void __invalidateLayout();
    [[nodiscard]] std::optional<std::string> accessibilityValueDescription() const override;
    // The sizing rule for `rect` (the view's frame or bounds); only while attached.
    void _updateItemSize(appkit::Rect rect);

private:
    // The same for a view of `n` items (at least 1).
    void _updateItemSize(appkit::Rect rect, long n);

    double _preferredColumnWidth = kDefaultPreferredColumnWidth;
    double _maximumColumnWidth = kDefaultMaximumColumnWidth;
    std::vector<foundation::NotificationCenter::Token> _tokens;
};

// QZQueueManagerBase._Layout
class _QZGroupCollectionViewControllerLayout : public appkit::CollectionViewFlowLayout {
public:
    static constexpr double kColumnWidth = 450;
    static constexpr double kSingleColumnLimit = 900;
    static constexpr double kTileHeight = 96;

    void awakeFromNib() override;
    bool shouldInvalidateLayoutForBoundsChange(appkit::Rect newBounds) override;
    void prepareForCollectionViewUpdates(const std::vector<appkit::CollectionViewUpdateItem>& items) override;
    void __invalidateLayout();
    [[nodiscard]] std::optional<std::string> accessibilityValueDescription() const override;
    void _updateItemSize(appkit::Rect rect);

private:
    void _updateItemSize(appkit::Rect rect, long n);
};

// The layouts' accessibility value for a view holding `count` items:
// "1 Download", else "%i Downloads".
[[nodiscard]] std::string QZQueueLayoutAccessibilityValue(long count);
