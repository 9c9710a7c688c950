#pragma once
// The tile's spinner, shown in place of the start button while a download is
// prepared. Opaque and without vibrancy, so it draws the same on every
// window background.
#include "platform/appkit/ProgressIndicator.h"

class QZDownloadCollectionViewItemProgressIndicator final : public appkit::ProgressIndicator {
public:
    static constexpr const char* kClassName = "QZDownloadCollectionViewItemProgressIndicator";

    QZDownloadCollectionViewItemProgressIndicator() { setStyle(appkit::ProgressIndicatorStyle::spinning); }
    explicit QZDownloadCollectionViewItemProgressIndicator(appkit::Rect frame)
        : appkit::ProgressIndicator(frame) {
        setStyle(appkit::ProgressIndicatorStyle::spinning);
    }

    [[nodiscard]] bool allowsVibrancy() const { return false; }
    [[nodiscard]] bool isOpaque() const { return true; }
};
