/*
 * Finishes downloads with success or failure and checks what the queue manager does next:
 * notification, success count and history, rating request, hand-over to the music library, and
 * sleeping or quitting when the queue is done. Most tests set preferences first, let finished()
 * add, finish and drain a download, then move the test clock with advance() to reach the delayed
 * actions. The preferences are shared state, so each has to be set before the finish it is meant
 * to affect. The media kind rules are checked apart from the queue, by calling the static
 * mediaKind() with a table of cases.
 */
#include "tests/app/src/ui/main_window/MainQueueTestFixture.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

namespace {

using namespace mainqueuetest;
using VideoKind = HMMediaAppsAppleScriptSupport::VideoKind;
using Option = QZDownloader::PostProcessingOption;
using Format = QZVideoQuality::Format;

class MainQueueFinishTest : public MainQueueTest {
protected:
    // The file is set before the finish because the finish handling decides on the music library
    // hand-over from it. An empty path leaves the downloader's file alone, and no error means
    // success. The drain lets work queued on the main loop run, so callers can check it at once;
    // delayed sleep and quit still need advance(). The download stays in the queue afterwards.
    std::shared_ptr<FakeDownloader> finished(const std::string& title,
                                             std::optional<QZError::ErrorType> error = {},
                                             const std::string& file = {}) {
        auto d = add(title);
        if (!file.empty()) {
            d->setFile(file);
        }
        if (error) {
            d->finishWithError(*error);
        } else {
            d->finish();
        }
        drain();
        return d;
    }
    static std::size_t historyCount() {
        return QZCompletedDownloadsController::shared()->fetchAllCompletedDownloads().size();
    }
};

TEST_F(MainQueueFinishTest, EveryFinishIsNotifiedAndOnlySuccessesAreCountedAndRecorded) {
    auto ok = finished("ok");
    auto failed = finished("failed", QZError::ErrorType::unsupportedLink);
    // The vectors hold shared pointers, so this compares identity and order and would also catch a
    // download notified twice.
    EXPECT_EQ(notified, (std::vector<std::shared_ptr<QZDownloader>>{ok, failed}));
    EXPECT_EQ(QZPrefs::numberOfSuccessfulDownloads.get(), 1);
    auto history = QZCompletedDownloadsController::shared()->fetchAllCompletedDownloads();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->title, "ok");
}

TEST_F(MainQueueFinishTest, TheRatingRequestComesAfterTheTenthSuccessOnly) {
    // Starting at 8, "ninth" makes 9, the failure leaves it at 9, and the next success reaches 10.
    QZPrefs::numberOfSuccessfulDownloads = 8;
    finished("ninth");
    finished("failure", QZError::ErrorType::unsupportedLink);
    EXPECT_EQ(ratingRequests, 0) << "failures do not count";

    auto tenth = add("tenth");
    tenth->finish();
    // Waits just until the finish of "tenth" is notified, for at most 5 seconds, so the counter is
    // checked before the drain that lets the rating request run. finished() would drain straight
    // away.
    foundation::RunLoop::main().runUntil([&] { return !notified.empty() && notified.back() == tenth; }, 5);
    EXPECT_EQ(QZPrefs::numberOfSuccessfulDownloads.get(), 10);
    drain();
    EXPECT_EQ(ratingRequests, 1);

    // The eleventh success passes the threshold without asking again, so a count above ten must
    // not trigger the request.
    finished("eleventh");
    EXPECT_EQ(ratingRequests, 1);
}

TEST_F(MainQueueFinishTest, TheRatingRequestRunsAfterTheFinishHandlingReturns) {
    QZPrefs::numberOfSuccessfulDownloads = 9;
    auto d = add("tenth");
    // Calling the handler directly means no loop turn comes between it and the first check. The
    // count of 0 shows that the request is queued rather than made inside the handler; the drain
    // then runs it.
    queue->downloaderDidFinish(d);
    EXPECT_EQ(ratingRequests, 0);
    drain();
    EXPECT_EQ(ratingRequests, 1);
}

TEST_F(MainQueueFinishTest, OnlyFinishedMP4AndM4AFilesGoToTheMusicLibrary) {
    QZPrefs::addsFileToiTunesWhenDone = true;
    finished("upper", std::nullopt, "/tmp/Clip.MP4");
    finished("audio", std::nullopt, "/tmp/song.m4a");
    finished("other", std::nullopt, "/tmp/clip.mkv");
    finished("failed", QZError::ErrorType::unsupportedLink, "/tmp/partial.mp4");
    // Of four finishes two are handed over: the .mkv is dropped for its extension and partial.mp4
    // for its error, although its extension fits. Clip.MP4 shows that the extension's case doesn't
    // matter.
    ASSERT_EQ(library->requests().size(), 2u) << "a failed download's file is not handed over";
    EXPECT_EQ(library->requests()[0].fileURL.path(), "/tmp/Clip.MP4");
    EXPECT_EQ(library->requests()[0].name, "upper");
    EXPECT_EQ(library->requests()[0].playlist, "Library");
    EXPECT_EQ(library->requests()[0].genre, "");
    EXPECT_EQ(library->requests()[1].fileURL.path(), "/tmp/song.m4a");

    // The preference is consulted at each finish, so switching it off takes effect for the next
    // download and the count stays at 2.
    QZPrefs::addsFileToiTunesWhenDone = false;
    finished("off", std::nullopt, "/tmp/off.mp4");
    EXPECT_EQ(library->requests().size(), 2u);
}

TEST_F(MainQueueFinishTest, TheMusicLibraryGetsTheGenreAndShowAndUntitledWithoutATitle) {
    QZPrefs::addsFileToiTunesWhenDone = true;
    QZPrefs::iTunesGenre = std::optional<std::string>("Lectures");
    QZPrefs::iTunesMediaKind = 1;
    auto d = add();
    // This is a copy, so the show name reaches the download only through setMetadata().
    auto metadata = d->metadata();
    metadata.showName = "Series";
    d->setMetadata(metadata);
    d->setFile("/tmp/episode.mp4");
    d->finish();
    drain();
    ASSERT_EQ(library->requests().size(), 1u);
    const auto& request = library->requests()[0];
    EXPECT_EQ(request.name, "Untitled");
    EXPECT_EQ(request.genre, "Lectures");
    EXPECT_EQ(request.showName, std::optional<std::string>("Series"));
    // The stored kind 1 is overridden because the download has a show name; the table in the next
    // test spells out that precedence.
    EXPECT_EQ(request.mediaKind, 3);
}

TEST_F(MainQueueFinishTest, MediaKindForTheMusicLibrary) {
    // The first five fields are the arguments of mediaKind() in call order, followed by the
    // expected kind and a label that identifies the row on failure.
    struct Case {
        VideoKind stored;
        std::optional<std::string> show;
        Option option;
        QZPostprocessingPreference global;
        std::optional<Format> format;
        VideoKind expected;
        const char* what;
    };
    const auto none = QZPostprocessingPreference::none;
    const auto audio = QZPostprocessingPreference::audio;
    // Audio-only output beats a show name, and a non-empty show name beats the stored kind. The
    // download's own option decides before the global one: mp4 with global audio stays a movie,
    // while followPreference with global audio becomes music. A stored home video isn't turned
    // into music by the audio option, but a show name still makes it a TV show.
    const Case cases[] = {
        {VideoKind::movie, {}, Option::followPreference, none, Format::mp4, VideoKind::movie, "stored kind"},
        {VideoKind::movie, "Show", Option::followPreference, none, Format::mp4, VideoKind::tvShow, "a show"},
        {VideoKind::movie, "", Option::followPreference, none, {}, VideoKind::movie, "an empty show name"},
        {VideoKind::movie, "Show", Option::audio, none, {}, VideoKind::music, "audio-only show"},
        {VideoKind::movie, {}, Option::followPreference, audio, {}, VideoKind::music, "global audio-only"},
        {VideoKind::movie, {}, Option::mp4, audio, {}, VideoKind::movie, "own option over the global one"},
        {VideoKind::movie, {}, Option::followPreference, none, Format::m4a, VideoKind::music, "audio format"},
        {VideoKind::homeVideo,
         {},
         Option::audio,
         none,
         Format::mp3,
         VideoKind::homeVideo,
         "home video stays"},
        {VideoKind::homeVideo,
         "Show",
         Option::followPreference,
         none,
         {},
         VideoKind::tvShow,
         "home video show"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QZMainWindowQueueManager::mediaKind(c.stored, c.show, c.option, c.global, c.format),
                  c.expected)
            << c.what;
    }
}

TEST_F(MainQueueFinishTest, TheComputerSleepsOneSecondAfterTheLastSuccessfulFinish) {
    QZPrefs::putComputerToSleepWhenDone = true;
    auto d = add("a");
    d->finish();
    drain();
    EXPECT_EQ(dockProgress(), -1.0) << "no progress left to show";
    // The two steps bracket the one-second delay: nothing has happened at 0.9, and the request has
    // been made by 1.1.
    advance(0.9);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0);
    advance(0.2);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 1);
    EXPECT_FALSE(appkit::Application::shared()->isTerminated());
}

TEST_F(MainQueueFinishTest, QuitComesOneSecondLaterOrSevenWhenTheConverterTakesTheFile) {
    struct Case {
        Option option;
        QZPostprocessingPreference global;
        double delay;
    };
    // The longer delay applies when the download itself chooses morphel or follows a global
    // morphel. In the last row its own mp4 option overrides the global choice, so the delay is
    // back to 1 second.
    for (const auto& c : {Case{Option::followPreference, QZPostprocessingPreference::none, 1.0},
                          Case{Option::morphel, QZPostprocessingPreference::none, 7.0},
                          Case{Option::followPreference, QZPostprocessingPreference::morphel, 7.0},
                          Case{Option::mp4, QZPostprocessingPreference::morphel, 1.0}}) {
        // All rows share one fixture. Without a fresh application the termination from the
        // previous row would still show, and the earlier downloads are removed so that each row
        // has a queue of its own.
        appkit::Application::resetSharedForTesting();
        for (const auto& old : engine->downloaders()) {
            remove(old);
        }
        QZPrefs::quitWhenDone = true;
        QZPrefs::postprocessingPreference = c.global;
        auto d = add("a");
        d->setPostprocessingOption(c.option);
        d->finish();
        drain();
        // Checks 0.1 before and 0.1 after the deadline, for example at 6.9 and 7.1 for a delay of
        // 7.
        advance(c.delay - 0.1);
        EXPECT_FALSE(appkit::Application::shared()->isTerminated()) << c.delay;
        advance(0.2);
        EXPECT_TRUE(appkit::Application::shared()->isTerminated()) << c.delay;
    }
}

TEST_F(MainQueueFinishTest, SleepingAndQuittingBothHappenWhenBothAreAskedFor) {
    QZPrefs::putComputerToSleepWhenDone = true;
    QZPrefs::quitWhenDone = true;
    finished("a");
    advance(1.1);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 1);
    EXPECT_TRUE(appkit::Application::shared()->isTerminated());
}

TEST_F(MainQueueFinishTest, AFailedDownloadInTheQueueKeepsTheComputerAwakeAndTheApplicationRunning) {
    QZPrefs::putComputerToSleepWhenDone = true;
    QZPrefs::quitWhenDone = true;
    // The failed download stays in the queue, so it blocks both actions even though the last
    // finish is a success.
    finished("failed", QZError::ErrorType::unsupportedLink);
    finished("ok");
    advance(2);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0);
    EXPECT_FALSE(appkit::Application::shared()->isTerminated());
}

TEST_F(MainQueueFinishTest, AnUnfinishedDownloadLeftBehindStopsTheEndOfQueueActions) {
    QZPrefs::putComputerToSleepWhenDone = true;
    // Puts a visible value in place first, so the later -1.0 proves that the finish cleared the
    // progress.
    QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(0.3);
    add("paused", State::paused);
    finished("ok");
    EXPECT_EQ(dockProgress(), -1.0) << "a paused download does not keep the Dock progress";
    advance(2);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0);
}

TEST_F(MainQueueFinishTest, ADownloadStillRunningKeepsTheDockProgressCurrent) {
    QZPrefs::putComputerToSleepWhenDone = true;
    auto running = add("running", State::downloading);
    running->setFraction(0.25);
    drain();
    finished("ok");
    EXPECT_DOUBLE_EQ(dockProgress(), engine->progressValue());
    // The comparison above would also hold if both values were zero; this rules that out.
    EXPECT_GT(dockProgress(), 0);
    advance(2);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0) << "no end-of-queue check while one runs";
}

TEST_F(MainQueueFinishTest, NoSleepWhileLinksAreStillBeingProcessed) {
    QZPrefs::putComputerToSleepWhenDone = true;
    // Answers the alert about the unsupported page with its third button, Ignore, so that the end
    // of processing opens nothing.
    presenter->setDefaultResponse(appkit::alertThirdButtonReturn);
    finished("a");
    engine->processLinks({unsupportedPage(2)});
    advance(1.1);
    ASSERT_TRUE(engine->isProcessingLinks()) << "the page answers later in real time";
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0);
    // The check due one second after the finish has already come and gone while links were
    // processing. It isn't made up for later, which the further two seconds confirm.
    waitForLinkProcessing();
    advance(2);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0) << "the end of link processing does not run the check";
}

TEST_F(MainQueueFinishTest, WithoutAWayToSleepNothingHappens) {
    QZPrefs::putComputerToSleepWhenDone = true;
    sleepRecorder->setAvailable(false);
    finished("a");
    advance(1.1);
    EXPECT_EQ(sleepRecorder->sleepRequestCount(), 0);
    // With sleep unavailable the manager doesn't fall back to quitting.
    EXPECT_FALSE(appkit::Application::shared()->isTerminated());
}

} // namespace
