/*
 * Sends real messages between two connections, a service and a client, over a bus started for each
 * test. It covers typed arguments, error replies, signals, text repair, passing of descriptors,
 * name ownership and loss of the bus. Handlers may run while the test's own thread is blocked in a
 * call, so what they write is guarded by a mutex or is atomic. Where nothing is returned to wait
 * on, the tests run the main run loop until a condition holds.
 */
#include "platform/dbus/Connection.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/dbus/PrivateBus.h"

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

using dbus::Connection;
using dbus::Message;

constexpr const char* kService = "org.kestro.Test";
constexpr const char* kPath = "/org/kestro/Test";
constexpr const char* kInterface = "org.kestro.Test";

// Runs the main run loop until the condition holds or the limit of 10 is reached. The condition
// reads what handlers write, so it has to take their lock itself.
bool waitFor(const std::function<bool()>& condition) {
    return foundation::RunLoop::main().runUntil(condition, 10);
}

class ConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        _bus = testsupport::PrivateBus::start(&why);
        if (!_bus) {
            // A machine on which no bus can be started gives a skipped test, with the reason, and
            // not a failure. The skip also leaves SetUp, so the null bus is not used below.
            GTEST_SKIP() << why;
        }
        _service = Connection::open(_bus->address());
        _client = Connection::open(_bus->address());
        ASSERT_TRUE(_service && _client);
        // The name must be owned before any test calls it, since callTo addresses the service by
        // this name.
        ASSERT_TRUE(_service->requestName(kService));
    }

    Message callTo(const std::string& member) {
        return Message::methodCall(kService, kPath, kInterface, member);
    }

    // Declared before the connections, so it is destroyed after them: members go in reverse order,
    // and the bus outlives its clients.
    std::unique_ptr<testsupport::PrivateBus> _bus;
    std::shared_ptr<Connection> _service;
    std::shared_ptr<Connection> _client;
};

TEST_F(ConnectionTest, CallsCarryTypedArgumentsAndReplies) {
    std::mutex mutex;
    std::string signature;
    foundation::Array received;
    // The handler uses the test's locals by reference and answers while the client waits in
    // call().
    _service->exportObject(kPath, [&](const Message& call) {
        std::lock_guard lock(mutex);
        signature = call.signature();
        received = call.arguments();
        return call.methodReturn().appendUInt32(42).appendString("ok");
    });

    Message call = callTo("Describe");
    call.appendBool(true)
        .appendByte(7)
        .appendInt32(-5)
        .appendUInt32(4000000000u)
        .appendString("title")
        .appendStringArray({"a", "b"})
        .appendVariantDictionary({{"flag", true}, {"level", std::uint8_t(2)}, {"name", std::string("x")}});
    Message reply = _client->call(call);

    EXPECT_EQ(reply.type(), Message::Type::methodReturn);
    EXPECT_EQ(reply.arguments(), (foundation::Array{42, "ok"}));
    // The same message can be sent again: the connection sends copies.
    EXPECT_NO_THROW(_client->call(call));

    // Taken only after the calls have returned. If it were held during a call, the handler could
    // not get the lock and no reply would come.
    std::lock_guard lock(mutex);
    // One code per argument in the order added: b, y, i, u, s, as and a{sv}.
    EXPECT_EQ(signature, "byiusasa{sv}");
    ASSERT_EQ(received.size(), 7u);
    EXPECT_EQ(received[0], foundation::Value(true));
    EXPECT_EQ(received[1], foundation::Value(7));
    EXPECT_EQ(received[2], foundation::Value(-5));
    EXPECT_EQ(received[3], foundation::Value(4000000000LL));
    EXPECT_EQ(received[4], foundation::Value("title"));
    EXPECT_EQ(received[5], foundation::Value(foundation::Array{"a", "b"}));
    // Values keep their content but not their exact width: the byte 2 is equal to a plain 2 on
    // arrival.
    EXPECT_EQ(received[6],
              foundation::Value(foundation::Dictionary{{"flag", true}, {"level", 2}, {"name", "x"}}));
}

TEST_F(ConnectionTest, FailedCallsThrowWithTheErrorName) {
    _service->exportObject(kPath, [](const Message& call) -> Message {
        if (call.member() == "Refuse") {
            return call.errorReply("org.kestro.Error.Refused", "not today");
        }
        // An exception must not escape into the connection's own code; the caller gets it as the
        // general Failed error.
        throw std::runtime_error("handler broke");
    });
    struct Case {
        Message call;
        std::string errorName;
    };
    // Four origins of an error: the handler's own reply, an exception in the handler, a name that
    // nobody owns, and a path where nothing is exported.
    std::vector<Case> cases = {
        {callTo("Refuse"), "org.kestro.Error.Refused"},
        {callTo("Throw"), "org.freedesktop.DBus.Error.Failed"},
        {Message::methodCall("org.kestro.Missing", kPath, kInterface, "Any"),
         "org.freedesktop.DBus.Error.ServiceUnknown"},
        {Message::methodCall(kService, "/elsewhere", kInterface, "Any"),
         "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.member() + " " + c.call.path());
        try {
            _client->call(c.call);
            ADD_FAILURE() << "no error";
        } catch (const foundation::Error& e) {
            EXPECT_EQ(e.domain, dbus::kDBusErrorDomain);
            // The D-Bus error name is kept in failureReason; description holds the text meant for
            // people.
            EXPECT_EQ(e.failureReason, c.errorName);
            EXPECT_FALSE(e.description.empty());
        }
    }
    try {
        // The loop above has already shown that this call throws; here the service's own wording
        // is compared.
        _client->call(callTo("Refuse"));
    } catch (const foundation::Error& e) {
        EXPECT_EQ(e.description, "not today");
    }
}

TEST_F(ConnectionTest, SignalsReachMatchingHandlersInOrderUntilRemoved) {
    std::mutex mutex;
    std::vector<std::string> seen;
    std::vector<std::string> others;
    auto id = _client->addSignalHandler(kInterface, "Tick", [&](const Message& m) {
        std::lock_guard lock(mutex);
        seen.push_back(*m.arguments().at(0).string());
    });
    // This handler receives Tick and Tock alike, so it counts every signal sent in this test. It
    // is never removed, which makes it the one to wait on.
    _client->addSignalHandler(kInterface, "", [&](const Message& m) {
        std::lock_guard lock(mutex);
        others.push_back(m.member());
    });
    for (const char* text : {"one", "two", "three"}) {
        _service->send(Message::signal(kPath, kInterface, "Tick").appendString(text));
    }
    _service->send(Message::signal(kPath, kInterface, "Tock").appendString("x"));
    // Tock is sent last and signals arrive in order, so once it has been counted the three Ticks
    // have been handled too.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return others.size() == 4;
    }));
    {
        // The lock is limited to this block. The wait further down locks the same mutex again and
        // needs the handlers to get it as well.
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
        EXPECT_EQ(others, (std::vector<std::string>{"Tick", "Tick", "Tick", "Tock"}));
    }

    _client->removeSignalHandler(id);
    _service->send(Message::signal(kPath, kInterface, "Tick").appendString("four"));
    // Waiting for the fifth signal in the other handler proves that "four" was delivered. That the
    // first list stays at three is then due to the removal and not to a late message.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return others.size() == 5;
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ConnectionTest, TextThatIsNotUTF8IsMendedOnTheWayOut) {
    std::mutex mutex;
    foundation::Array received;
    _service->exportObject(kPath, [&](const Message& call) {
        std::lock_guard lock(mutex);
        received = call.arguments();
        return call.methodReturn();
    });
    Message call = callTo("Take");
    // Both lengths are given by hand. The second string needs it, since without a length it would
    // end at its zero byte and arrive as "a".
    call.appendString(std::string("caf\xC3\xA9 \xFF\xFE end\xC3", 13))
        .appendString(std::string("a\0b", 3))
        .appendStringArray({"\xED\xA0\x80"})
        .appendVariantDictionary({{"k\xC0", std::string("\xF8v")}});
    // D-Bus strings have to be valid UTF-8 without zero bytes, so each bad part is replaced before
    // sending and the call still goes through.
    ASSERT_NO_THROW(_client->call(call));
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0], foundation::Value("caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD end\xEF\xBF\xBD"));
    // The literal is split because b is a hex digit and would otherwise be read as part of \xBD.
    EXPECT_EQ(received[1], foundation::Value("a\xEF\xBF\xBD"
                                             "b"));
    EXPECT_EQ(received[2], foundation::Value(foundation::Array{"\xEF\xBF\xBD"}));
    EXPECT_EQ(received[3], foundation::Value(foundation::Dictionary{{"k\xEF\xBF\xBD", "\xEF\xBF\xBDv"}}));
}

TEST(ValidUTF8, KeepsValidTextAndReplacesEachBadSequence) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // U+FFFD, the replacement character, in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    // How many marks appear depends on the lead byte. C0 can never start a sequence, so C0 and the
    // AF after it are replaced one by one. E0, ED and F4 can, so a sequence of full length with a
    // forbidden value becomes a single mark. A sequence cut short also gives one mark, and the
    // character after it is kept: E2 82 x becomes a mark and x. A zero byte is replaced although
    // it is valid UTF-8.
    std::vector<Case> cases = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"\xE2\x82\xAC \xF0\x9F\x8E\xB5", "\xE2\x82\xAC \xF0\x9F\x8E\xB5"}, // three and four bytes
        {"\xC0\xAF", r + r},                                                // overlong lead bytes
        {"\xE0\x80\xAF", r},                                                // overlong three-byte form
        {"\xED\xBF\xBF", r},                                                // a surrogate
        {"\xF4\x90\x80\x80", r},                                            // past U+10FFFF
        {"\xE2\x82", r},                                                    // cut short at the end
        {"\xE2\x82x", r + "x"},                                             // cut short before ASCII
        {"\x80\x80", r + r},                                                // stray continuations
        {std::string("\0", 1), r},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the unprintable bytes, so a failing case can be told from the
        // output.
        EXPECT_EQ(dbus::validUTF8(c.input), c.expected) << testing::PrintToString(c.input);
    }
}

TEST_F(ConnectionTest, DescriptorsPassToTheCaller) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    _service->exportObject(kPath,
                           [&](const Message& call) { return call.methodReturn().appendUnixFd(pipeFds[1]); });
    Message reply = _client->call(callTo("Open"));
    ::close(pipeFds[1]);
    // The caller gets a descriptor of its own and has to close it; it works although the test has
    // already closed the one it sent.
    auto fd = reply.unixFdArgument(0);
    ASSERT_TRUE(fd.has_value());
    EXPECT_FALSE(reply.unixFdArgument(1).has_value());
    ASSERT_EQ(::write(*fd, "hi", 2), 2);
    ::close(*fd);
    // Without this a write end would stay open, and the last read would block instead of reporting
    // the end with 0.
    reply = Message(); // the message holds a copy of its descriptors
    char buffer[4] = {};
    EXPECT_EQ(::read(pipeFds[0], buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "hi");
    // Every copy of the write end is closed now, the reply's included.
    EXPECT_EQ(::read(pipeFds[0], buffer, sizeof buffer), 0);
    ::close(pipeFds[0]);
}

TEST_F(ConnectionTest, ANameHasOneOwner) {
    auto second = Connection::open(_bus->address());
    ASSERT_TRUE(second);
    // The service took this name in SetUp, so a second connection is refused and does not take it
    // over.
    EXPECT_FALSE(second->requestName(kService));
    // The refusal concerns that name only; the connection can still own others.
    EXPECT_TRUE(second->requestName("org.kestro.Other"));
    EXPECT_NE(second->uniqueName(), _service->uniqueName());
    // The bus gives each connection a unique name that starts with a colon; rfind from position 0
    // tests for just that prefix.
    EXPECT_EQ(second->uniqueName().rfind(":", 0), 0u);
}

TEST_F(ConnectionTest, LosingTheBusIsReportedAndLaterCallsFail) {
    // Atomic because the handler may run on a thread other than the one that reads the count.
    std::atomic<int> disconnects{0};
    _client->setDisconnectHandler([&] { ++disconnects; });
    _bus->stop();
    ASSERT_TRUE(waitFor([&] { return disconnects.load() == 1; }));
    EXPECT_FALSE(_client->isConnected());
    // A call on a lost connection must end in an error and not in an empty reply.
    EXPECT_THROW(_client->call(callTo("Any"), 1), foundation::Error);
    _client->send(Message::signal(kPath, kInterface, "Tick")); // dropped, not a crash
    // Neither the failed call nor the dropped signal reports the loss a second time.
    EXPECT_EQ(disconnects.load(), 1);
}

TEST(ConnectionOpen, RefusesWhatIsNotABus) {
    // This changes the whole process, so later tests cannot rely on a session bus; the fixture
    // passes its bus address explicitly instead.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    foundation::Error error;
    // Failure is a null pointer, with the reason written to the error that was passed in.
    EXPECT_EQ(Connection::open(Connection::Bus::session, &error), nullptr);
    EXPECT_FALSE(error.description.empty());
    EXPECT_EQ(Connection::open("unix:path=/nonexistent/bus", &error), nullptr);
    EXPECT_EQ(error.domain, dbus::kDBusErrorDomain);
}

} // namespace
