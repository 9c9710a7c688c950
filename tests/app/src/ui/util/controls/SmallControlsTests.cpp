/*
 * Checks the badged button, the views that let events pass and the clip view with edge shadows,
 * each built in code with a fixed frame. Expected positions are worked out from those frames, so
 * changing a size in a helper changes the numbers in the tests. Drawing is checked as a recorded
 * list of operations, not as pixels. As no nib is loaded, the tests call awakeFromNib themselves
 * once the view has what it needs.
 */
#include "app/src/ui/util/controls/QZBadgedButton.h"
#include "app/src/ui/util/controls/QZEventIgnoringViews.h"
#include "app/src/ui/util/controls/QZShadowedClipView.h"

#include "interfaces/Hushmark/HMTooltipManager.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/TableView.h"
#include "platform/appkit/Window.h"

#include <gtest/gtest.h>

using Kind = appkit::GraphicsOperation::Kind;

namespace {

class SmallControlsTest : public testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        HMTooltipManager::resetSharedForTesting();
    }
    // The default 60 by 28 frame is what the expected rectangles below are computed from.
    static std::shared_ptr<QZBadgedButton> button(double width = 60, double height = 28) {
        auto b = std::make_shared<QZBadgedButton>("Downloads");
        b->setFrame({0, 0, width, height});
        b->awakeFromNib();
        return b;
    }
    // Draws the badge view alone, so the list holds nothing of the button's own title or symbol,
    // and an empty list means that no badge is drawn.
    static std::vector<appkit::GraphicsOperation> badgeDrawing(QZBadgedButton& b) {
        appkit::GraphicsContext context;
        b.badgeView()->draw(context, b.badgeView()->bounds());
        return context.operations();
    }
};

} // namespace

TEST_F(SmallControlsTest, ABadgeUpToNineIsACircleAndALargerOneACapsule) {
    QZBadgeAttributes attributes;
    appkit::Size seven = QZBadgeSize(7, attributes);
    EXPECT_DOUBLE_EQ(seven.width, seven.height) << "a circle";
    // The text is measured with the same font the badge uses, so the test depends on the padding
    // and not on font metrics.
    appkit::Size text = attributes.font.sizeOf("42");
    appkit::Size fortyTwo = QZBadgeSize(42, attributes);
    EXPECT_DOUBLE_EQ(fortyTwo.width, text.width + 6) << "6 points wider than its text";
    EXPECT_DOUBLE_EQ(fortyTwo.height, text.height + 2);

    auto b = button();
    b->setBadge(42);
    auto ops = badgeDrawing(*b);
    // The order matters: the capsule is filled first and the number drawn over it.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, Kind::fillRoundedRect);
    EXPECT_EQ(ops[0].color, appkit::Color::systemRed());
    // A radius of half the height makes both ends full half circles.
    EXPECT_DOUBLE_EQ(ops[0].cornerRadius, fortyTwo.height / 2);
    // The badge ends 4 points inside the right edge, at x = 56, and is centred on the height: 28 /
    // 2 = 14.
    EXPECT_DOUBLE_EQ(ops[0].rect.maxX(), 60 - 4);
    EXPECT_DOUBLE_EQ(ops[0].rect.midY(), 14);
    EXPECT_EQ(ops[1].text, "42");
    EXPECT_EQ(ops[1].color, appkit::Color::white());
}

TEST_F(SmallControlsTest, SettingTheBadgeReachesViewAndCellAndZeroPutsTheSymbolBack) {
    auto b = button();
    b->setSymbolName("photo.on.rectangle");
    EXPECT_EQ(b->imageName(), std::optional<std::string>("photo.on.rectangle"));
    // No description is passed with the symbol; the expected one is the title given to the
    // constructor.
    EXPECT_EQ(b->imageAccessibilityDescription(), std::optional<std::string>("Downloads"));
    appkit::Rect plain = b->imageRect();
    // (60 - 16) / 2 = 22 across and (28 - 16) / 2 = 6 up.
    EXPECT_EQ(plain, (appkit::Rect{22, 6, 16, 16})) << "centred without a badge";

    // Counted after the symbol is set, so the one further layout below comes from the badge alone.
    int layouts = b->layoutCount();
    b->setBadge(3);
    EXPECT_EQ(b->cell().badge, 3);
    EXPECT_EQ(b->layoutCount(), layouts + 1);
    appkit::Rect moved = b->imageRect();
    EXPECT_LT(moved.minX(), plain.minX()) << "the symbol makes room for the badge";
    // The badge also shifts the symbol by one point vertically, from 6 to 5.
    EXPECT_DOUBLE_EQ(moved.minY(), (28 - 16) / 2.0 - 1);

    // Zero means no badge: nothing is drawn and the symbol returns to exactly where it was.
    b->setBadge(0);
    EXPECT_TRUE(badgeDrawing(*b).empty());
    EXPECT_EQ(b->imageRect(), plain);
}

TEST_F(SmallControlsTest, AWideSymbolInANarrowButtonNeverStartsLeftOfEightPoints) {
    auto b = button(40, 28);
    b->setImageSize({30, 16});
    b->setBadge(128);
    // Centred, a 30 point symbol in 40 points would start at 5, and a badge moves it further left.
    // The lower limit of 8 wins over both.
    EXPECT_DOUBLE_EQ(b->imageRect().minX(), 8);
}

TEST_F(SmallControlsTest, HoverShowsTheTitleUnlessTheButtonIsTransparent) {
    auto b = button();
    b->mouseEntered(appkit::Event{});
    EXPECT_EQ(HMTooltipManager::shared()->shownText(), std::optional<std::string>("Downloads"));
    b->mouseExited(appkit::Event{});
    EXPECT_FALSE(HMTooltipManager::shared()->isShowing());

    // The tooltip was closed just before, so one showing after this would come from the
    // transparent button.
    b->setAlphaValue(0);
    b->mouseEntered(appkit::Event{});
    EXPECT_FALSE(HMTooltipManager::shared()->isShowing());

    ASSERT_TRUE(b->trackingArea());
    // The frame changes after awakeFromNib, so the tracking area has to be renewed and not just
    // set up once.
    b->setFrame({0, 0, 80, 28});
    EXPECT_EQ(b->trackingArea()->rect, (appkit::Rect{0, 0, 80, 28})) << "the hover area follows the bounds";
    b->setAccessibilityTitle(std::string("Media"));
    EXPECT_EQ(b->cell().accessibilityLabel, std::optional<std::string>("Media"));
    b->setAccessibilityTitle(std::nullopt);
    EXPECT_FALSE(b->cell().accessibilityTitle);
}

TEST_F(SmallControlsTest, EventIgnoringViewsPassClicksToTheViewBeneath) {
    auto parent = std::make_shared<appkit::View>(appkit::Rect{0, 0, 100, 100});
    auto ignoring = std::make_shared<QZEventIgnoringView>(appkit::Rect{0, 0, 50, 50});
    auto image = std::make_shared<QZEventIgnoringImageView>();
    image->setFrame({50, 50, 50, 50});
    parent->addSubview(ignoring);
    parent->addSubview(image);
    // The first point lies in the plain view and the second in the image view. Both give the
    // parent itself, as if the subviews were not there.
    EXPECT_EQ(parent->hitTest({10, 10}), parent.get());
    EXPECT_EQ(parent->hitTest({60, 60}), parent.get());

    auto window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 100, 100});
    auto dragging = std::make_shared<WindowDraggingVisualEffectView>(appkit::Rect{0, 0, 100, 30});
    window->contentView()->addSubview(dragging);
    // The event carries the window, and one drag event on the strip counts as one drag of that
    // window.
    dragging->mouseDragged(appkit::Event::mouse(appkit::EventType::leftMouseDragged, {5, 5}, window.get()));
    EXPECT_EQ(window->dragCount(), 1);
}

TEST_F(SmallControlsTest, ShadowsShowWhereRowsLieOutsideTheVisiblePart) {
    auto scroll = std::make_shared<appkit::ScrollView>(appkit::Rect{0, 0, 200, 100});
    auto clip = std::make_shared<QZShadowedClipView>(appkit::Rect{0, 0, 200, 100});
    scroll->setContentView(clip);
    auto table = std::make_shared<appkit::TableView>(appkit::Rect{0, 0, 200, 300});
    // 15 rows of 18 points fill at least 270 points, while only 100 are visible.
    table->setNumberOfRows(15);
    table->setRowHeight(18);
    scroll->setDocumentView(table);
    // Called once the table is in place, so the first state of the shadows can already take its
    // rows into account.
    clip->awakeFromNib();
    EXPECT_TRUE(clip->topShadowView()->isHidden()) << "scrolled to the top";
    EXPECT_FALSE(clip->bottomShadowView()->isHidden()) << "rows below the visible part";

    clip->scrollToPoint({0, 16});
    EXPECT_FALSE(clip->topShadowView()->isHidden());
    // 16 of 32 points scrolled gives 16 / 32 = 0.5. The constraint takes the same 16, which keeps
    // the shadow at the top of the visible part.
    EXPECT_DOUBLE_EQ(clip->topShadowView()->alphaValue(), 0.5) << "fading in over the first 32 points";
    EXPECT_EQ(clip->topLayoutConstraint()->constant(), 16);
    // The visible part now reaches 250 + 100 = 350, past the last row.
    clip->scrollToPoint({0, 250});
    EXPECT_TRUE(clip->bottomShadowView()->isHidden()) << "the table ends above the visible bottom";

    // Three rows take about 54 points though the table was made 300 high, so the shadow goes by
    // the rows and not by the view's frame.
    table->setNumberOfRows(3);
    clip->scrollToPoint({0, 0});
    EXPECT_TRUE(clip->bottomShadowView()->isHidden()) << "a table that fits shows no bottom shadow";

    auto quiet = std::make_shared<QZShadowedClipView>(appkit::Rect{0, 0, 200, 100});
    // Set before awakeFromNib, which then makes no constraint and leaves the shadow view out of
    // the view tree.
    quiet->displaysTopShadow = false;
    quiet->awakeFromNib();
    EXPECT_FALSE(quiet->topLayoutConstraint());
    EXPECT_EQ(quiet->topShadowView()->superview(), nullptr);
}
