// Shut-down: the questions before quitting, the wait for the guided
// extraction, and that unfinished downloads are saved only when the quit goes
// ahead.
#include "tests/app/src/AppShellTestSupport.h"

#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>

namespace shelltest {
namespace {

using State = QZDownloader::State;

// Drives a quit from its first question to the saved queue, with the presenter answering the
// alerts. The order is fixed: first the downloads question, then the update question, then a wait
// for guided extraction to finish queueing, then that window's own question. Only when nothing has
// refused is the queue file written, before the application announces its end. The tests tell the
// outcomes apart by the file's existence, the recorded trace and the list of alerts.
constexpr const char* kRunningQuestion =
    "There are still some downloads in progress. Do you really want to quit?";
constexpr const char* kUpdateQuestion = "There is an update in progress. Do you really want to quit?";
constexpr const char* kGuidedExtractionQuestion =
    "There are multiple results that you haven't added to the queue yet. Do you want to close this window?";

class QuitTest : public AppShellTest {
protected:
    // Any queue file left from before or written by the launch is removed, so that finding one
    // later proves this quit saved it.
    void SetUp() override {
        AppShellTest::SetUp();
        launch();
        queueFile = QZDownloadsController::shared()->queueFilePath();
        std::filesystem::remove(queueFile);
    }

    // The downloader starts directly in the given state and joins the shared queue, which is where
    // the quit looks for unfinished work.
    std::shared_ptr<FakeDownloader> add(State state, const std::string& link = "https://example.com/a.mp4") {
        auto d = FakeDownloader::make(link, state);
        QZDownloadsController::shared()->addDownloaders({d});
        return d;
    }

    // The guided-extraction window, open with `results` unqueued results.
    std::shared_ptr<QZGuidedExtractionWindowController> openGuidedExtraction(std::size_t results) {
        // Past its first-run help.
        foundation::UserDefaults::standard().set(foundation::Value(true),
                                                 QZGuidedExtractionWindowController::kFirstRunKey);
        QZGuidedExtractionWindowController::show();
        auto controller = QZGuidedExtractionWindowController::_shared;
        for (std::size_t i = 0; i < results; ++i) {
            // Added straight to the window's list and not to the queue, so they count as results
            // the user has yet to deal with.
            controller->linksController().addObject(std::make_shared<UGEDirectDownloadItem>(
                url("https://example.com/media" + std::to_string(i) + ".mp4"), UGEBrowserContext{},
                std::nullopt));
        }
        return controller;
    }

    std::filesystem::path queueFile;
};

TEST_F(QuitTest, AsksOnlyWhileADownloadIsPausedOrRunning) {
    // Processing counts as running. Preparing and waiting downloads have no work to lose, so they
    // do not hold up the quit.
    const std::pair<State, bool> cases[] = {
        {State::preparing, false},  {State::waitingToStart, false}, {State::paused, true},
        {State::downloading, true}, {State::processing, true},      {State::finished, false},
    };
    for (const auto& [state, asks] : cases) {
        SCOPED_TRACE(QZDownloader::name(state));
        auto engine = QZDownloadsController::shared();
        // The queue is shared by the rounds, so a paused download left from one would make the
        // next one ask as well.
        engine->removeDownloaders(engine->downloaders());
        add(State::finished, "https://example.com/done.mp4");
        add(state);
        presenter->clearRecords();
        // The first button is "Cancel", so wherever the question appears the quit is refused;
        // without a question _confirmQuit returns true.
        presenter->answer(kRunningQuestion, appkit::alertFirstButtonReturn);
        EXPECT_EQ(interface.delegate->_confirmQuit(), !asks);
        EXPECT_EQ(presenter->countAlerts(kRunningQuestion), asks ? 1 : 0);
    }
    // The last round left only finished downloads and asked nothing, so the alert found below
    // belongs to this paused one.
    add(State::paused);
    EXPECT_FALSE(interface.delegate->_confirmQuit());
    const auto* alert = presenter->findAlert(kRunningQuestion);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alert.informativeText, "The downloads cannot be resumed and will hence be aborted.");
    EXPECT_EQ(alert->alert.buttonTitles, (std::vector<std::string>{"Cancel", "Quit"}));
}

TEST_F(QuitTest, TheQuestionSaysSoWhenEveryDownloadInProgressGoesOnAtTheNextStart) {
    auto engine = QZDownloadsController::shared();
    // Restored from a saved dictionary, unlike the fakes elsewhere, because the wording depends on
    // whether the downloader can really continue after a restart.
    auto direct = QZDownloader::fromDictionary({{"class", "HTTPDirectDownloader"},
                                                {"uuid", "7D3A27A4-3D4B-4F4E-9C36-0D0C8B1E7A11"},
                                                {"url", "https://example.com/big.bin"},
                                                {"state", 2}});
    ASSERT_TRUE(direct);
    engine->addDownloaders({direct});
    presenter->answer(kRunningQuestion, appkit::alertFirstButtonReturn);
    EXPECT_FALSE(interface.delegate->_confirmQuit());
    ASSERT_TRUE(presenter->findAlert(kRunningQuestion));
    EXPECT_EQ(presenter->findAlert(kRunningQuestion)->alert.informativeText,
              "The downloads will be resumed the next time Kestro starts.");

    // One that would lose its work keeps the warning.
    add(State::processing);
    // Without clearing, the earlier alert with the resuming text could be found instead of the new
    // one.
    presenter->clearRecords();
    presenter->answer(kRunningQuestion, appkit::alertFirstButtonReturn);
    EXPECT_FALSE(interface.delegate->_confirmQuit());
    EXPECT_EQ(presenter->findAlert(kRunningQuestion)->alert.informativeText,
              "The downloads cannot be resumed and will hence be aborted.");
}

TEST_F(QuitTest, AQuitNobodyCanAnswerAsksNothingAndSavesTheQueue) {
    auto running = add(State::downloading);
    // Both reasons for a question exist now, a running download and an update, so an empty alert
    // list shows that both were skipped.
    BWUpdateProvider::shared()->setCurrentlyDownloadingOrInstallingUpdate(true);
    foundation::log::Capture log;
    app()->terminateWithoutQuestions();
    EXPECT_TRUE(app()->isTerminated());
    EXPECT_TRUE(presenter->alertMessages().empty());
    ASSERT_TRUE(std::filesystem::exists(queueFile));
    EXPECT_NE(testsupport::readFile(queueFile).find(running->uuid()), std::string::npos);
    // Saving has to come before the announced end, while the queue is still complete.
    EXPECT_LT(traceIndex("saveUnfinishedDownloads"), traceIndex("willTerminate"));
    EXPECT_TRUE(log.contains("Quitting without questions"));
}

TEST_F(QuitTest, ARefusedQuitLeavesEverythingRunningAndUnsaved) {
    auto running = add(State::downloading);
    // Answers "Cancel". Everything the quit would do afterwards must be left undone: no queue
    // file, no save in the trace, and the temporary folder still in place for the running
    // download.
    presenter->answer(kRunningQuestion, appkit::alertFirstButtonReturn);
    app()->terminate();
    EXPECT_FALSE(app()->isTerminated());
    EXPECT_FALSE(std::filesystem::exists(queueFile));
    EXPECT_FALSE(traced("saveUnfinishedDownloads"));
    EXPECT_EQ(running->state(), State::downloading);
    EXPECT_TRUE(std::filesystem::exists(QZPathUtilities::temporaryDirectoryURL().filePath()));
}

TEST_F(QuitTest, AQuitThatGoesAheadSavesTheUnfinishedDownloads) {
    auto paused = add(State::paused);
    // The second button is "Quit". The paused download is then found in the file by its UUID.
    presenter->answer(kRunningQuestion, appkit::alertSecondButtonReturn);
    app()->terminate();
    EXPECT_TRUE(app()->isTerminated());
    ASSERT_TRUE(std::filesystem::exists(queueFile));
    EXPECT_NE(testsupport::readFile(queueFile).find(paused->uuid()), std::string::npos);
    EXPECT_LT(traceIndex("saveUnfinishedDownloads"), traceIndex("willTerminate"));
}

TEST_F(QuitTest, AnUpdateInProgressAsksAfterTheDownloadsQuestion) {
    add(State::paused);
    BWUpdateProvider::shared()->setCurrentlyDownloadingOrInstallingUpdate(true);
    presenter->answer(kRunningQuestion, appkit::alertSecondButtonReturn);
    // Limited to one use, so that the answer given further down takes over on the second attempt.
    // The answer to the downloads question has no limit and serves both attempts.
    presenter->answer(kUpdateQuestion, appkit::alertFirstButtonReturn).times(1);
    app()->terminate();
    EXPECT_FALSE(app()->isTerminated());
    EXPECT_EQ(presenter->alertMessages(), (std::vector<std::string>{kRunningQuestion, kUpdateQuestion}));
    // Agreeing to the first question is not enough to save; a later refusal must still leave no
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(queueFile));

    presenter->answer(kUpdateQuestion, appkit::alertSecondButtonReturn);
    app()->terminate();
    EXPECT_TRUE(app()->isTerminated());
    const auto* alert = presenter->findAlert(kUpdateQuestion);
    EXPECT_EQ(
        alert->alert.informativeText,
        "Kestro is either currently checking for available updates, or downloading an update. If you quit, "
        "the downloaded update will be discarded.");
}

TEST_F(QuitTest, WaitsForTheGuidedExtractionToFinishQueueingThenLetsItAsk) {
    add(State::downloading);
    // Ten results are the fewest for which the window asks, so its question can appear once the
    // wait is over.
    auto controller = openGuidedExtraction(10);
    controller->_isAddingLinksToQueue = true;
    auto& loop = foundation::RunLoop::main();
    const auto start = loop.now();
    foundation::Date clearedAt;
    // Runs on the main queue, so it can fire only if terminate keeps the main run loop turning
    // while it waits. A blocking wait would leave the flag set until the time limit.
    foundation::DispatchQueue::main().after(0.75, [&, controller] {
        controller->_isAddingLinksToQueue = false;
        clearedAt = foundation::RunLoop::main().now();
    });
    presenter->answer(kRunningQuestion, appkit::alertSecondButtonReturn);
    presenter->answer(kGuidedExtractionQuestion, appkit::alertFirstButtonReturn);

    app()->terminate();
    EXPECT_FALSE(app()->isTerminated());
    // The answer came only after the hand-over ended, in 0.1-second slices.
    EXPECT_GE(clearedAt.timeIntervalSince(start), 0.75);
    // With slices of 0.1 seconds the flag is still set at 0.7 and found cleared at 0.8, so the
    // wait ends well below 1.0.
    EXPECT_LT(loop.now().timeIntervalSince(start), 1.0);
    // The window's question comes last and is answered with its first button, which keeps the
    // window open and so refuses the whole quit.
    EXPECT_EQ(presenter->alertMessages(),
              (std::vector<std::string>{kRunningQuestion, kGuidedExtractionQuestion}));
    EXPECT_FALSE(std::filesystem::exists(queueFile));
}

TEST_F(QuitTest, GivesUpWaitingForAGuidedExtractionThatNeverFinishes) {
    // Without results the window has nothing to ask, so only the time limit can decide how this
    // quit ends.
    auto controller = openGuidedExtraction(0);
    controller->_isAddingLinksToQueue = true;
    foundation::log::Capture log;
    auto& loop = foundation::RunLoop::main();
    const auto start = loop.now();
    app()->terminate();
    EXPECT_TRUE(app()->isTerminated());
    const double waited = loop.now().timeIntervalSince(start);
    // The wait must use up the full limit but overrun it by less than half a second. After that
    // the quit goes ahead and leaves a log line, as a stuck hand-over may not keep the application
    // open.
    EXPECT_GE(waited, QZAppDelegate::kGuidedExtractionQuitWaitLimit);
    EXPECT_LT(waited, QZAppDelegate::kGuidedExtractionQuitWaitLimit + 0.5);
    EXPECT_TRUE(log.contains("still adding links to the queue"));
}

TEST_F(QuitTest, TheGuidedExtractionWindowAsksOnlyAboutTenOrMoreResultsWhileItsWarningIsOn) {
    struct Case {
        std::size_t results;
        bool warn;
        bool asks;
    };
    // Nine results stay just under the threshold and ten reach it, while 25 ask nothing because
    // the warning is off.
    const Case cases[] = {{9, true, false}, {10, true, true}, {25, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.results << " results, warning " << c.warn);
        QZPrefs::warnWhenClosingUGEWithResults = c.warn;
        auto controller = openGuidedExtraction(c.results);
        presenter->clearRecords();
        presenter->answer(kGuidedExtractionQuestion, appkit::alertSecondButtonReturn);
        // Closing is allowed in all three cases: either nothing was asked, or the second button
        // agreed to it.
        EXPECT_TRUE(controller->windowShouldClose(*controller->window()));
        EXPECT_EQ(presenter->countAlerts(kGuidedExtractionQuestion), c.asks ? 1 : 0);
    }
    // Ticking "do not ask again" switches the warning off.
    QZPrefs::warnWhenClosingUGEWithResults = true;
    auto controller = openGuidedExtraction(12);
    // The ticked box counts even though the first button keeps the window open, so the warning
    // goes off although nothing was closed.
    presenter->answer(kGuidedExtractionQuestion, appkit::alertFirstButtonReturn).checkingSuppression();
    EXPECT_FALSE(controller->windowShouldClose(*controller->window()));
    EXPECT_FALSE(QZPrefs::warnWhenClosingUGEWithResults);
}

TEST_F(QuitTest, QuitsWithoutAQuestionWhenNothingRuns) {
    // Neither a waiting nor a finished download has work under way, and there is no update or
    // guided extraction either, so each step of the quit passes silently.
    add(State::waitingToStart);
    add(State::finished, "https://example.com/b.mp4");
    app()->terminate();
    EXPECT_TRUE(app()->isTerminated());
    EXPECT_TRUE(presenter->alerts().empty());
}

} // namespace
} // namespace shelltest
