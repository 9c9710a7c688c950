#pragma once
// The root view of a download tile. It tracks the pointer for the tile's
// hover overlay: several tracking areas may report entries and exits while
// the tile is resized, so it counts them and only the first entry and the
// last exit reach the tile. It keeps the tile in the dark vibrant appearance
// whatever the window's, and answers a fixed intrinsic size so the tile's own
// content never pushes on the collection view's item size.
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownloadCollectionViewItem;

class QZDownloadCollectionViewItemBackgroundView final : public QZView {
public:
    static constexpr const char* kClassName = "QZDownloadCollectionViewItemBackgroundView";

    // A tracking area as the platform has it: a rectangle, its option bits
    // and its owner.
    struct TrackingArea {
        // mouse-entered-and-exited (0x01) | active-always (0x80)
        static constexpr std::uint32_t kEnteredAndExitedActiveAlways = 0x81;
        appkit::Rect rect;
        std::uint32_t options = kEnteredAndExitedActiveAlways;
        const appkit::View* owner = nullptr;
    };

    QZDownloadCollectionViewItemBackgroundView();
    explicit QZDownloadCollectionViewItemBackgroundView(appkit::Rect frame);

    // Installs a fresh tracking area over the bounds and removes the one
    // installed before: one area at a time.
    void updateTrackingAreas();
    void setFrame(appkit::Rect frame) override;
    [[nodiscard]] const std::vector<std::shared_ptr<TrackingArea>>& trackingAreas() const {
        return _trackingAreas;
    }

    // Pointer entries and exits, as the tracking areas report them.
    void mouseEntered(const appkit::Event& event);
    void mouseExited(const appkit::Event& event);
    [[nodiscard]] int insideCount() const { return _insideCount; }

    [[nodiscard]] appkit::Size forcedIntrinsicContentSize() const { return _forcedIntrinsicContentSize; }
    void setForcedIntrinsicContentSize(appkit::Size size) { _forcedIntrinsicContentSize = size; }
    [[nodiscard]] appkit::Size intrinsicContentSize() const { return _forcedIntrinsicContentSize; }
    [[nodiscard]] appkit::Size fittingSize() const { return _forcedIntrinsicContentSize; }

    // Always the dark vibrant appearance.
    [[nodiscard]] std::string effectiveAppearance() const;
    [[nodiscard]] bool allowsVibrancy() const { return false; }
    [[nodiscard]] bool isOpaque() const { return true; }

    // The tile, held weakly; set by the tile at set-up.
    [[nodiscard]] std::shared_ptr<QZDownloadCollectionViewItem> parentController() const {
        return _parentController.lock();
    }
    void setParentController(std::weak_ptr<QZDownloadCollectionViewItem> controller) {
        _parentController = std::move(controller);
    }

    // The accessibility title (the download's title).
    [[nodiscard]] const std::optional<std::string>& accessibilityTitle() const { return _accessibilityTitle; }
    void setAccessibilityTitle(std::optional<std::string> title) { _accessibilityTitle = std::move(title); }

    // The layer the tile asserts at set-up: the view draws into its own layer.
    [[nodiscard]] bool hasLayer() const { return wantsLayer(); }
    [[nodiscard]] bool layerMasksToBounds() const { return _masksToBounds; }
    void setLayerMasksToBounds(bool masks) { _masksToBounds = masks; }

private:
    int _insideCount = 0;
    std::shared_ptr<TrackingArea> _trackingArea;
    std::vector<std::shared_ptr<TrackingArea>> _trackingAreas;
    appkit::Size _forcedIntrinsicContentSize;
    std::weak_ptr<QZDownloadCollectionViewItem> _parentController;
    std::optional<std::string> _accessibilityTitle;
    bool _masksToBounds = false;
};
