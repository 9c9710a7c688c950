/*
 * Runs LogindPowerAssertionBackend against a small fake of the login service on a private bus, and
 * uses pipes to see when its locks are held or given back. The fixture starts the bus, then the
 * fake, and each test builds its backend on the same address. Locks arrive some time after create
 * returns, so the tests turn the main run loop until the expected state shows. The last test does
 * without the fake and checks that assertions are still recorded when no lock can be had.
 */
#include "platform/dbus/Connection.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/power/LogindPowerAssertionBackend.h"
#include "tests/platform/dbus/PrivateBus.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

using power::LogindPowerAssertionBackend;

// The login manager in miniature: answers Inhibit with the write end of a
// fresh pipe and keeps the read end, so a test can see when every copy of
// the lock was closed. Can hold its answers back until told to go on.
class FakeLogin {
public:
    // The object is exported before the name is requested, so whoever finds the name on the bus
    // also finds something that answers.
    explicit FakeLogin(const std::string& address) {
        _connection = dbus::Connection::open(address);
        _connection->exportObject(LogindPowerAssertionBackend::kPath,
                                  [this](const dbus::Message& call) { return answer(call); });
        owned = _connection->requestName(LogindPowerAssertionBackend::kService);
    }
    // Holding is ended first, so that an answer still waiting wakes at once and does not sit out
    // its ten seconds.
    ~FakeLogin() {
        proceed();
        for (int fd : _readEnds) {
            ::close(fd);
        }
    }

    bool owned = false;

    // Affects calls that have not yet passed the wait in answer. Replies already sent stay sent.
    void holdAnswers() {
        std::lock_guard lock(_mutex);
        _holding = true;
    }
    // The flag changes under the mutex, so a waiter cannot miss it between its check and its
    // sleep. The notification follows after unlocking, so the woken thread can take the mutex
    // straight away.
    void proceed() {
        {
            std::lock_guard lock(_mutex);
            _holding = false;
        }
        _wake.notify_all();
    }
    // Returns a copy, because answer may append to the list while the test reads it.
    [[nodiscard]] std::vector<foundation::Array> requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    // Whether every copy of the n-th lock handed out has been closed.
    [[nodiscard]] bool released(std::size_t n) const {
        std::lock_guard lock(_mutex);
        // A lock that was not handed out yet counts as not released, so tests can poll for it
        // before it exists.
        if (n >= _readEnds.size()) {
            return false;
        }
        // Nothing is ever written to the pipe, so the read end stays quiet while a write end is
        // open. POLLHUP appears once the last copy is closed, and the zero timeout makes this a
        // plain look without waiting.
        pollfd p{_readEnds[n], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }
    // Counts the pipes made, not the calls received. While answers are held, requests() can have
    // one entry and this is still 0.
    [[nodiscard]] std::size_t handedOut() const {
        std::lock_guard lock(_mutex);
        return _readEnds.size();
    }

private:
    dbus::Message answer(const dbus::Message& call) {
        std::unique_lock lock(_mutex);
        // The four strings are the ones the first test spells out: "sleep:idle", the application
        // name, the assertion's name and "block".
        if (call.member() != "Inhibit" || call.signature() != "ssss") {
            return call.errorReply("org.freedesktop.DBus.Error.UnknownMethod", "unknown");
        }
        // Recorded before the wait, so a test can see that the call has come in while its answer
        // is still held back.
        _requests.push_back(call.arguments());
        // Waiting gives up the mutex, which lets requests() and proceed() run meanwhile. The limit
        // keeps a test that never calls proceed from hanging.
        _wake.wait_for(lock, std::chrono::seconds(10), [&] { return !_holding; });
        int fds[2];
        if (::pipe(fds) != 0) {
            return call.errorReply("org.freedesktop.DBus.Error.Failed", "no pipe");
        }
        _readEnds.push_back(fds[0]);
        // This side closes its own write end as soon as the reply is built. Left open, it would
        // keep POLLHUP from ever showing and no lock would look released.
        auto reply = call.methodReturn().appendUnixFd(fds[1]);
        ::close(fds[1]);
        return reply;
    }

    std::shared_ptr<dbus::Connection> _connection;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _holding = false;
    std::vector<foundation::Array> _requests;
    // The position in this list is the n that released() takes, in the order in which locks were
    // handed out.
    std::vector<int> _readEnds;
};

// Turns the main run loop while it waits, so work queued there gets done. Gives false if the
// condition has not come true after ten seconds.
bool waitFor(const std::function<bool()>& condition) {
    return foundation::RunLoop::main().runUntil(condition, 10);
}

class LogindPowerAssertionTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        bus = testsupport::PrivateBus::start(&why);
        // Without a private bus the test is skipped and not failed, and `login` stays empty.
        if (!bus) {
            GTEST_SKIP() << why;
        }
        login = std::make_unique<FakeLogin>(bus->address());
        ASSERT_TRUE(login->owned);
    }
    // Declared before `login` so that it is destroyed after it: the fake's connection goes away
    // while its bus is still there.
    std::unique_ptr<testsupport::PrivateBus> bus;
    std::unique_ptr<FakeLogin> login;
};

TEST_F(LogindPowerAssertionTest, EachAssertionHoldsASleepAndIdleLockUntilReleased) {
    LogindPowerAssertionBackend backend(bus->address(), "Kestro");
    auto first = backend.create("QZDownloadInProgress: <QZDownloader one>");
    auto second = backend.create("QZDownloadInProgress: <QZDownloader two>");
    ASSERT_TRUE(first && second);
    // create gives back a handle before the lock has arrived, so the count reaches 2 only after
    // the run loop has turned.
    ASSERT_TRUE(waitFor([&] { return backend.heldLockCount() == 2; }));

    auto requests = login->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (foundation::Array{"sleep:idle", "Kestro",
                                              "QZDownloadInProgress: <QZDownloader one>", "block"}));
    EXPECT_FALSE(login->released(0));
    EXPECT_FALSE(login->released(1));

    backend.release(*first);
    // Closing the descriptor is what gives a lock back, so the check is made at the fake's end of
    // the pipe and not on the backend's own count.
    ASSERT_TRUE(waitFor([&] { return login->released(0); }));
    EXPECT_FALSE(login->released(1));
    EXPECT_EQ(backend.heldNames(), std::vector<std::string>{"QZDownloadInProgress: <QZDownloader two>"});
    backend.release(*first); // again: nothing
    EXPECT_EQ(backend.heldLockCount(), 1u);
}

TEST_F(LogindPowerAssertionTest, AnAssertionReleasedBeforeTheLockArrivesGivesItBackOnArrival) {
    // Holding starts before create, or the lock could arrive before the release and the case would
    // not be tested.
    login->holdAnswers();
    LogindPowerAssertionBackend backend(bus->address(), "Kestro");
    auto handle = backend.create("QZDownloadInProgress: quick");
    // Makes sure the request has reached the service before the release. The lock is then truly on
    // its way.
    ASSERT_TRUE(waitFor([&] { return login->requests().size() == 1; }));
    backend.release(*handle);
    EXPECT_TRUE(backend.heldNames().empty());
    login->proceed();
    // The late lock has to be handed out and then closed. Checking only heldLockCount would not
    // notice a descriptor that was kept open but not counted.
    ASSERT_TRUE(waitFor([&] { return login->handedOut() == 1 && login->released(0); }));
    EXPECT_EQ(backend.heldLockCount(), 0u);
}

TEST_F(LogindPowerAssertionTest, TheBackendsEndGivesEveryLockBack) {
    {
        LogindPowerAssertionBackend backend(bus->address(), "Kestro");
        (void)backend.create("a");
        (void)backend.create("b");
        // Both locks must have arrived before the scope ends, so that the backend is destroyed
        // while it holds them.
        ASSERT_TRUE(waitFor([&] { return backend.heldLockCount() == 2; }));
    }
    EXPECT_TRUE(waitFor([&] { return login->released(0) && login->released(1); }));
}

TEST(LogindPowerAssertionUnavailable, WithoutTheLoginManagerAssertionsAreOnlyRecorded) {
    std::string why;
    auto bus = testsupport::PrivateBus::start(&why);
    foundation::log::Capture log;
    // A bus without logind on it, and no bus at all.
    std::vector<std::string> addresses = {"unix:path=/nonexistent/system_bus_socket"};
    // When no private bus can be started, the missing socket is still tested on its own.
    if (bus) {
        addresses.push_back(bus->address());
    }
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        // Cleared for each address, so the count further down covers one backend only.
        log.clear();
        LogindPowerAssertionBackend backend(address, "Kestro");
        auto a = backend.create("first");
        auto b = backend.create("second");
        ASSERT_TRUE(a && b) << "a download starts all the same";
        ASSERT_TRUE(
            waitFor([&] { return log.contains("Cannot keep the computer awake during downloads: "); }));
        EXPECT_EQ(backend.heldNames(), (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(backend.heldLockCount(), 0u);
        backend.release(*a);
        // Releasing works by handle even when no lock was ever obtained, and the other name stays.
        EXPECT_EQ(backend.heldNames(), std::vector<std::string>{"second"});
        // Said once, not for every download.
        foundation::RunLoop::main().runUntil([] { return false; }, 0.1);
        // The condition above is never true, so that call just turns the run loop for a tenth of a
        // second and gives a second message time to appear.
        std::size_t lines = 0;
        for (const auto& line : log.lines()) {
            lines += line.find("Cannot keep the computer awake") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1u);
    }
}

} // namespace
