/*
 * Checks the main run loop: the order of posted and scheduled work, nested runs, cancelling,
 * stopping, and work arriving from other threads. Most tests use a virtual clock that starts at a
 * fixed date and moves only when the loop is advanced or jumps to a due timer, so times can be
 * compared exactly and no real waiting is needed. The loop is one shared object, so a test that
 * changes its mode or leaves work requeueing itself has to reset it before it ends.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using foundation::Date;
using foundation::RunLoop;

namespace {

RunLoop& loop() {
    return RunLoop::main();
}

// Elapsed virtual seconds since the start the test main gives every test.
double sinceStart() {
    return loop().now().timeIntervalSince(Date(1800000000.0));
}

// Names what ran and the virtual second it ran at. Equality compares the doubles exactly, which
// works because the times used, such as 1.5, are sums a double holds without rounding.
struct Event {
    std::string name;
    double at;
    bool operator==(const Event&) const = default;
};

// The test framework finds this by argument-dependent lookup and uses it to print events readably
// when a comparison fails.
void PrintTo(const Event& e, std::ostream* os) {
    *os << e.name << "@" << e.at;
}

} // namespace

TEST(RunLoop, FiresByDueDateWithTiesInSchedulingOrder) {
    std::vector<Event> events;
    auto record = [&](std::string name) {
        // The name is copied into the callback because the parameter is gone by the time the loop
        // runs it; the event list outlives the callbacks and is held by reference.
        return [&events, name] { events.push_back({name, sinceStart()}); };
    };
    Date start = loop().now();
    loop().schedule(start.addingTimeInterval(2), record("late"));
    loop().schedule(start.addingTimeInterval(1), record("first-at-1"));
    loop().schedule(start.addingTimeInterval(1), record("second-at-1"));
    loop().post(record("posted"));

    // Only the posted item is ready, since the timers lie in the future and this call does not
    // move the clock.
    EXPECT_EQ(loop().runUntilIdle(), 1u);
    EXPECT_EQ(events, (std::vector<Event>{{"posted", 0}}));
    loop().advance(1);
    // This goes from second 1 to second 6, yet the late item is recorded at 2: the clock stands at
    // an item's due time while that item runs, not at the end of the advance.
    loop().advance(5);
    EXPECT_EQ(events,
              (std::vector<Event>{{"posted", 0}, {"first-at-1", 1}, {"second-at-1", 1}, {"late", 2}}));
    EXPECT_DOUBLE_EQ(sinceStart(), 6);
    EXPECT_EQ(loop().pendingCount(), 0u);
}

TEST(RunLoop, AdvanceRunsWorkPostedByATimerBeforeLaterTimers) {
    std::vector<Event> events;
    Date start = loop().now();
    // While the loop is already on its way to second 3, this callback adds one posted item and one
    // timer for 1.5. Both must still run ahead of the timer due at 2, so the loop cannot work from
    // a list of timers fixed at the start.
    loop().schedule(start.addingTimeInterval(1), [&] {
        events.push_back({"timer", sinceStart()});
        loop().post([&] { events.push_back({"posted by timer", sinceStart()}); });
        loop().schedule(start.addingTimeInterval(1.5), [&] {
            events.push_back({"scheduled by timer", sinceStart()});
        });
    });
    loop().schedule(start.addingTimeInterval(2), [&] { events.push_back({"later", sinceStart()}); });
    loop().advance(3);
    EXPECT_EQ(events, (std::vector<Event>{
                          {"timer", 1}, {"posted by timer", 1}, {"scheduled by timer", 1.5}, {"later", 2}}));
}

TEST(RunLoop, RunUntilIdleRunsWhatWorkPostsButNotFutureWork) {
    std::vector<std::string> order;
    loop().schedule(loop().now().addingTimeInterval(0.001), [&] { order.push_back("future"); });
    loop().post([&] {
        order.push_back("a");
        loop().post([&] {
            order.push_back("b");
            loop().post([&] { order.push_back("c"); });
        });
    });
    EXPECT_EQ(loop().runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_DOUBLE_EQ(sinceStart(), 0);
    EXPECT_EQ(loop().pendingCount(), 1u);
}

TEST(RunLoop, WorkThatRepostsItselfForeverDoesNotHangTheCaller) {
    std::size_t runs = 0;
    // The callback refers to itself, so there is always one more item waiting; only the loop's own
    // cap per turn can end the call below.
    std::function<void()> again = [&] {
        ++runs;
        loop().post(again);
    };
    loop().post(again);
    std::size_t ran = loop().runUntilIdle();
    EXPECT_GE(ran, RunLoop::kMaxPostedItemsPerTurn);
    EXPECT_LE(ran, RunLoop::kMaxPostedItemsPerTurn + 1);
    EXPECT_EQ(ran, runs);
    loop().advance(1); // must return as well
    EXPECT_DOUBLE_EQ(sinceStart(), 1);
    // A reposted item is still waiting here and refers to locals of this test, so the loop has to
    // be reset before they go out of scope.
    loop().resetForTesting();
}

TEST(RunLoop, CancelledWorkNeverRuns) {
    bool ran = false;
    auto id = loop().schedule(loop().now().addingTimeInterval(1), [&] { ran = true; });
    loop().cancel(id);
    loop().cancel(id); // twice is harmless
    // An identifier that was never handed out must be ignored too.
    loop().cancel(987654321);
    loop().advance(2);
    EXPECT_FALSE(ran);
}

TEST(RunLoop, NestedRunUntilDateFromAWorkItem) {
    std::vector<Event> events;
    Date start = loop().now();
    loop().schedule(start.addingTimeInterval(1), [&] {
        events.push_back({"outer begins", sinceStart()});
        // Runs the loop from inside one of its own items, from second 1 to second 3. The item due
        // at 2 therefore runs between the two outer records, although the advance below asked only
        // for 2.5.
        loop().runUntilDate(loop().now().addingTimeInterval(2));
        events.push_back({"outer ends", sinceStart()});
    });
    loop().schedule(start.addingTimeInterval(2), [&] { events.push_back({"inside", sinceStart()}); });
    loop().schedule(start.addingTimeInterval(5), [&] { events.push_back({"after", sinceStart()}); });
    loop().advance(2.5);
    EXPECT_EQ(events, (std::vector<Event>{{"outer begins", 1}, {"inside", 2}, {"outer ends", 3}}));
    // The nested run went past the outer target; time never goes back.
    EXPECT_DOUBLE_EQ(sinceStart(), 3);
    // From second 3 this reaches exactly 5, and an item due at the very end of an advance is still
    // run.
    loop().advance(2);
    EXPECT_EQ(events.back(), (Event{"after", 5}));
}

TEST(RunLoop, RunUntilWaitsForWorkPostedByOtherThreads) {
    std::atomic<int> started = 0;
    // A plain int is enough, because the blocks that change it run on the main thread, as the
    // check inside them confirms.
    int delivered = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            ++started;
            for (int i = 0; i < 25; ++i) {
                loop().post([&] {
                    EXPECT_TRUE(loop().isMainThread());
                    ++delivered;
                });
            }
        });
    }
    // Four threads post 25 blocks each, which makes 100. The timeout is in real seconds, and
    // waiting leaves the virtual clock at 0.
    EXPECT_TRUE(loop().runUntil([&] { return delivered == 100; }, 10));
    EXPECT_DOUBLE_EQ(sinceStart(), 0);
}

TEST(RunLoop, RunUntilGivesUpAfterItsTimeoutWithoutMovingVirtualTime) {
    bool timerRan = false;
    loop().schedule(loop().now().addingTimeInterval(1), [&] { timerRan = true; });
    // The 0.02 seconds are real time. The timer is due in virtual time, which this call does not
    // advance, so it stays pending.
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.02));
    EXPECT_FALSE(timerRan);
    EXPECT_DOUBLE_EQ(sinceStart(), 0);
}

TEST(RunLoop, RunEndsOnStopAndLetsVirtualTimeJumpToTimers) {
    int ticks = 0;
    // The timer is 30 virtual seconds away and nothing else is waiting, so the loop jumps straight
    // to it.
    loop().schedule(loop().now().addingTimeInterval(30), [&] {
        ++ticks;
        loop().stop();
    });
    loop().run();
    EXPECT_EQ(ticks, 1);
    EXPECT_DOUBLE_EQ(sinceStart(), 30);
    // A stop is used up by the run it ended.
    loop().post([&] { loop().stop(); });
    loop().run();
}

TEST(RunLoop, StopFromASignalHandlerEndsRun) {
    struct sigaction action {
    }, previous{};
    // The lambda captures nothing, so it converts to the plain function pointer that sigaction
    // needs; it reaches the loop through the global accessor.
    action.sa_handler = [](int) { RunLoop::main().stopFromSignal(); };
    sigemptyset(&action.sa_mask);
    // The test must not go on without the handler: the default action of SIGUSR1 ends the process.
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    // Raised from another thread while the loop waits with nothing to do.
    foundation::DispatchQueue::global().async([] { ::kill(::getpid(), SIGUSR1); });
    loop().run();
    // Puts the earlier handling back so that other tests do not inherit this handler.
    sigaction(SIGUSR1, &previous, nullptr);
    SUCCEED();
}

TEST(RunLoop, SystemClockRunsTimersInRealTime) {
    loop().useSystemClock();
    EXPECT_FALSE(loop().isVirtual());
    Date before = loop().now();
    bool fired = false;
    foundation::DispatchQueue::main().after(0.02, [&] { fired = true; });
    EXPECT_TRUE(loop().runUntil([&] { return fired; }, 5));
    EXPECT_GE(loop().now().timeIntervalSince(before), 0.02);
    // Goes back to the virtual clock, which the other tests rely on.
    loop().resetForTesting();
    EXPECT_TRUE(loop().isVirtual());
}
