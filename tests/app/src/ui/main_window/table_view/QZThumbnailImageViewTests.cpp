// The preview image view: its placeholder, its image layer, and the rule that
// only a one-second press on a download finished without error drags its file.
#include "tests/app/src/ui/main_window/table_view/TileTestSupport.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/main_window/table_view/QZThumbnailImageView.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Pasteboard.h"

namespace tiletest {
namespace {

using Op = appkit::GraphicsOperation;
using Code = QZError::ErrorType;
using State = QZDownloader::State;

// Records the events the view hands on (the platform's handling).
class RecordingResponder final : public appkit::Responder {
public:
    // Counts the presses that reach the next responder, which tells a test whether the view kept
    // an event for itself or passed it along.
    void mouseDown(const appkit::Event&) override { ++downs; }
    void mouseUp(const appkit::Event&) override { ++ups; }
    int downs = 0;
    int ups = 0;
};

class ThumbnailTest : public TileTest {
protected:
    // The base SetUp has to run first, because it creates the window that the view is placed in.
    void SetUp() override {
        TileTest::SetUp();
        view = std::make_shared<QZThumbnailImageView>(appkit::Rect{0, 0, 160, 90});
        // The responder is passed as a plain pointer. It is declared ahead of `view`, so it is
        // destroyed after the fixture's own reference to the view.
        view->setNextResponder(&next);
        window->setContentView(view);
    }
    // Paints into a fresh context on each call, so a count of operations covers one drawing and
    // nothing left from an earlier one.
    std::vector<Op> drawing() {
        appkit::GraphicsContext context;
        view->draw(context, view->bounds());
        return context.operations();
    }
    static appkit::Event press(appkit::EventType type, appkit::Point at = {100, 50}) {
        return appkit::Event::mouse(type, at);
    }
    // Gives the one combination that allows a drag: a file is known and the download has finished
    // with no error.
    static std::shared_ptr<FakeDownloader> finishedWithFile() {
        auto d = FakeDownloader::make();
        d->setFile("/downloads/clip.mp4");
        d->finish();
        return d;
    }

    RecordingResponder next;
    std::shared_ptr<QZThumbnailImageView> view;
};

// The black fill covers the whole bounds and comes before the text, so the name is painted on top
// of it.
TEST_F(ThumbnailTest, WithoutAnImageItDrawsTheSiteNameOnBlack) {
    view->setDownloader(FakeDownloader::make());
    EXPECT_EQ(view->downloaderName(), "Example Site");
    auto ops = drawing();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, Op::Kind::fillRect);
    EXPECT_EQ(ops[0].rect, view->bounds());
    EXPECT_EQ(ops[0].color, appkit::Color::black());
    EXPECT_EQ(ops[1].kind, Op::Kind::drawText);
    EXPECT_TRUE(ops[1].centered);
    EXPECT_EQ(ops[1].text, "Example Site");
    EXPECT_EQ(ops[1].font, appkit::Font::systemFont(24));
    EXPECT_EQ(ops[1].color, appkit::Color(1, 1, 1, 1));

    view->setDownloader(nullptr);
    EXPECT_EQ(view->downloaderName(), std::nullopt);
    // Without a downloader the placeholder is still two operations, a fill and a text; just the
    // text is empty. at(1) throws if the second one is missing.
    EXPECT_EQ(drawing().at(1).text, "");
}

TEST_F(ThumbnailTest, ACustomIntegrationsDownloadShowsTheIntegrationsName) {
    auto integration = CustomIntegration::make();
    integration->name = "My Site Rule";
    view->setDownloader(
        CustomIntegrationDownloader::make(*foundation::URL::make("https://x.example/v"), integration));
    // The name comes from the integration object, not from the downloader's class, so two
    // integrations can show different names.
    EXPECT_EQ(view->downloaderName(), "My Site Rule");
}

TEST_F(ThumbnailTest, WithThumbnailsOffThePlaceholderHasNoName) {
    // The preference is on before the downloader is set. The fake still has its site name "Example
    // Site", so the missing name is due to the preference alone.
    QZPrefKeys::disableThumbnails.write(true);
    view->setDownloader(FakeDownloader::make());
    EXPECT_EQ(view->downloaderName(), std::nullopt);
    EXPECT_EQ(drawing().at(1).text, "");
}

TEST_F(ThumbnailTest, AnImageReplacesThePlaceholderWithARoundedLayerAndNoneBringsItBack) {
    view->setDownloader(FakeDownloader::make());
    // Two bytes that are no real picture are enough: the view hands the data to the layer as it
    // is, and the test compares the same bytes.
    view->setImage(foundation::Data{1, 2});
    ASSERT_TRUE(view->layer());
    EXPECT_EQ(view->layer()->contents, (foundation::Data{1, 2}));
    EXPECT_EQ(view->layer()->contentsGravity, "resizeAspectFill");
    EXPECT_EQ(view->layer()->bounds, view->bounds());
    EXPECT_TRUE(view->layer()->masksToBounds);
    EXPECT_EQ(view->layer()->cornerRadius, QZThumbnailImageView::cornerRadius());
    EXPECT_EQ(view->layer()->maskedCorners, 12u);
    // A negative zPosition keeps the image behind sibling layers that stay at zero.
    EXPECT_EQ(view->layer()->zPosition, -100);
    // While the layer shows the image, draw() records nothing at all; neither the black fill nor
    // the site name is painted along with it.
    EXPECT_TRUE(drawing().empty());

    view->setImage(std::nullopt);
    // Clearing the image removes the layer itself, and with it the reason for draw() to stay
    // silent, so the fill and the text return.
    EXPECT_FALSE(view->layer());
    EXPECT_EQ(drawing().size(), 2u);
}

TEST_F(ThumbnailTest, AQuickClickOnAFinishedDownloadIsAPlainClick) {
    view->setDownloader(finishedWithFile());
    view->mouseDown(press(appkit::EventType::leftMouseDown));
    // The press starts the timer at once; whether it becomes a drag is decided by how long the
    // button stays down.
    ASSERT_TRUE(view->draggingTimer());
    advance(0.5);
    view->mouseUp(press(appkit::EventType::leftMouseUp));
    EXPECT_EQ(view->draggingTimer(), nullptr);
    // Now 2.5 seconds after the press, well past the one-second limit. A timer that was forgotten
    // by the view but still running would start a session here.
    advance(2);
    EXPECT_TRUE(view->draggingSessions().empty());
    EXPECT_EQ(next.ups, 1);
}

TEST_F(ThumbnailTest, HoldingOneSecondDragsTheFileMovingItUnlessOptionIsHeld) {
    view->setDownloader(finishedWithFile());
    // The press point decides where the icon lands: a 32 x 32 frame whose far corner is at (100,
    // 50) has its origin at (100 - 32, 50 - 32) = (68, 18).
    view->mouseDown(press(appkit::EventType::leftMouseDown, {100, 50}));
    // The press is held back from the next responder, since it may still turn into a drag.
    EXPECT_EQ(next.downs, 0);
    // Just short of the limit nothing may start; the next step of 0.001 brings the total to
    // exactly one second, which is already enough.
    advance(0.999);
    EXPECT_TRUE(view->draggingSessions().empty());
    advance(0.001);
    ASSERT_EQ(view->draggingSessions().size(), 1u);
    const auto& session = view->draggingSessions()[0];
    ASSERT_EQ(session.items.size(), 1u);
    EXPECT_EQ(session.items[0].pasteboardWriter, foundation::URL::fileURL("/downloads/clip.mp4"));
    EXPECT_EQ(session.items[0].imageName, appkit::Workspace::shared().iconForFile("/downloads/clip.mp4"));
    // The icon's top-right corner sits at the pointer.
    EXPECT_EQ(session.items[0].draggingFrame, (appkit::Rect{68, 18, 32, 32}));
    EXPECT_EQ(session.source, view.get());
    // The file is also put on the shared drag pasteboard, besides the session's own item, so a
    // destination reading that pasteboard finds the same URL.
    EXPECT_EQ(appkit::Pasteboard::named(appkit::Pasteboard::dragName).url(),
              foundation::URL::fileURL("/downloads/clip.mp4"));

    // The mask follows the modifier keys at the moment it is asked for: the same session answers
    // move, then copy once Option is down.
    EXPECT_EQ(view->draggingSessionSourceOperationMask(session), appkit::DragOperation::move);
    appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::option);
    EXPECT_EQ(view->draggingSessionSourceOperationMask(session), appkit::DragOperation::copy);
    // The modifier flags are static state, so they are put back; otherwise the next reader would
    // still see Option held.
    appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::none);

    view->draggingEnded();
    EXPECT_EQ(view->draggingTimer(), nullptr);
}

// The first three cases do have a file, so it is their state or error that rules out the drag. The
// last one finished without error and lacks just the file. A cancelled download counts as failed
// here.
TEST_F(ThumbnailTest, PressingOnAnUnfinishedFailedOrFilelessDownloadIsAPlainControl) {
    struct Case {
        const char* name;
        std::function<void(FakeDownloader&)> setUp;
    };
    for (const Case& c : {Case{"running",
                               [](FakeDownloader& d) {
                                   d.setFile("/downloads/a.mp4");
                                   d.setState(State::downloading);
                               }},
                          Case{"failed",
                               [](FakeDownloader& d) {
                                   d.setFile("/downloads/a.mp4");
                                   d.fail(Code::httpError);
                               }},
                          Case{"cancelled",
                               [](FakeDownloader& d) {
                                   d.setFile("/downloads/a.mp4");
                                   d.fail(Code::cancelled);
                               }},
                          Case{"finished without a file", [](FakeDownloader& d) { d.finish(); }}}) {
        SCOPED_TRACE(c.name);
        auto d = FakeDownloader::make();
        c.setUp(*d);
        view->setDownloader(d);
        // The view and the responder are shared by the cases, so the count starts again at zero
        // for each one.
        next.downs = 0;
        view->mouseDown(press(appkit::EventType::leftMouseDown));
        EXPECT_EQ(view->draggingTimer(), nullptr);
        // With no drag possible the press is passed on at once, and no timer is left that could
        // fire in the two seconds that follow.
        EXPECT_EQ(next.downs, 1);
        advance(2);
        EXPECT_TRUE(view->draggingSessions().empty());
    }
    // The click that first activates a window also reaches the view, so no second click is needed;
    // the answer does not depend on having an event.
    EXPECT_TRUE(view->acceptsFirstMouse(nullptr));
}

} // namespace
} // namespace tiletest
