// What a crash leaves of the queue: the queue is dropped without a save (as
// a kill would), a new one restores from the file, and every link and
// download comes back exactly once, with the files it already wrote.
#include "EngineTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace enginetest;
using testsupport::LoopbackHTTPServer;
using State = QZDownloader::State;

namespace {

class QueueCrashSafetyTest : public EngineTest {
protected:
    // Gone without saving; then the next run restores.
    void crashAndRestore() {
        controller.reset();
        makeController();
        controller->restorePreviousSessionOrResetQueue();
    }
};

TEST_F(QueueCrashSafetyTest, LinksStillBeingWorkedThroughAreSavedAndComeBackOnce) {
    // Links without a file extension: each is asked about (a HEAD) before it
    // becomes a download, and those answers hold until the test lets them go.
    // What asks before the crash is told "no": in a real crash it is gone.
    std::atomic<bool> release{false};
    std::atomic<bool> restored{false};
    server.setFallback([&](const LoopbackHTTPServer::Request& request) {
        const bool beforeTheCrash = !restored.load();
        if (request.method == "HEAD") {
            for (int i = 0; i < 2000 && !release.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (beforeTheCrash) {
            return LoopbackHTTPServer::Response::withStatus(503);
        }
        return LoopbackHTTPServer::staticResponse(request, {.body = "file " + request.path});
    });
    server.start();
    std::vector<foundation::URL> links;
    for (int i = 0; i < 20; ++i) {
        links.push_back(url(server.url("/file" + std::to_string(i))));
    }
    controller->processLinks(links);
    ASSERT_TRUE(controller->saveUnfinishedDownloads());
    EXPECT_EQ(controller->numberOfDownloaders(), 0u) << "none is a download yet";

    restored.store(true);
    crashAndRestore();
    release.store(true);
    ASSERT_TRUE(waitFor([&] {
        const auto queue = controller->downloaders();
        return queue.size() == links.size() && std::all_of(queue.begin(), queue.end(), [](const auto& d) {
                   return d->state() == State::finished;
               });
    }));
    drain();
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        expected.push_back("file" + std::to_string(i));
        EXPECT_EQ(testsupport::readFile(downloadsPath() / expected.back()), "file /file" + std::to_string(i));
    }
    auto names = entries(downloadsPath());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(QueueCrashSafetyTest, ADownloadThatFinishedAfterTheLastSaveIsFinishedNotFetchedAgain) {
    const std::string body = randomBytes(600 * 1000, 41);
    server.serveStatic("/big.zip", {.body = body, .bytesPerSecond = 1000.0 * 1000});
    server.start();
    auto d = addDirect(server.url("/big.zip"));
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount > 100 * 1000; }));
    ASSERT_TRUE(controller->saveUnfinishedDownloads()); // saved while it ran
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(downloadsPath() / "big.zip"); }));
    const auto uuid = d->uuid();

    crashAndRestore();
    d.reset();
    ASSERT_EQ(controller->numberOfDownloaders(), 1u);
    auto restored = controller->downloaders()[0];
    EXPECT_EQ(restored->uuid(), uuid);
    EXPECT_EQ(restored->state(), State::finished);
    EXPECT_FALSE(restored->error());
    ASSERT_TRUE(restored->fileURL());
    EXPECT_EQ(restored->fileURL()->filePath(), downloadsPath() / "big.zip");
    drain();
    EXPECT_EQ(server.requests("/big.zip").size(), 1u);
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"big.zip"});
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "big.zip"), body);

    // Once a save no longer needs it, a later run does not see it either.
    ASSERT_TRUE(controller->saveUnfinishedDownloads());
    crashAndRestore();
    EXPECT_EQ(controller->numberOfDownloaders(), 0u);
}

} // namespace
