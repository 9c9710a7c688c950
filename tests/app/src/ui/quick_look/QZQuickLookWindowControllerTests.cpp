/*
 * Drives the shared Quick Look window with a stub downloader and checks its size, its player and
 * title, stepping through the queue, and what closing leaves behind. A test builds a downloader
 * with one quality and passes it to preview(), which sets it on the shared controller, reloads the
 * media and shows the window; the test then reads the window's views. For stepping, the controller
 * gets its queue from a hook that the fixture points at its own vector. The controller, the
 * application and the system version are shared by the whole process, so the fixture resets or
 * restores them around each test.
 */
#include "app/src/ui/quick_look/QZQuickLookWindowController.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace {

// Both transfer hooks are empty, so a test gets a downloader that has media to show but moves no
// data. The constructor is private, which leaves make() as the way to get one and keeps it owned
// by a shared_ptr.
class Downloader final : public QZDownloader {
public:
    // The previewable flag picks the mp4 or the zip format. The URL ends in .mp4 either way, so
    // the format field is what tells the two apart. Width and height go into the quality
    // unchanged, zeros included.
    static std::shared_ptr<Downloader> make(std::string title, int width = 1280, int height = 720,
                                            bool previewable = true) {
        // std::make_shared could not reach the private constructor, so the object is created with
        // new inside the class.
        auto d = std::shared_ptr<Downloader>(new Downloader());
        auto q = std::make_shared<QZVideoQuality>();
        q->format = previewable ? QZVideoQuality::Format::mp4 : QZVideoQuality::Format::zip;
        q->width = width;
        q->height = height;
        // The title is read here, before it is moved into the metadata below; after the move its
        // contents could no longer be relied on.
        q->url = foundation::URL::make("https://media.example.com/" + title + ".mp4");
        d->_setQualities({q}, q);
        auto m = d->metadata();
        m.title = std::move(title);
        d->setMetadata(m);
        return d;
    }
    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override {
        // Static because the method returns a reference, which has to stay valid after the call.
        static const QZDownloaderClass cls{"QZPreviewTestDownloader", "Example", false, false, {}, {}, {}};
        return cls;
    }

protected:
    void _beginTransfer() override {}
    void _cancelTransfer(bool) override {}

private:
    Downloader() : QZDownloader(*foundation::URL::make("https://www.example.com/watch")) {}
};

using Controller = QZQuickLookWindowController;

class QuickLookTest : public testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        Controller::resetForTesting();
        // The lambda copies the fixture's vector when it is called, so a test can assign a new
        // queue while the window is open and the next step sees it. It captures this, so it must
        // not be called after the fixture is gone.
        Controller::queue = [this] { return queue; };
        // Saved because a test overwrites the process-wide version; TearDown puts this value back.
        savedVersion = foundation::ProcessInfo::processInfo().operatingSystemVersion;
    }
    void TearDown() override {
        Controller::resetForTesting();
        foundation::ProcessInfo::processInfo().operatingSystemVersion = savedVersion;
        appkit::Application::resetSharedForTesting();
    }
    // What the tile's "Quick Look" does.
    std::shared_ptr<Controller> preview(const std::shared_ptr<QZDownloader>& d) {
        auto c = Controller::shared();
        c->setDownloader(d);
        c->_reloadMedia();
        c->showWindow();
        return c;
    }
    // A running count for the view, so a step that should not shake is checked by the number
    // staying as it was.
    static int wobbles(appkit::View& view) {
        return QZViewAnimation::of(view)->count(QZViewAnimation::Kind::wobble);
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::vector<std::shared_ptr<QZDownloader>> queue;
    foundation::OperatingSystemVersion savedVersion;
};

// Media wider than 2048 is halved in both directions: 3840x2160 gives 1920x1080, and 2049x1000
// gives 1024.5x500 without rounding. Exactly 2048 is still shown at full size. A zero width or
// height leaves the window as it was.
TEST_F(QuickLookTest, WindowTakesTheMediaSizeAndHalvesWideMedia) {
    struct Case {
        int width, height;
        std::optional<appkit::Size> content; // none: the size stays
    };
    const std::vector<Case> cases{
        {3840, 2160, appkit::Size{1920, 1080}},
        {2048, 1152, appkit::Size{2048, 1152}},
        {2049, 1000, appkit::Size{1024.5, 500}},
        {1280, 720, appkit::Size{1280, 720}},
        {0, 0, std::nullopt},
        {1280, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto c0 = Controller::shared();
        // A size that no case produces, so an untouched window can be told from a resized one.
        c0->window()->setContentSize({500, 400});
        auto controller = preview(Downloader::make("Clip", c.width, c.height));
        EXPECT_EQ(controller->window()->contentRect().size, c.content.value_or(appkit::Size{500, 400}));
        controller->window()->close();
    }
}

TEST_F(QuickLookTest, PlaysTheEnginesPreviewQualityWithTheTitle) {
    auto d = Downloader::make("Clip");
    auto controller = preview(d);
    ASSERT_TRUE(controller->playerView()->player());
    EXPECT_EQ(controller->playerView()->player()->url(), *d->qualityForQuickLook()->url);
    EXPECT_TRUE(controller->playerView()->player()->isPlaying());
    EXPECT_EQ(controller->titleLabel()->stringValue(), "Clip");
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->appearanceName(), "NSAppearanceNameVibrantDark");
    EXPECT_EQ(controller->window()->delegate(), controller);

    auto nothing = Downloader::make("Archive", 0, 0, false);
    // Changing the downloader is followed by an explicit reload, as in preview(). With nothing to
    // preview, the earlier player and title have to go, not linger.
    controller->setDownloader(nothing);
    controller->_reloadMedia();
    EXPECT_FALSE(controller->playerView()->player());
    EXPECT_EQ(controller->titleLabel()->stringValue(), "");
}

TEST_F(QuickLookTest, TitleBarIsTallerOnNewerSystems) {
    for (int version : {15, 26}) {
        SCOPED_TRACE(version);
        // Set before preview() opens the window, so that the title bar is laid out for this
        // version: 28 points for 15 and 30 for 26.
        foundation::ProcessInfo::processInfo().operatingSystemVersion = {version, 0, 0};
        auto controller = preview(Downloader::make("Clip"));
        EXPECT_EQ(controller->titleBarHeightConstraint()->constant(), version >= 26 ? 30 : 28);
        controller->window()->close();
    }
}

// Steps through a queue of three whose middle entry cannot be previewed. A step past either end
// shakes the button pressed and keeps the current downloader, while a step inside the queue moves
// by one entry, previewable or not.
TEST_F(QuickLookTest, SteppingWalksTheQueueAndShakesAtItsEnds) {
    auto first = Downloader::make("First");
    auto unpreviewable = Downloader::make("Second", 0, 0, false);
    auto third = Downloader::make("Third");
    queue = {first, unpreviewable, third};
    auto controller = preview(first);
    auto& previous = *controller->previousButton();
    auto& next = *controller->nextButton();

    previous.performClick();
    EXPECT_EQ(wobbles(previous), 1);
    EXPECT_EQ(controller->downloader(), first);
    EXPECT_TRUE(controller->playerView()->player()->isPlaying()) << "the current media keeps playing";

    next.performClick();
    EXPECT_EQ(controller->downloader(), unpreviewable) << "not skipped: the window shows nothing";
    EXPECT_FALSE(controller->playerView()->player());
    next.performClick();
    EXPECT_EQ(controller->titleLabel()->stringValue(), "Third");
    next.performClick();
    EXPECT_EQ(wobbles(next), 1);
    EXPECT_EQ(controller->downloader(), third);
    previous.performClick();
    EXPECT_EQ(controller->downloader(), unpreviewable);

    // The downloader on show is now missing from the queue, so there is no position to step from.
    // That differs from standing at an end: the downloader stays and both wobble counts remain at
    // 1.
    queue = {first, third};
    controller->setDownloader(unpreviewable);
    next.performClick();
    previous.performClick();
    EXPECT_EQ(controller->downloader(), unpreviewable) << "left the queue: stepping does nothing";
    EXPECT_EQ(wobbles(next), 1);
    EXPECT_EQ(wobbles(previous), 1);
}

TEST_F(QuickLookTest, ClosingStopsPlaybackAndDropsTheController) {
    auto controller = preview(Downloader::make("Clip"));
    // Taken before closing, because the view gives up its player on close and the test still has
    // to see that it was paused.
    auto player = controller->playerView()->player();
    controller->window()->performClose();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->requests().back(), avkit::Player::Request::pause);
    EXPECT_FALSE(controller->playerView()->player());
    EXPECT_FALSE(Controller::existing());
    // The old controller is still held by this test, so the new one cannot land at the same
    // address and compare equal by chance.
    auto again = preview(Downloader::make("Other"));
    EXPECT_NE(again, controller);
}

// Two delays are checked on the simulated clock: the bar hides 3 seconds after the window opens,
// but 1.5 seconds after a pointer movement.
TEST_F(QuickLookTest, TitleBarFadesWhileThePointerRests) {
    auto controller = preview(Downloader::make("Clip"));
    auto view = controller->playerView();
    auto bar = view->titleBarView();
    ASSERT_TRUE(bar);
    auto& loop = foundation::RunLoop::main();
    loop.advance(2.9);
    EXPECT_FALSE(bar->isHidden());
    loop.advance(0.1);
    EXPECT_TRUE(bar->isHidden());

    appkit::Event move;
    view->mouseMoved(move);
    EXPECT_FALSE(bar->isHidden()) << "shown at once";
    loop.advance(1.0);
    // The second movement restarts the delay. After a further 1.4 seconds, 2.4 have passed since
    // the first movement and the bar is still there; another 0.1 completes the 1.5 and hides it.
    view->mouseMoved(move);
    loop.advance(1.4);
    EXPECT_FALSE(bar->isHidden()) << "1.5 seconds after the last movement";
    loop.advance(0.1);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(QuickLookTest, PlayerViewTracksItsBoundsAndDragsTheWindow) {
    auto controller = preview(Downloader::make("Clip"));
    auto view = controller->playerView();
    const auto before = view->trackingArea();
    view->setFrame({0, 0, 800, 450});
    view->updateTrackingAreas();
    ASSERT_TRUE(view->trackingArea());
    EXPECT_NE(view->trackingArea(), before);
    EXPECT_EQ(view->trackingArea()->rect, (appkit::Rect{0, 0, 800, 450}));
    EXPECT_EQ(view->trackingArea()->options, 0x83u);
    EXPECT_EQ(view->trackingArea()->owner, view.get());

    // The count is compared with its value before the event, so the test does not depend on
    // earlier drags.
    const int drags = controller->window()->dragCount();
    view->mouseDragged(appkit::Event{});
    EXPECT_EQ(controller->window()->dragCount(), drags + 1);
}

} // namespace
