/*
 * Runs queued work in order of due date on one thread, on a virtual clock that moves on request or
 * on the wall clock, and builds dispatch queues and timers on top. Posting and scheduling put a
 * function into one ordered map; the run methods take due items out under the mutex and call them
 * with it released, so work may call back into the loop. The main queue, delayed work of the other
 * queues and timers all go through that map, so one clock governs them. Global and serial queues
 * run their items on threads of their own. When a driver is installed, the loop waits inside it
 * instead of on the condition variable.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace foundation {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Longest single wait, so a due date far in the future never overflows the
// steady clock's arithmetic.
constexpr TimeInterval kLongestWait = 3600.0;

// Bounds how long runUntil() sleeps between two looks at its condition.
constexpr auto kConditionPollInterval = std::chrono::milliseconds(2);

// While the queue is busy, how often an installed toolkit loop still gets a
// turn, so its windows keep answering.
constexpr auto kDriverTurnInterval = std::chrono::milliseconds(8);

void reportUncaught(const char* where, const char* what) {
    log::write(std::string("Uncaught exception in work on ") + where + ": " + what);
}

// Exceptions stop here, so one failing item neither unwinds the loop that runs it nor ends the
// process from a worker thread, where an escaping exception calls std::terminate.
void runGuarded(const char* where, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        reportUncaught(where, e.what());
    } catch (...) {
        reportUncaught(where, "unknown exception");
    }
}

} // namespace

// The mutex guards everything here except the atomics and the pipe. The methods that read the
// clock, the items or stopRequested expect the caller to hold it. items and dueById must change
// together: an item has an entry in both or in neither.
struct RunLoop::State {
    using Key = std::pair<Date, std::uint64_t>; // due date, then order of scheduling

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Sorted by due date, then by sequence number, so the front is what runs next. Items 5 and 6
    // due at 100 run in that order, and item 7 due at 99 runs before both.
    std::map<Key, std::function<void()>> items;
    // cancel() receives only an id, while the key in items also needs the due date; this map
    // supplies that half.
    std::unordered_map<std::uint64_t, Date> dueById;
    // Starts at 1, which leaves 0 free to mean "nothing scheduled", as Timer's _scheduledId uses
    // it.
    std::uint64_t nextSeq = 1;

    bool isVirtual = true;
    Date virtualNow = Date(1800000000.0);
    // Both bases are taken together when the wall clock is switched on. The time is wallBase plus
    // the steady time since, so with a base of 1000 it reads 1002.5 two and a half seconds later,
    // even if the system clock was set in between.
    Date wallBase;
    SteadyClock::time_point steadyBase;

    bool stopRequested = false; // ends the innermost run()
    int runDepth = 0;
    std::atomic<bool> signalStop{false}; // ends every run(), set from signal handlers
    int signalPipe[2] = {-1, -1};
    bool watcherStarted = false;

    // Atomic, so isMainThread() needs no lock. Until adoptCurrentThreadAsMain() is called, this is
    // the thread that constructed the loop.
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    std::shared_ptr<RunLoopDriver> driver;

    Date nowLocked() const {
        if (isVirtual) {
            return virtualNow;
        }
        std::chrono::duration<double> elapsed = SteadyClock::now() - steadyBase;
        return wallBase.addingTimeInterval(elapsed.count());
    }

    // Turns a date on the loop's clock into a point a condition variable can wait for. A past date
    // gives the present moment, and one two hours away gives one hour, so a caller may wake early
    // and must look at the items again.
    SteadyClock::time_point steadyFor(Date due) const {
        TimeInterval delta = std::min(due.timeIntervalSince(nowLocked()), kLongestWait);
        delta = std::max(delta, 0.0);
        return SteadyClock::now() +
               std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(delta));
    }

    // The first item when it is due at `limit`; removes it.
    std::optional<std::function<void()>> popDueLocked(Date limit) {
        // An item due exactly at the limit counts as due.
        if (items.empty() || items.begin()->first.first > limit) {
            return std::nullopt;
        }
        // Taking the node out lets the function be moved instead of copied, and the caller can
        // then run it without the lock. Once the id is erased too, cancelling an item that is
        // already running does nothing.
        auto node = items.extract(items.begin());
        dueById.erase(node.key().second);
        return std::move(node.mapped());
    }

    [[nodiscard]] bool shouldStop() const { return stopRequested || signalStop.load(); }

    // Seconds from now until `date` on the loop's clock, never negative.
    TimeInterval secondsUntilLocked(Date date) const {
        return std::clamp(date.timeIntervalSince(nowLocked()), 0.0, kLongestWait);
    }
};

namespace {
// Called with the state's mutex released and on a copy of the pointer, so a driver may call back
// into the loop, and stays alive even if it is replaced meanwhile.
void wakeDriver(const std::shared_ptr<RunLoopDriver>& driver) {
    if (driver) {
        driver->wake();
    }
}
} // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: background threads may still post while the program exits.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : _s(std::make_unique<State>()) {
    // Only the write end is made non-blocking, since a signal handler must not hang on a full
    // pipe. The read end stays blocking because the watcher thread sleeps in it.
    if (::pipe2(_s->signalPipe, O_CLOEXEC) == 0) {
        ::fcntl(_s->signalPipe[1], F_SETFL, ::fcntl(_s->signalPipe[1], F_GETFL) | O_NONBLOCK);
    }
}

RunLoop::~RunLoop() = default;

Date RunLoop::now() const {
    std::lock_guard lock(_s->mutex);
    return _s->nowLocked();
}

bool RunLoop::isVirtual() const {
    std::lock_guard lock(_s->mutex);
    return _s->isVirtual;
}

bool RunLoop::isMainThread() const {
    return _s->mainThread.load() == std::this_thread::get_id();
}

void RunLoop::adoptCurrentThreadAsMain() {
    _s->mainThread.store(std::this_thread::get_id());
}

// Sequence numbers carry on across a reset, so an id handed out earlier can never cancel an item
// scheduled afterwards.
void RunLoop::resetForTesting(Date start) {
    std::map<State::Key, std::function<void()>> dropped;
    {
        std::lock_guard lock(_s->mutex);
        dropped.swap(_s->items);
        _s->dueById.clear();
        _s->isVirtual = true;
        _s->virtualNow = start;
        _s->stopRequested = false;
        _s->signalStop = false;
    }
    // Dropped work may own timers whose destruction calls back into the loop.
    dropped.clear();
}

void RunLoop::useSystemClock() {
    std::lock_guard lock(_s->mutex);
    // A second call must not take new bases, or the clock could jump.
    if (!_s->isVirtual) {
        return;
    }
    auto wall = std::chrono::system_clock::now().time_since_epoch();
    _s->wallBase = Date(std::chrono::duration<double>(wall).count());
    _s->steadyBase = SteadyClock::now();
    _s->isVirtual = false;
    // A waiting loop has to look again, because it chose its wait under virtual time.
    _s->wake.notify_all();
}

void RunLoop::post(std::function<void()> work) {
    if (!work) {
        return;
    }
    std::shared_ptr<RunLoopDriver> driver;
    {
        std::lock_guard lock(_s->mutex);
        std::uint64_t seq = _s->nextSeq++;
        // Posted work is due now, so it goes behind anything already overdue: at 10.2, a timer due
        // at 10.0 still runs first. Posts at the same instant keep their order through the
        // sequence number.
        Date due = _s->nowLocked();
        _s->items.emplace(State::Key{due, seq}, std::move(work));
        _s->dueById.emplace(seq, due);
        _s->wake.notify_all();
        driver = _s->driver;
    }
    wakeDriver(driver);
}

std::uint64_t RunLoop::schedule(Date due, std::function<void()> work) {
    std::shared_ptr<RunLoopDriver> driver;
    std::uint64_t seq;
    {
        std::lock_guard lock(_s->mutex);
        seq = _s->nextSeq++;
        if (!work) {
            // Empty work still uses up an id, so the caller gets a unique number whose
            // cancellation does nothing.
            return seq;
        }
        _s->items.emplace(State::Key{due, seq}, std::move(work));
        _s->dueById.emplace(seq, due);
        _s->wake.notify_all();
        driver = _s->driver;
    }
    wakeDriver(driver);
    return seq;
}

// An id that has already run, was cancelled before or is 0 is ignored.
void RunLoop::cancel(std::uint64_t id) {
    // Declared outside the locked block so that the function is destroyed after the mutex is
    // released; what it captured may call into the loop as it goes away.
    std::function<void()> dropped;
    {
        std::lock_guard lock(_s->mutex);
        auto it = _s->dueById.find(id);
        if (it == _s->dueById.end()) {
            return;
        }
        auto node = _s->items.extract(State::Key{it->second, id});
        _s->dueById.erase(it);
        if (!node.empty()) {
            dropped = std::move(node.mapped());
        }
    }
}

// Runs what is due without moving virtual time, so later items stay queued. The cap is the
// constant plus the number of items due at the start: with 50 waiting it is 50 higher, so a long
// backlog is not mistaken for work that re-posts itself.
std::size_t RunLoop::runUntilIdle() {
    std::size_t limit = kMaxPostedItemsPerTurn;
    {
        std::lock_guard lock(_s->mutex);
        Date now = _s->nowLocked();
        for (const auto& [key, work] : _s->items) {
            if (key.first > now) {
                break;
            }
            ++limit;
        }
    }
    std::size_t ran = 0;
    while (ran < limit) {
        std::optional<std::function<void()>> work;
        {
            std::lock_guard lock(_s->mutex);
            work = _s->popDueLocked(_s->nowLocked());
        }
        if (!work) {
            return ran;
        }
        runGuarded("the main queue", *work);
        ++ran;
    }
    log::write("Run loop: stopped a turn after " + std::to_string(ran) +
               " items; work keeps re-posting itself.");
    return ran;
}

// A negative number of seconds counts as zero, which still runs the work that is due now.
void RunLoop::advance(TimeInterval seconds) {
    // The wall clock cannot be moved: there this waits for it instead.
    runUntilDate(now().addingTimeInterval(std::max(seconds, 0.0)));
}

void RunLoop::runUntilDate(Date date) {
    bool isVirtual;
    {
        std::lock_guard lock(_s->mutex);
        isVirtual = _s->isVirtual;
    }
    if (isVirtual) {
        // Fires due work in order, moving the clock to each item's due date;
        // work that keeps re-posting at one instant is cut off after a bound.
        std::size_t atSameInstant = 0;
        for (;;) {
            std::optional<std::function<void()>> work;
            bool cutOff = false;
            {
                std::lock_guard lock(_s->mutex);
                // Checked on every turn because work may call useSystemClock(). The break leaves
                // the virtual loop, and the wall clock loop below covers the time that remains
                // until `date`.
                if (!_s->isVirtual) {
                    break;
                }
                if (_s->items.empty() || _s->items.begin()->first.first > date) {
                    // Nothing more is due by `date`, so the clock goes there. The maximum keeps it
                    // from moving back when `date` is already past.
                    _s->virtualNow = std::max(_s->virtualNow, date);
                    return;
                }
                Date due = _s->items.begin()->first.first;
                // A turn either moves the clock or takes an item. From 0 to 10 with items due at 3
                // and 7, the clock goes to 3, the next turn runs the first item, the same happens
                // at 7, and the clock ends at 10.
                if (due > _s->virtualNow) {
                    _s->virtualNow = due;
                    atSameInstant = 0;
                } else if (++atSameInstant > kMaxPostedItemsPerTurn) {
                    // The clock still reaches `date`, and the items left over stay queued.
                    _s->virtualNow = std::max(_s->virtualNow, date);
                    cutOff = true;
                } else {
                    work = _s->popDueLocked(_s->virtualNow);
                }
            }
            if (cutOff) {
                log::write("Run loop: stopped advancing the clock; work keeps re-posting itself.");
                return;
            }
            if (work) {
                runGuarded("the main queue", *work);
            }
        }
    }
    // Wall clock: run due work and wait for more until `date`.
    for (;;) {
        std::optional<std::function<void()>> work;
        std::shared_ptr<RunLoopDriver> driver;
        TimeInterval driverWait = 0;
        {
            std::unique_lock lock(_s->mutex);
            // The request is left set here, so a run() around this call sees it too.
            if (_s->shouldStop()) {
                return;
            }
            Date now = _s->nowLocked();
            // Due work is taken before the date is looked at, so items already due run even when
            // `date` has passed.
            work = _s->popDueLocked(now);
            if (!work) {
                if (now >= date) {
                    return;
                }
                Date wakeAt = date;
                if (!_s->items.empty()) {
                    wakeAt = std::min(wakeAt, _s->items.begin()->first.first);
                }
                if (!_s->driver) {
                    _s->wake.wait_until(lock, _s->steadyFor(wakeAt));
                    continue;
                }
                driver = _s->driver;
                driverWait = _s->secondsUntilLocked(wakeAt);
            }
        }
        if (driver) {
            // The mutex is free during this wait, so other threads can post and wake the driver.
            driver->wait(driverWait);
            continue;
        }
        runGuarded("the main queue", *work);
    }
}

// Calls may nest: work can start an inner run(), and runDepth counts the levels so that a stop by
// signal ends all of them while stop() ends just the innermost.
void RunLoop::run() {
    {
        std::lock_guard lock(_s->mutex);
        if (!_s->watcherStarted && _s->signalPipe[0] >= 0) {
            // One watcher serves the loop for good, however often run() is called. It holds a
            // plain pointer to the state, which must therefore outlive it; the loop from main() is
            // never destroyed.
            _s->watcherStarted = true;
            // A signal handler may only write to the pipe; this thread turns that
            // into a wake-up of the waiting loop.
            std::thread([s = _s.get()] {
                char byte;
                for (;;) {
                    ssize_t n = ::read(s->signalPipe[0], &byte, 1);
                    if (n < 0 && errno == EINTR) {
                        continue;
                    }
                    if (n <= 0) {
                        return;
                    }
                    std::shared_ptr<RunLoopDriver> driver;
                    {
                        // The loop tests the stop flags and begins its wait under this same mutex.
                        // Locking it before notifying means a signal that lands between the test
                        // and the wait is not lost.
                        std::lock_guard inner(s->mutex);
                        s->wake.notify_all();
                        driver = s->driver;
                    }
                    wakeDriver(driver);
                }
            }).detach();
        }
        ++_s->runDepth;
    }
    auto lastDriverTurn = SteadyClock::now();
    for (;;) {
        std::optional<std::function<void()>> work;
        std::shared_ptr<RunLoopDriver> driver;
        TimeInterval driverWait = 0;
        {
            std::unique_lock lock(_s->mutex);
            // Tested before any item is taken, so work still queued at a stop stays queued.
            if (_s->shouldStop()) {
                break;
            }
            Date now = _s->nowLocked();
            work = _s->popDueLocked(now);
            driver = _s->driver;
            if (!work) {
                if (_s->isVirtual) {
                    // With the clock at 100 and the next item due at 160, the clock is set to 160
                    // without any real waiting, and the following turn runs the item.
                    if (!_s->items.empty()) {
                        // Nothing to do until the next timer: let virtual time jump there.
                        _s->virtualNow = std::max(_s->virtualNow, _s->items.begin()->first.first);
                        continue;
                    }
                    if (!driver) {
                        // With no items, virtual time has nowhere to go, so this sleeps without a
                        // limit until a notification.
                        _s->wake.wait(lock);
                        continue;
                    }
                    driverWait = kLongestWait;
                } else {
                    Date wakeAt = now.addingTimeInterval(kLongestWait);
                    if (!_s->items.empty()) {
                        wakeAt = std::min(wakeAt, _s->items.begin()->first.first);
                    }
                    if (!driver) {
                        _s->wake.wait_until(lock, _s->steadyFor(wakeAt));
                        continue;
                    }
                    driverWait = _s->secondsUntilLocked(wakeAt);
                }
            }
        }
        // Without work there is always a driver at this point, since the paths above that have
        // neither went back to the top. That is what makes the call through the pointer valid.
        if (!work) {
            driver->wait(driverWait);
            lastDriverTurn = SteadyClock::now();
            continue;
        }
        runGuarded("the main queue", *work);
        // With items of 3 ms each, the driver gets its turn after the third, at about 9 ms. A wait
        // of 0 lets it handle what is pending without holding up the queue.
        if (driver && SteadyClock::now() - lastDriverTurn >= kDriverTurnInterval) {
            driver->wait(0);
            lastDriverTurn = SteadyClock::now();
        }
    }
    std::lock_guard lock(_s->mutex);
    // Clearing this lets an outer run() carry on. The signal flag is cleared only by the outermost
    // level, so each nested run() has seen it by then.
    _s->stopRequested = false;
    if (--_s->runDepth == 0) {
        _s->signalStop = false;
    }
}

// When no run() is active the request stays set, and the next run() returns at once without taking
// any work.
void RunLoop::stop() {
    std::shared_ptr<RunLoopDriver> driver;
    {
        std::lock_guard lock(_s->mutex);
        _s->stopRequested = true;
        _s->wake.notify_all();
        driver = _s->driver;
    }
    wakeDriver(driver);
}

// Limited to what a signal handler may do: an atomic store and a write. It takes no lock, because
// the interrupted thread may hold it, and it restores errno, which the interrupted code may be
// about to read.
void RunLoop::stopFromSignal() noexcept {
    int savedErrno = errno;
    _s->signalStop.store(true);
    if (_s->signalPipe[1] >= 0) {
        char byte = 1;
        // The result can be ignored: if the pipe is full, the bytes already in it will wake the
        // watcher.
        [[maybe_unused]] ssize_t n = ::write(_s->signalPipe[1], &byte, 1);
    }
    errno = savedErrno;
}

// The timeout is real time even on a virtual clock, which this method never moves, so virtual
// timers that are not yet due do not fire here. The condition is called without the lock and
// before each item, so the loop ends right after the item that makes it true.
bool RunLoop::runUntil(const std::function<bool()>& condition, TimeInterval realTimeout) {
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(std::max(realTimeout, 0.0)));
    for (;;) {
        if (condition()) {
            return true;
        }
        std::optional<std::function<void()>> work;
        {
            std::unique_lock lock(_s->mutex);
            work = _s->popDueLocked(_s->nowLocked());
            if (!work) {
                if (SteadyClock::now() >= deadline) {
                    lock.unlock();
                    // A last look, since another thread may have changed the condition after the
                    // check at the top of this turn.
                    return condition();
                }
                // Conditions often change on other threads without a post to
                // wake us, so look again every few milliseconds as well.
                auto wakeAt = std::min(deadline, SteadyClock::now() + kConditionPollInterval);
                // Virtual time stands still during the wait, so a due date can shorten it only on
                // the wall clock.
                if (!_s->isVirtual && !_s->items.empty()) {
                    wakeAt = std::min(wakeAt, _s->steadyFor(_s->items.begin()->first.first));
                }
                if (auto driver = _s->driver) {
                    lock.unlock();
                    std::chrono::duration<double> wait = wakeAt - SteadyClock::now();
                    driver->wait(std::max(wait.count(), 0.0));
                    continue;
                }
                _s->wake.wait_until(lock, wakeAt);
                continue;
            }
        }
        runGuarded("the main queue", *work);
    }
}

// Counts items that are not due yet as well; an item being run has already left the map.
std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(_s->mutex);
    return _s->items.size();
}

std::optional<Date> RunLoop::nextDueDate() const {
    std::lock_guard lock(_s->mutex);
    if (_s->items.empty()) {
        return std::nullopt;
    }
    return _s->items.begin()->first.first;
}

// A null driver returns the loop to waiting on its condition variable. The old one is released
// after the mutex, so its destruction may call into the loop.
void RunLoop::setDriver(std::shared_ptr<RunLoopDriver> driver) {
    std::shared_ptr<RunLoopDriver> old;
    {
        std::lock_guard lock(_s->mutex);
        old = std::exchange(_s->driver, std::move(driver));
        _s->wake.notify_all();
    }
    // A wait in progress on the old driver ends and the loop looks again.
    wakeDriver(old);
}

std::shared_ptr<RunLoopDriver> RunLoop::driver() const {
    std::lock_guard lock(_s->mutex);
    return _s->driver;
}

// MARK: - Dispatch queues

namespace {

// Address of the state whose items this thread serves, null on other threads. It is only compared,
// never followed.
thread_local const void* tCurrentSerialQueue = nullptr;

class MainQueue final : public DispatchQueue {
public:
    MainQueue() {
        _isMain = true;
        _label = "com.apple.main-thread";
    }

protected:
    void enqueue(std::function<void()> work) override { RunLoop::main().post(std::move(work)); }
    [[nodiscard]] bool runsSyncInline() const override { return RunLoop::main().isMainThread(); }
    [[nodiscard]] std::function<void(std::function<void()>)> sink() const override {
        return [](std::function<void()> work) { RunLoop::main().post(std::move(work)); };
    }
};

// Items are taken in the order they arrive but run on several workers at once, so their order of
// completion is open.
class GlobalQueue final : public DispatchQueue {
public:
    static constexpr int kWorkers = 4;

    GlobalQueue() {
        _label = "com.apple.root.default-qos";
        for (int i = 0; i < kWorkers; ++i) {
            _workers.emplace_back([this](std::stop_token stop) { work(stop); });
        }
    }

protected:
    void enqueue(std::function<void()> item) override {
        {
            std::lock_guard lock(_mutex);
            _items.push_back(std::move(item));
        }
        _wake.notify_one();
    }
    // Any thread is as good as a worker for a concurrent queue, and running on
    // the caller cannot deadlock when every worker is busy.
    [[nodiscard]] bool runsSyncInline() const override { return true; }
    [[nodiscard]] std::function<void(std::function<void()>)> sink() const override {
        auto* self = const_cast<GlobalQueue*>(this); // lives as long as the process
        return [self](std::function<void()> item) { self->enqueue(std::move(item)); };
    }

private:
    void work(const std::stop_token& stop) {
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, stop, [this] { return !_items.empty(); });
                // The wait ends with an empty queue only when a stop was requested, so a worker
                // finishes the queued items before it leaves.
                if (_items.empty()) {
                    return;
                }
                item = std::move(_items.front());
                _items.pop_front();
            }
            runGuarded("a global queue", item);
        }
    }

    std::mutex _mutex;
    std::condition_variable_any _wake;
    std::deque<std::function<void()>> _items;
    // Declared last so that it is destroyed first: jthread's destructor requests a stop and joins
    // while the mutex and the items still exist.
    std::vector<std::jthread> _workers;
};

// Kept apart from the queue object and shared with the serving thread and the sinks, so pending or
// delayed work can still run after the queue is gone. The label is copied here for the same
// reason.
struct SerialState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> items;
    bool closed = false;   // the queue object is gone
    bool draining = false; // a thread is serving the items
    std::string label;
};

// Order holds because at most one thread serves the items at a time. It sleeps between items while
// the queue object exists and ends once that is gone and nothing is left.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : _state(std::make_shared<SerialState>()) {
        _label = std::move(label);
        _state->label = _label;
    }

    ~SerialQueue() override {
        {
            std::lock_guard lock(_state->mutex);
            _state->closed = true;
        }
        _state->wake.notify_all();
    }

protected:
    void enqueue(std::function<void()> work) override { push(_state, std::move(work)); }
    // sync() from the queue's own work would wait for itself.
    [[nodiscard]] bool runsSyncInline() const override { return tCurrentSerialQueue == _state.get(); }
    [[nodiscard]] std::function<void(std::function<void()>)> sink() const override {
        return [state = _state](std::function<void()> work) { push(state, std::move(work)); };
    }

private:
    static void push(const std::shared_ptr<SerialState>& state, std::function<void()> work) {
        std::lock_guard lock(state->mutex);
        state->items.push_back(std::move(work));
        // Read and set under the mutex, so two pushes at the same moment cannot start two threads.
        if (!state->draining) {
            state->draining = true;
            // Detached: the queue may be released from its own work, and work
            // still pending when the last reference goes runs all the same.
            std::thread([state] { drain(state); }).detach();
        }
        state->wake.notify_all();
    }

    static void drain(const std::shared_ptr<SerialState>& state) {
        tCurrentSerialQueue = state.get();
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return !state->items.empty() || state->closed; });
                // The flag is cleared under the same lock that found the queue empty. A later push
                // therefore either has its item seen by this thread or starts a new one, and no
                // item is stranded.
                if (state->items.empty()) {
                    // Work handed over later (after()) starts a new thread.
                    state->draining = false;
                    return;
                }
                item = std::move(state->items.front());
                state->items.pop_front();
            }
            runGuarded(state->label.c_str(), item);
        }
    }

    std::shared_ptr<SerialState> _state;
};

} // namespace

DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* queue = new MainQueue;
    return *queue;
}

DispatchQueue& DispatchQueue::global() {
    // Never destroyed: joining workers during exit could wait on blocked work.
    static DispatchQueue* queue = new GlobalQueue;
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

void DispatchQueue::async(std::function<void()> work) {
    if (work) {
        enqueue(std::move(work));
    }
}

// The main queue schedules even a zero delay, so the work never runs inside this call. Other
// queues schedule a hand-over on the main loop, which must be running for the delay to end. It
// captures the sink rather than the queue, which may be gone by then.
void DispatchQueue::after(TimeInterval delay, std::function<void()> work) {
    if (!work) {
        return;
    }
    RunLoop& loop = RunLoop::main();
    if (_isMain) {
        loop.schedule(loop.now().addingTimeInterval(delay), std::move(work));
        return;
    }
    if (delay <= 0) {
        enqueue(std::move(work));
        return;
    }
    // The delay runs on the main loop's clock, so virtual time governs it too.
    loop.schedule(loop.now().addingTimeInterval(delay),
                  [handOver = sink(), work = std::move(work)]() mutable { handOver(std::move(work)); });
}

// Returns once the work has finished, and an exception from it reaches the caller instead of the
// log. The work can be captured by reference because the caller is blocked until then.
void DispatchQueue::sync(const std::function<void()>& work) {
    if (!work) {
        return;
    }
    if (runsSyncInline()) {
        work();
        return;
    }
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
    };
    // Shared because the finishing thread still uses the mutex while it notifies and unlocks, at a
    // time when the caller may already be returning.
    auto wait = std::make_shared<Wait>();
    enqueue([wait, &work] {
        try {
            work();
        } catch (...) {
            wait->error = std::current_exception();
        }
        std::lock_guard lock(wait->mutex);
        wait->finished = true;
        wait->done.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    wait->done.wait(lock, [&] { return wait->finished; });
    if (wait->error) {
        std::rethrow_exception(wait->error);
    }
}

bool DispatchQueue::isMain() const {
    return _isMain;
}

const std::string& DispatchQueue::label() const {
    return _label;
}

// The work has finished on return either way. From another thread this blocks until the main loop
// gets to it.
void onMain(const std::function<void()>& work) {
    if (RunLoop::main().isMainThread()) {
        if (work) {
            work();
        }
        return;
    }
    DispatchQueue::main().sync(work);
}

void onMain(TimeInterval delay, std::function<void()> work) {
    DispatchQueue::main().after(delay, std::move(work));
}

// MARK: - Timer

namespace {
// Repeating timers with no interval would fire forever at one instant.
constexpr TimeInterval kSmallestRepeatInterval = 0.0001;
} // namespace

// A repeating timer with interval 0 gets 0.0001, and a one-shot timer with -3 gets 0. The fields
// have no lock; scheduled firings come from the thread that runs the main loop.
Timer::Timer(TimeInterval interval, bool repeats, Block block)
    : _interval(repeats ? std::max(interval, kSmallestRepeatInterval) : std::max(interval, 0.0)),
      _repeats(repeats), _block(std::move(block)) {}

Timer::~Timer() = default;

// The timer has to be owned by a shared_ptr before arm(), which uses shared_from_this(). The
// queued item then holds a strong reference, so the timer fires even if the caller drops the
// result.
std::shared_ptr<Timer> Timer::scheduledTimer(TimeInterval interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    timer->arm();
    return timer;
}

void Timer::arm() {
    RunLoop& loop = RunLoop::main();
    _fireDate = loop.now().addingTimeInterval(_interval);
    _scheduledId = loop.schedule(_fireDate, [self = shared_from_this()] { self->fireScheduled(); });
}

void Timer::fireScheduled() {
    // The item has already left the loop, so an invalidate() from within the block has nothing to
    // cancel.
    _scheduledId = 0;
    if (!_valid) {
        return;
    }
    try {
        runBlock();
    } catch (...) {
        // A block that throws once keeps its schedule; the loop reports it.
        rearm();
        throw;
    }
    rearm();
}

void Timer::rearm() {
    // The block may have invalidated the timer while it ran.
    if (!_valid) {
        return;
    }
    if (!_repeats) {
        invalidate();
        return;
    }
    // The next date follows from the scheduled one, not from when the block
    // ran, so a repeating timer does not drift; missed firings are skipped.
    Date now = RunLoop::main().now();
    Date next = _fireDate.addingTimeInterval(_interval);
    // With interval 10, a firing scheduled for 100 and the time now 135, floor(3.5) gives 3 missed
    // and the next date is 100 + 4 * 10 = 140, still on the original grid.
    if (next < now) {
        double missed = std::floor(now.timeIntervalSince(_fireDate) / _interval);
        next = _fireDate.addingTimeInterval((missed + 1) * _interval);
    }
    _fireDate = next;
    _scheduledId =
        RunLoop::main().schedule(_fireDate, [self = shared_from_this()] { self->fireScheduled(); });
}

void Timer::runBlock() {
    if (!_block) {
        return;
    }
    // The block may drop the last outside reference to its own timer; this one keeps the object
    // alive until the counters below have been updated.
    auto keepAlive = weak_from_this().lock();
    // A count and not a flag, because the block may call fire() on its own timer. Only the
    // outermost call may clear the block, since the function object must not be destroyed while it
    // runs.
    ++_firingDepth;
    try {
        _block(*this);
    } catch (...) {
        --_firingDepth;
        if (_firingDepth == 0 && !_valid) {
            _block = nullptr;
        }
        throw;
    }
    --_firingDepth;
    if (_firingDepth == 0 && !_valid) {
        _block = nullptr;
    }
}

void Timer::invalidate() {
    if (!_valid) {
        return;
    }
    // Cancelling destroys the queued item, which may hold the last reference to this timer.
    auto keepAlive = weak_from_this().lock();
    // Set before anything is released, so a call back into invalidate() from a destructor returns
    // at once.
    _valid = false;
    if (_scheduledId != 0) {
        std::uint64_t id = std::exchange(_scheduledId, 0);
        RunLoop::main().cancel(id);
    }
    // Releasing the block frees what it captured; not while it is running.
    if (_firingDepth == 0) {
        _block = nullptr;
    }
}

// Fires outside the schedule. A repeating timer keeps its next date, while a one-shot timer is
// used up and its queued firing is cancelled.
void Timer::fire() {
    if (!_valid) {
        return;
    }
    runBlock();
    if (!_repeats) {
        invalidate();
    }
}

} // namespace foundation
