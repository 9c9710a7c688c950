/*
 * Checks how the queue manager keeps the interface in step with the queue: drop zone and
 * collection, loading indicator, Dock badge and progress, Touch Bar, announcements, power
 * assertions and the one-time support help. Tests add, finish and remove downloads through the
 * fixture or call the manager's delegate methods directly, then read the views and recorders.
 * Changes made through the engine may need drain() before they show, while the switch back to the
 * empty drop zone runs on the clock moved by advance(). Where a starting value could hide a
 * missing update, the test first sets a different one by hand.
 */
#include "tests/app/src/ui/main_window/MainQueueTestFixture.h"

#include "interfaces/QZCore/HelpBookManager.h"

#include "platform/appkit/SegmentedControl.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace mainqueuetest;
using Kind = QZViewAnimation::Kind;

class MainWindowQueueManagerTest : public MainQueueTest {
protected:
    int fades(appkit::View& view, Kind kind) { return QZViewAnimation::of(view)->count(kind); }
};

TEST_F(MainWindowQueueManagerTest, SetUpLimitsTheGridMasksTheIndicatorAndFocusesTheDropZone) {
    EXPECT_EQ(layout->maximumNumberOfColumns(), 10);
    EXPECT_EQ(indicator->maskedCorners(), QZView::minXMinYCorner);
    ASSERT_EQ(indicator->subviews().size(), 3u);
    // The click target is the last subview, which puts it in front of the others where it receives
    // the clicks.
    auto control = std::dynamic_pointer_cast<appkit::Control>(indicator->subviews().back());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->frame(), indicator->bounds()) << "the click target covers the whole indicator";
    EXPECT_EQ(control->actionName(), "_showLoadingPopover:");
    EXPECT_EQ(window->firstResponder(), canvas.get());

    // A repeated call must not add a second click target, which would raise the count to 4.
    queue->awakeFromNib();
    EXPECT_EQ(indicator->subviews().size(), 3u) << "set-up runs once";
}

TEST_F(MainWindowQueueManagerTest, TheQueueReplacesTheDropZoneAndComesBackAQuarterSecondAfterTheLastRemoval) {
    // Hidden by hand so that the first addition has something to reveal and the fade-in can be
    // counted.
    scrollView->setHidden(true);
    auto d = add("clip");
    EXPECT_EQ(mode(), HMDropZoneView::Mode::compact);
    EXPECT_FALSE(scrollView->isHidden());
    EXPECT_EQ(fades(*scrollView, Kind::fadeIn), 1);
    EXPECT_EQ(window->firstResponder(), collection.get());

    remove(d);
    EXPECT_EQ(mode(), HMDropZoneView::Mode::compact) << "the switch back waits";
    // The switch back is due after 0.25 seconds: at 0.2 the queue is still shown, and the further
    // 0.06 brings the clock to 0.26.
    advance(0.2);
    EXPECT_EQ(mode(), HMDropZoneView::Mode::compact);
    advance(0.06);
    EXPECT_EQ(mode(), HMDropZoneView::Mode::empty);
    EXPECT_TRUE(scrollView->isHidden());
    EXPECT_EQ(window->firstResponder(), canvas.get());
}

TEST_F(MainWindowQueueManagerTest, ADownloadAddedWithinTheDelayKeepsTheQueueShown) {
    auto first = add("first");
    remove(first);
    // The second download arrives while the switch back is still pending. By 0.6 seconds the
    // deadline has long passed, so the pending switch must not have hidden a queue that is in use
    // again.
    advance(0.1);
    add("second");
    advance(0.5);
    EXPECT_EQ(mode(), HMDropZoneView::Mode::compact);
    EXPECT_FALSE(scrollView->isHidden());
    EXPECT_EQ(window->firstResponder(), collection.get());
}

TEST_F(MainWindowQueueManagerTest, TheLoadingIndicatorFollowsLinkProcessing) {
    queue->linkProcessingDidBegin();
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(QZViewAnimation::of(*indicatorLabel)->isPulsating());

    // Spinner, pulsating label and visibility have to be undone together, even when there are no
    // failed links to report.
    queue->linkProcessingDidEnd({});
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(QZViewAnimation::of(*indicatorLabel)->isPulsating());
}

TEST_F(MainWindowQueueManagerTest, ProcessingThatEndsWithAnEmptyQueueKeepsTheDropZoneAndFadesTheQueueIn) {
    // Both views are put in the wrong state first. The end of processing must then correct the
    // mode and show the scroll view even though the queue is empty.
    canvas->setMode(HMDropZoneView::Mode::compact);
    scrollView->setHidden(true);
    // Remembered so the test can tell that refreshing the views doesn't move the keyboard focus,
    // unlike adding a download.
    auto responder = window->firstResponder();
    queue->linkProcessingDidEnd({});
    EXPECT_EQ(mode(), HMDropZoneView::Mode::empty);
    EXPECT_FALSE(scrollView->isHidden());
    EXPECT_EQ(window->firstResponder(), responder) << "the first responder stays";
}

TEST_F(MainWindowQueueManagerTest, AQueueStillBeingRestoredShowsTheIndicatorAtOnce) {
    presenter->setDefaultResponse(appkit::alertThirdButtonReturn);
    // Processing starts before the interface is reloaded, so the new controller never sees it
    // begin and has to notice at set-up that it is already under way.
    engine->processLinks({unsupportedPage()});
    ASSERT_TRUE(engine->isProcessingLinks());
    reloadInterface();
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    waitForLinkProcessing();
    EXPECT_TRUE(indicator->isHidden()) << "the end of processing turns it off";
}

TEST_F(MainWindowQueueManagerTest, AClickOnTheIndicatorExplainsTheWaitAndOffersTheResetHelp) {
    std::vector<std::string> opened;
    // The opener records the page instead of opening it, and returns true to report success.
    HelpBookManager::shared()->setOpener([&](const foundation::URL& page) {
        opened.push_back(page.path());
        return true;
    });
    auto page = *HelpBookManager::shared()->pagePath("reporting", "html");
    // Puts a real page where the help manager expects it, so the action has a file to open.
    std::filesystem::create_directories(page.parent_path());
    std::ofstream(page) << "<html></html>";

    auto control = std::dynamic_pointer_cast<appkit::Control>(indicator->subviews().back());
    control->performClick();
    auto shown = QZTextPopover::shownPopovers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(),
              "Kestro is loading links previously added to the queue. Please wait for it to "
              "finish processing the queue or reset the queue manually.");
    EXPECT_EQ(shown[0]->preferredEdge(), appkit::RectEdge::minY);
    ASSERT_EQ(shown[0]->actions().size(), 1u);
    EXPECT_EQ(shown[0]->actions()[0].title, "Reset Queue...");
    EXPECT_TRUE(shown[0]->performAction(0));
    EXPECT_EQ(opened, (std::vector<std::string>{page.string()}));
    // The help manager is shared and outlives this test, while the opener refers to the local
    // vector, so it has to be removed before the test returns.
    HelpBookManager::shared()->setOpener({});
}

TEST_F(MainWindowQueueManagerTest, TheDockBadgeCountsFinishedDownloadsFailedOnesToo) {
    auto a = add("a");
    auto b = add("b");
    auto c = add("c");
    EXPECT_EQ(badge(), "");
    a->finish();
    drain();
    EXPECT_EQ(badge(), "1");
    // A cancelled download counts as finished for the badge, which goes from 1 to 2. Each removal
    // then takes one off, and at zero the text is empty instead of "0". The waiting download never
    // counts.
    b->finishWithError(QZError::ErrorType::cancelled);
    drain();
    EXPECT_EQ(badge(), "2");
    remove(a);
    EXPECT_EQ(badge(), "1");
    remove(b);
    EXPECT_EQ(badge(), "") << "no badge once no download is finished";
    EXPECT_EQ(c->state(), State::waitingToStart);
}

TEST_F(MainWindowQueueManagerTest, TouchBarQueueControlsFollowTheQueue) {
    auto bar = QZTouchBarController::shared()->touchBar();
    auto clear = std::dynamic_pointer_cast<appkit::Button>(bar->item(QZTouchBarController::clear)->view());
    auto startStop = std::dynamic_pointer_cast<appkit::SegmentedControl>(
        bar->item(QZTouchBarController::startPauseStop)->view());
    // Ends the test if either view has another type, since the checks below dereference both.
    ASSERT_TRUE(clear && startStop);

    // start and image describe segment 0, whose picture switches between play and pause; stop is
    // segment 1, and clear is the separate button.
    struct Expected {
        bool start;
        std::string image;
        bool stop;
        bool clear;
    };
    auto check = [&](const Expected& e, const std::string& what) {
        EXPECT_EQ(startStop->isEnabled(0), e.start) << what;
        EXPECT_EQ(startStop->imageName(0), std::optional<std::string>(e.image)) << what;
        EXPECT_EQ(startStop->isEnabled(1), e.stop) << what;
        EXPECT_EQ(clear->isEnabled(), e.clear) << what;
    };
    check({false, "PlayTouchBar", false, false}, "empty queue at set-up");

    auto waiting = add("waiting");
    check({true, "PlayTouchBar", false, false}, "one waiting");

    auto running = add("running", State::downloading);
    check({true, "PauseTouchBar", true, false}, "one running");

    running->setState(State::processing);
    // The state is set directly on the downloader, so this call is what makes the manager look at
    // the queue again.
    queue->downloaderDidBegin(running);
    check({true, "PauseTouchBar", true, false}, "a later running phase counts as running");

    running->finish();
    drain();
    check({true, "PlayTouchBar", false, true}, "finished: clear enabled");

    remove(running);
    // No finished download is left, yet clear stays enabled: a removal doesn't refresh these
    // controls.
    check({true, "PlayTouchBar", false, true}, "removal leaves the controls as they were");
    waiting->setState(State::paused);
    add("another", State::paused);
    // Two paused downloads leave nothing waiting, running or finished, so all three controls are
    // off once the addition has refreshed them.
    check({false, "PlayTouchBar", false, false}, "the next addition refreshes them");
}

TEST_F(MainWindowQueueManagerTest, AdditionsAndBeginsAreAnnounced) {
    auto d = add("Concert");
    ASSERT_EQ(announcements->announcements().size(), 1u);
    EXPECT_EQ(
        announcements->announcements()[0],
        (accessibility::Announcement{"queue", "Download Concert was added to the queue.", std::nullopt}));

    queue->downloaderDidBegin(d);
    ASSERT_EQ(announcements->announcements().size(), 2u);
    // The begin is announced for the whole application at high priority, while the addition was
    // announced for the queue with no priority given.
    EXPECT_EQ(
        announcements->announcements()[1],
        (accessibility::Announcement{accessibility::kApplicationElement, "Download of Concert did begin.",
                                     accessibility::AnnouncementPriority::high}));

    auto untitled = add();
    EXPECT_EQ(announcements->announcements().back().text,
              "Download https://example.com/video was added to the queue.")
        << "without a title the link names the download";
}

TEST_F(MainWindowQueueManagerTest, EveryBeginTakesAnAssertionAndTheFinishReleasesThemAll) {
    auto d = add("a");
    auto other = add("b");
    // The same download begins twice and takes two assertions, so with the other one there are
    // three. Its finish must release both of its own, leaving 1; releasing just one would keep the
    // computer awake.
    queue->downloaderDidBegin(d);
    queue->downloaderDidBegin(d);
    queue->downloaderDidBegin(other);
    ASSERT_EQ(queue->powerAssertions().size(), 3u);
    EXPECT_EQ(assertions->createdNames().front(), "QZDownloadInProgress: " + d->description());
    EXPECT_EQ(heldAssertions(), 3u);

    queue->downloaderDidFinish(d);
    EXPECT_EQ(heldAssertions(), 1u);
    // The manager's own list must shrink along with the assertions held, and what remains has to
    // belong to the other download.
    ASSERT_EQ(queue->powerAssertions().size(), 1u);
    EXPECT_EQ(queue->powerAssertions()[0]->name(), "QZDownloadInProgress: " + other->description());
}

TEST_F(MainWindowQueueManagerTest, RemovingARunningDownloadLetsTheComputerSleepAgain) {
    auto d = add("a", State::downloading);
    queue->downloaderDidBegin(d);
    ASSERT_EQ(heldAssertions(), 1u);
    // The download never reports a finish here, so the removal itself has to release the
    // assertion.
    remove(d);
    EXPECT_EQ(heldAssertions(), 0u);
    EXPECT_TRUE(queue->powerAssertions().empty());
}

TEST_F(MainWindowQueueManagerTest, AssertionsGoAtTerminationAndWithTheController) {
    auto d = add("a");
    queue->downloaderDidBegin(d);
    foundation::NotificationCenter::defaultCenter().post(appkit::Application::willTerminateNotification,
                                                         appkit::Application::shared().get());
    EXPECT_EQ(heldAssertions(), 0u);
    EXPECT_TRUE(queue->powerAssertions().empty());

    // The controller still works after the notification, so a new assertion can be taken to test
    // the second way of releasing: unloading the interface.
    queue->downloaderDidBegin(d);
    ASSERT_EQ(heldAssertions(), 1u);
    unloadInterface();
    EXPECT_EQ(heldAssertions(), 0u) << "the controller is released with the interface";
}

TEST_F(MainWindowQueueManagerTest, ADownloadRunsWithoutAnAssertionTheSystemRefuses) {
    assertions->setRefuses(true);
    auto d = add("a");
    queue->downloaderDidBegin(d);
    // A refusal must not leave an empty entry in the list, and the begin otherwise goes through.
    EXPECT_TRUE(queue->powerAssertions().empty());
}

TEST_F(MainWindowQueueManagerTest, BeginsAndProgressMoveTheDockProgressOnceTheDelegateIsPublished) {
    auto d = add("a", State::downloading);
    d->setFraction(0.5);
    drain();
    queue->downloaderDidBegin(d);
    EXPECT_DOUBLE_EQ(dockProgress(), engine->progressValue());

    // Withdraws the published delegate to imitate the time before launch has finished. The
    // progress is then set to 0, so a write by either of the two calls below would show, unless it
    // also wrote 0.
    QZProgressManager::noteApplicationDelegatePublished(false);
    QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(0);
    queue->downloaderDidBegin(d);
    queue->downloaderDidUpdateProgress(d, d->progress());
    EXPECT_EQ(dockProgress(), 0) << "before launch the Dock is left alone";
}

TEST_F(MainWindowQueueManagerTest, TheSupportButtonHelpComesOnceAfterTheFirstRealFailure) {
    auto cancelled = add("cancelled");
    // The cancellation comes first to show that it neither brings up the help nor uses up its
    // single showing.
    cancelled->finishWithError(QZError::ErrorType::cancelled);
    drain();
    EXPECT_TRUE(presenter->alerts().empty()) << "a cancellation is not a failure to explain";

    auto failed = add("Lecture");
    failed->finishWithError(QZError::ErrorType::unsupportedLink);
    drain();
    const std::string message = "Oops, seems like we've hit a bump :( Kestro failed to download Lecture. But "
                                "do not give up, it's super "
                                "easy to report this and have us fix this in the next update. Just click on "
                                "the support button and follow "
                                "on-screen instructions.";
    ASSERT_EQ(presenter->alerts().size(), 1u);
    const auto alert = presenter->alerts()[0];
    EXPECT_EQ(alert.kind, appkit::ScriptedPresenter::Presentation::Kind::modalAlert);
    EXPECT_EQ(alert.alert.messageText, message);
    EXPECT_EQ(alert.alert.informativeText, "This message will only be displayed once.");
    EXPECT_EQ(alert.alert.buttonTitles, (std::vector<std::string>{"OK"}));
    // The showing is remembered in the preferences, which is what keeps the help from coming back.
    EXPECT_TRUE(QZPreferences::shared()->boolean("QZDidShowSupportButtonHelpPopover", false));

    // The popover that points out the support button accompanies the alert, and there must be
    // exactly one.
    auto shown = QZTextPopover::shownPopovers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "This is the support button.");
    EXPECT_EQ(shown[0]->preferredEdge(), appkit::RectEdge::minY);

    // A second failure of the same kind as the first one, so the stored flag is what makes the
    // difference.
    auto again = add("again");
    again->finishWithError(QZError::ErrorType::unsupportedLink);
    drain();
    EXPECT_EQ(presenter->alerts().size(), 1u) << "once per user";
}

} // namespace
