/*
 * Checks the queue popover of the status bar item: its height and layout, the commands that act on
 * downloads, the link processing bar, the menu and the closing of the popover. Tests add downloads
 * through the base fixture and read the controller's views and the popover's size, so changes
 * travel from the engine through the shared manager to the controller. Where a test calls drain(),
 * it does so to let queued work finish before it looks at the result. Layout depends on the system
 * version, so a test for another version sets it first and then builds a new controller.
 */
#include "app/src/ui/status_bar_item/QZStatusBarItemPopoverContentViewController.h"

#include "app/src/ui/main_window/QZCollectionView.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"

#include "platform/appkit/MenuItem.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

using State = QZDownloader::State;

namespace {

class PopoverTest : public queuetest::ProgressTest {
protected:
    // The base fixture goes first because makeController() passes its manager to the controller.
    void SetUp() override {
        ProgressTest::SetUp();
        makeController();
    }
    // The controller is released before the base fixture is torn down, the reverse of SetUp. The
    // version goes back to 14 because some tests raise it to 26.
    void TearDown() override {
        controller.reset();
        foundation::ProcessInfo::processInfo().operatingSystemVersion = {14, 0, 0};
        ProgressTest::TearDown();
    }
    // Can be called again within a test: it replaces both the controller and the popover, and the
    // new pair is built under the system version set at that moment. The controller knows its
    // popover before its view loads.
    void makeController() {
        controller = std::make_shared<QZStatusBarItemPopoverContentViewController>(manager);
        popover = std::make_shared<appkit::Popover>();
        controller->enclosingPopover = popover;
        controller->loadViewIfNeeded();
        popover->setContentViewController(controller);
    }
    [[nodiscard]] bool emptyStateShows() const { return !controller->_noDownloadsView.lock()->isHidden(); }
    // Numbering restarts at 0 on each call, so titles can repeat; the tests that call this rely on
    // the number of downloads and not on their names.
    void addMany(int n) {
        for (int i = 0; i < n; ++i) {
            add("Download " + std::to_string(i));
        }
    }

    std::shared_ptr<QZStatusBarItemPopoverContentViewController> controller;
    std::shared_ptr<appkit::Popover> popover;
};

} // namespace

// The height is a top bar of 27, 101 for each download and a bottom bar of 32, with 700 as the
// limit. Three downloads give 27 + 303 + 32 = 362. An empty queue has 180 for its message in place
// of tiles and bottom bar.
TEST_F(PopoverTest, TheHeightFollowsTheNumberOfDownloads) {
    EXPECT_EQ(controller->contentHeight(), 207) << "27 + 180 for the empty state";
    EXPECT_TRUE(emptyStateShows());
    EXPECT_EQ(popover->contentSize().height, 207);

    addMany(3);
    EXPECT_EQ(controller->contentHeight(), 27 + 3 * 101 + 32);
    EXPECT_FALSE(emptyStateShows());
    EXPECT_EQ(popover->contentSize().height, 362);
    EXPECT_TRUE(popover->animates());

    addMany(7);
    EXPECT_EQ(controller->contentHeight(), 700) << "1,069 is cut to 700";

    // Nine downloads would still need 27 + 909 + 32 = 968 points, so the height stays at the
    // limit.
    remove(engine->downloaders().front());
    EXPECT_EQ(controller->contentHeight(), 700);
    for (const auto& d : engine->downloaders()) {
        engine->removeDownloaders({d});
    }
    drain();
    EXPECT_EQ(controller->contentHeight(), 207);
    EXPECT_TRUE(emptyStateShows());
}

TEST_F(PopoverTest, WithoutThumbnailsEachDownloadAddsSeventyThreePoints) {
    // Set before the downloads are added, so the tiles are measured without thumbnails: 27 + 219 +
    // 32 = 278 points.
    QZPreferences::shared()->setBoolean(true, "QZDisableThumbnails");
    addMany(3);
    EXPECT_EQ(controller->contentHeight(), 27 + 3 * 73 + 32);
}

TEST_F(PopoverTest, NewerSystemsUseTheirOwnBarsAndSpacing) {
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {26, 0, 0};
    // SetUp has already built a controller for the older layout, so another is needed after the
    // version change. Its empty height is 209, and two downloads make 29 + 216 + 46 = 291.
    makeController();
    EXPECT_EQ(controller->contentHeight(), 29 + 180);
    addMany(2);
    // Top 29, tiles of 96 with 12 between them, the bar of 32 plus 14.
    EXPECT_EQ(controller->contentHeight(), 29 + 2 * 108 + 32 + 14);
}

// The scroll view covers the whole popover and the bars lie over it, so the content has to start
// and end clear of them. Three downloads give the 362 points used throughout.
TEST_F(PopoverTest, TheCompactQueueFillsThePopoverWithItsBarsOverItsEnds) {
    addMany(3);
    auto root = controller->view();
    ASSERT_EQ(root->frame().size, (appkit::Size{360, 362}));
    auto collection = controller->_collectionView.lock();
    auto* scroll = appkit::enclosingScrollView(*collection);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->frame(), (appkit::Rect{0, 0, 360, 362}));
    EXPECT_EQ(scroll->documentVisibleRect().minY(), -22) << "scrolled to the first tile";
    // The vertical axis points up here: 335 + 27 = 362 puts the status view at the top edge, while
    // the bar at y 0 is at the bottom.
    EXPECT_EQ(controller->_statusView.lock()->frame(), (appkit::Rect{0, 335, 360, 27}));
    EXPECT_EQ(controller->_menuButton.lock()->frame().maxX(), 354);
    auto bar = std::dynamic_pointer_cast<appkit::VisualEffectView>(root->subviews().back());
    ASSERT_TRUE(bar) << "the bar is in front of the queue";
    EXPECT_EQ(bar->frame(), (appkit::Rect{0, 0, 360, 32}));
    // The last tile ends above the bar (tiles go down from the clip's top, at the scroll position).
    const auto last = collection->item({0, 2})->view()->frame();
    // The tile's position is taken relative to the scroll position, then compared with the 330
    // points left above the bar.
    EXPECT_LE(last.maxY() - scroll->documentVisibleRect().minY(), 362 - 32);

    foundation::ProcessInfo::processInfo().operatingSystemVersion = {26, 0, 0};
    makeController();
    addMany(1);
    auto glass = dynamic_cast<appkit::GlassEffectView*>(controller->view()->subviews().back().get());
    ASSERT_NE(glass, nullptr) << "the bar's controls float in glass over the queue";
    EXPECT_FALSE(glass->isHiddenOrHasHiddenAncestor());
    // The glass is inset by 10 on both sides, hence 360 - 20 = 340 wide, and floats 10 above the
    // bottom edge.
    EXPECT_EQ(glass->frame(), (appkit::Rect{10, 10, 340, 32}));
    EXPECT_EQ(glass->contentView()->subviews().size(), 2u) << "the statistics line and the add button";
}

TEST_F(PopoverTest, TheCompactQueueShowsOneColumnOfTheEngineQueue) {
    addMany(4);
    auto collection = controller->_collectionView.lock();
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->numberOfItemsInSection(0), 4);
    auto layout = std::dynamic_pointer_cast<QZQueueManagerBase::Layout>(collection->collectionViewLayout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->maximumNumberOfColumns(), 1);
    EXPECT_EQ(layout->maximumItemSize().width, QZStatusBarItemPopoverContentViewController::kWidth - 20);
}

// Finished downloads sit at both ends of the queue with a failed and a waiting one between them.
// The comparison is with an ordered list, so it also proves that the survivors keep their order.
TEST_F(PopoverTest, ClearFinishedRemovesOnlySuccessfulDownloads) {
    auto done = add("Done");
    auto failed = add("Failed");
    auto waiting = add("Waiting");
    auto alsoDone = add("Also done");
    done->finish();
    failed->finishWithError(QZError::ErrorType::downloadFailed);
    alsoDone->finish();
    drain();
    controller->clearFinishedDownloader();
    drain();
    EXPECT_EQ(engine->downloaders(), (std::vector<std::shared_ptr<QZDownloader>>{failed, waiting}));
}

// The first call meets a queue with one waiting download, which must not turn into a paused one.
// The second call shows that the same command does act once something is downloading.
TEST_F(PopoverTest, PausingWithNothingInProgressDoesNothing) {
    auto waiting = add("Waiting");
    controller->pauseAllDownloaders();
    drain();
    EXPECT_EQ(waiting->state(), State::waitingToStart);
    auto running = add("Running", State::downloading);
    controller->pauseAllDownloaders();
    drain();
    EXPECT_EQ(running->state(), State::paused);
}

TEST_F(PopoverTest, TheLinkProcessingBarShowsWhileLinksAreProcessed) {
    auto bar = controller->_linkProcessingIndicatorView.lock();
    auto spinner = controller->_linkProcessingProgressView.lock();
    ASSERT_TRUE(bar && spinner);
    EXPECT_TRUE(bar->isHidden());
    // The start and end callbacks are called directly on the manager, so no links are really
    // processed. Besides the bar, the picture of the empty state pulsates too, as the queue has no
    // downloads here.
    manager->downloadsControllerWillStartProcessingLinks(*engine);
    drain();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(QZViewAnimation::of(*controller->_linkProcessingLabel.lock())->isPulsating());
    EXPECT_TRUE(QZViewAnimation::of(*controller->_noDownloadsImageView.lock())->isPulsating());
    manager->downloadsControllerDidEndProcessingLinks(*engine, {});
    drain();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(QZViewAnimation::of(*controller->_linkProcessingLabel.lock())->isPulsating());
}

TEST_F(PopoverTest, TheMenuEndsWithTheDebugSubmenuBeforeItsLastThreeItems) {
    auto menu = controller->menu();
    ASSERT_TRUE(menu);
    auto n = menu->numberOfItems();
    // At least six items are required before going on, because the checks below count back from
    // the end as far as n - 6.
    ASSERT_GE(n, 6u);
    EXPECT_TRUE(menu->item(n - 6)->isSeparatorItem());
    EXPECT_EQ(menu->item(n - 5)->title(), "Debug");
    EXPECT_TRUE(menu->item(n - 5)->hasSubmenu());
    EXPECT_TRUE(menu->item(n - 4)->isSeparatorItem());
    EXPECT_EQ(menu->item(n - 1)->actionName(), "quit:");
    EXPECT_FALSE(controller->_noDownloadsImageView.lock()->registeredDraggedTypes().size())
        << "drops on the picture reach the view beneath";
}

TEST_F(PopoverTest, ActionsThatLeaveThePopoverCloseItAndBringTheApplicationForward) {
    int support = 0, guided = 0;
    QZQueueServices::showSupport = [&] { ++support; };
    QZQueueServices::showUserGuidedExtraction = [&] { ++guided; };
    auto anchor = std::make_shared<appkit::View>(appkit::Rect{0, 0, 22, 22});
    popover->show(anchor->bounds(), *anchor, appkit::RectEdge::maxY);
    ASSERT_TRUE(popover->isShown());
    // Looks the item up by its action, not its title or position, and runs it through the menu, so
    // the link between item and command is tested too. The second command below is called directly
    // on the controller.
    ASSERT_TRUE(controller->menu()->performActionForItem(
        static_cast<std::size_t>(controller->menu()->indexOfItemWithAction("showSupport:"))));
    EXPECT_EQ(support, 1);
    EXPECT_FALSE(popover->isShown());
    EXPECT_TRUE(appkit::Application::shared()->isActive());

    // The first command closed the popover, so it has to be open again for the second closing to
    // mean anything.
    popover->show(anchor->bounds(), *anchor, appkit::RectEdge::maxY);
    controller->showUserGuidedExtraction();
    EXPECT_EQ(guided, 1);
    EXPECT_FALSE(popover->isShown());
}
