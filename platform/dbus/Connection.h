#pragma once
// A connection to a D-Bus bus with a thread of its own that reads, writes and
// dispatches. All traffic goes through that thread: calls from other threads
// are handed to it and wait there for their answer, with a bound, and signal
// and method handlers run on it. Used by the desktop services (notifications,
// power) and by the fake services of tests.
#include "platform/dbus/Message.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dbus {

// Domain of the errors this layer throws; `failureReason` holds the D-Bus
// error name ("org.freedesktop.DBus.Error.ServiceUnknown").
inline constexpr const char* kDBusErrorDomain = "org.freedesktop.DBus";

class Connection final : public std::enable_shared_from_this<Connection> {
public:
    enum class Bus { session, system };

    // Null when no connection could be made; `error`, when given, says why.
    // The session bus is used only when DBUS_SESSION_BUS_ADDRESS is set, so
    // nothing is ever launched to provide one.
    [[nodiscard]] static std::shared_ptr<Connection> open(Bus bus, foundation::Error* error = nullptr);
    [[nodiscard]] static std::shared_ptr<Connection> open(const std::string& address,
                                                          foundation::Error* error = nullptr);
    ~Connection();

    [[nodiscard]] std::string uniqueName() const;
    [[nodiscard]] bool isConnected() const;
    // Whether the caller is running on the connection's own thread.
    [[nodiscard]] bool isConnectionThread() const;

    // Sends `call` and waits at most `timeout` seconds for the answer. Throws
    // foundation::Error for an error reply, a time-out or a lost connection.
    Message call(const Message& call, foundation::TimeInterval timeout = 5);
    // The same without waiting: `answer` runs on the connection's thread with
    // the reply or the error, before any message that arrives later is
    // dispatched.
    using Answer = std::function<void(const Message* reply, const foundation::Error* error)>;
    void callAsync(const Message& call, foundation::TimeInterval timeout, Answer answer);
    // Sends without an answer (signals, calls whose answer does not matter).
    void send(const Message& message);
    // Runs `work` on the connection's thread, in order with the traffic
    // handed over before it; call() inside it runs there at once. So a
    // sequence of calls cannot be overtaken by later work.
    void perform(std::function<void()> work);

    // Signals of `interface` named `member` (empty: any), from anyone; the bus
    // is asked to route them here. Handlers run on the connection's thread.
    using SignalHandler = std::function<void(const Message&)>;
    std::uint64_t addSignalHandler(const std::string& interface, const std::string& member,
                                   SignalHandler handler);
    void removeSignalHandler(std::uint64_t id);

    // Method calls to `path` (services and test fakes). The handler returns
    // the reply or an error reply; an empty Message sends nothing.
    using MethodHandler = std::function<Message(const Message&)>;
    void exportObject(const std::string& path, MethodHandler handler);

    // Asks the bus for a well-known name; true when this connection became
    // its primary owner.
    bool requestName(const std::string& name);

    // Runs once, on the connection's thread, when the bus goes away.
    void setDisconnectHandler(std::function<void()> handler);

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    struct State;
    explicit Connection(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> _state;
};

} // namespace dbus
