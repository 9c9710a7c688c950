/*
 * Tests power assertions and sleep requests without putting the machine to sleep. Recording
 * backends stand behind the shared PowerAssertions and PowerManagement objects, which are reset
 * before use, and a shell script takes the place of systemctl. The script's outcome arrives after
 * sleepSystem has returned, so those tests turn the main run loop until the script's file or the
 * log line appears.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/power/PowerAssertions.h"
#include "platform/power/PowerManagement.h"
#include "platform/power/RecordingPowerAssertionBackend.h"
#include "platform/power/RecordingSleepBackend.h"
#include "platform/power/SystemctlSleepBackend.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace power;

TEST(PowerAssertions, GoThroughTheInstalledBackendWhichRecordsByDefault) {
    // Reset first, so that the backend looked at next is the default and not one left by another
    // test.
    PowerAssertions::resetForTesting();
    auto* initial = dynamic_cast<RecordingPowerAssertionBackend*>(&PowerAssertions::shared().backend());
    ASSERT_NE(initial, nullptr);

    auto recorder = RecordingPowerAssertionBackend::install();
    auto a = PowerAssertions::shared().create("QZDownloadInProgress: one");
    auto b = PowerAssertions::shared().create("QZDownloadInProgress: two");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    PowerAssertions::shared().release(*a);
    PowerAssertions::shared().release(*a);  // twice: ignored
    PowerAssertions::shared().release(999); // never taken: ignored

    EXPECT_EQ(recorder->createdNames(),
              (std::deque<std::string>{"QZDownloadInProgress: one", "QZDownloadInProgress: two"}));
    // Three releases were asked for but one is recorded: the repeat and the unknown handle are
    // filtered out.
    EXPECT_EQ(recorder->releasedHandles(), std::deque<std::uint64_t>{*a});
    EXPECT_EQ(recorder->held(), (std::map<std::uint64_t, std::string>{{*b, "QZDownloadInProgress: two"}}));

    recorder->setRefuses(true);
    EXPECT_FALSE(PowerAssertions::shared().create("refused"));
    // A refused assertion gives no handle and leaves no trace, so the count stays at the two made
    // before.
    EXPECT_EQ(recorder->createdNames().size(), 2u);

    // Setting null swaps the recorder for another backend. backend() returns a reference, so there
    // has to be one at all times.
    PowerAssertions::shared().setBackend(nullptr);
    EXPECT_NE(&PowerAssertions::shared().backend(), recorder.get());
}

TEST(PowerManagement, SleepRequestsAreRecordedAndCanBeUnavailable) {
    PowerManagement::resetForTesting();
    auto recorder = RecordingSleepBackend::install();
    EXPECT_TRUE(PowerManagement::shared().sleepSystem());
    recorder->setAvailable(false);
    EXPECT_FALSE(PowerManagement::shared().sleepSystem());
    // Two requests were made, but the one while unavailable does not count.
    EXPECT_EQ(recorder->sleepRequestCount(), 1);
}

// A stand-in for systemctl that writes its arguments, one per line, to a
// file and exits with the given status and message.
std::filesystem::path fakeSystemctl(const testsupport::TemporaryFolder& folder, int status,
                                    const std::string& message = {}) {
    auto script = folder / "systemctl";
    auto out = folder / "arguments";
    // The arguments go to a ".part" file that is then renamed, so a waiting test sees the complete
    // file or none. With status 1 and "Access denied" the script ends in "echo 'Access denied'
    // >&2" and "exit 1". The message sits in single quotes, so it must not contain one itself.
    testsupport::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.string() + ".part'\nmv '" +
                                       out.string() + ".part' '" + out.string() + "'\n" +
                                       (message.empty() ? "" : "echo '" + message + "' >&2\n") + "exit " +
                                       std::to_string(status) + "\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

TEST(SystemctlSleepBackend, RunsSystemctlSuspendWithAnArgumentVector) {
    testsupport::TemporaryFolder folder("systemctl");
    foundation::log::Capture log;
    SystemctlSleepBackend backend(fakeSystemctl(folder, 0));
    EXPECT_TRUE(backend.sleepSystem());
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return std::filesystem::exists(folder / "arguments"); }, 10));
    // Exactly one argument, "suspend", is passed. printf writes each argument on its own line, so
    // any more would show.
    EXPECT_EQ(testsupport::readFile(folder / "arguments"), "suspend\n");
    // A suspend that worked is not logged. Both failure messages in the next test contain "sleep",
    // so this one word covers them.
    EXPECT_FALSE(log.contains("sleep"));
}

TEST(SystemctlSleepBackend, ARefusalIsLoggedAndAMissingProgramIsReported) {
    testsupport::TemporaryFolder folder("systemctl");
    foundation::log::Capture log;
    SystemctlSleepBackend refusing(fakeSystemctl(folder, 1, "Access denied"));
    // True although the script will exit with 1: the result only says that the program was
    // started. The refusal shows up later in the log, with the script's error output after the
    // colon.
    EXPECT_TRUE(refusing.sleepSystem());
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return log.contains("Could not put the computer to sleep: Access denied"); }, 10));

    // With no program path there is nothing to start, so the failure is returned and logged at
    // once, without turning the run loop.
    SystemctlSleepBackend missing(std::nullopt);
    EXPECT_FALSE(missing.sleepSystem());
    EXPECT_TRUE(log.contains("Cannot put the computer to sleep: systemctl was not found."));
}

} // namespace
