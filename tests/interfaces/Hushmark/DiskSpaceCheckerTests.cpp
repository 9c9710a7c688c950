/*
 * Tests how free space is turned into an answer, when the user is notified and how long an answer
 * may be reused. Most tests use a checker whose free space comes from a lambda over the fixture's
 * fields, so a test sets freeBytes, calls the checker and then looks at the result, the number of
 * asks or the shown notifications. The last test asks the real file system instead.
 */
#include "HushmarkTest.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>

namespace {

constexpr std::uint64_t MB = 1024 * 1024;

class DiskSpaceCheckerTest : public HushmarkTest {
protected:
    // The lambda reads freeBytes at each call, so a test can change the space between two checks.
    // The fields it uses are declared after the checker, which is fine as long as the constructor
    // does not call it.
    DiskSpaceChecker checker{[this](const std::filesystem::path& path) -> std::optional<std::uint64_t> {
                                 ++asks;
                                 askedPath = path;
                                 return freeBytes;
                             },
                             1000 * MB, 100 * MB};
    std::optional<std::uint64_t> freeBytes = 5000 * MB;
    int asks = 0;
    std::filesystem::path askedPath;
    std::filesystem::path folder = "/downloads/videos";

    // Counts all notifications in the shared center, so the expected numbers assume that it is
    // empty when a test starts.
    std::size_t notices() const { return QZSystemNotificationCenter::shared()->shownNotifications().size(); }
};

TEST_F(DiskSpaceCheckerTest, AnswersByTheThresholds) {
    struct Case {
        std::optional<std::uint64_t> free;
        DiskSpaceChecker::Result expected;
    };
    // The values sit on both sides of each threshold. Exactly 1000 MB is still enough and exactly
    // 100 MB is only low; one byte less gives the next worse answer.
    for (const auto& c : std::vector<Case>{{5000 * MB, DiskSpaceChecker::enoughSpace},
                                           {1000 * MB, DiskSpaceChecker::enoughSpace},
                                           {1000 * MB - 1, DiskSpaceChecker::lowSpace},
                                           {100 * MB, DiskSpaceChecker::lowSpace},
                                           {100 * MB - 1, DiskSpaceChecker::criticallyLowSpace},
                                           {0, DiskSpaceChecker::criticallyLowSpace},
                                           {std::nullopt, DiskSpaceChecker::unknown}}) {
        freeBytes = c.free;
        EXPECT_EQ(checker.checkDiskSpaceForItem(folder, "Clip", 0), c.expected)
            << (c.free ? std::to_string(*c.free) : "none");
    }
    EXPECT_EQ(askedPath, folder);
    EXPECT_EQ(DiskSpaceChecker::criticallyLowSpace, 2) << "callers act on the raw value 2";
}

TEST_F(DiskSpaceCheckerTest, TellsTheUserOncePerWorseningAndAgainAfterARecovery) {
    freeBytes = 500 * MB;
    checker.checkDiskSpaceForItem(folder, "Clip", 0);
    checker.checkDiskSpaceForItem(folder, "Clip", 0);
    EXPECT_EQ(notices(), 1u) << "low space is told once";
    freeBytes = 50 * MB;
    checker.checkDiskSpaceForItem(folder, "Clip", 0);
    checker.checkDiskSpaceForItem(folder, "Clip", 0);
    EXPECT_EQ(notices(), 2u) << "getting critical is told once more";
    EXPECT_EQ(QZSystemNotificationCenter::shared()->shownNotifications().back().subtitle,
              std::optional<std::string>("Downloading Clip may fail."));
    freeBytes = 5000 * MB;
    // The recovery has to be seen by a check. Without this call the checker would go from critical
    // to low and never learn that there was enough space between.
    checker.checkDiskSpaceForItem(folder, "Clip", 0);
    freeBytes = 500 * MB;
    checker.checkDiskSpaceForItem(folder, "Clip", 0);
    EXPECT_EQ(notices(), 3u) << "after the space recovered a new shortage is told";
}

TEST_F(DiskSpaceCheckerTest, ACacheAgeAnswersFromTheLastLookWhileItIsYoungEnough) {
    checker.checkDiskSpaceForItem(folder, "Clip", 10);
    freeBytes = 50 * MB;
    EXPECT_EQ(checker.checkDiskSpaceForItem(folder, "Clip", 10), DiskSpaceChecker::enoughSpace);
    EXPECT_EQ(asks, 1);
    // Once the clock has moved by the full cache age, the old answer no longer counts. Of the four
    // calls only the second is answered from the cache, which leaves 3 asks.
    foundation::RunLoop::main().advance(10);
    EXPECT_EQ(checker.checkDiskSpaceForItem(folder, "Clip", 10), DiskSpaceChecker::criticallyLowSpace);
    EXPECT_EQ(checker.checkDiskSpaceForItem(folder, "Clip", 0), DiskSpaceChecker::criticallyLowSpace);
    EXPECT_EQ(asks, 3) << "a cache age of 0 always asks";
}

TEST_F(DiskSpaceCheckerTest, AsksTheNearestExistingFolderOfThePath) {
    auto home = foundation::folders::home();
    auto direct = DiskSpaceChecker::freeBytesOfVolume(home);
    ASSERT_TRUE(direct.has_value());
    auto notYetMade = DiskSpaceChecker::freeBytesOfVolume(home / "not" / "made" / "yet");
    ASSERT_TRUE(notYetMade.has_value());
    // Other programs may write to the volume between the two calls, so the numbers are compared
    // with a tolerance of 64 MB.
    EXPECT_NEAR(double(*notYetMade), double(*direct), 64.0 * MB) << "the same volume";
    EXPECT_EQ(DiskSpaceChecker::freeBytesOfVolume({}), std::nullopt);

    DiskSpaceChecker real;
    auto url = foundation::URL::fileURL(home / "Downloads", true);
    // The free space of the machine is not known here, so the test only demands that some answer
    // was found.
    EXPECT_NE(real.checkDiskSpaceForItem(url, "Clip", 0), DiskSpaceChecker::unknown);
}

} // namespace
