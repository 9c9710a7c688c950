/*
 * Measures and draws a format badge: centred text on a rounded, dark grey background.
 */
#include "app/src/ui/main_window/table_view/QZFormatTextAttachmentCell.h"

#include "platform/appkit/GraphicsContext.h"

QZFormatTextAttachmentCell::QZFormatTextAttachmentCell(std::string string)
    : _string(string), _stringValue(std::move(string)) {}

appkit::Color QZFormatTextAttachmentCell::badgeBackgroundColor() {
    // The platform's darkGrayColor: one third white.
    return appkit::Color(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0, "darkGrayColor");
}

appkit::Size QZFormatTextAttachmentCell::cellSize() const {
    // The padding is the total for both sides: text 20 wide with a padding of 6 would give 26. The
    // height gets none.
    auto text = badgeFont().sizeOf(_stringValue);
    return {text.width + kHorizontalPadding, text.height};
}

void QZFormatTextAttachmentCell::draw(appkit::Rect frame, appkit::GraphicsContext& context,
                                      const appkit::View*) const {
    // Background and text share the shifted rectangle, so the text stays centred in the badge.
    auto raised = frame.offsetBy(0, kVerticalOffset);
    context.fillRoundedRect(raised, kCornerRadius, badgeBackgroundColor());
    context.drawTextCentered(_stringValue, raised, badgeFont(), badgeTextColor());
}
