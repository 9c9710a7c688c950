#pragma once
// The cell that measures and draws a format badge: the badge text in white
// bold 11-point letters on a dark-grey rounded rectangle, 8 points wider than
// the text and drawn 3 points above the frame the text system gives it.
// Made in code only, with init(string:); there is no other way to make one.
#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/Geometry.h"

#include <string>

namespace appkit {
class GraphicsContext;
class View;
} // namespace appkit

class QZFormatTextAttachmentCell final {
public:
    static constexpr double kHorizontalPadding = 8;
    static constexpr double kVerticalOffset = 3;
    static constexpr double kCornerRadius = 2;
    static constexpr double kFontSize = 11;

    // init(string:): the text is also the cell's string value.
    explicit QZFormatTextAttachmentCell(std::string string);

    [[nodiscard]] const std::string& string() const { return _string; }
    // What measuring and drawing read.
    [[nodiscard]] const std::string& stringValue() const { return _stringValue; }
    void setStringValue(std::string value) { _stringValue = std::move(value); }

    // The badge style shared by measuring and drawing.
    [[nodiscard]] static appkit::Font badgeFont() { return appkit::Font::boldSystemFont(kFontSize); }
    [[nodiscard]] static appkit::Color badgeTextColor() { return appkit::Color::white(); }
    [[nodiscard]] static appkit::Color badgeBackgroundColor();

    [[nodiscard]] appkit::Size cellSize() const;
    // draw(withFrame:in:)
    void draw(appkit::Rect frame, appkit::GraphicsContext& context,
              const appkit::View* controlView = nullptr) const;

private:
    std::string _string;
    std::string _stringValue;
};
