/*
 * Checks what the touch bar offers and what a click on each control does, against a queue filled
 * with fake downloaders. The fixture gives the shared controller the queue that the base test
 * builds, so a click on start or stop travels through the controller to that queue, and the
 * outcome is read from the downloaders once the run loop is drained. Postprocessing choices and
 * clearing leave through callbacks the test sets on the controller, and history through a hook of
 * the queue services. These objects are shared across the process, so the fixture resets them
 * around every test.
 */
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"
#include "app/src/ui/util/progress/QZQueueServices.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/SegmentedControl.h"

#include <gtest/gtest.h>

namespace {

using State = QZDownloader::State;

class TouchBarTest : public queuetest::ProgressTest {
protected:
    void SetUp() override {
        // The base goes first because it makes `engine`, which is handed over below. Dropping the
        // old shared controller before fetching one keeps the bar and callbacks of an earlier test
        // out of this one.
        ProgressTest::SetUp();
        QZTouchBarController::resetSharedForTesting();
        controller = QZTouchBarController::shared();
        controller->setEngineForTesting(engine);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the controller is let go before the base releases the queue it
        // was given.
        controller.reset();
        QZTouchBarController::resetSharedForTesting();
        ProgressTest::TearDown();
    }

    // Null means either that the bar has no such item or that its view is of another type, so
    // check the result with ASSERT_TRUE where that is the point of the test.
    template <class T> std::shared_ptr<T> control(const char* identifier) {
        auto item = controller->touchBar()->item(identifier);
        return item ? std::dynamic_pointer_cast<T>(item->view()) : nullptr;
    }
    std::shared_ptr<appkit::SegmentedControl> startStop() {
        return control<appkit::SegmentedControl>(QZTouchBarController::startPauseStop);
    }
    // Keeps the order of the given list, not that of the queue, so one comparison covers the
    // outcome of several downloads.
    std::vector<State> states(const std::vector<std::shared_ptr<queuetest::FakeDownloader>>& list) {
        std::vector<State> out;
        for (const auto& d : list) {
            out.push_back(d->state());
        }
        return out;
    }

    std::shared_ptr<QZTouchBarController> controller;
};

TEST_F(TouchBarTest, TheBarShowsItsFourItemsBetweenFlexibleSpacesAndIsMadeOnce) {
    auto bar = controller->touchBar();
    EXPECT_EQ(bar, controller->touchBar());
    // The identifiers are spelled out instead of taken from the controller's constants, so a
    // changed constant fails here. The order counts as well.
    EXPECT_EQ(
        bar->defaultItemIdentifiers(),
        (std::vector<std::string>{"StartPauseStop", QZTouchBar::kFlexibleSpaceIdentifier, "Postprocessing",
                                  QZTouchBar::kFlexibleSpaceIdentifier, "Clear", "History"}));
    EXPECT_EQ(controller->makeItemForIdentifier(*bar, "Share"), nullptr);
    EXPECT_EQ(bar->item("Share"), nullptr);
    EXPECT_EQ(bar->item(QZTouchBarController::clear), bar->item(QZTouchBarController::clear))
        << "an item is made once and kept";
}

TEST_F(TouchBarTest, ItemsCarryTheirControls) {
    struct ButtonCase {
        const char* identifier;
        const char* image;
        const char* action;
        const char* title;
    };
    for (const auto& c : {ButtonCase{"Clear", "ClearTouchBar", "_clear", "Remove Finished Downloads"},
                          ButtonCase{"History", "HistoryTouchBar", "_showHistory", "Show History"}}) {
        auto button = control<appkit::Button>(c.identifier);
        ASSERT_TRUE(button) << c.identifier;
        EXPECT_EQ(button->imageName(), std::optional<std::string>(c.image));
        EXPECT_EQ(button->actionName(), c.action);
        EXPECT_EQ(button->accessibilityLabel(), c.title);
        // A button finds its method through target and action name together, so both are checked.
        EXPECT_EQ(button->target(), controller);
    }

    auto segments = startStop();
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->segmentCount(), 2u);
    EXPECT_EQ(segments->imageName(0), std::optional<std::string>("PlayTouchBar"));
    EXPECT_EQ(segments->imageName(1), std::optional<std::string>("StopTouchBar"));
    // Momentary segments act as push buttons and keep no selection, unlike the postprocessing
    // control, which shows a lasting choice.
    EXPECT_EQ(segments->trackingMode(), appkit::SegmentSwitchTracking::momentary);
    EXPECT_EQ(segments->actionName(), "_startPauseOrStop:");
    EXPECT_TRUE(segments->isAccessibilityElement());
}

TEST_F(TouchBarTest, PostprocessingSegmentsFollowTheStoredChoice) {
    struct Case {
        QZPostprocessingPreference stored;
        long selected;
    };
    // Without converter presets there is no converter segment, so a stored
    // converter choice shows the first segment.
    for (const auto& c :
         {Case{QZPostprocessingPreference::none, 0}, Case{QZPostprocessingPreference::audio, 2},
          Case{QZPostprocessingPreference::morphel, 0}}) {
        // Each case needs a new controller, since items are made once and kept and the selection
        // of the case before could remain. The preference is stored before the control is first
        // asked for. The new controller is not given the test's queue, which these checks do not
        // use.
        QZTouchBarController::resetSharedForTesting();
        controller = QZTouchBarController::shared();
        QZPrefs::postprocessingPreference = c.stored;
        auto choice = control<appkit::SegmentedControl>(QZTouchBarController::postprocessing);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->segmentCount(), 3u);
        EXPECT_EQ(choice->label(0), "None");
        EXPECT_EQ(choice->label(1), "MP4");
        EXPECT_EQ(choice->label(2), "Audio");
        EXPECT_EQ(choice->trackingMode(), appkit::SegmentSwitchTracking::selectOne);
        EXPECT_EQ(choice->selectedSegment(), c.selected) << static_cast<int>(c.stored);
    }
}

TEST_F(TouchBarTest, CommandsGoToTheDelegateAndTheHistoryWindow) {
    std::vector<QZPostprocessingPreference> chosen;
    int clears = 0;
    // Both callbacks refer to locals of this test, so they are good only for clicks made inside
    // its body.
    controller->setPostprocessingOption = [&](QZPostprocessingPreference p) { chosen.push_back(p); };
    controller->clearFinishedDownloads = [&] { ++clears; };

    auto choice = control<appkit::SegmentedControl>(QZTouchBarController::postprocessing);
    choice->performClick(1);
    choice->performClick(2);
    EXPECT_EQ(chosen, (std::vector<QZPostprocessingPreference>{QZPostprocessingPreference::mp4,
                                                               QZPostprocessingPreference::audio}));
    // A click picks a segment, so the case without a selection (-1) is set by hand and the action
    // called directly. The list must stay at the two choices made above.
    choice->setSelectedSegment(-1);
    controller->_changePostprocessing(*choice);
    EXPECT_EQ(chosen.size(), 2u) << "no selection, no choice";

    control<appkit::Button>(QZTouchBarController::clear)->performClick();
    EXPECT_EQ(clears, 1);

    // The fixture has reset this hook, so the test supplies what the History button is to open.
    QZQueueServices::showHistory = [] { QZHistoryWindowController::shared()->showWindow(); };
    control<appkit::Button>(QZTouchBarController::history)->performClick();
    QZQueueServices::resetForTesting();
    EXPECT_TRUE(QZHistoryWindowController::shared()->window()->isVisible());
}

TEST_F(TouchBarTest, StartSegmentStartsTheFirstWaitingDownloadThenPausesRunningOnes) {
    auto first = add("first");
    auto second = add("second");
    auto segments = startStop();

    segments->performClick(0);
    // State changes are reported through the main queue. Draining lets the queue learn that the
    // first download runs before the next click depends on it.
    drain();
    EXPECT_EQ(states({first, second}), (std::vector<State>{State::downloading, State::waitingToStart}))
        << "only the first waiting download starts";

    segments->performClick(0);
    drain();
    EXPECT_EQ(states({first, second}), (std::vector<State>{State::paused, State::waitingToStart}))
        << "with one running, the same segment pauses instead of starting the second";
}

TEST_F(TouchBarTest, StopSegmentStopsEveryRunningDownloadAndNothingElse) {
    auto downloading = add("a", State::downloading);
    auto processing = add("b", State::processing);
    auto paused = add("c", State::paused);
    auto waiting = add("d", State::waitingToStart);

    startStop()->performClick(1);
    drain();
    // Only the downloading and the processing one end. The paused and the waiting one keep their
    // states, so stopping does not empty the queue.
    EXPECT_EQ(states({downloading, processing, paused, waiting}),
              (std::vector<State>{State::finished, State::finished, State::paused, State::waitingToStart}));
    // A stopped download ends in the same state as a completed one; the cancelled error is what
    // tells them apart.
    ASSERT_TRUE(downloading->error());
    EXPECT_EQ(downloading->error()->code, QZError::ErrorType::cancelled);
}

TEST_F(TouchBarTest, AQueueOfPausedDownloadsIsLeftAlone) {
    auto a = add("a", State::paused);
    auto b = add("b", State::paused);
    // Segment 0 does not resume paused downloads and segment 1 does not cancel them, so both
    // clicks leave the states as they were.
    startStop()->performClick(0);
    startStop()->performClick(1);
    drain();
    EXPECT_EQ(states({a, b}), (std::vector<State>{State::paused, State::paused}));
}

} // namespace
