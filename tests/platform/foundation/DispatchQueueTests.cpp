/*
 * Tests the main, serial and global queues together with the run loop that drives them. Main-queue
 * work runs only while the test thread pumps the loop, and delays follow a virtual clock moved by
 * advance. Background items run on other threads, so tests wait for them with runUntil, which also
 * serves whatever those items send to main.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using foundation::DispatchQueue;
using foundation::RunLoop;

TEST(DispatchQueue, MainQueueRunsOnTheRunLoopInOrderAndAfterUsesVirtualTime) {
    std::vector<int> order;
    // Queued first but due last, so the final order shows that the delay counts and not the order
    // of the calls.
    DispatchQueue::main().after(0.5, [&] { order.push_back(3); });
    DispatchQueue::main().async([&] { order.push_back(1); });
    DispatchQueue::main().async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    RunLoop::main().advance(0.4);
    EXPECT_EQ(order.size(), 2u);
    // 0.4 + 0.1 reaches 0.5 exactly: an item runs when the clock arrives at its due time, not only
    // after passing it.
    RunLoop::main().advance(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(DispatchQueue::main().isMain());
    EXPECT_FALSE(DispatchQueue::global().isMain());
}

TEST(DispatchQueue, SyncOnMainFromMainRunsAtOnce) {
    bool ran = false;
    // The loop is not being pumped here, so work that was queued and waited for would never
    // finish. It has to run inline.
    DispatchQueue::main().sync([&] { ran = true; });
    EXPECT_TRUE(ran);
    ran = false;
    foundation::onMain([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(DispatchQueue, BackgroundWorkWaitsForTheMainThread) {
    std::atomic<bool> done = false;
    std::atomic<bool> ranOnMain = false;
    DispatchQueue::global().async([&] {
        // Blocks this background thread until the main thread runs the block, which happens inside
        // the runUntil below.
        foundation::onMain([&] { ranOnMain = RunLoop::main().isMainThread(); });
        // onMain returned, so the work is finished.
        done = ranOnMain.load();
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10));
}

TEST(DispatchQueue, SerialQueueRunsOneItemAtATimeInOrder) {
    auto queue = DispatchQueue::makeSerial("com.brackwell.Kestro.test");
    EXPECT_EQ(queue->label(), "com.brackwell.Kestro.test");
    std::vector<int> order; // touched only by the queue, then read on main
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            // A count above 1 means that another item had entered and not yet left.
            if (++inside > 1) {
                overlapped = true;
            }
            order.push_back(i);
            --inside;
        });
    }
    bool finished = false;
    // Queued last, so it runs after the 200 items. The flag is set and read on main only and needs
    // no atomic. Waiting for it also keeps the captured locals alive until the items are done.
    queue->async([&] { DispatchQueue::main().async([&] { finished = true; }); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, 10));
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(DispatchQueue, SerialSyncFromItsOwnWorkDoesNotDeadlockAndRethrows) {
    auto queue = DispatchQueue::makeSerial("sync");
    int value = 0;
    // The inner sync is called from the queue's own work; waiting for its turn would mean waiting
    // for itself.
    queue->sync([&] { queue->sync([&] { value = 42; }); });
    EXPECT_EQ(value, 42);
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("boom"); }), std::runtime_error);
    // The queue still works after an item threw.
    queue->sync([&] { value = 43; });
    EXPECT_EQ(value, 43);
}

TEST(DispatchQueue, WorkPendingWhenTheSerialQueueIsReleasedStillRuns) {
    std::atomic<int> ran = 0;
    {
        auto queue = DispatchQueue::makeSerial("released");
        for (int i = 0; i < 10; ++i) {
            queue->async([&] { ++ran; });
        }
        queue->after(1, [&] { ++ran; });
    }
    RunLoop::main().advance(1);
    // Ten immediate items and one delayed item make 11, though the test let go of the queue before
    // the clock moved.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran == 11; }, 10));
}

TEST(DispatchQueue, GlobalQueueRunsItemsAtTheSameTime) {
    std::mutex mutex;
    std::condition_variable all;
    int arrived = 0;
    std::atomic<int> metEveryone = 0;
    constexpr int kItems = 4;
    for (int i = 0; i < kItems; ++i) {
        DispatchQueue::global().async([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            all.notify_all();
            // Each item holds its thread until all four have arrived. With fewer than four running
            // at once, the waits time out and metEveryone never reaches 4.
            bool met = all.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == kItems; });
            lock.unlock(); // the test may end as soon as the count is complete
            if (met) {
                ++metEveryone;
            }
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return metEveryone == kItems; }, 20));
}

TEST(DispatchQueue, BackgroundDelaysFollowVirtualTime) {
    auto queue = DispatchQueue::makeSerial("delayed");
    std::atomic<bool> ran = false;
    queue->after(2, [&] { ran = true; });
    RunLoop::main().advance(1.9);
    EXPECT_FALSE(ran);
    EXPECT_EQ(RunLoop::main().pendingCount(), 1u); // still waiting on the main clock
    RunLoop::main().advance(0.1);
    // The delay has left the main loop, but the item itself runs on another thread, hence the wait
    // that follows.
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load(); }, 10));

    std::atomic<bool> globalRan = false;
    DispatchQueue::global().after(1, [&] { globalRan = true; });
    // Due at 3, so it is still pending after advancing by 1 and accounts for the final count of 1.
    foundation::onMain(3, [] {});
    RunLoop::main().advance(1);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return globalRan.load(); }, 10));
    EXPECT_EQ(RunLoop::main().pendingCount(), 1u);
}
