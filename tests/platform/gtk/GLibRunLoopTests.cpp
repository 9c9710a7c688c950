/*
 * Checks that the foundation run loop and GLib's main context serve each other's work, whichever
 * of the two is being turned. The fixture installs the driver and starts each test on a virtual
 * clock; tests that wait in real time switch to the system clock first. The last test shows the
 * virtual clock standing still until it is advanced.
 */
#include "GtkTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/gtk/GLibRunLoop.h"

#include <gtk/gtk.h>

#include <thread>

namespace {

using GLibRunLoopTests = GtkTest;

// Removing the source after one call matters, because data points to a local variable of the test.
gboolean setFlag(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

TEST_F(GLibRunLoopTests, MainQueueWorkRunsWhenGLibIteratesOnItsOwn) {
    bool ran = false;
    foundation::DispatchQueue::main().async([&] { ran = true; });
    // Iterations do not block, so ten of them bound the test if the work never arrives.
    for (int i = 0; i < 10 && !ran; ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    EXPECT_TRUE(ran);
}

TEST_F(GLibRunLoopTests, GLibEventsAreServedWhileTheRunLoopWaits) {
    auto& loop = foundation::RunLoop::main();
    loop.useSystemClock();
    bool idleRan = false;
    g_idle_add(&setFlag, &idleRan);
    EXPECT_TRUE(loop.runUntil([&] { return idleRan; }, 5));

    bool timeoutRan = false;
    g_timeout_add(30, &setFlag, &timeoutRan);
    loop.runUntilDate(loop.now().addingTimeInterval(0.2));
    EXPECT_TRUE(timeoutRan);
}

TEST_F(GLibRunLoopTests, WorkFromAnotherThreadWakesAWaitingLoop) {
    auto& loop = foundation::RunLoop::main();
    loop.useSystemClock();
    bool ran = false;
    // Nothing else is due before this far-off stop, so the loop sleeps in
    // GLib until the post from the worker wakes it.
    foundation::DispatchQueue::main().after(30, [&] { loop.stop(); });
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        foundation::DispatchQueue::main().async([&] {
            ran = true;
            loop.stop();
        });
    });
    auto started = std::chrono::steady_clock::now();
    loop.run();
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(GLibRunLoopTests, RunServesTimersAndGLibSourcesTogetherUntilStopped) {
    auto& loop = foundation::RunLoop::main();
    loop.useSystemClock();
    bool glibRan = false;
    g_timeout_add(20, &setFlag, &glibRan);
    int ticks = 0;
    auto timer = foundation::Timer::scheduledTimer(0.01, true, [&](foundation::Timer&) {
        // Stopping needs both sources: five ticks of 10 ms alone are not enough if the GLib
        // timeout has not fired.
        if (++ticks >= 5 && glibRan) {
            loop.stop();
        }
    });
    loop.run();
    timer->invalidate();
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(glibRan);
}

TEST_F(GLibRunLoopTests, AVirtualClockMovesOnlyThroughAdvance) {
    auto& loop = foundation::RunLoop::main();
    ASSERT_TRUE(loop.isVirtual());
    bool fired = false;
    foundation::DispatchQueue::main().after(1.0, [&] { fired = true; });
    drain();
    EXPECT_FALSE(fired);
    loop.advance(1.0);
    EXPECT_TRUE(fired);
}

} // namespace
