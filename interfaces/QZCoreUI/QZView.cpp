/*
 * Stores a fill colour, corner radius and corner mask, and asks for a redraw after each change so
 * that draw() picks up the new values.
 */
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/GraphicsContext.h"

void QZView::setCornerRadius(double radius) {
    // A negative radius counts as 0, which draws square corners.
    _cornerRadius = radius < 0 ? 0 : radius;
    setNeedsDisplay();
}

void QZView::setBackgroundColor(std::optional<appkit::Color> color) {
    _backgroundColor = std::move(color);
    setNeedsDisplay();
}

void QZView::setMaskedCorners(std::uint32_t corners) {
    // Bits outside the four corners are dropped: 31 becomes 15.
    _maskedCorners = corners & allCorners;
    setNeedsDisplay();
}

void QZView::draw(appkit::GraphicsContext& context, appkit::Rect) {
    if (!_backgroundColor) {
        return;
    }
    if (_cornerRadius > 0 && _maskedCorners != 0) {
        context.fillRoundedRect(bounds(), _cornerRadius, *_backgroundColor);
    } else {
        context.fillRect(bounds(), *_backgroundColor);
    }
}
