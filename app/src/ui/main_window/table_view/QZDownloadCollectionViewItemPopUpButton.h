#pragma once
// The pop-up class of the tile's hover overlay (quality pop-up and
// post-processing pull-down). Without vibrancy; on newer systems it prefers
// the compact control metrics once it has been loaded.
#include "platform/appkit/PopUpButton.h"

class QZDownloadCollectionViewItemPopUpButton final : public appkit::PopUpButton {
public:
    static constexpr const char* kClassName = "QZDownloadCollectionViewItemPopUpButton";

    explicit QZDownloadCollectionViewItemPopUpButton(bool pullsDown = false)
        : appkit::PopUpButton(pullsDown) {}

    [[nodiscard]] bool allowsVibrancy() const { return false; }

    // After the interface is built: compact metrics on newer systems.
    void awakeFromNib();

    [[nodiscard]] bool prefersCompactControlSizeMetrics() const { return _prefersCompactMetrics; }
    void setPrefersCompactControlSizeMetrics(bool prefers) { _prefersCompactMetrics = prefers; }

private:
    bool _prefersCompactMetrics = false;
};
