#pragma once
// The main run loop, dispatch queues and timers. Everything that runs "later"
// goes through here, on a clock that tests replace with a virtual one.
//
// Threading: post/schedule/async are safe from any thread; running the loop
// happens on the main thread only (the thread that first touched it, or the
// one that called adoptCurrentThreadAsMain()).
#include "platform/foundation/Date.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace foundation {

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual Date now() const = 0;
};

// A toolkit's event loop that shares the main thread with the run loop.
// While one is installed, the run loop hands every wait to it, so the
// toolkit's events, timers and file descriptors are served while no work is
// due, and wakes it whenever work arrives from any thread.
class RunLoopDriver {
public:
    virtual ~RunLoopDriver() = default;
    // Serves the toolkit's own events for at most `seconds` (0: only what is
    // ready now); returns early when woken.
    virtual void wait(TimeInterval seconds) = 0;
    // Safe from any thread: ends a wait() in progress soon.
    virtual void wake() = 0;
};

class RunLoop {
public:
    static RunLoop& main();

    [[nodiscard]] Date now() const;
    [[nodiscard]] bool isVirtual() const;
    [[nodiscard]] bool isMainThread() const;
    void adoptCurrentThreadAsMain();

    // Drops all pending work and timers and starts a virtual clock at `start`.
    // The test main calls this before every test.
    void resetForTesting(Date start = Date(1800000000.0));
    // Back to the wall clock (the program does this at start).
    void useSystemClock();

    // Work items. `schedule` returns an id for `cancel`.
    void post(std::function<void()> work);
    std::uint64_t schedule(Date due, std::function<void()> work);
    void cancel(std::uint64_t id);

    // Runs everything that is due now, including work that running it posts,
    // without moving a virtual clock. Returns the number of items run.
    std::size_t runUntilIdle();
    // Virtual clock only: moves time forward by `seconds`, firing due work in
    // order of due time (ties in order of scheduling) and running posted work
    // in between.
    void advance(TimeInterval seconds);
    // Runs until stop(). With the wall clock it waits for work or timers.
    void run();
    void stop();
    // stop() for signal handlers: async-signal-safe, takes no lock and
    // allocates nothing; the loop notices within a moment.
    void stopFromSignal() noexcept;
    // Nested waits and modal runs: runs until `date` (a virtual clock moves to it).
    void runUntilDate(Date date);
    // Runs posted and due work until `condition` holds or `realTimeout` seconds
    // of real time have passed, waiting for work posted by other threads (and
    // looking at `condition` every few milliseconds). A virtual clock does not
    // move. Returns whether the condition held.
    bool runUntil(const std::function<bool()>& condition, TimeInterval realTimeout);

    [[nodiscard]] std::size_t pendingCount() const;
    // When the earliest work item is due (absent when nothing waits).
    [[nodiscard]] std::optional<Date> nextDueDate() const;

    // Installs (or, with null, removes) the toolkit loop the waits go to.
    void setDriver(std::shared_ptr<RunLoopDriver> driver);
    [[nodiscard]] std::shared_ptr<RunLoopDriver> driver() const;
    // The most items one runUntilIdle() runs beyond those already waiting, so
    // work that keeps re-posting itself cannot hang the caller.
    static constexpr std::size_t kMaxPostedItemsPerTurn = 100000;

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

private:
    RunLoop();
    struct State;
    std::unique_ptr<State> _s;
};

class DispatchQueue {
public:
    static DispatchQueue& main();
    // Concurrent queue on a small thread pool.
    static DispatchQueue& global();
    // A background queue that runs one item at a time, in order.
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);

    void async(std::function<void()> work);
    // On the main queue the delay runs on the run loop's clock (virtual in
    // tests); on a background queue the item is handed over when it is due.
    void after(TimeInterval delay, std::function<void()> work);
    // Runs `work` on this queue and waits for it; on the main queue from the
    // main thread it runs at once.
    void sync(const std::function<void()>& work);

    [[nodiscard]] bool isMain() const;
    [[nodiscard]] const std::string& label() const;

    virtual ~DispatchQueue();

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

protected:
    DispatchQueue() = default;
    // Hands `work` to the queue's threads (or the main run loop).
    virtual void enqueue(std::function<void()> work) = 0;
    // Whether running `work` inline from the calling thread is what sync() means.
    [[nodiscard]] virtual bool runsSyncInline() const = 0;
    // Something that enqueues on this queue and stays usable after the queue
    // object is gone, for work that is handed over later.
    [[nodiscard]] virtual std::function<void(std::function<void()>)> sink() const = 0;
    bool _isMain = false;
    std::string _label;
};

// Runs `work` on the main thread and returns when it is done.
void onMain(const std::function<void()>& work);
// Runs `work` on the main queue after `delay`.
void onMain(TimeInterval delay, std::function<void()> work);

// A timer on the main run loop. The run loop keeps a scheduled timer alive
// until it is invalidated (a one-shot timer invalidates itself after firing).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;
    static std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, Block block);

    void invalidate();
    // Runs the block now; a repeating timer keeps its schedule, a one-shot
    // timer is done afterwards, as if it had fired on time.
    void fire();
    [[nodiscard]] bool isValid() const { return _valid; }
    [[nodiscard]] TimeInterval timeInterval() const { return _interval; }
    [[nodiscard]] Date fireDate() const { return _fireDate; }
    [[nodiscard]] bool repeats() const { return _repeats; }

    Timer(TimeInterval interval, bool repeats, Block block);
    ~Timer();

private:
    void arm();
    void fireScheduled();
    void rearm();
    void runBlock();
    TimeInterval _interval;
    bool _repeats;
    Block _block;
    bool _valid = true;
    Date _fireDate;
    std::uint64_t _scheduledId = 0;
    int _firingDepth = 0; // the block is running (fire() may nest)
};

} // namespace foundation
