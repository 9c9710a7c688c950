// What a tile shows for every state of its downloader, and what its two
// buttons do to the downloader and the queue in each state.
#include "tests/app/src/ui/main_window/table_view/TileTestSupport.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include <cmath>
#include <functional>
#include <limits>

namespace tiletest {
namespace {

using State = QZDownloader::State;
using Code = QZError::ErrorType;

// One row of the table: setUp brings a fresh downloader into a state, and the other fields are
// what the tile must then show. Rows are filled by position, so a new bool placed among the last
// flags would silently shift the values after it in every existing row.
struct StateCase {
    const char* name;
    // May also write the process-wide QZPrefs, so a row is not limited to changing the downloader
    // it is given.
    std::function<void(FakeDownloader&)> setUp;
    std::string status;
    // None: the spinner turns in place of the start button.
    std::optional<std::string> symbol;
    // Compared with the button's title, both of its tooltips and its accessibility label, but only
    // when symbol is set. The "preparing" row therefore leaves it empty.
    std::string title;
    bool barHidden;
    // Compared even while the bar is hidden, so rows with barHidden true must still give the right
    // value, which is 0 in this table.
    double barValue;
    bool indeterminate;
    bool errorFlag;
    // Comes on top of errorFlag, not in its place: the cancelled row expects both to be true, the
    // other failures only errorFlag.
    bool cancelledFlag;
};

// Neither the text nor the fraction given here may reach the tile. Both live rows expect
// "Recording live stream..." and a bar at 0.5, so a tile that showed "12 MB recorded" or 0.2 would
// fail.
void live(FakeDownloader& d, State state) {
    d.setLive(true);
    d.setProgress("12 MB recorded", 0.2);
    d.setState(state);
}

// The rows are built on the first call and shared from then on. Their setUp lambdas capture
// nothing, so a row depends only on the downloader passed in and on the preferences.
const std::vector<StateCase>& stateCases() {
    static const std::vector<StateCase> cases{
        {"preparing", [](FakeDownloader& d) { d.setState(State::preparing); }, "Preparing...", std::nullopt,
         "", true, 0, false, false, false},
        {"waiting, automatic start off", [](FakeDownloader&) {},
         "Click on the start button to start the download...", "play", "Start", true, 0, false, false, false},
        {"waiting, automatic start on", [](FakeDownloader&) { QZPrefs::automaticallyStartsDownloads = true; },
         "Waiting to start...", "play", "Start", true, 0, false, false, false},
        {"waiting, automatic start on, manual-start priority",
         [](FakeDownloader& d) {
             // The same preference as in the row before, yet the status goes back to the text
             // asking for a click: the manual-start priority outweighs automatic start.
             QZPrefs::automaticallyStartsDownloads = true;
             d.setPriority(QZDownloader::Priority::manualStart);
         },
         "Click on the start button to start the download...", "play", "Start", true, 0, false, false, false},
        {"waiting with an error",
         [](FakeDownloader& d) { d.setError(QZError(Code::httpError, "the server said no")); },
         "Error: the server said no", "play", "Start", true, 0, false, true, false},
        {"paused",
         [](FakeDownloader& d) {
             // The text "4 MB of 10 MB" gives way to "Paused.", but the fraction stays visible as
             // a bar at 0.4.
             d.setProgress("4 MB of 10 MB", 0.4, 4'000'000, 10'000'000);
             d.setState(State::paused);
         },
         "Paused.", "play", "Resume", false, 0.4, false, false, false},
        {"downloading, known total",
         [](FakeDownloader& d) {
             // The percentage is cut off, not rounded: 0.999 is 99.9 percent and reads "99%", so
             // the text does not announce 100% early. The bar keeps the exact 0.999.
             d.setProgress("9.99 MB of 10 MB", 0.999, 9'990'000, 10'000'000);
             d.setState(State::downloading);
         },
         "99% - 9.99 MB of 10 MB", "pause", "Pause", false, 0.999, false, false, false},
        {"downloading, known total, fraction beyond 1",
         [](FakeDownloader& d) {
             // A fraction above 1 is limited for both outputs: 1.7 reads "100%", not "170%", and
             // the bar stands at 1.0.
             d.setProgress("done soon", 1.7, 10, 10);
             d.setState(State::downloading);
         },
         "100% - done soon", "pause", "Pause", false, 1.0, false, false, false},
        {"downloading, known total, fraction not a number",
         [](FakeDownloader& d) {
             // NaN fails every ordered comparison, so it can slip through a plain range check.
             // Here it must come out as 0 in both the text and the bar.
             d.setProgress("starting", std::numeric_limits<double>::quiet_NaN(), 0, 10);
             d.setState(State::downloading);
         },
         "0% - starting", "pause", "Pause", false, 0, false, false, false},
        {"downloading, unknown total, fraction 0",
         [](FakeDownloader& d) {
             // No byte counts are passed, which makes the total unknown, so the text carries no
             // percentage. The bar shows the minimum stub instead of 0, so that a running download
             // does not look like an empty bar.
             d.setProgress("1.2 MB", 0);
             d.setState(State::downloading);
         },
         "1.2 MB", "pause", "Pause", false, QZDownloadCollectionViewItem::kMinimumStubValue, false, false,
         false},
        {"downloading, unknown total, fraction 0.3",
         [](FakeDownloader& d) {
             // Still no total and no percentage, but a fraction of 0.3 goes to the bar unchanged;
             // the stub value stands in for the 0 of the row above.
             d.setProgress("3 MB", 0.3);
             d.setState(State::downloading);
         },
         "3 MB", "pause", "Pause", false, 0.3, false, false, false},
        {"live recording, downloading", [](FakeDownloader& d) { live(d, State::downloading); },
         "Recording live stream...", "stop", "Stop Recording", false, 0.5, true, false, false},
        {"live recording, later phase", [](FakeDownloader& d) { live(d, State::processing); },
         "Recording live stream...", "pause", "Pause", false, 0.5, false, false, false},
        {"later phase",
         [](FakeDownloader& d) {
             // Outside a live recording the later phase is worded like a download: 5 of 10 with
             // fraction 0.5 gives "50% - converting".
             d.setProgress("converting", 0.5, 5, 10);
             d.setState(State::processing);
         },
         "50% - converting", "pause", "Pause", false, 0.5, false, false, false},
        {"finished", [](FakeDownloader& d) { d.finish(); }, "Finished.", "magnifyingglass", "Show in Finder",
         false, 1.0, false, false, false},
        {"failed, can be retried (5)",
         [](FakeDownloader& d) {
             // Set before the failure to show that the bar stays where the download broke off, at
             // 0.25. The failure rows that report no progress expect 0.
             d.setProgress("", 0.25);
             d.fail(Code::downloadFailed);
         },
         "Error: it broke", "exclamationmark.arrow.triangle.2.circlepath", "Retry", false, 0.25, false, true,
         false},
        {"cancelled (13)", [](FakeDownloader& d) { d.fail(Code::cancelled, "The download was cancelled."); },
         "Cancelled.", "exclamationmark.arrow.triangle.2.circlepath", "Retry", false, 0, false, true, true},
        {"retried (14)", [](FakeDownloader& d) { d.fail(Code::retried); }, "Error: it broke",
         "exclamationmark.arrow.triangle.2.circlepath", "Retry", false, 0, false, true, false},
        {"no destination (12)", [](FakeDownloader& d) { d.fail(Code::noDestination); }, "Error: it broke",
         "exclamationmark.triangle", "Report Issue", false, 0, false, true, false},
        {"needs guided extraction (16)", [](FakeDownloader& d) { d.fail(Code::needsGuidedExtraction); },
         "Error: it broke", "exclamationmark.triangle", "Report Issue", false, 0, false, true, false},
        {"try again (10)", [](FakeDownloader& d) { d.fail(Code::tryAgain); }, "Error: it broke",
         "exclamationmark.triangle", "Report Issue", false, 0, false, true, false},
    };
    return cases;
}

class TileStateTest : public TileTest {};

// No drain() runs between the set-up and the checks, so the tile has to be right as soon as
// makeTile() returns, without waiting for a later progress callback.
TEST_F(TileStateTest, EveryStateShowsItsStatusStartButtonAndBar) {
    for (const auto& c : stateCases()) {
        SCOPED_TRACE(c.name);
        // Two rows switch this global preference on. Without the reset they would change the
        // expected text of the waiting rows that follow them.
        QZPrefs::automaticallyStartsDownloads = false;
        auto d = FakeDownloader::make();
        c.setUp(*d);
        auto t = makeTile(d, /*inWindow=*/false);

        EXPECT_EQ(t->statusLabel()->stringValue(), c.status);
        // The static function must give the same text as the label, so a caller that asks it
        // directly cannot get a different wording from the one on the tile.
        EXPECT_EQ(QZDownloadCollectionViewItem::statusText(*d), c.status);
        if (c.symbol) {
            EXPECT_FALSE(t->startButton()->isHidden());
            EXPECT_TRUE(t->activityIndicator()->isHidden());
            EXPECT_FALSE(t->activityIndicator()->isAnimating());
            EXPECT_EQ(t->startButton()->imageName(), c.symbol);
            // The name the tile reports has to match the image really set on the button; checking
            // only one of them would let the two drift apart.
            EXPECT_EQ(t->currentStartButtonImageName(), c.symbol);
            EXPECT_EQ(t->startButton()->title(), c.title);
            EXPECT_EQ(t->startButton()->userTooltip(), c.title);
            EXPECT_EQ(t->startButton()->toolTip(), c.title);
            EXPECT_EQ(t->startButton()->accessibilityLabel(), c.title);
            // With this position the title is not drawn. It is still set because the tooltip and
            // the accessibility label carry the same words.
            EXPECT_EQ(t->startButton()->imagePosition(), appkit::ImagePosition::imageOnly);
        } else {
            EXPECT_TRUE(t->startButton()->isHidden());
            EXPECT_FALSE(t->activityIndicator()->isHidden());
            EXPECT_TRUE(t->activityIndicator()->isAnimating());
            // While the spinner turns the tile reports no symbol at all, so the next symbol,
            // whichever it is, counts as a change.
            EXPECT_EQ(t->currentStartButtonImageName(), std::nullopt);
        }
        // Checked for every row because this title does not follow the state, unlike the start
        // button's.
        EXPECT_EQ(t->stopButton()->accessibilityTitle(), "Cancel");
        EXPECT_EQ(t->progressView()->isHidden(), c.barHidden);
        EXPECT_DOUBLE_EQ(t->progressView()->progressValue(), c.barValue);
        EXPECT_EQ(t->progressView()->isIndeterminate(), c.indeterminate);
        EXPECT_EQ(t->progressView()->isDisplayingErrorState(), c.errorFlag);
        EXPECT_EQ(t->progressView()->isDisplayingCancelledState(), c.cancelledFlag);
    }
}

// The download is cancelled after the tile exists, so the change has to arrive through the queue's
// callbacks; that is why this test uses add() and drain(). The label is put together from the
// title and progress().text, not from the visible status: "Clip" gives "Download Clip. Error: The
// download was cancelled."
TEST_F(TileStateTest, ACancelledDownloadSaysCancelledButItsAccessibilityLabelKeepsTheError) {
    auto d = add();
    d->setTitle("Clip");
    tile = makeTile(d);
    d->fail(Code::cancelled, "The download was cancelled.");
    drain();
    EXPECT_EQ(tile->statusLabel()->stringValue(), "Cancelled.");
    EXPECT_EQ(tile->progress().text, "Error: The download was cancelled.");
    EXPECT_EQ(tile->accessibilityLabel(), "Download Clip. Error: The download was cancelled.");
    EXPECT_TRUE(tile->progressView()->isDisplayingErrorState());
    EXPECT_TRUE(tile->progressView()->isDisplayingCancelledState());
    EXPECT_EQ(tile->startButton()->title(), "Retry");
}

// ---- the start button ----------------------------------------------------------

class StartButtonTest : public TileTest {
protected:
    // Puts the downloader into the queue before its tile is made and returns the one add() gives
    // back, which matters when the caller passed none. It replaces the tile member, so a loop has
    // to call it in each round: press() acts on whatever tile is current.
    std::shared_ptr<FakeDownloader> tileFor(std::shared_ptr<FakeDownloader> d = nullptr) {
        d = add(std::move(d));
        tile = makeTile(d);
        return d;
    }
    // Goes through the button's own click, so the wiring of its action is covered too. The drain
    // lets work queued by the click finish before the caller looks at the result.
    void press() {
        tile->startButton()->performClick();
        drain();
    }
};

TEST_F(StartButtonTest, RunningStatesStartResumePauseOrStop) {
    struct Case {
        const char* name;
        std::function<void(FakeDownloader&)> setUp;
        State after;
        // None means the downloader must have no error after the press, not that the error is left
        // unchecked.
        std::optional<Code> error;
    };
    const std::vector<Case> cases{
        {"waiting starts", [](FakeDownloader&) {}, State::downloading, std::nullopt},
        {"paused resumes", [](FakeDownloader& d) { d.setState(State::paused); }, State::downloading,
         std::nullopt},
        {"downloading pauses", [](FakeDownloader& d) { d.setState(State::downloading); }, State::paused,
         std::nullopt},
        {"a live recording stops instead of pausing",
         [](FakeDownloader& d) {
             // Set before the state, so the tile is built for a running live stream. A stop ends
             // in finished with the cancelled code, which tells it apart from a pause.
             d.setLive(true);
             d.setState(State::downloading);
         },
         State::finished, Code::cancelled},
        // The engine's pause does not apply to the later phase; the tile still asks for it, not for a stop.
        {"the later phase asks for a pause",
         [](FakeDownloader& d) {
             // The unchanged state is the evidence here: a stop would have left the downloader
             // finished with the cancelled code, as in the row above, while a pause request leaves
             // this phase as it was.
             d.setLive(true);
             d.setState(State::processing);
         },
         State::processing, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = FakeDownloader::make();
        c.setUp(*d);
        tileFor(d);
        press();
        EXPECT_EQ(d->state(), c.after);
        // Folds "no error" and "this code" into one optional, so a single comparison covers both
        // and never dereferences a missing error.
        EXPECT_EQ(d->error() ? std::optional<Code>(d->error()->code) : std::nullopt, c.error);
        // The queue belongs to the fixture and outlives the loop. Taking the downloader out again
        // lets each round start without the running or paused one of the round before.
        engine->removeDownloaders({d});
        drain();
    }
}

TEST_F(StartButtonTest, PressingWhilePreparingChangesNothing) {
    auto d = tileFor();
    d->setState(State::preparing);
    drain();
    // A marker no status text would produce. Any refresh of the tile would overwrite it, so
    // finding it afterwards shows that the press did not even redraw.
    tile->statusLabel()->setStringValue("untouched");
    // Taken after the change to preparing has been drained, because building the tile and earlier
    // changes may already have added fades. Only the difference across the press counts.
    auto fadesBefore = QZViewAnimation::of(*tile->startButton())->count(QZViewAnimation::Kind::fadeIn);
    press();
    EXPECT_EQ(d->state(), State::preparing);
    EXPECT_EQ(d->prepares.load(), 0);
    // Not refreshed either.
    EXPECT_EQ(tile->statusLabel()->stringValue(), "untouched");
    EXPECT_EQ(QZViewAnimation::of(*tile->startButton())->count(QZViewAnimation::Kind::fadeIn), fadesBefore);
}

TEST_F(StartButtonTest, AFinishedDownloadRevealsItsFile) {
    auto d = FakeDownloader::make();
    d->setFile("/downloads/clip.mp4");
    d->finish();
    tileFor(d);
    press();
    // ASSERT, not EXPECT: it ends the test before the next line indexes an empty list.
    ASSERT_EQ(workspace().revealedURLs().size(), 1u);
    EXPECT_EQ(workspace().revealedURLs()[0], foundation::URL::fileURL("/downloads/clip.mp4"));
}

// These three codes are the ones whose button reads "Retry". The press must reuse the downloader
// in the queue, clear its error and prepare it exactly once, without showing an alert.
TEST_F(StartButtonTest, RetryRestartsTheSameDownloaderOffTheMainThread) {
    for (Code code : {Code::downloadFailed, Code::cancelled, Code::retried}) {
        SCOPED_TRACE(static_cast<int>(code));
        auto d = FakeDownloader::make();
        d->fail(code);
        tileFor(d);
        press();
        // Preparation runs on another thread, so the main run loop is kept turning until it is
        // over or the limit is reached. Both conditions are needed: the failed downloader is not
        // in preparing before the retry begins either, so the state alone could end the wait too
        // early.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil(
            [&] { return d->prepares.load() > 0 && d->state() != State::preparing; }, 10));
        drain();
        EXPECT_EQ(d->prepares.load(), 1);
        EXPECT_FALSE(d->error());
        EXPECT_TRUE(presenter->alerts().empty());
        engine->removeDownloaders({d});
        drain();
    }
}

TEST_F(StartButtonTest, AMissingDestinationExplainsItselfAndOffersSupportOrSettings) {
    auto d = FakeDownloader::make();
    d->fail(Code::noDestination);
    tileFor(d);

    // Registered before the press, since the answer has to be ready when the alert appears. The
    // error stays on the downloader after each answer, so the same tile can be pressed three
    // times, once for each button: "OK", "Get Support..." and "Open Settings...".
    presenter->answer("The destination folder is unavailable.", appkit::alertFirstButtonReturn);
    press();
    auto alerts = presenter->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.informativeText,
              "If the destination is on an external disk, make sure it is connected. Alternatively, try "
              "reselecting the destination in Settings.");
    EXPECT_EQ(alerts[0].alert.buttonTitles,
              (std::vector<std::string>{"OK", "Get Support...", "Open Settings..."}));
    // Shows that "OK" opens nothing, and fixes the starting point for the next step, where the
    // same dialog must become visible.
    EXPECT_FALSE(HMSupportDialogWindowController::shared()->isVisible());

    presenter->answer("The destination folder is unavailable.", appkit::alertSecondButtonReturn);
    press();
    EXPECT_TRUE(HMSupportDialogWindowController::shared()->isVisible());

    auto pane = std::make_shared<QZPreferencePaneViewController>(
        QZDownloadCollectionViewItem::kDestinationPaneIdentifier);
    // A second pane, placed first, so that a controller that merely selected its first pane would
    // fail the check below.
    auto other = std::make_shared<QZPreferencePaneViewController>("com.brackwell.general.settings.pane");
    QZPreferencePanesWindowController::createSharedController({QZPreferencePanesSection({other, pane})});
    presenter->answer("The destination folder is unavailable.", appkit::alertThirdButtonReturn);
    press();
    auto settings = QZPreferencePanesWindowController::shared();
    ASSERT_TRUE(settings->selectedPane());
    EXPECT_EQ(settings->selectedPane()->paneIdentifier(),
              QZDownloadCollectionViewItem::kDestinationPaneIdentifier);
    // Both controllers are shared by the whole process. Left alone, a visible support dialog or a
    // selected pane would carry over into later tests.
    QZPreferencePanesWindowController::resetSharedForTesting();
    HMSupportDialogWindowController::resetSharedForTesting();
}

TEST_F(StartButtonTest, APageThatNeedsGuidedExtractionOpensThereOnlyWhenItIsAWebPage) {
    std::vector<std::string> opened;
    // Records the address instead of opening anything. It refers to the local list, so it may only
    // be called while this test is running.
    QZDownloadTileServices::guidedExtractionOpener = [&](const foundation::URL& url) {
        opened.push_back(url.absoluteString());
    };
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case& c : {Case{"https://video.example.com/watch?v=1", true},
                          Case{"HTTP://example.com/page", true}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"ftp://example.com/file", false}}) {
        SCOPED_TRACE(c.url);
        opened.clear();
        auto d = FakeDownloader::make(c.url);
        d->fail(Code::needsGuidedExtraction);
        tileFor(d);
        press();
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_TRUE(presenter->alerts().empty());
    }
}

TEST_F(StartButtonTest, OtherFailuresGoToTheFailureReport) {
    std::vector<std::shared_ptr<QZDownloader>> reported;
    QZDownloadTileServices::reportDownloaderFailure = [&](const std::shared_ptr<QZDownloader>& d) {
        reported.push_back(d);
    };
    // None of these codes has a press action of its own, so they fall through to the report, which
    // must be called once and with the very downloader of the tile.
    for (Code code : {Code::tryAgain, Code::drmProtected, Code::newerSystemRequired, Code::httpError}) {
        SCOPED_TRACE(static_cast<int>(code));
        // Emptied in each round so that the size of 1 below counts this press alone.
        reported.clear();
        auto d = FakeDownloader::make();
        d->fail(code);
        tileFor(d);
        press();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], d);
    }
}

TEST_F(StartButtonTest, YouTubeBeforeMacOS12ExplainsInsteadOfReporting) {
    int reports = 0;
    QZDownloadTileServices::reportDownloaderFailure = [&](const std::shared_ptr<QZDownloader>&) {
        ++reports;
    };
    auto d = FakeDownloader::make("https://www.youtube.com/watch?v=abc");
    // The same code goes straight to the report in the test above; here the YouTube address
    // combined with the system version makes the difference.
    d->fail(Code::httpError);
    tileFor(d);

    // Set after the tile was made, so the version has to be looked up at the time of the press.
    // The later switch to 12 on the same tile relies on that as well.
    setSystemVersion(11);
    presenter->answer("YouTube downloads require macOS 12 or later.", appkit::alertFirstButtonReturn);
    press();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].alert.informativeText,
              "Unfortunately, Kestro needs to execute certain JavaScript which is not available in earlier "
              "versions of macOS.");
    EXPECT_EQ(reports, 0);

    setSystemVersion(12);
    press();
    // Still the one alert from the first press: on version 12 the press reports and explains
    // nothing.
    EXPECT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(reports, 1);
}

// ---- the stop button -----------------------------------------------------------

TEST_F(StartButtonTest, StopCancelsStopsOrRemovesByState) {
    struct Case {
        const char* name;
        std::function<void(FakeDownloader&)> setUp;
        bool removed;
        State after;
    };
    const std::vector<Case> cases{
        {"preparing is cancelled", [](FakeDownloader& d) { d.setState(State::preparing); }, false,
         State::finished},
        {"waiting is removed", [](FakeDownloader&) {}, true, State::waitingToStart},
        {"paused is stopped, not removed", [](FakeDownloader& d) { d.setState(State::paused); }, false,
         State::finished},
        {"downloading is stopped", [](FakeDownloader& d) { d.setState(State::downloading); }, false,
         State::finished},
        {"the later phase is stopped", [](FakeDownloader& d) { d.setState(State::processing); }, false,
         State::finished},
        {"finished is removed", [](FakeDownloader& d) { d.finish(); }, true, State::finished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up inside the queue: a download that joins while preparing is prepared at once.
        auto d = add();
        c.setUp(*d);
        // Lets the queue act on the new state before the tile is built, so the click meets a
        // settled download.
        drain();
        tile = makeTile(d);
        tile->stopButton()->performClick();
        drain();
        EXPECT_EQ(engine->index(d).has_value(), !c.removed);
        EXPECT_EQ(d->state(), c.after);
        // Only a stopped download is still in the queue, so only there is an error expected and a
        // removal needed before the next round.
        if (!c.removed) {
            ASSERT_TRUE(d->error());
            EXPECT_EQ(d->error()->code, Code::cancelled);
            engine->removeDownloaders({d});
            drain();
        }
    }
}

} // namespace
} // namespace tiletest
