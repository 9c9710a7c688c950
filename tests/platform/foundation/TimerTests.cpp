/*
 * Checks timers driven by the main run loop on its virtual clock: when they fire, how they repeat,
 * who keeps them alive and how they end. A scheduled timer belongs to the loop until it has fired
 * for the last time or is invalidated, which is why some tests drop the returned pointer and watch
 * a weak one. Repeating timers keep to the schedule set at creation, whether a block is slow, runs
 * the loop again, throws, or is fired by hand. Tests that leave a repeating timer running
 * invalidate it at the end, because the loop is shared.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using foundation::Date;
using foundation::RunLoop;
using foundation::Timer;

namespace {

double sinceStart() {
    return RunLoop::main().now().timeIntervalSince(Date(1800000000.0));
}

} // namespace

TEST(Timer, RepeatingTimerFiresOnItsScheduleWithoutDrift) {
    std::vector<double> firings;
    auto timer = Timer::scheduledTimer(1.5, true, [&](Timer&) {
        firings.push_back(sinceStart());
        // A slow block moves the clock; the next firing keeps the original phase.
        RunLoop::main().runUntilDate(RunLoop::main().now().addingTimeInterval(0.4));
    });
    RunLoop::main().advance(5);
    // Each block uses up 0.4 seconds. Counting the interval from the end of the block would give
    // 1.5, 3.4 and then 5.3; counting from the schedule gives 1.5, 3.0 and 4.5, with 6.0 next.
    EXPECT_EQ(firings, (std::vector<double>{1.5, 3.0, 4.5}));
    EXPECT_DOUBLE_EQ(timer->fireDate().timeIntervalSince(Date(1800000000.0)), 6.0);
    timer->invalidate();
}

TEST(Timer, TimersDueTogetherFireInCreationOrder) {
    std::vector<int> order;
    auto b = Timer::scheduledTimer(1, false, [&](Timer&) { order.push_back(1); });
    auto a = Timer::scheduledTimer(1, false, [&](Timer&) { order.push_back(2); });
    // Created last but due first, so it records 0: the due date decides, and creation order
    // settles only the tie at 1.
    auto c = Timer::scheduledTimer(0.5, false, [&](Timer&) { order.push_back(0); });
    RunLoop::main().advance(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(a->isValid());
}

TEST(Timer, InvalidateFromItsOwnBlockStopsIt) {
    int firings = 0;
    // Ownership moves into the block, so the weak pointer expires exactly when the block itself is
    // destroyed.
    auto owned = std::make_shared<int>(7);
    std::weak_ptr<int> capture = owned;
    Timer::scheduledTimer(1, true, [&firings, owned = std::move(owned)](Timer& timer) {
        if (++firings == 2) {
            // Invalidating here must not destroy the block while it is still running, since the
            // next line reads what it captured.
            timer.invalidate();
            EXPECT_EQ(*owned, 7); // the block is still intact while it runs
        }
    });
    RunLoop::main().advance(10);
    EXPECT_EQ(firings, 2);
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
    // Invalidation released the block and what it held.
    EXPECT_TRUE(capture.expired());
}

TEST(Timer, RunLoopKeepsAScheduledTimerAliveUntilItIsDone) {
    bool fired = false;
    // The returned shared pointer is dropped at once, so from here on only the run loop keeps the
    // timer alive.
    std::weak_ptr<Timer> weak = Timer::scheduledTimer(2, false, [&](Timer&) { fired = true; });
    ASSERT_FALSE(weak.expired());
    RunLoop::main().advance(1);
    ASSERT_FALSE(weak.expired());
    RunLoop::main().advance(1);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(weak.expired());
}

TEST(Timer, FireRunsTheBlockNowAndKeepsARepeatingSchedule) {
    int firings = 0;
    auto repeating = Timer::scheduledTimer(2, true, [&](Timer&) { ++firings; });
    RunLoop::main().advance(1);
    // Fires by hand at second 1, between scheduled firings. The next date stays at 2 and does not
    // move to 3.
    repeating->fire();
    EXPECT_EQ(firings, 1);
    EXPECT_TRUE(repeating->isValid());
    EXPECT_DOUBLE_EQ(repeating->fireDate().timeIntervalSince(Date(1800000000.0)), 2.0);
    RunLoop::main().advance(1);
    EXPECT_EQ(firings, 2);
    repeating->invalidate();
    repeating->fire();
    EXPECT_EQ(firings, 2);

    int oneShotFirings = 0;
    auto oneShot = Timer::scheduledTimer(5, false, [&](Timer&) { ++oneShotFirings; });
    // Firing a one-shot timer by hand uses it up, so the advance past its due date must not run
    // the block a second time.
    oneShot->fire();
    EXPECT_FALSE(oneShot->isValid());
    RunLoop::main().advance(10);
    EXPECT_EQ(oneShotFirings, 1);
}

TEST(Timer, NestedRunInsideABlockDoesNotReenterTheTimer) {
    int depth = 0, deepest = 0, firings = 0;
    bool otherFired = false;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) {
        ++firings;
        // Depth rises on entry and falls on exit, so a deepest value above 1 would mean that the
        // block had been entered again while it was still running.
        deepest = std::max(deepest, ++depth);
        if (firings == 1) {
            RunLoop::main().runUntilDate(RunLoop::main().now().addingTimeInterval(3)); // until 4
        }
        --depth;
    });
    // Due during the nested run, so it shows that only the busy timer is held back while the rest
    // of the loop goes on.
    Timer::scheduledTimer(2, false, [&](Timer&) { otherFired = true; });
    RunLoop::main().advance(5.5);
    EXPECT_TRUE(otherFired);
    EXPECT_EQ(deepest, 1);
    // Fired at 1; the firings missed during the nested run are skipped, then 5.
    EXPECT_EQ(firings, 2);
    timer->invalidate();
}

TEST(Timer, ZeroIntervalRepeatingTimerDoesNotSpinForever) {
    int firings = 0;
    auto timer = Timer::scheduledTimer(0, true, [&](Timer&) { ++firings; });
    RunLoop::main().advance(0.01);
    EXPECT_GT(firings, 0);
    // Over 0.01 seconds, 101 firings correspond to steps of 0.0001 seconds plus one at the edge,
    // so a zero interval must be treated as a small positive one.
    EXPECT_LE(firings, 101);
    timer->invalidate();
}

TEST(Timer, ABlockThatThrowsIsReportedAndKeepsItsSchedule) {
    // Has to exist before the timer fires, so that the report of the exception lands in it.
    foundation::log::Capture capture;
    int firings = 0;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) {
        if (++firings == 1) {
            throw std::runtime_error("disk full");
        }
    });
    bool laterWorkRan = false;
    RunLoop::main().schedule(RunLoop::main().now().addingTimeInterval(1.5), [&] { laterWorkRan = true; });
    RunLoop::main().advance(3);
    // Firings at 1, 2 and 3: the exception from the first one neither ends the timer nor stops the
    // loop from reaching the work at 1.5.
    EXPECT_EQ(firings, 3);
    EXPECT_TRUE(laterWorkRan);
    EXPECT_TRUE(capture.contains("disk full"));
    timer->invalidate();
}
