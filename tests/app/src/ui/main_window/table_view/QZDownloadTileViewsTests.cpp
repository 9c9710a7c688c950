// The tile's own view classes: the background view's pointer tracking and the
// title field that passes clicks through unless it has a double action.
#include "tests/app/src/ui/main_window/table_view/TileTestSupport.h"

#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemBackgroundView.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemButton.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemPopUpButton.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemProgressIndicator.h"
#include "app/src/ui/main_window/table_view/QZDownloadTitleTextField.h"

namespace tiletest {
namespace {

const appkit::Event kEntered(appkit::EventType::mouseEntered);
const appkit::Event kExited(appkit::EventType::mouseExited);

// The background view counts entries, and the overlay follows the change between 0 and 1. Two
// entries make 2, the first exit leaves 1 and the overlay stays, the second reaches 0 and hides
// it. Without the count, the first of two exits would hide the overlay too early.
TEST_F(TileTest, OnlyTheFirstEntryAndTheLastExitMoveTheHoverOverlay) {
    tile = makeTile(add());
    auto root = tile->backgroundView();
    root->mouseEntered(kEntered);
    root->mouseEntered(kEntered);
    EXPECT_TRUE(tile->isShowingMouseOverlay());
    root->mouseExited(kExited);
    EXPECT_TRUE(tile->isShowingMouseOverlay());
    EXPECT_EQ(root->insideCount(), 1);
    root->mouseExited(kExited);
    EXPECT_FALSE(tile->isShowingMouseOverlay());
    // The status label is visible again once the overlay has gone.
    EXPECT_FALSE(tile->statusLabel()->isHidden());
}

// Every resize has to replace the tracking area. One left behind would report entries twice and
// upset the count, so both a shrinking and a growing width are tried. The count belongs to the
// view, not to the area, and so outlives the rebuilds.
TEST_F(TileTest, ResizingKeepsExactlyOneTrackingAreaOverTheBoundsAndTheCountSurvives) {
    tile = makeTile(add());
    auto root = tile->backgroundView();
    root->mouseEntered(kEntered);
    for (double width : {300.0, 280.0, 340.0}) {
        root->setFrame({0, 0, width, 180});
        ASSERT_EQ(root->trackingAreas().size(), 1u);
        EXPECT_EQ(root->trackingAreas()[0]->rect, (appkit::Rect{0, 0, width, 180}));
        EXPECT_EQ(root->trackingAreas()[0]->options, 0x81u);
        EXPECT_EQ(root->trackingAreas()[0]->owner, root.get());
    }
    // Calling it without any change of size must replace the area too, not add a second one.
    root->updateTrackingAreas();
    EXPECT_EQ(root->trackingAreas().size(), 1u);
    // An exit reported after the rebuilds still closes the entry made before them.
    root->mouseExited(kExited);
    EXPECT_FALSE(tile->isShowingMouseOverlay());
    // The tile's views follow the new size.
    EXPECT_EQ(tile->backgroundImageView()->frame(), root->bounds());
}

// Both sizes are zero, so the view asks for no room of its own and leaves the size of the item to
// whoever lays it out.
TEST(TileViewsTest, TheBackgroundViewNeverPushesOnTheItemSize) {
    QZDownloadCollectionViewItemBackgroundView view({0, 0, 320, 180});
    EXPECT_EQ(view.intrinsicContentSize(), appkit::Size{});
    EXPECT_EQ(view.fittingSize(), appkit::Size{});
    EXPECT_FALSE(view.allowsVibrancy());
    EXPECT_TRUE(view.isOpaque());
    EXPECT_TRUE(view.hasLayer());
    // Without a tile, entries and exits only count.
    view.mouseEntered(kEntered);
    view.mouseExited(kExited);
    EXPECT_EQ(view.insideCount(), 0);
}

TEST(TileViewsTest, TheControlClassesOptOutOfVibrancy) {
    EXPECT_FALSE(QZDownloadCollectionViewItemButton().allowsVibrancy());
    QZDownloadCollectionViewItemProgressIndicator spinner;
    EXPECT_FALSE(spinner.allowsVibrancy());
    EXPECT_TRUE(spinner.isOpaque());
    EXPECT_EQ(spinner.style(), appkit::ProgressIndicatorStyle::spinning);
    // The argument chooses the pull-down form over the pop-up form.
    QZDownloadCollectionViewItemPopUpButton pullDown(true);
    EXPECT_FALSE(pullDown.allowsVibrancy());
    EXPECT_TRUE(pullDown.pullsDown());
}

// The point {20, 15} is in the coordinates of the parent and lies inside the field's frame. A null
// result makes the parent go on searching and, with no other subview there, return itself.
TEST(TileViewsTest, ATitleFieldWithoutADoubleActionLetsEveryClickThrough) {
    auto field = std::make_shared<QZDownloadTitleTextField>(appkit::Rect{10, 10, 100, 18});
    EXPECT_EQ(field->hitTest({20, 15}), nullptr);
    // In a tile of the history window: the click reaches the view underneath.
    auto underneath = std::make_shared<appkit::View>(appkit::Rect{0, 0, 200, 100});
    underneath->addSubview(field);
    EXPECT_EQ(underneath->hitTest({20, 15}), underneath.get());
}

// Only a click count of exactly 2 sends the action. The third mouse-up of a triple click has the
// count 3 and must not rename a second time.
TEST(TileViewsTest, ADoubleClickOnTheTitleSendsItsDoubleActionToItsTarget) {
    auto field = std::make_shared<QZDownloadTitleTextField>(appkit::Rect{10, 10, 100, 18});
    // Any shared object will do as the target; here it serves only to have a lifetime the test can
    // end.
    auto target = std::make_shared<int>(0);
    int renames = 0;
    field->setTarget(target);
    field->setDoubleAction(
        QZDownloadTitleTextField::DoubleAction{"renameDownload:", [&](appkit::Control& sender) {
                                                   EXPECT_EQ(&sender, field.get());
                                                   ++renames;
                                               }});
    // With a double action set, the field claims the click it let through before.
    EXPECT_EQ(field->hitTest({20, 15}), field.get());

    auto click = appkit::Event::mouse(appkit::EventType::leftMouseUp, {20, 15}, nullptr, 1);
    field->mouseUp(click);
    EXPECT_EQ(renames, 0);
    click.setClickCount(2);
    field->mouseUp(click);
    EXPECT_EQ(renames, 1);
    click.setClickCount(3);
    field->mouseUp(click);
    EXPECT_EQ(renames, 1);
    // A target that is gone takes no action.
    target.reset();
    click.setClickCount(2);
    field->mouseUp(click);
    EXPECT_EQ(renames, 1);
}

// Checks the wiring only: the action's name and the tile as target. As the field holds its target
// weakly, the tile can be the target of its own label without keeping itself alive.
TEST_F(TileTest, TheDownloadTilesTitleRenamesOnADoubleClickOnly) {
    tile = makeTile(add());
    const auto& action = tile->titleLabel()->doubleAction();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->name, QZDownloadCollectionViewItem::kRenameActionName);
    EXPECT_EQ(tile->titleLabel()->target(), tile);
}

} // namespace
} // namespace tiletest
