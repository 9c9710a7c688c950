#pragma once
// The plain button class of the download tile (its stop button). It opts out
// of the platform's vibrancy so that it keeps its colours on the tile's dark
// background, and carries an accessibility title besides the description of
// its symbol image.
#include "platform/appkit/Button.h"

#include <optional>
#include <string>

class QZDownloadCollectionViewItemButton final : public appkit::Button {
public:
    static constexpr const char* kClassName = "QZDownloadCollectionViewItemButton";

    QZDownloadCollectionViewItemButton() = default;
    explicit QZDownloadCollectionViewItemButton(appkit::Rect frame) { setFrame(frame); }

    [[nodiscard]] bool allowsVibrancy() const { return false; }

    [[nodiscard]] const std::optional<std::string>& accessibilityTitle() const { return _accessibilityTitle; }
    void setAccessibilityTitle(std::optional<std::string> title) { _accessibilityTitle = std::move(title); }

private:
    std::optional<std::string> _accessibilityTitle;
};
