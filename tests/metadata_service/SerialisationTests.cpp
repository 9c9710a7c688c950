// Calls on the same media file take turns; calls on different files do not
// wait for each other.
#include "metadata_service/KestroMetadataService.h"
#include "metadata_service/MediaFileLock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/metadata_service/MediaFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace metadata_fixtures;

namespace {

// Wakes the main run loop so a bounded wait there looks at its condition again.
void wakeMain() {
    foundation::RunLoop::main().post([] {});
}

TEST(MediaFileSerialisation, ACallWaitsUntilTheCallBeforeItOnTheSameFileHasEnded) {
    testsupport::TemporaryFolder folder("serial");
    const auto song = folder / "song.mp3";
    makeTaggedMP3(song);
    testsupport::writeFile(folder / "cover.jpg", jpegBytes());
    // Held through a pointer so that the test can release the lock at a chosen moment instead of
    // at the end of its scope.
    auto earlierCall = std::make_unique<MediaFileLock>(song);
    ASSERT_TRUE(earlierCall->isLocked());

    // The caller thread writes these while the main thread polls them, hence atomics.
    std::atomic<bool> waiting{false}, answered{false}, answer{false};
    // The service runs this callback when a call finds the file locked and has to wait. The flag
    // is set before the wake-up; the other way round, the main loop could look too early and go
    // back to sleep.
    KestroMetadataService service([&] {
        waiting = true;
        wakeMain();
    });
    std::thread caller([&] {
        service.setArtist("Artist", folder / "cover.jpg", song, [&](bool result) {
            // The result is stored before answered is raised, so whoever sees answered also sees
            // the final answer.
            answer = result;
            answered = true;
            wakeMain();
        });
    });

    // Once the callback has run, the call is known to be held up at the lock, so the two checks
    // below need no sleep to be meaningful.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return waiting.load(); }, 20));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(mp3Pictures(song).empty());

    // The lock has to go before the join further down: the caller cannot finish while it is held,
    // and joining first would block for ever.
    earlierCall.reset();
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return answered.load(); }, 20));
    caller.join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(mp3Artist(song), "Artist");
    EXPECT_EQ(mp3Pictures(song).size(), 1u);
}

TEST(MediaFileSerialisation, ConcurrentCallsOnOneFileLoseNoChange) {
    testsupport::TemporaryFolder folder("serial");
    const auto clip = folder / "clip.m4a";
    makeM4A(clip);
    constexpr int kCalls = 8;
    std::vector<fs::path> covers;
    for (int i = 0; i < kCalls; ++i) {
        covers.push_back(folder / ("cover" + std::to_string(i) + ".jpg"));
        testsupport::writeFile(covers.back(), jpegBytes("cover " + std::to_string(i)));
    }

    // Adding the bool counts the calls answered YES; it is atomic because eight threads add to it.
    std::atomic<int> yes{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kCalls; ++i) {
        // Each call is its own connection's object, as in the service.
        callers.emplace_back([&, i] {
            KestroMetadataService().setArtist("Artist", covers[i], clip, [&](bool result) { yes += result; });
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }

    // If two calls read the same covers and then both saved, the later save would drop the earlier
    // cover and the count below would be under 8, although every call had answered YES.
    EXPECT_EQ(yes, kCalls);
    // Every call appended its cover to what the calls before it had saved.
    EXPECT_EQ(mp4Covers(clip).size(), static_cast<std::size_t>(kCalls));
    EXPECT_EQ(mp4Artist(clip), "Artist");
}

TEST(MediaFileSerialisation, CallsOnOtherFilesDoNotWait) {
    testsupport::TemporaryFolder folder("serial");
    makeTaggedMP3(folder / "busy.mp3");
    makeTaggedMP3(folder / "free.mp3");
    // Stays locked to the end of the test, so a call that took one lock for all files would never
    // get through.
    MediaFileLock busy(folder / "busy.mp3");

    bool waited = false;
    bool answer = false;
    // Plain bools are enough here: the call is made on the test's own thread and its answer is
    // read straight after it returns.
    KestroMetadataService([&] {
        waited = true;
    }).setArtist("Artist", std::nullopt, folder / "free.mp3", [&](bool result) { answer = result; });

    EXPECT_TRUE(answer);
    EXPECT_FALSE(waited);
}

} // namespace
