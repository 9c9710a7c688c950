/*
 * Checks how a typed answer becomes a start date and how a scheduled start then runs, is replaced
 * or is cancelled. The fixture pins the process to UTC and puts the old zone back afterwards. Time
 * passes by advancing the main run loop, not by waiting, and the scheduled actions leave their
 * names in a shared trace, so both their order and their number can be compared.
 */
#include "HushmarkTest.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

class HMDelayedStartTest : public HushmarkTest {
protected:
    void SetUp() override {
        HushmarkTest::SetUp();
        // Local times are read in a fixed zone so the table holds everywhere.
        const char* tz = std::getenv("TZ");
        // The text is copied because the setenv below may invalidate the pointer that getenv
        // returned.
        _savedTZ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // The C library's local time state follows TZ only after it is read again, here and in
        // TearDown.
        tzset();
    }
    void TearDown() override {
        if (_savedTZ) {
            setenv("TZ", _savedTZ->c_str(), 1);
        } else {
            // An unset TZ is removed, not set to an empty text: an empty TZ means UTC, an unset
            // one the system's own zone.
            unsetenv("TZ");
        }
        tzset();
        HushmarkTest::TearDown();
    }
    std::vector<std::string> trace;

private:
    std::optional<std::string> _savedTZ;
};

TEST_F(HMDelayedStartTest, ReadsATimeOfDayOrMinutes) {
    // 10:00 UTC of some day.
    const foundation::Date now(std::floor(1800000000.0 / 86400) * 86400 + 10 * 3600);
    struct Case {
        std::string answer;
        std::optional<double> secondsFromNow;
    };
    // A bare number is minutes from now and must be above zero; spaces around it are ignored. A
    // clock time means its next occurrence: at 10:00, "9:00" has passed and lands 23 hours ahead,
    // and "10:00" itself is a full day away, not now. Minutes given with one digit and hour 24 are
    // refused.
    for (const auto& c : std::vector<Case>{{"45", 45 * 60},
                                           {" 90 ", 90 * 60},
                                           {"10:30", 30 * 60},
                                           {"9:00", 23 * 3600},
                                           {"10:00", 24 * 3600},
                                           {"23:59", 13 * 3600 + 59 * 60},
                                           {"0", std::nullopt},
                                           {"24:00", std::nullopt},
                                           {"10:5", std::nullopt},
                                           {"soon", std::nullopt},
                                           {"", std::nullopt}}) {
        auto date = HMDelayedStartController::startDate(c.answer, now);
        if (!c.secondsFromNow) {
            EXPECT_FALSE(date.has_value()) << c.answer;
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.answer;
        EXPECT_EQ(date->timeIntervalSince(now), *c.secondsFromNow) << c.answer;
    }
}

TEST_F(HMDelayedStartTest, StartsAtItsMomentOrRunsTheCancelActionInstead) {
    auto now = foundation::RunLoop::main().now();
    auto task = HMDelayedStartController::scheduleDelayedStart(
        now.addingTimeInterval(60), [&] { trace.push_back("start"); }, [&] { trace.push_back("cancel"); });
    EXPECT_EQ(HMDelayedStartController::scheduledTask(), task);
    task.reset(); // the controller keeps its task
    // One second short of the 60 nothing may run; the next second reaches the moment exactly.
    foundation::RunLoop::main().advance(59);
    EXPECT_TRUE(trace.empty());
    foundation::RunLoop::main().advance(1);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_EQ(HMDelayedStartController::scheduledTask(), nullptr);

    // The loop already stands at now + 60, so these two are due 540 and 840 seconds from here.
    auto second = HMDelayedStartController::scheduleDelayedStart(
        now.addingTimeInterval(600), [&] { trace.push_back("start 2"); },
        [&] { trace.push_back("cancel 2"); });
    auto third = HMDelayedStartController::scheduleDelayedStart(
        now.addingTimeInterval(900), [&] { trace.push_back("start 3"); },
        [&] { trace.push_back("cancel 3"); });
    // Scheduling the third replaced the second, which ran the second's cancel action.
    EXPECT_FALSE(second->isPending()) << "one task per identifier";
    HMDelayedStartController::cancelTask();
    third->cancel(); // once only
    // This passes both start moments, so a cancelled task that still fired would show up in the
    // trace.
    foundation::RunLoop::main().advance(3600);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "cancel 2", "cancel 3"}));
}

TEST_F(HMDelayedStartTest, AsksTheUserAndSchedulesOrGivesUp) {
    const std::string question = "When should the downloads start?";
    presenter->answer(question, 1000).typing("5").times(1);
    auto task = HMDelayedStartController::scheduleDelayedStart([&] { trace.push_back("start"); }, {});
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->identifier(), HMDelayedStartController::defaultTaskIdentifier);
    foundation::RunLoop::main().advance(5 * 60);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});

    // The same text "5" yields no task when the dialog is answered with 1001 instead of 1000.
    presenter->answer(question, 1001).typing("5").times(1);
    EXPECT_EQ(HMDelayedStartController::scheduleDelayedStart([] {}, {}), nullptr);
    presenter->answer(question, 1000).typing("later").times(1);
    EXPECT_EQ(HMDelayedStartController::scheduleDelayedStart([] {}, {}), nullptr);
    // One alert for the two attempts without a task: giving up is silent, an unreadable time is
    // not.
    EXPECT_EQ(presenter->countAlerts("This time cannot be understood."), 1);
}

} // namespace
