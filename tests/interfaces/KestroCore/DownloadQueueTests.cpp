// The queue: how many run at once and in which order, and what survives a
// quit, a crash or a damaged queue file.
#include "EngineTestSupport.h"

#include "platform/foundation/PropertyList.h"

using namespace enginetest;
using testsupport::LoopbackHTTPServer;
using State = QZDownloader::State;

namespace {

// Supplies downloads that last long enough to overlap, so that limits, order and pauses can be
// observed while they run.
class DownloadQueueTest : public EngineTest {
protected:
    // Registers the routes and creates the downloaders but does not add them, so a test can set
    // priorities first. The server must already be running, because the links contain its address.
    std::vector<std::shared_ptr<HTTPDirectDownloader>>
    addSlowFiles(int count, std::size_t size = 300 * 1000, double bytesPerSecond = 1.5 * 1000 * 1000) {
        std::vector<std::shared_ptr<HTTPDirectDownloader>> out;
        for (int i = 0; i < count; ++i) {
            const std::string path = "/file" + std::to_string(i) + ".zip";
            // With the defaults a file takes about 0.2 seconds (300,000 bytes at 1,500,000 a
            // second). The index is passed to randomBytes so that the files differ.
            server.serveStatic(path, {.body = randomBytes(size, i), .bytesPerSecond = bytesPerSecond});
            out.push_back(HTTPDirectDownloader::make(url(server.url(path))));
        }
        return out;
    }
};

// A stored limit below one would stop the queue for good, so 0 and -5 both have to act as 1.
TEST_F(DownloadQueueTest, NeverRunsMoreThanTheConcurrencyLimit) {
    struct Case {
        std::int64_t stored;
        std::size_t effective;
    };
    for (const Case c : {Case{2, 2}, Case{0, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.stored);
        QZPrefs::maxNumberOfConcurrentDownloads = c.stored;
        server.stop();
        server.start();
        auto files = addSlowFiles(4);
        // The iterator pair converts the pointers to the base type; a vector of the derived
        // pointers would not convert by itself.
        controller->addDownloaders({files.begin(), files.end()});
        for (const auto& d : files) {
            ASSERT_TRUE(waitUntilFinished(d));
            EXPECT_FALSE(d->error());
        }
        drain();
        // Equality is intended: the limit must not be exceeded, but it must also be reached, or a
        // queue that always ran one at a time would pass for 2.
        EXPECT_EQ(delegate->maxInProgress, c.effective);
        EXPECT_EQ(delegate->offMainThread, 0);
        controller->removeDownloaders(controller->downloaders());
        // The delegate keeps the highest value it has seen. Without this reset, the 2 from the
        // first case would carry over into those that expect 1.
        delegate->maxInProgress = 0;
    }
}

TEST_F(DownloadQueueTest, HigherPriorityStartsFirstAndTheFirstPriorityWaitsForTheUser) {
    // With one download at a time, the order in which requests arrive is the order in which the
    // queue started them.
    QZPrefs::maxNumberOfConcurrentDownloads = 1;
    QZPrefs::automaticallyStartsDownloads = false;
    server.start();
    auto files = addSlowFiles(4, 20 * 1000);
    // The priorities run against the order of adding, so a queue that merely went from first to
    // last would give a different sequence.
    files[0]->setPriority(QZDownloader::Priority::low);
    files[1]->setPriority(QZDownloader::Priority::manualStart);
    files[2]->setPriority(QZDownloader::Priority::normal);
    files[3]->setPriority(QZDownloader::Priority::high);
    controller->addDownloaders({files.begin(), files.end()});
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloadersWaitingToStart() == 4; }));
    drain();
    EXPECT_TRUE(server.requests().empty()) << "nothing starts by itself with automatic start off";

    // Changing the preference is enough to set the queue going; startDownloads() is not called.
    QZPrefs::automaticallyStartsDownloads = true;
    ASSERT_TRUE(waitFor([&] {
        return files[0]->state() == State::finished && files[2]->state() == State::finished &&
               files[3]->state() == State::finished;
    }));
    drain();
    const auto requests = server.requests();
    // Three requests for four files: the one with manualStart stays waiting even though the queue
    // has nothing else left to run.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/file3.zip");
    EXPECT_EQ(requests[1].path, "/file2.zip");
    EXPECT_EQ(requests[2].path, "/file0.zip");
    EXPECT_EQ(files[1]->state(), State::waitingToStart);

    // An explicit start() is what the manualStart download has been waiting for.
    files[1]->start();
    ASSERT_TRUE(waitUntilFinished(files[1]));
    EXPECT_FALSE(files[1]->error());
}

// startDownloads() has to work while automatic start is off, and pausing must leave no download
// running or being started in place of a paused one.
TEST_F(DownloadQueueTest, StartDownloadsStartsWaitingOnesAndPauseAllHoldsThemAll) {
    QZPrefs::automaticallyStartsDownloads = false;
    QZPrefs::maxNumberOfConcurrentDownloads = 3;
    server.start();
    // Each file takes about two seconds at this speed, so both are still running when they are
    // counted and then paused.
    auto files = addSlowFiles(2, 2 * 1000 * 1000, 1.0 * 1000 * 1000);
    controller->addDownloaders({files.begin(), files.end()});
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloadersWaitingToStart() == 2; }));

    controller->startDownloads();
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloadersInProgress() == 2; }));
    EXPECT_GT(controller->progressValue(), -0.0001);
    EXPECT_NE(controller->downloaderStatistics(false).find("2 downloading"), std::string::npos);

    controller->pauseAllDownloaders();
    // The states are read straight after the call, with no waiting: pausing takes effect at once
    // for every download.
    EXPECT_EQ(files[0]->state(), State::paused);
    EXPECT_EQ(files[1]->state(), State::paused);
    drain();
    EXPECT_EQ(controller->numberOfDownloadersInProgress(), 0u);
}

// Overall progress is the mean over unfinished downloads. With fractions of 0.2 and 0.4 it is 0.3,
// and removing the first leaves 0.4.
TEST_F(DownloadQueueTest, OverallProgressAveragesTheUnfinishedDownloadsAsTheyComeAndGo) {
    QZPrefs::automaticallyStartsDownloads = false;
    QZPrefs::maxNumberOfConcurrentDownloads = 3;
    server.start();
    auto files = addSlowFiles(2, 2 * 1000 * 1000, 1.0 * 1000 * 1000);
    controller->addDownloaders({files.begin(), files.end()});
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloadersWaitingToStart() == 2; }));
    EXPECT_DOUBLE_EQ(controller->progressValue(), 0.0);

    controller->startDownloads();
    ASSERT_TRUE(waitFor([&] { return files[0]->progress().fraction > 0 && files[1]->progress().fraction > 0; }));
    controller->pauseAllDownloaders();
    // Progress still on its way is let through first. A late update between reading the fractions
    // and reading the total would make them disagree.
    drain();
    const double a = files[0]->progress().fraction, b = files[1]->progress().fraction;
    EXPECT_NEAR(controller->progressValue(), (a + b) / 2, 1e-9);

    controller->removeDownloaders({files[0]});
    EXPECT_NEAR(controller->progressValue(), b, 1e-9);

    files[1]->resume();
    ASSERT_TRUE(waitUntilFinished(files[1]));
    EXPECT_DOUBLE_EQ(controller->progressValue(), 0.0) << "finished downloads no longer count";
}

TEST_F(DownloadQueueTest, RetryAllRestartsFailedDownloadsAndTheyContinue) {
    server.serveStatus("/flaky.zip", 503);
    server.start();
    auto d = addDirect(server.url("/flaky.zip"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_TRUE(d->error());

    // Replaces the failing route, so the same link now succeeds.
    server.serveStatic("/flaky.zip", {.body = "now it works"});
    controller->retryAll();
    // The state was already finished before the retry, so the wait also requires the error to be
    // gone. Checking the state alone could succeed before the retry had begun.
    ASSERT_TRUE(waitFor([&] { return d->state() == State::finished && !d->error(); }));
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "flaky.zip"), "now it works");
}

// Only the queue entry goes. The delegate still hears of the finish and the removal, once each,
// and the file stays in the folder.
TEST_F(DownloadQueueTest, FinishedDownloadsLeaveTheQueueWhenAskedTo) {
    QZPrefs::automaticallyRemoveCompletedDownloads = true;
    server.serveStatic("/done.zip", {.body = "x"});
    server.start();
    auto d = addDirect(server.url("/done.zip"));
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloaders() == 0; }));
    drain();
    EXPECT_EQ(delegate->count(Event::finish, d->uuid()), 1u);
    EXPECT_EQ(delegate->count(Event::remove, d->uuid()), 1u);
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "done.zip"), "x");
}

TEST_F(DownloadQueueTest, QueueIsSavedPeriodicallyAndRestoredInOrderWithItsChoices) {
    QZPrefs::automaticallyStartsDownloads = false;
    // Automatic start is off, so these addresses are never contacted and need no server.
    auto a = HTTPDirectDownloader::make(url("http://127.0.0.1:9/a.zip"));
    auto b = HTTPDirectDownloader::make(url("http://127.0.0.1:9/b.zip"));
    controller->addDownloaders({a, b});
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloadersWaitingToStart() == 2; }));
    auto metadata = b->metadata();
    // Quotes and a percent sign are characters that a careless writer or format string would
    // damage on the way to the file and back.
    metadata.title = "A title with \"quotes\" and 100%";
    metadata.hasCustomTitle = true;
    b->setMetadata(metadata);
    b->setPriority(QZDownloader::Priority::high);
    b->setPostprocessingOption(QZDownloader::PostProcessingOption::mp4);
    b->setCustomDestinationFolderURL(foundation::URL::fileURL(downloadsPath(), true));
    b->setRefererURL(url("https://example.com/page"));

    // Changes do not write the queue at once. The file appears only when the clock is moved on,
    // which shows that the timer does the saving.
    EXPECT_FALSE(std::filesystem::exists(controller->queueFilePath()));
    foundation::RunLoop::main().advance(2.5); // the periodic save
    ASSERT_TRUE(std::filesystem::exists(controller->queueFilePath()));

    controller.reset();
    makeController();
    controller->restorePreviousSessionOrResetQueue();
    const auto restored = controller->downloaders();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0]->uuid(), a->uuid());
    // b has the higher priority but was added second, and it must come back second: priority
    // decides what starts, not the stored order.
    EXPECT_EQ(restored[1]->uuid(), b->uuid());
    EXPECT_EQ(restored[1]->url(), b->url());
    EXPECT_EQ(restored[1]->metadata().title, "A title with \"quotes\" and 100%");
    EXPECT_TRUE(restored[1]->metadata().hasCustomTitle);
    EXPECT_EQ(restored[1]->priority(), QZDownloader::Priority::high);
    EXPECT_EQ(restored[1]->postprocessingOption(), QZDownloader::PostProcessingOption::mp4);
    EXPECT_EQ(restored[1]->customDestinationFolderURL(), foundation::URL::fileURL(downloadsPath(), true));
    EXPECT_EQ(restored[1]->refererURL(), url("https://example.com/page"));
    EXPECT_EQ(restored[1]->state(), State::waitingToStart);
    drain();
    EXPECT_EQ(delegate->count(Event::add), 2u);
}

// Nothing is saved at the moment of the kill, so the queue file is older than the partial file.
// The download must continue from what is really on disk.
TEST_F(DownloadQueueTest, DownloadCutOffByAKillContinuesFromItsPartialFileAfterRestart) {
    const std::string body = randomBytes(3 * 1000 * 1000, 99);
    server.serveStatic("/movie.mp4",
                       {.body = body, .contentType = "video/mp4", .bytesPerSecond = 1.5 * 1000 * 1000});
    server.start();
    auto d = addDirect(server.url("/movie.mp4"));
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount > 400 * 1000; }));
    foundation::RunLoop::main().advance(2.5); // the queue was saved while it ran
    // The path is copied because the downloader is released before the file is examined.
    const auto partial = *d->partialFilePath();

    // No clean save, no quit: the process is simply gone.
    controller.reset();
    d.reset();
    ASSERT_TRUE(std::filesystem::exists(partial));
    const auto kept = std::filesystem::file_size(partial);
    ASSERT_GT(kept, 0u);

    makeController();
    controller->restorePreviousSessionOrResetQueue();
    ASSERT_EQ(controller->numberOfDownloaders(), 1u);
    auto resumed = controller->downloaders()[0];
    ASSERT_TRUE(waitUntilFinished(resumed, 60));
    ASSERT_FALSE(resumed->error()) << resumed->error()->text;
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "movie.mp4"), body);
    const auto requests = server.requests("/movie.mp4");
    ASSERT_GE(requests.size(), 2u);
    const std::string range = requests.back().header("Range");
    ASSERT_EQ(range.rfind("bytes=", 0), 0u);
    // substr(6) removes "bytes=", and stoll stops at the dash, so "bytes=900000-" gives 900000. A
    // number below `kept` would mean fetching bytes again that were already on disk.
    EXPECT_GE(std::stoll(range.substr(6)), static_cast<long long>(kept));
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"movie.mp4"});
}

TEST_F(DownloadQueueTest, UnreadableQueueFileIsMovedAsideAndTheQueueStartsEmpty) {
    // Each entry fails differently: plain text, a property list of another kind, a known format
    // with a version of 99, JSON that is not a queue, and an empty file.
    const std::string damaged[] = {
        "not a queue at all",
        foundation::plist::writeXML(foundation::Value(foundation::Array{1, 2, 3})),
        "{\"format\":\"KestroQueue\",\"version\":99}\n{\"class\":\"HTTPDirectDownloader\"}\n",
        "[1,2,3]\n",
        "",
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes.substr(0, 40));
        // The storage folder is emptied before each pass, so the one file found afterwards must be
        // the damaged queue from this pass.
        for (const auto& name : entries(storage->path())) {
            std::filesystem::remove(storage->path() / name);
        }
        testsupport::writeFile(controller->queueFilePath(), bytes);
        foundation::log::Capture log;
        controller->restorePreviousSessionOrResetQueue();
        EXPECT_EQ(controller->numberOfDownloaders(), 0u);
        EXPECT_FALSE(std::filesystem::exists(controller->queueFilePath()));
        const auto files = entries(storage->path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find("Queue.corrupt-"), std::string::npos);
        // The file is moved, not rewritten: its bytes must be unchanged, so that its contents can
        // still be examined or rescued.
        EXPECT_EQ(testsupport::readFile(storage->path() / files[0]), bytes);
        EXPECT_TRUE(log.contains("Could not read the download queue"));
    }
}

TEST_F(DownloadQueueTest, EntriesThatCannotBeRestoredAreSkippedAndTheRestKept) {
    // Only C is usable. A has an unknown class, B has no address, one line is a bare string, and D
    // lacks its closing brace. The two literals for C join into a single line.
    const std::string lines[] = {
        R"({"format":"KestroQueue","version":1,"count":5})",
        R"({"class":"NoSuchDownloader","uuid":"A","url":"http://example.com/x.zip"})",
        R"({"class":"HTTPDirectDownloader","uuid":"B"})",
        // A partial path that is not this download's own is ignored.
        R"({"class":"HTTPDirectDownloader","uuid":"C","url":"http://example.com/c.zip","state":2,)"
        R"("partialPath":"/etc/passwd"})",
        R"("not a record")",
        R"({"class":"HTTPDirectDownloader","uuid":"D","url":"http://example.com/d.zip","state":1)",
    };
    std::string text;
    for (const auto& line : lines) {
        text += std::string(line) + "\n";
    }
    testsupport::writeFile(controller->queueFilePath(), text);
    controller->restorePreviousSessionOrResetQueue();
    ASSERT_EQ(controller->numberOfDownloaders(), 1u);
    auto c = std::dynamic_pointer_cast<HTTPDirectDownloader>(controller->downloaders()[0]);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->uuid(), "C");
    // The stored state 2 comes back as paused, which shows that the rest of the record is used
    // even though its partial path is rejected.
    EXPECT_EQ(c->state(), State::paused);
    EXPECT_FALSE(c->partialFilePath());
}

// The queue is saved first, so there is something to forget; a reset must also delete the file, or
// the old downloads would return at the next start.
TEST_F(DownloadQueueTest, ResetOnLoadStartsEmptyAndForgetsTheSavedQueue) {
    auto d = HTTPDirectDownloader::make(url("http://127.0.0.1:9/a.zip"));
    QZPrefs::automaticallyStartsDownloads = false;
    controller->addDownloaders({d});
    ASSERT_TRUE(controller->saveUnfinishedDownloads());
    controller.reset();
    makeController();

    QZDownloadsController::resetQueueOnLoad = true;
    controller->restorePreviousSessionOrResetQueue();
    EXPECT_EQ(controller->numberOfDownloaders(), 0u);
    EXPECT_FALSE(std::filesystem::exists(controller->queueFilePath()));
    // The flag is static and clears itself after one use. If it stayed set, every later restore in
    // the same process would lose its queue.
    EXPECT_FALSE(QZDownloadsController::resetQueueOnLoad);
}

// Cancelling does not use up a downloader: preparing it again clears the error and returns it to
// waiting.
TEST_F(DownloadQueueTest, CancellingAPreparationEndsItAsCancelled) {
    QZPrefs::automaticallyStartsDownloads = false;
    auto d = HTTPDirectDownloader::make(url("http://127.0.0.1:9/a.zip"));
    // Not yet added: still in its first state.
    ASSERT_EQ(d->state(), State::preparing);
    controller->cancelProcessing(d);
    EXPECT_EQ(d->state(), State::finished);
    ASSERT_TRUE(d->error());
    EXPECT_EQ(d->error()->code, QZError::ErrorType::cancelled);
    // Retry prepares it again, which brings it back to waiting.
    EXPECT_TRUE(d->prepare(nullptr));
    EXPECT_EQ(d->state(), State::waitingToStart);
    EXPECT_FALSE(d->error());
}

} // namespace

namespace {

// The record of completed downloads is shared by the whole process, so it is reset around each
// test to keep one test's links from counting as duplicates in another.
class DuplicateLinkTest : public EngineTest {
protected:
    void SetUp() override {
        // Done before the common setup, so that nothing created there can pick up the record of an
        // earlier test.
        QZCompletedDownloadsController::resetSharedForTesting();
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        QZCompletedDownloadsController::resetSharedForTesting();
    }
};

// A skipped link is neither added nor reported as failed, because the user asked for it to be left
// out. With the preference off, the same link is downloaded again.
TEST_F(DuplicateLinkTest, LinksDownloadedBeforeAreSkippedOnlyWhenTheUserAsksForIt) {
    server.serveStatic("/once.zip", {.body = "x"});
    server.start();
    auto first = addDirect(server.url("/once.zip"));
    ASSERT_TRUE(waitUntilFinished(first));
    // The completed download is recorded by hand here, since the check for duplicates depends on
    // this record.
    ASSERT_TRUE(QZCompletedDownloadsController::shared()->addCompletedDownload(*first));

    QZPrefs::skipDuplicateDownloads = true;
    controller->processLinks({url(server.url("/once.zip"))});
    ASSERT_TRUE(waitFor([&] { return delegate->count(Event::didProcess) == 1; }));
    // The one downloader is the first download, which is still listed; the repeated link added
    // none.
    EXPECT_EQ(controller->numberOfDownloaders(), 1u);
    EXPECT_TRUE(delegate->last(Event::didProcess)->failed.empty());

    QZPrefs::skipDuplicateDownloads = false;
    controller->processLinks({url(server.url("/once.zip"))});
    ASSERT_TRUE(waitFor([&] { return delegate->count(Event::didProcess) == 2; }));
    EXPECT_EQ(controller->numberOfDownloaders(), 2u);
}

} // namespace

namespace {

class ThrottleTest : public EngineTest {};

// The same amount of data is fetched with and without a limit, so the delay can be put down to the
// preference and not to the server.
TEST_F(ThrottleTest, SpeedLimitHoldsADownloadBackWhenSet) {
    server.serveStatic("/limited.zip", {.body = randomBytes(10 * 1000 * 1000)});
    server.serveStatic("/free.zip", {.body = randomBytes(10 * 1000 * 1000)});
    server.start();

    // 200 kB/s: ten megabytes take close to a minute, certainly more than a second.
    QZPrefs::downloadThrottle = std::optional<std::int64_t>(200 * 1000);
    auto limited = addDirect(server.url("/limited.zip"));
    // In one second the limit lets through roughly 200,000 of 10,000,000 bytes, so not finishing
    // is the expected result. The bound of 5,000,000 below is wide enough to allow for bursts.
    EXPECT_FALSE(waitUntilFinished(limited, 1.0));
    EXPECT_LT(limited->sizeInformation().byteCount, 5 * 1000 * 1000);
    // Ended here because it would otherwise keep running for most of a minute beside the unlimited
    // download.
    limited->stop();

    QZPrefs::downloadThrottle.reset();
    auto free = addDirect(server.url("/free.zip"));
    ASSERT_TRUE(waitUntilFinished(free));
    EXPECT_FALSE(free->error());
}

} // namespace
