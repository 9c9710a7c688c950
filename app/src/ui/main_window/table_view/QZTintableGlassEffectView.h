#pragma once
// The glass behind a tile's status bar on newer systems. The progress bar
// colours it once a download has ended (green when done, red or amber after
// an error or a cancel) instead of drawing a bar.
#include "platform/appkit/Color.h"
#include "platform/appkit/VisualEffectView.h"

#include <optional>

class QZTintableGlassEffectView final : public appkit::GlassEffectView {
public:
    QZTintableGlassEffectView() = default;
    explicit QZTintableGlassEffectView(appkit::Rect frame) : appkit::GlassEffectView(frame) {}

    // The glass's tint colour (its alpha is the tint's opacity); none: clear glass.
    [[nodiscard]] const std::optional<appkit::Color>& tintColor() const { return _tintColor; }
    void setTintColor(std::optional<appkit::Color> color) {
        _tintColor = std::move(color);
        setNeedsDisplay(true);
    }

private:
    std::optional<appkit::Color> _tintColor;
};
