#pragma once
// A plain view with a rounded, filled background: cornerRadius,
// backgroundColor and which corners are rounded (maskedCorners).
#include "platform/appkit/Color.h"
#include "platform/appkit/View.h"

#include <cstdint>
#include <optional>

class QZView : public appkit::View {
public:
    // The layer's corner mask bits, with the platform's raw values.
    enum CornerMask : std::uint32_t {
        minXMinYCorner = 1,
        maxXMinYCorner = 2,
        minXMaxYCorner = 4,
        maxXMaxYCorner = 8,
        allCorners = 15,
    };

    QZView() = default;
    explicit QZView(appkit::Rect frame) : appkit::View(frame) {}

    [[nodiscard]] double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);
    [[nodiscard]] const std::optional<appkit::Color>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::optional<appkit::Color> color);
    [[nodiscard]] std::uint32_t maskedCorners() const { return _maskedCorners; }
    void setMaskedCorners(std::uint32_t corners);

    // Fills the bounds with the background colour (rounded when a radius is set).
    void draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) override;

private:
    double _cornerRadius = 0;
    std::optional<appkit::Color> _backgroundColor;
    std::uint32_t _maskedCorners = allCorners;
};
