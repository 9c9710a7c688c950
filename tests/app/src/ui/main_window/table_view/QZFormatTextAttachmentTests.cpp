// Format badges: their size from the deterministic text measurement and
// their drawing, 3 points above the frame the text system gives.
#include "app/src/ui/main_window/table_view/QZFormatTextAttachment.h"
#include "app/src/ui/main_window/table_view/QZFormatTextAttachmentCell.h"

#include "platform/appkit/Font.h"
#include "platform/appkit/GraphicsContext.h"

#include <gtest/gtest.h>

namespace {

using Op = appkit::GraphicsOperation;

// The height is the font's line height even for the empty text, so an empty badge shrinks to its
// padding of 8 points in width but not in height. "Ü" is one code point stored as two UTF-8 bytes.
TEST(FormatBadgeTest, ABadgeIsEightPointsWiderThanItsBoldTextAndExactlyAsHigh) {
    const auto bold = appkit::Font::boldSystemFont(11);
    for (const char* text : {"MP4", "WebM", "", "Ü"}) {
        SCOPED_TRACE(text);
        QZFormatTextAttachmentCell cell(text);
        EXPECT_EQ(cell.string(), text);
        EXPECT_EQ(cell.stringValue(), text);
        EXPECT_DOUBLE_EQ(cell.cellSize().width, bold.widthOf(text) + 8);
        EXPECT_DOUBLE_EQ(cell.cellSize().height, bold.lineHeight());
    }
    EXPECT_DOUBLE_EQ(QZFormatTextAttachmentCell("").cellSize().width, 8);
    // 3 code points of bold 11-point text, 0.6 of the size each.
    EXPECT_DOUBLE_EQ(QZFormatTextAttachmentCell("MP4").cellSize().width, 3 * 11 * 0.6 + 8);
}

TEST(FormatBadgeTest, MeasuringAndDrawingReadTheStringValue) {
    QZFormatTextAttachmentCell cell("MP4");
    // Only the string value changes after construction. Four letters must now give 4 x 6.6 + 8 =
    // 34.4 points; a cell still measuring the constructor's text would stay at 27.8.
    cell.setStringValue("HEVC");
    EXPECT_DOUBLE_EQ(cell.cellSize().width, appkit::Font::boldSystemFont(11).widthOf("HEVC") + 8);
    appkit::GraphicsContext context;
    cell.draw({10, 20, 40, 13.2}, context);
    EXPECT_EQ(context.texts(), std::vector<std::string>{"HEVC"});
}

TEST(FormatBadgeTest, TheBadgeIsDrawnThreePointsUpOnDarkGreyInWhiteBoldLetters) {
    QZFormatTextAttachmentCell cell("MP4");
    appkit::GraphicsContext context;
    const appkit::Rect frame{10, 20, cell.cellSize().width, cell.cellSize().height};
    cell.draw(frame, context);
    const auto& ops = context.operations();
    // Stops here on any other count, because both entries are indexed below. Their order matters
    // too: the fill comes first, or it would cover the letters.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, Op::Kind::fillRoundedRect);
    EXPECT_EQ(ops[0].rect, frame.offsetBy(0, 3));
    EXPECT_EQ(ops[0].cornerRadius, 2);
    EXPECT_EQ(ops[0].color.name(), "darkGrayColor");
    EXPECT_DOUBLE_EQ(ops[0].color.red(), 1.0 / 3);
    EXPECT_EQ(ops[1].kind, Op::Kind::drawText);
    EXPECT_TRUE(ops[1].centered);
    EXPECT_EQ(ops[1].text, "MP4");
    EXPECT_EQ(ops[1].font, appkit::Font::boldSystemFont(11));
    EXPECT_EQ(ops[1].color, appkit::Color::white());
    // Centred in the raised frame: the text exactly fills the badge less its padding.
    EXPECT_DOUBLE_EQ(ops[1].rect.minX(), frame.minX() + 4);
    EXPECT_DOUBLE_EQ(ops[1].rect.minY(), frame.minY() + 3);
}

TEST(FormatBadgeTest, AnAttachmentCarriesItsTextAndTakesItsCellsRoom) {
    QZFormatTextAttachment badge("MP4");
    EXPECT_EQ(badge.string(), "MP4");
    // The text alone takes no room: until a cell is set the attachment measures zero by zero.
    EXPECT_EQ(badge.size(), appkit::Size{});
    badge.setAttachmentCell(std::make_shared<QZFormatTextAttachmentCell>("MP4"));
    EXPECT_EQ(badge.size(), badge.attachmentCell()->cellSize());
}

} // namespace
