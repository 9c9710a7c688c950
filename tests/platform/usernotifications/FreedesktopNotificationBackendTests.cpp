/*
 * Tests FreedesktopNotificationBackend from both ends: the tests post through
 * UserNotificationCenter, and a fake service on a private bus records what arrives and sends
 * signals back. The fixture prepares the bus, the delegate and the categories, and each test then
 * starts the service and installs the backend in the order it needs. The fake numbers new
 * notifications from 7 upwards, and the tests use those numbers directly when they emit signals.
 * Answers travel from a signal through the backend and the centre to the delegate, which records
 * them on the main run loop. The last two tests check when the backend installs itself.
 */
#include "platform/dbus/Connection.h"
#include "platform/foundation/RunLoop.h"
#include "platform/usernotifications/FreedesktopNotificationBackend.h"
#include "platform/usernotifications/RecordingNotificationBackend.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/platform/dbus/PrivateBus.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace usernotifications;
using Backend = FreedesktopNotificationBackend;

// A desktop notification service in miniature: owns the service name,
// answers Notify with increasing numbers (or the one it replaces), records
// every call, and emits the signals a real service sends when the user acts.
class FakeNotificationServer {
public:
    // One recorded call, unpacked from its message arguments. The third argument is left out
    // because no test looks at it.
    struct Notify {
        std::string applicationName;
        long long replacesIdentifier = 0;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        foundation::Dictionary hints;
        long long expireTimeout = 0;
    };

    explicit FakeNotificationServer(const std::string& address, std::vector<std::string> capabilities)
        : _capabilities(std::move(capabilities)) {
        _connection = dbus::Connection::open(address);
        // Exported before the name is taken, so the first caller to find the service gets an
        // answer.
        _connection->exportObject(Backend::kPath, [this](const dbus::Message& call) { return answer(call); });
        owned = _connection->requestName(Backend::kService);
    }

    bool owned = false;

    [[nodiscard]] std::vector<Notify> notifications() const {
        std::lock_guard lock(_mutex);
        return _notifications;
    }
    [[nodiscard]] std::vector<long long> closed() const {
        std::lock_guard lock(_mutex);
        return _closed;
    }
    [[nodiscard]] std::vector<std::string> calls() const {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    // Sent over the connection that owns the service name, which is what sets these signals apart
    // from those of another client. The number is not checked, so a test may name a notification
    // that does not exist.
    void emitActionInvoked(std::uint32_t id, const std::string& key) {
        _connection->send(dbus::Message::signal(Backend::kPath, Backend::kInterface, "ActionInvoked")
                              .appendUInt32(id)
                              .appendString(key));
    }
    // The reasons used here are 1 for expired and 2 for closed by the user. The fake sends 3
    // itself when it is asked to close one.
    void emitClosed(std::uint32_t id, std::uint32_t reason) {
        _connection->send(dbus::Message::signal(Backend::kPath, Backend::kInterface, "NotificationClosed")
                              .appendUInt32(id)
                              .appendUInt32(reason));
    }

private:
    dbus::Message answer(const dbus::Message& call) {
        std::lock_guard lock(_mutex);
        // Recorded before any check, so calls that end in an error are listed too.
        _calls.push_back(call.member());
        auto args = call.arguments();
        if (call.member() == "GetCapabilities") {
            return call.methodReturn().appendStringArray(_capabilities);
        }
        if (call.member() == "GetServerInformation") {
            return call.methodReturn()
                .appendString("Fake")
                .appendString("Kestro tests")
                .appendString("1")
                .appendString("1.2");
        }
        // The signature is checked first because the lines below take each argument apart by
        // position and type without further checks.
        if (call.member() == "Notify" && call.signature() == "susssasa{sv}i") {
            Notify n;
            n.applicationName = *args[0].string();
            n.replacesIdentifier = *args[1].asInteger();
            n.summary = *args[3].string();
            n.body = *args[4].string();
            for (const auto& a : *args[5].array()) {
                n.actions.push_back(*a.string());
            }
            n.hints = *args[6].dictionary();
            n.expireTimeout = *args[7].asInteger();
            _notifications.push_back(n);
            // A replacement keeps its number and uses up no new one. After A gets 7, replacing A
            // answers 7 again, and the next new notification gets 8.
            auto id = n.replacesIdentifier != 0 ? static_cast<std::uint32_t>(n.replacesIdentifier) : _next++;
            return call.methodReturn().appendUInt32(id);
        }
        if (call.member() == "CloseNotification") {
            auto id = *args[0].asInteger();
            _closed.push_back(id);
            // The close is also announced as a signal, as a real service does. The backend
            // therefore hears of its own close and must not take it for an act of the user.
            _connection->send(dbus::Message::signal(Backend::kPath, Backend::kInterface, "NotificationClosed")
                                  .appendUInt32(static_cast<std::uint32_t>(id))
                                  .appendUInt32(3));
            return call.methodReturn();
        }
        return call.errorReply("org.freedesktop.DBus.Error.UnknownMethod", "unknown");
    }

    std::vector<std::string> _capabilities;
    std::shared_ptr<dbus::Connection> _connection;
    mutable std::mutex _mutex;
    // Tests depend on this start value: their first notification is 7, the second 8, the third 9.
    // Zero could not be given out, since it means "replaces nothing" in Notify.
    std::uint32_t _next = 7;
    std::vector<Notify> _notifications;
    std::vector<long long> _closed;
    std::vector<std::string> _calls;
};

// Keeps every response together with whether it came on the main thread, at the same index in both
// lists. It calls the completion at once, so no response is left unfinished.
class RecordingDelegate final : public UserNotificationCenterDelegate {
public:
    std::vector<NotificationResponse> responses;
    std::vector<bool> onMainThread;
    void didReceive(UserNotificationCenter&, const NotificationResponse& response,
                    std::function<void()> completion) override {
        responses.push_back(response);
        onMainThread.push_back(foundation::RunLoop::main().isMainThread());
        completion();
    }
};

// Turning the main run loop is what lets completions and delegate calls happen while the test
// waits. False means ten seconds passed in vain.
bool waitFor(const std::function<bool()>& condition) {
    return foundation::RunLoop::main().runUntil(condition, 10);
}

// Two of these change what is sent: "actions" lets the buttons through and "body-markup" makes the
// body be escaped.
const std::vector<std::string> kFullCapabilities = {"actions", "body", "body-markup", "persistence"};

class FreedesktopNotificationTest : public testing::Test {
protected:
    // Neither the service nor the backend is started here, so a test can install the backend
    // before any service exists or give the service fewer capabilities.
    void SetUp() override {
        UserNotificationCenter::resetForTesting();
        std::string why;
        bus = testsupport::PrivateBus::start(&why);
        if (!bus) {
            GTEST_SKIP() << why;
        }
        delegate = std::make_shared<RecordingDelegate>();
        center().setDelegate(delegate);
        // The two categories differ in what a close by the user means. Only the failure category
        // has customDismissAction, so only its notifications turn such a close into a response.
        center().setNotificationCategories(
            {NotificationCategory::make("com.example.success",
                                        {NotificationAction::make("com.example.Open", "Open"),
                                         NotificationAction::make("com.example.Reveal", "Reveal in Finder")}),
             NotificationCategory::make(
                 "com.example.failure", {NotificationAction::make("com.example.Retry", "Retry")}, {},
                 std::nullopt, std::nullopt, NotificationCategoryOptions::customDismissAction)});
    }
    // Runs before the fixture's members are destroyed, so the centre is reset while the bus and
    // the service still exist.
    void TearDown() override { UserNotificationCenter::resetForTesting(); }

    void startServer(std::vector<std::string> capabilities = kFullCapabilities) {
        server = std::make_unique<FakeNotificationServer>(bus->address(), std::move(capabilities));
        ASSERT_TRUE(server->owned);
    }
    void installBackend() {
        // Needs a bus but no running service. That is why tests can call this before startServer.
        auto backend = Backend::connect(bus->address(), "Kestro");
        ASSERT_TRUE(backend);
        center().setBackend(backend);
    }
    static UserNotificationCenter& center() { return UserNotificationCenter::current(); }

    // Adds and waits for the completion; returns its error.
    std::optional<foundation::Error> post(const std::string& identifier, const std::string& category,
                                          const std::string& subtitle = "Cats") {
        NotificationContent content;
        content.title = "Download finished.";
        content.subtitle = subtitle;
        content.categoryIdentifier = category;
        // The identifier is repeated here so a test can check that a response brings back the
        // content it was posted with.
        content.userInfo = {{"com.example.uuid", identifier}};
        bool done = false;
        std::optional<foundation::Error> error;
        // The completion writes to locals by reference, so the wait below has to see it run before
        // this function returns.
        center().add(NotificationRequest::make(identifier, content), [&](auto e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        // Empty means the service accepted the notification, which is why the tests write
        // ASSERT_FALSE(post(...)).
        return error;
    }
    // Satisfied by more responses than asked for. Tests that must rule out extra ones check the
    // exact size afterwards.
    bool waitForResponses(std::size_t count) {
        return waitFor([&] { return delegate->responses.size() >= count; });
    }

    // Stands before `server` so that the service is destroyed first and its bus after it.
    std::unique_ptr<testsupport::PrivateBus> bus;
    std::unique_ptr<FakeNotificationServer> server;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(FreedesktopNotificationTest, NotificationsCarryTheirTextActionsAndHints) {
    startServer();
    installBackend();
    ASSERT_FALSE(post("A", "com.example.success", "<b>Cats & Dogs</b>"));

    auto sent = server->notifications();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].applicationName, "Kestro");
    EXPECT_EQ(sent[0].replacesIdentifier, 0);
    EXPECT_EQ(sent[0].summary, "Download finished.");
    // The service reads markup in bodies; a title from a web page must not be read as markup.
    EXPECT_EQ(sent[0].body, "&lt;b&gt;Cats &amp; Dogs&lt;/b&gt;");
    // Keys and labels alternate. The pair "default" and "" comes first and stands for a click on
    // the notification itself; the category's actions follow in their order.
    EXPECT_EQ(sent[0].actions, (std::vector<std::string>{"default", "", "com.example.Open", "Open",
                                                         "com.example.Reveal", "Reveal in Finder"}));
    EXPECT_EQ(sent[0].hints.at("suppress-sound"), foundation::Value(true));
    EXPECT_EQ(sent[0].hints.at("urgency"), foundation::Value(1));
    // With -1 the service decides how long the notification stays.
    EXPECT_EQ(sent[0].expireTimeout, -1);
    ASSERT_EQ(center().deliveredNotifications().size(), 1u);
}

TEST_F(FreedesktopNotificationTest, AServiceWithoutActionsOrMarkupGetsPlainText) {
    startServer({"body"});
    installBackend();
    ASSERT_FALSE(post("A", "com.example.success", "<b>Cats & Dogs</b>"));
    auto sent = server->notifications();
    ASSERT_EQ(sent.size(), 1u);
    // Without "body-markup" the service shows the body as it is, so escaping would make
    // "&lt;b&gt;" visible to the user.
    EXPECT_EQ(sent[0].body, "<b>Cats & Dogs</b>");
    EXPECT_TRUE(sent[0].actions.empty());
}

TEST_F(FreedesktopNotificationTest, ChosenActionsBecomeResponsesOnTheMainThread) {
    startServer();
    installBackend();
    ASSERT_FALSE(post("A", "com.example.success"));
    ASSERT_FALSE(post("B", "com.example.success"));
    // A was posted first and has number 7, B has 8. The answers are matched to the requests by
    // these numbers.
    server->emitActionInvoked(7, "com.example.Open");
    server->emitActionInvoked(8, "default");
    ASSERT_TRUE(waitForResponses(2));

    EXPECT_EQ(delegate->responses[0].actionIdentifier, "com.example.Open");
    EXPECT_EQ(delegate->responses[0].notification.request.identifier, "A");
    EXPECT_EQ(delegate->responses[0].notification.request.content.userInfo.at("com.example.uuid"),
              foundation::Value("A"));
    // The service's key "default" is translated into the centre's own constant, while other keys
    // come through as they are.
    EXPECT_EQ(delegate->responses[1].actionIdentifier, kNotificationDefaultActionIdentifier);
    EXPECT_EQ(delegate->onMainThread, (std::vector<bool>{true, true}));
    // Answering a notification also takes it off the delivered list.
    EXPECT_TRUE(center().deliveredNotifications().empty());

    // The service closes a notification after its action: that is no second answer.
    server->emitClosed(7, 2);
    // C gets number 9. Its action is sent after the close of 7 over the same connection, so once
    // the third response is here the close has been handled too, and a wrong answer to it would
    // make the size 4.
    ASSERT_FALSE(post("C", "com.example.success"));
    server->emitActionInvoked(9, "com.example.Reveal");
    ASSERT_TRUE(waitForResponses(3));
    EXPECT_EQ(delegate->responses.size(), 3u);
    EXPECT_EQ(delegate->responses[2].actionIdentifier, "com.example.Reveal");
}

TEST_F(FreedesktopNotificationTest, SignalsThatAreNotAnswersAreIgnored) {
    startServer();
    installBackend();
    ASSERT_FALSE(post("A", "com.example.success"));

    // Another client on the bus pretending to be the service.
    auto impostor = dbus::Connection::open(bus->address());
    // Path, interface, member and number are all right here. Only the sender differs, so that is
    // what the backend must check.
    impostor->send(dbus::Message::signal(Backend::kPath, Backend::kInterface, "ActionInvoked")
                       .appendUInt32(7)
                       .appendString("com.example.Open"));
    // A key the notification never offered, and a number nobody was given.
    server->emitActionInvoked(7, "com.example.Retry");
    // "com.example.Retry" is a real action but belongs to the failure category, while A was posted
    // as a success. Number 99 was never given out by the fake.
    server->emitActionInvoked(99, "default");
    // Then the real answer, which must be the only one.
    server->emitActionInvoked(7, "com.example.Reveal");
    ASSERT_TRUE(waitForResponses(1));
    // Nothing ends this wait early. It gives a response that should not exist a fifth of a second
    // to arrive before the count.
    foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].actionIdentifier, "com.example.Reveal");
}

TEST_F(FreedesktopNotificationTest, ClosingIsADismissOnlyWhenTheUserDidItAndTheCategoryAsks) {
    startServer();
    installBackend();
    ASSERT_FALSE(post("S", "com.example.success")); // 7: no dismiss action
    ASSERT_FALSE(post("F", "com.example.failure")); // 8: asks for dismiss
    ASSERT_FALSE(post("E", "com.example.failure")); // 9: expires
    // The order matters: 8 is the one that gives a response and is closed last, so the signals for
    // 7 and 9 were sent before it.
    server->emitClosed(7, 2);
    server->emitClosed(9, 1);
    server->emitClosed(8, 2);
    ASSERT_TRUE(waitForResponses(1));
    // All three leave the delivered list, however they were closed. Only the response depends on
    // reason and category.
    ASSERT_TRUE(waitFor([] { return UserNotificationCenter::current().deliveredNotifications().empty(); }));
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].notification.request.identifier, "F");
    EXPECT_EQ(delegate->responses[0].actionIdentifier, kNotificationDismissActionIdentifier);
}

TEST_F(FreedesktopNotificationTest, ReplacingAndRemovingUseTheServicesNumbers) {
    startServer();
    installBackend();
    ASSERT_FALSE(post("A", "com.example.success"));
    // The same identifier is posted again, so the backend has to ask for number 7 to be replaced
    // and not for a second notification.
    ASSERT_FALSE(post("A", "com.example.failure"));
    ASSERT_FALSE(post("B", "com.example.success"));
    auto sent = server->notifications();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].replacesIdentifier, 7);
    EXPECT_EQ(sent[2].replacesIdentifier, 0);

    // A is closed by its number 7. The call after it finds only B left and closes 8, so 7 is not
    // closed twice.
    center().removeDeliveredNotifications({"A"});
    center().removeAllDeliveredNotifications();
    ASSERT_TRUE(waitFor([&] { return server->closed().size() == 2; }));
    EXPECT_EQ(server->closed(), (std::vector<long long>{7, 8}));
    // The service's own NotificationClosed for our close is no answer.
    foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
    // The wait above leaves time for the reason 3 signals of both closes to arrive. Neither may
    // reach the delegate.
    EXPECT_TRUE(delegate->responses.empty());
}

TEST_F(FreedesktopNotificationTest, AuthorizationIsTheServiceAnswering) {
    installBackend(); // no service yet
    // The outer optional tells whether the callback has run. The pair inside holds what it said:
    // granted or not, and the error if there was one.
    std::optional<std::pair<bool, std::optional<foundation::Error>>> answer;
    auto ask = [&] {
        // Cleared before every question, or the second wait would end at once on the first answer.
        answer.reset();
        center().requestAuthorization(AuthorizationOptions::alert,
                                      [&](bool granted, auto error) { answer.emplace(granted, error); });
        return waitFor([&] { return answer.has_value(); });
    };
    ASSERT_TRUE(ask());
    EXPECT_FALSE(answer->first);
    ASSERT_TRUE(answer->second);
    // The bus itself reports that nobody owns the service name, and that error name is passed on
    // as the failure reason.
    EXPECT_EQ(answer->second->failureReason, "org.freedesktop.DBus.Error.ServiceUnknown");

    startServer();
    // The same backend is asked again, so an earlier refusal must not be remembered.
    ASSERT_TRUE(ask());
    EXPECT_TRUE(answer->first);
    EXPECT_FALSE(answer->second);
}

TEST_F(FreedesktopNotificationTest, WithoutAServiceAddingFailsAndNothingIsDelivered) {
    installBackend();
    auto error = post("A", "com.example.success");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->failureReason, "org.freedesktop.DBus.Error.ServiceUnknown");
    EXPECT_TRUE(center().deliveredNotifications().empty());

    // A service that starts later is found.
    startServer();
    // No backend is installed anew: the one that failed before reaches the service now that it
    // owns the name.
    EXPECT_FALSE(post("B", "com.example.success"));
    EXPECT_EQ(server->notifications().size(), 1u);
}

TEST(FreedesktopNotificationInstall, WithoutASessionBusTheCentreKeepsRecording) {
    UserNotificationCenter::resetForTesting();
    // The variable is removed first because connect without an address looks for the session bus,
    // and the machine running the test may have one.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(Backend::connect(), nullptr);
    EXPECT_FALSE(Backend::installIfAvailable());
    // A failed install leaves the centre as it was after the reset, with the recording backend in
    // place.
    EXPECT_NE(dynamic_cast<RecordingNotificationBackend*>(&UserNotificationCenter::current().backend()),
              nullptr);
}

TEST(FreedesktopNotificationInstall, WithASessionBusItIsInstalled) {
    UserNotificationCenter::resetForTesting();
    std::string why;
    auto bus = testsupport::PrivateBus::start(&why);
    if (!bus) {
        GTEST_SKIP() << why;
    }
    // Points the process at the private bus, so the install does not touch the desktop session of
    // whoever runs the tests.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    EXPECT_TRUE(Backend::installIfAvailable());
    EXPECT_NE(dynamic_cast<Backend*>(&UserNotificationCenter::current().backend()), nullptr);
    // The centre lets go of the backend before `bus` goes out of scope, and the variable is
    // removed so that later code does not look for a bus that has ended.
    UserNotificationCenter::resetForTesting();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
