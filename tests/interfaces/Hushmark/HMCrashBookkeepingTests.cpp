#include "HushmarkTest.h"

#include "tests/support/TemporaryFolder.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class HMCrashBookkeepingTest : public HushmarkTest {
protected:
    // One run of the program: the delegate is made at launch; a clean run
    // ends through the application's termination, a crash just stops.
    HMCrashBookkeeping::LaunchRecord run(bool endsCleanly) {
        appkit::Application::resetSharedForTesting();
        auto delegate = std::make_shared<HMAppDelegate>(marker);
        auto record = delegate->launchRecord();
        // What a subclass reads during its own start-up is this launch's.
        EXPECT_EQ(QZPrefs::lastLaunchDidCrash.get(), record.lastLaunchDidCrash);
        EXPECT_EQ(QZPrefs::numberOfConsecutiveCrashes.get(), record.numberOfConsecutiveCrashes);
        EXPECT_TRUE(std::filesystem::exists(marker)) << "a running launch leaves its marker";
        if (endsCleanly) {
            auto app = appkit::Application::shared();
            app->setDelegate(delegate);
            app->finishLaunching();
            app->terminate();
            EXPECT_TRUE(app->isTerminated());
            EXPECT_FALSE(std::filesystem::exists(marker));
        }
        return record;
    }

    std::filesystem::path marker = foundation::folders::state() / "crash-test" / "LaunchInProgress";
};

TEST_F(HMCrashBookkeepingTest, CountsConsecutiveCrashesAcrossRunsAndACleanRunStartsOver) {
    struct Step {
        bool endsCleanly;
        bool expectCrashed;
        std::int64_t expectCount;
    };
    // Each step: how the run ends, and what its own launch found.
    const std::vector<Step> steps = {
        {false, false, 0},                                    // first launch ever; then it crashes
        {false, true, 1},  {false, true, 2}, {true, true, 3}, // the third crash in a row is seen; clean end
        {false, false, 0}, // after a clean run the count starts over; crashes
        {true, true, 1},   {true, false, 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto record = run(steps[i].endsCleanly);
        EXPECT_EQ(record.lastLaunchDidCrash, steps[i].expectCrashed) << "run " << i;
        EXPECT_EQ(record.numberOfConsecutiveCrashes, steps[i].expectCount) << "run " << i;
        EXPECT_FALSE(record.anotherInstanceIsRunning);
    }
}

TEST_F(HMCrashBookkeepingTest, TheBookkeepingIsWrittenToDiskAtOnce) {
    run(false);
    run(false);
    foundation::UserDefaults::resetSharedForTesting(); // as a new process reads the file
    EXPECT_TRUE(QZPrefs::lastLaunchDidCrash.get());
    EXPECT_EQ(QZPrefs::numberOfConsecutiveCrashes.get(), 1);
}

TEST_F(HMCrashBookkeepingTest, AMarkerOfAnotherRunningInstanceIsLeftAlone) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    auto identity = HMCrashBookkeeping::processIdentity(child);
    ASSERT_FALSE(identity.empty());
    testsupport::writeFile(marker, identity + "\n");
    QZPrefs::numberOfConsecutiveCrashes = 2;

    HMCrashBookkeeping second(marker);
    auto record = second.recordLaunch();
    EXPECT_TRUE(record.anotherInstanceIsRunning);
    EXPECT_EQ(record.numberOfConsecutiveCrashes, 2) << "the running instance's bookkeeping stays";
    second.recordCleanTermination();
    EXPECT_EQ(testsupport::readFile(marker), identity + "\n")
        << "the second instance never removes the first's marker";

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The same marker now names a process that is gone: that launch crashed.
    HMCrashBookkeeping third(marker);
    record = third.recordLaunch();
    EXPECT_FALSE(record.anotherInstanceIsRunning);
    EXPECT_TRUE(record.lastLaunchDidCrash);
    EXPECT_EQ(record.numberOfConsecutiveCrashes, 3);
}

TEST_F(HMCrashBookkeepingTest, AGarbledMarkerCountsAsACrash) {
    testsupport::writeFile(marker, "not a process\n");
    HMCrashBookkeeping bookkeeping(marker);
    auto record = bookkeeping.recordLaunch();
    EXPECT_TRUE(record.lastLaunchDidCrash);
    EXPECT_EQ(record.numberOfConsecutiveCrashes, 1);
}

TEST_F(HMCrashBookkeepingTest, TheBaseDelegateAnswersTerminateNow) {
    HMAppDelegate delegate(marker);
    EXPECT_EQ(delegate.applicationShouldTerminate(*appkit::Application::shared()),
              appkit::TerminateReply::terminateNow);
    auto window = std::make_shared<appkit::Window>();
    delegate.setWindow(window);
    EXPECT_EQ(delegate.window(), window);
    window.reset();
    EXPECT_EQ(delegate.window(), nullptr) << "the window outlet is weak";
}

} // namespace
