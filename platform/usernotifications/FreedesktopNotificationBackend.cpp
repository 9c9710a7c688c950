/*
 * Shows notifications through the desktop's service and turns its signals back into answers.
 * present() and withdraw() queue work on the connection's thread, where State talks to the service
 * and keeps two maps: service number to shown notification, and request identifier to service
 * number. A signal looks up its number, takes the entry out and passes one answer to the handler,
 * so later signals for the same showing are ignored. One mutex guards the maps, the handler and
 * the cached capabilities; it is not held during bus calls or while the handler runs.
 */
#include "platform/usernotifications/FreedesktopNotificationBackend.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace usernotifications {

namespace {

// The action key the service reports for a click on the notification itself.
constexpr const char* kServiceDefaultAction = "default";
// NotificationClosed reasons.
constexpr long long kClosedByUser = 2;

// A silent service can cost one notification both waits in turn, 2 for the capabilities and then 5
// for Notify.
constexpr foundation::TimeInterval kQueryTimeout = 2;
constexpr foundation::TimeInterval kNotifyTimeout = 5;

// Builds a new string one character at a time, so an ampersand it writes is not escaped a second
// time. Bytes of multi-byte UTF-8 characters pass through untouched.
std::string escapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Answers none for a missing argument, a non-integer or a value outside 0 to 4294967295, so the
// final cast cannot wrap: 4294967296 gives none, not 0.
std::optional<std::uint32_t> uint32Argument(const foundation::Array& args, std::size_t index) {
    if (index >= args.size()) {
        return std::nullopt;
    }
    auto v = args[index].isInteger() ? args[index].asInteger() : std::nullopt;
    if (!v || *v < 0 || *v > 0xFFFFFFFFLL) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*v);
}

} // namespace

// Separate from the backend and shared with the jobs queued on the connection, so a job can still
// use it after the backend object is gone.
struct FreedesktopNotificationBackend::State {
    struct Shown {
        std::string requestIdentifier;
        // The service that showed it; only its signals are believed.
        std::string server;
        // The category actions sent along with the notification. The service's default key is not
        // among them; actionInvoked() accepts that one separately.
        std::set<std::string> actions;
    };

    std::shared_ptr<dbus::Connection> connection;
    std::string applicationName;
    std::vector<std::uint64_t> signalHandlers;

    std::mutex mutex;
    ResponseHandler handler;
    // None until the service has answered once. After that the set must not be reassigned, because
    // serverCapabilities() hands out a reference that is used without the lock.
    std::optional<std::set<std::string>> capabilities;
    std::map<std::uint32_t, Shown> byServerIdentifier;
    // The way back from a request to its service number. Entries in the two maps are added and
    // dropped together under one lock.
    std::map<std::string, std::uint32_t> byRequest;

    // On the connection's thread.
    const std::set<std::string>& serverCapabilities() {
        {
            std::lock_guard lock(mutex);
            if (capabilities) {
                return *capabilities;
            }
        }
        std::set<std::string> found;
        // Tells an empty answer from no answer. A reply without a usable list still counts, and
        // notifications then go out with a plain body and no actions.
        bool answered = false;
        try {
            auto reply = connection->call(
                dbus::Message::methodCall(kService, kPath, kInterface, "GetCapabilities"), kQueryTimeout);
            answered = true;
            auto args = reply.arguments();
            if (!args.empty() && args[0].array()) {
                for (const auto& v : *args[0].array()) {
                    if (v.string()) {
                        found.insert(*v.string());
                    }
                }
            }
        } catch (const foundation::Error&) {
        }
        std::lock_guard lock(mutex);
        // A service that did not answer may start later: ask again next time.
        if (answered) {
            capabilities = std::move(found);
            return *capabilities;
        }
        static const std::set<std::string> none;
        return none;
    }

    void answer(const std::string& requestIdentifier, std::optional<std::string> actionIdentifier) {
        ResponseHandler h;
        {
            // The handler is copied under the lock and called outside it, so it may itself call
            // setResponseHandler(), which takes the same mutex, without a deadlock.
            std::lock_guard lock(mutex);
            h = handler;
        }
        if (h) {
            h(requestIdentifier, std::move(actionIdentifier));
        }
    }

    // The shown notification a signal is about, taken out of the books, when
    // the signal comes from the service that showed it.
    std::optional<Shown> take(const dbus::Message& signal, std::uint32_t serverIdentifier) {
        std::lock_guard lock(mutex);
        auto it = byServerIdentifier.find(serverIdentifier);
        // An unknown number is normal here: it may belong to another program's notification, or to
        // one already answered or withdrawn.
        if (it == byServerIdentifier.end() || it->second.server != signal.sender()) {
            return std::nullopt;
        }
        Shown shown = std::move(it->second);
        byServerIdentifier.erase(it);
        auto r = byRequest.find(shown.requestIdentifier);
        // Only a request entry that still points at this number goes; one with a different number
        // belongs to another showing.
        if (r != byRequest.end() && r->second == serverIdentifier) {
            byRequest.erase(r);
        }
        return shown;
    }

    void actionInvoked(const dbus::Message& signal) {
        auto args = signal.arguments();
        auto id = uint32Argument(args, 0);
        if (!id || args.size() < 2 || !args[1].string()) {
            return;
        }
        const std::string key = *args[1].string();
        {
            // A key we never offered is not an answer; leave the notification be.
            std::lock_guard lock(mutex);
            // This check comes before take() because take() removes the entry, and a later valid
            // action or close would then find nothing to answer.
            auto it = byServerIdentifier.find(*id);
            if (it == byServerIdentifier.end() ||
                (key != kServiceDefaultAction && !it->second.actions.count(key))) {
                return;
            }
        }
        // The lock was released after the check, so take() looks the number up again and also
        // compares the sender.
        auto shown = take(signal, *id);
        if (!shown) {
            return;
        }
        // A click on the notification itself is translated into the centre's default identifier;
        // other keys are the category's own identifiers and pass unchanged.
        answer(shown->requestIdentifier,
               key == kServiceDefaultAction ? std::string(kNotificationDefaultActionIdentifier) : key);
    }

    // A close that follows an answered action finds its entry already taken and reports nothing,
    // so the user's choice is not followed by a second answer.
    void notificationClosed(const dbus::Message& signal) {
        auto args = signal.arguments();
        auto id = uint32Argument(args, 0);
        auto reason = uint32Argument(args, 1);
        if (!id) {
            return;
        }
        auto shown = take(signal, *id);
        if (!shown) {
            return;
        }
        // Reason 2 is reported as a dismissal. Any other reason, or one that is missing or
        // malformed, counts as gone without an answer.
        if (reason && *reason == kClosedByUser) {
            answer(shown->requestIdentifier, std::string(kNotificationDismissActionIdentifier));
        } else {
            answer(shown->requestIdentifier, std::nullopt);
        }
    }

    // On the connection's thread.
    std::optional<foundation::Error> notify(const Notification& notification,
                                            const std::optional<NotificationCategory>& category,
                                            PresentationOptions options) {
        const auto& capabilities = serverCapabilities();
        const auto& content = notification.request.content;
        bool markup = capabilities.count("body-markup") > 0;
        std::string body;
        // The service has a single body text, so subtitle and body are joined by a newline. An
        // empty part is skipped and leaves no blank line.
        for (const std::string* part : {&content.subtitle, &content.body}) {
            if (part->empty()) {
                continue;
            }
            if (!body.empty()) {
                body += "\n";
            }
            // Titles come from web pages; the service must not read them as markup.
            body += markup ? escapeMarkup(*part) : *part;
        }
        std::vector<std::string> actions;
        std::set<std::string> offered;
        if (capabilities.count("actions")) {
            // The list is flat, a key followed by its label, so one category action makes four
            // strings in all. The default pair asks the service to report clicks on the
            // notification itself.
            actions = {kServiceDefaultAction, ""};
            if (category) {
                for (const auto& action : category->actions) {
                    // An action with this key could not be told from a click on the notification,
                    // so it is not offered.
                    if (action.identifier == kServiceDefaultAction) {
                        continue;
                    }
                    actions.push_back(action.identifier);
                    actions.push_back(action.title);
                    offered.insert(action.identifier);
                }
            }
        }
        std::map<std::string, dbus::Variant> hints;
        // The protocol defines urgency as a byte, with 1 for normal, so the value needs its exact
        // type.
        hints["urgency"] = std::uint8_t(1);
        // A sound plays only when the content has one and the options allow it. Otherwise the
        // service is told to stay silent rather than left to choose.
        if (!content.sound || !contains(options, PresentationOptions::sound)) {
            hints["suppress-sound"] = true;
        } else {
            hints["sound-name"] =
                content.sound->isDefault() ? std::string("message-new-instant") : content.sound->name;
        }

        // Zero asks for a new notification. A request already shown as number 7 sends 7 instead,
        // and the service replaces that one in place.
        std::uint32_t replaces = 0;
        {
            std::lock_guard lock(mutex);
            auto it = byRequest.find(notification.request.identifier);
            if (it != byRequest.end()) {
                replaces = it->second;
                // The old entry goes before the call, so a signal about the old showing that
                // arrives meanwhile is not taken as an answer to the new one.
                byServerIdentifier.erase(it->second);
                byRequest.erase(it);
            }
        }
        auto call = dbus::Message::methodCall(kService, kPath, kInterface, "Notify");
        // Order and types follow the Notify signature: application, replaced number, icon, title,
        // body, actions, hints, timeout. The title has no markup and goes unescaped; -1 leaves the
        // display time to the service.
        call.appendString(applicationName)
            .appendUInt32(replaces)
            .appendString("")
            .appendString(content.title)
            .appendString(body)
            .appendStringArray(actions)
            .appendVariantDictionary(hints)
            .appendInt32(-1);
        try {
            auto reply = connection->call(call, kNotifyTimeout);
            auto id = uint32Argument(reply.arguments(), 0);
            // Without a number the notification could be neither matched to signals nor withdrawn,
            // so this counts as a failure.
            if (!id) {
                return foundation::Error(dbus::kDBusErrorDomain, 2,
                                         "The notification service gave no notification number.");
            }
            std::lock_guard lock(mutex);
            // The reply's sender is the service's unique bus name, which its signals carry too.
            // The well-known name in kService would not match in take().
            byServerIdentifier[*id] =
                Shown{notification.request.identifier, reply.sender(), std::move(offered)};
            byRequest[notification.request.identifier] = *id;
            return std::nullopt;
        } catch (const foundation::Error& e) {
            return e;
        }
    }

    // On the connection's thread.
    void close(const std::vector<std::string>& requestIdentifiers) {
        for (const auto& identifier : requestIdentifiers) {
            std::uint32_t id = 0;
            {
                std::lock_guard lock(mutex);
                auto it = byRequest.find(identifier);
                // A request that was never shown, or is already answered, has nothing to close.
                if (it == byRequest.end()) {
                    continue;
                }
                id = it->second;
                // Both entries go before the message is sent, so the NotificationClosed signal it
                // causes is not reported as an answer.
                byRequest.erase(it);
                byServerIdentifier.erase(id);
            }
            auto call = dbus::Message::methodCall(kService, kPath, kInterface, "CloseNotification");
            call.appendUInt32(id);
            connection->send(call);
        }
    }
};

std::shared_ptr<FreedesktopNotificationBackend>
FreedesktopNotificationBackend::connect(std::optional<std::string> address,
                                        std::optional<std::string> applicationName) {
    auto connection =
        address ? dbus::Connection::open(*address) : dbus::Connection::open(dbus::Connection::Bus::session);
    if (!connection) {
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->connection = connection;
    state->applicationName = applicationName ? *applicationName : foundation::Bundle::main().name;
    // State owns the connection, and the connection keeps these handlers. A strong pointer in them
    // would close a cycle and keep both alive.
    std::weak_ptr<State> weak = state;
    state->signalHandlers.push_back(
        connection->addSignalHandler(kInterface, "ActionInvoked", [weak](const dbus::Message& signal) {
            if (auto s = weak.lock()) {
                s->actionInvoked(signal);
            }
        }));
    state->signalHandlers.push_back(
        connection->addSignalHandler(kInterface, "NotificationClosed", [weak](const dbus::Message& signal) {
            if (auto s = weak.lock()) {
                s->notificationClosed(signal);
            }
        }));
    return std::make_shared<FreedesktopNotificationBackend>(state);
}

bool FreedesktopNotificationBackend::installIfAvailable() {
    auto backend = connect();
    if (!backend) {
        foundation::log::write("No session bus: notifications are recorded, not shown.");
        return false;
    }
    UserNotificationCenter::current().setBackend(backend);
    return true;
}

FreedesktopNotificationBackend::FreedesktopNotificationBackend(std::shared_ptr<State> state)
    : _state(std::move(state)) {}

FreedesktopNotificationBackend::~FreedesktopNotificationBackend() {
    // Queued jobs may keep State alive beyond this object, so the handlers are removed explicitly
    // instead of being left to expire with it.
    for (auto id : _state->signalHandlers) {
        _state->connection->removeSignalHandler(id);
    }
}

void FreedesktopNotificationBackend::requestAuthorization(AuthorizationOptions, AuthorizationAnswer answer) {
    // The desktop asks nobody; a service that answers is the permission.
    auto state = _state;
    state->connection->perform([state, answer = std::move(answer)] {
        try {
            // The content of the reply is not used; a call that returns without throwing is the
            // grant.
            state->connection->call(
                dbus::Message::methodCall(kService, kPath, kInterface, "GetServerInformation"),
                kQueryTimeout);
            answer(true, std::nullopt);
        } catch (const foundation::Error& e) {
            answer(false, e);
        }
    });
}

void FreedesktopNotificationBackend::setNotificationCategories(const std::vector<NotificationCategory>&) {
    // Every notification carries its category's actions itself.
}

void FreedesktopNotificationBackend::present(const Notification& notification,
                                             const std::optional<NotificationCategory>& category,
                                             PresentationOptions options, Completion done) {
    // Options with only sound or badge show nothing. That is a success, reported at once on the
    // caller's thread without touching the bus.
    if (!isShown(options)) {
        done(std::nullopt);
        return;
    }
    // A closed connection is reported directly on the caller's thread, and nothing is queued.
    if (!_state->connection->isConnected()) {
        done(foundation::Error(dbus::kDBusErrorDomain, 1, "The connection to the session bus is closed.",
                               "org.freedesktop.DBus.Error.Disconnected"));
        return;
    }
    auto state = _state;
    // The job holds copies, because the caller's references may be gone by the time it runs on the
    // connection's thread.
    state->connection->perform([state, notification, category, options, done = std::move(done)] {
        done(state->notify(notification, category, options));
    });
}

void FreedesktopNotificationBackend::withdraw(const std::vector<std::string>& requestIdentifiers) {
    auto state = _state;
    // Queued on the same thread as notify(), so the two do not change the maps in the middle of
    // each other's work.
    state->connection->perform([state, requestIdentifiers] { state->close(requestIdentifiers); });
}

void FreedesktopNotificationBackend::setResponseHandler(ResponseHandler handler) {
    // answer() copies the handler under this mutex, so a signal gets either the old handler or the
    // new one, whole.
    std::lock_guard lock(_state->mutex);
    _state->handler = std::move(handler);
}

} // namespace usernotifications
