/*
 * Runs one private libdbus connection on a thread of its own. open() connects and registers on the
 * caller's thread, then start() hands the connection to State::run(), which uses it alone until
 * finish() closes it. Public methods reach the connection by queueing jobs with post() and waking
 * the thread through an eventfd; runSync() and call() also wait for the outcome. One mutex guards
 * the queue and the handler tables, and handlers run with it released. Jobs left over when the
 * handle goes away are still called, with cancelled set, so their waiters get an answer.
 */
#include "platform/dbus/Connection.h"

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dbus {

namespace {

foundation::Error makeError(const std::string& name, const std::string& message) {
    return foundation::Error(kDBusErrorDomain, 1, message.empty() ? name : message, name);
}

// Copies the texts out before freeing, since they belong to the DBusError. The fallback is used
// when libdbus failed without setting an error.
foundation::Error takeError(DBusError& error, const std::string& fallback) {
    foundation::Error out = dbus_error_is_set(&error)
                                ? makeError(error.name ? error.name : "", error.message ? error.message : "")
                                : makeError("org.freedesktop.DBus.Error.Failed", fallback);
    dbus_error_free(&error);
    return out;
}

// Keeps the result between 1 and INT_MAX / 2, because libdbus reads -1 as its default timeout and
// INT_MAX as no timeout. So 0.0005 s becomes 1 ms, a negative time also 1 ms, and 5 s becomes 5000
// ms.
int milliseconds(foundation::TimeInterval seconds) {
    double ms = seconds * 1000.0;
    if (ms < 1) {
        return 1;
    }
    if (ms > INT_MAX / 2) {
        return INT_MAX / 2;
    }
    return static_cast<int>(ms);
}

std::string quoted(const std::string& s) {
    // Match rules quote with apostrophes; our interface and member names
    // never hold one, but keep a stray one from changing the rule.
    std::string out;
    for (char c : s) {
        if (c != '\'') {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

// Shared by the handle, the thread and queued jobs, so it lives until the last of them lets go.
// uniqueName is set before the thread starts and not changed afterwards, so it is read without the
// lock.
struct Connection::State {
    struct SignalEntry {
        std::string interface;
        std::string member;
        std::string rule;
        SignalHandler handler;
    };
    // A unit of work for the connection's thread; `cancelled` when the
    // connection ends before it could run.
    using Job = std::function<void(bool cancelled)>;

    DBusConnection* connection = nullptr;
    int wakeFd = -1;
    std::string uniqueName;
    std::thread thread;
    // Set by run() itself. Until then it holds the default id, which equals no running thread's,
    // so onThread() is false.
    std::atomic<std::thread::id> threadId{};
    std::atomic<bool> connected{true};

    mutable std::mutex mutex;
    std::deque<Job> jobs;
    bool stopping = false;
    std::uint64_t nextSignalId = 1;
    std::map<std::uint64_t, SignalEntry> signals;
    std::map<std::string, MethodHandler> objects;
    std::function<void()> disconnectHandler;
    bool disconnectReported = false;

    bool onThread() const { return std::this_thread::get_id() == threadId.load(); }

    // With `mutex` held: the thread closes the descriptor under it when it ends.
    void wakeLocked() const {
        if (wakeFd < 0) {
            return;
        }
        std::uint64_t one = 1;
        // A failed write can be ignored: the eventfd refuses when its counter is full, and then it
        // is readable and wakes poll() anyway.
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    }

    // Queues the job, or runs it at once as cancelled on the caller's thread when the connection
    // is stopping. Either way it is called, so what it owes a waiter gets delivered.
    void post(Job job) {
        {
            std::lock_guard lock(mutex);
            if (!stopping) {
                jobs.push_back(std::move(job));
                // A moved-from std::function has no defined content; clearing it marks the job as
                // taken for the test below.
                job = nullptr;
                wakeLocked();
            }
        }
        if (job) {
            job(true);
        }
    }

    // Runs `work` on the connection's thread and waits for it (inline when
    // already there). False when the connection ended first.
    bool runSync(const std::function<void(DBusConnection*)>& work) {
        // Queueing here would wait for a job that this very thread has to run.
        if (onThread()) {
            work(connection);
            return true;
        }
        auto done = std::make_shared<std::promise<bool>>();
        auto future = done->get_future();
        // work is captured by reference, which holds because the caller stays in future.get()
        // until the promise is set.
        post([this, done, &work](bool cancelled) {
            if (!cancelled) {
                work(connection);
            }
            done->set_value(!cancelled);
        });
        return future.get();
    }

    // Reached both from the Disconnected signal and from dispatchAll(); disconnectReported lets
    // just the first pass call the handler.
    void reportDisconnect() {
        connected = false;
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex);
            if (disconnectReported) {
                return;
            }
            disconnectReported = true;
            handler = disconnectHandler;
        }
        if (handler) {
            try {
                handler();
            } catch (...) {
            }
        }
    }

    DBusHandlerResult handle(DBusMessage* raw) {
        if (dbus_message_is_signal(raw, DBUS_INTERFACE_LOCAL, "Disconnected")) {
            reportDisconnect();
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        // The filter merely borrows raw, so a reference is taken for the Message to release.
        Message message = Message::retain(raw);
        if (message.type() == Message::Type::signal) {
            // Copies of the handlers are called after the lock is released, so they can add or
            // remove handlers. One removed meanwhile still gets this signal.
            std::vector<SignalHandler> matching;
            {
                std::lock_guard lock(mutex);
                for (const auto& [id, entry] : signals) {
                    if (entry.interface == message.interface() &&
                        (entry.member.empty() || entry.member == message.member())) {
                        matching.push_back(entry.handler);
                    }
                }
            }
            for (const auto& handler : matching) {
                try {
                    handler(message);
                } catch (...) {
                }
            }
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        }
        if (message.type() == Message::Type::methodCall) {
            MethodHandler handler;
            {
                std::lock_guard lock(mutex);
                auto it = objects.find(message.path());
                if (it != objects.end()) {
                    handler = it->second;
                }
            }
            // libdbus answers an unhandled method call with an unknown-method error, so the caller
            // is not left waiting.
            if (!handler) {
                return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
            }
            Message reply;
            try {
                reply = handler(message);
            } catch (const std::exception& e) {
                reply = message.errorReply(DBUS_ERROR_FAILED, e.what());
            }
            // An empty Message means the handler wants no reply sent; the flag means that the
            // caller wants none.
            if (reply && !dbus_message_get_no_reply(raw)) {
                dbus_connection_send(connection, reply.raw(), nullptr);
            }
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }

    static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* data) {
        return static_cast<State*>(data)->handle(message);
    }

    // Empties libdbus's queue of incoming messages. The check afterwards notices a lost connection
    // even if no Disconnected signal was dispatched.
    void dispatchAll() {
        while (dbus_connection_dispatch(connection) == DBUS_DISPATCH_DATA_REMAINS) {
        }
        if (!dbus_connection_get_is_connected(connection)) {
            reportDisconnect();
        }
    }

    void run() {
        threadId = std::this_thread::get_id();
        int busFd = -1;
        dbus_connection_get_unix_fd(connection, &busFd);
        for (;;) {
            std::deque<Job> ready;
            {
                std::lock_guard lock(mutex);
                // Tested before taking jobs, so those still queued at the stop are cancelled by
                // finish().
                if (stopping) {
                    break;
                }
                // Taken in one swap so jobs run unlocked. One that posts another has it run in the
                // next round, as the eventfd then makes poll() return at once.
                ready.swap(jobs);
            }
            for (auto& job : ready) {
                try {
                    job(false);
                } catch (...) {
                }
            }
            // Needed before poll(): a blocking call in a job may have read other messages into
            // libdbus's queue, and the socket would not become readable for them again.
            dispatchAll();
            // Replies that handlers sent, and whatever the jobs queued.
            if (connected) {
                dbus_connection_flush(connection);
            }

            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {busFd, POLLIN, 0}};
            // After a disconnect the bus descriptor could keep reporting a hang-up and spin the
            // loop, so just the eventfd is watched. The thread then serves jobs until it is
            // stopped.
            nfds_t count = (connected && busFd >= 0) ? 2 : 1;
            if (::poll(fds, count, -1) < 0) {
                continue;
            }
            if (fds[0].revents & POLLIN) {
                std::uint64_t value = 0;
                [[maybe_unused]] auto n = ::read(wakeFd, &value, sizeof value);
            }
            // Errors and hang-ups count too, since libdbus has to touch the socket to notice the
            // loss.
            if (count == 2 && fds[1].revents != 0) {
                dbus_connection_read_write(connection, 0);
            }
        }
        finish();
    }

    void finish() {
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex);
            left.swap(jobs);
        }
        for (auto& job : left) {
            try {
                job(true);
            } catch (...) {
            }
        }
        // The filter points at this State, so it goes first. A private connection must then be
        // closed before its last reference is dropped.
        dbus_connection_remove_filter(connection, &State::filter, this);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
        // wakeLocked() tests wakeFd under the same mutex, so it cannot write to a number that was
        // closed and given to another file.
        std::lock_guard lock(mutex);
        ::close(wakeFd);
        wakeFd = -1;
    }
};

namespace {

// Takes over raw on success and failure alike: when no eventfd can be made it closes the
// connection before returning null.
std::shared_ptr<Connection> start(DBusConnection* raw, foundation::Error* error) {
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        dbus_connection_close(raw);
        dbus_connection_unref(raw);
        if (error) {
            *error = makeError(DBUS_ERROR_FAILED, "Could not create a wake-up descriptor.");
        }
        return nullptr;
    }
    auto state = std::make_shared<Connection::State>();
    state->connection = raw;
    state->wakeFd = wakeFd;
    const char* unique = dbus_bus_get_unique_name(raw);
    state->uniqueName = unique ? unique : "";
    // Keeps libdbus from ending the whole process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(raw, FALSE);
    dbus_connection_add_filter(raw, &Connection::State::filter, state.get(), nullptr);
    // The thread holds the state, so work it runs may outlive the handle.
    state->thread = std::thread([state] { state->run(); });
    return std::make_shared<Connection>(state);
}

void initThreads() {
    static std::once_flag once;
    std::call_once(once, [] { dbus_threads_init_default(); });
}

} // namespace

std::shared_ptr<Connection> Connection::open(Bus bus, foundation::Error* error) {
    // The addresses are looked up here rather than by libdbus, which would
    // autolaunch a session bus where none is set and take its global bus
    // lock around the whole connection.
    std::string address;
    if (bus == Bus::session) {
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!session || !*session) {
            if (error) {
                *error = makeError("org.freedesktop.DBus.Error.NotSupported", "There is no session bus.");
            }
            return nullptr;
        }
        address = session;
    } else {
        const char* system = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        address = system && *system ? system : "unix:path=/var/run/dbus/system_bus_socket";
    }
    return open(address, error);
}

std::shared_ptr<Connection> Connection::open(const std::string& address, foundation::Error* error) {
    initThreads();
    DBusError dbusError;
    dbus_error_init(&dbusError);
    // Private, since a shared connection could be in use elsewhere in the process and must not be
    // closed by its users.
    DBusConnection* raw = dbus_connection_open_private(address.c_str(), &dbusError);
    if (!raw) {
        auto e = takeError(dbusError, "Could not connect to the bus.");
        if (error) {
            *error = e;
        }
        return nullptr;
    }
    // Sends Hello and blocks for the answer, which brings the unique name that start() reads.
    if (!dbus_bus_register(raw, &dbusError)) {
        auto e = takeError(dbusError, "The bus did not answer.");
        dbus_connection_close(raw);
        dbus_connection_unref(raw);
        if (error) {
            *error = e;
        }
        return nullptr;
    }
    return start(raw, error);
}

Connection::Connection(std::shared_ptr<State> state) : _state(std::move(state)) {}

// From another thread this waits for the job or handler now running and for finish() to cancel the
// rest. On the connection's own thread a join would wait for itself, so that thread is detached
// and keeps the State alive through its captured pointer.
Connection::~Connection() {
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        _state->wakeLocked();
    }
    if (_state->onThread()) {
        // Released from one of its own handlers: the thread ends by itself.
        _state->thread.detach();
    } else {
        _state->thread.join();
    }
}

std::string Connection::uniqueName() const {
    return _state->uniqueName;
}

bool Connection::isConnected() const {
    return _state->connected;
}

bool Connection::isConnectionThread() const {
    return _state->onThread();
}

void Connection::callAsync(const Message& call, foundation::TimeInterval timeout, Answer answer) {
    // libdbus stamps a serial into a message it sends; a copy keeps the
    // caller's message reusable.
    DBusMessage* copy = dbus_message_copy(call.raw());
    if (!copy) {
        throw std::bad_alloc();
    }
    auto message = std::make_shared<Message>(Message::adopt(copy));
    int ms = milliseconds(timeout);
    auto state = _state;
    state->post([state, message, ms, answer = std::move(answer)](bool cancelled) {
        if (cancelled || !state->connected) {
            auto error = makeError(DBUS_ERROR_DISCONNECTED, "The connection to the bus is closed.");
            answer(nullptr, &error);
            return;
        }
        DBusError dbusError;
        dbus_error_init(&dbusError);
        // Blocks this thread until the reply or time-out. Signals that arrive meanwhile stay
        // queued until dispatchAll(), so the answer runs before them. An error reply comes back as
        // null with dbusError set.
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(state->connection, message->raw(), ms, &dbusError);
        if (!reply) {
            auto error = takeError(dbusError, "The call failed.");
            answer(nullptr, &error);
            return;
        }
        Message replyMessage = Message::adopt(reply);
        answer(&replyMessage, nullptr);
    });
}

Message Connection::call(const Message& call, foundation::TimeInterval timeout) {
    // The queue cannot be used here, as its thread is the one that would wait.
    if (_state->onThread()) {
        DBusMessage* copy = dbus_message_copy(call.raw());
        if (!copy) {
            throw std::bad_alloc();
        }
        Message message = Message::adopt(copy);
        DBusError dbusError;
        dbus_error_init(&dbusError);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(_state->connection, message.raw(),
                                                                       milliseconds(timeout), &dbusError);
        if (!reply) {
            throw takeError(dbusError, "The call failed.");
        }
        return Message::adopt(reply);
    }
    struct Outcome {
        Message reply;
        std::optional<foundation::Error> error;
    };
    // Shared with the callback, because after a time-out below the caller is gone while the answer
    // can still come in and set the promise.
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    callAsync(call, timeout, [promise](const Message* reply, const foundation::Error* error) {
        Outcome outcome;
        if (reply) {
            outcome.reply = *reply;
        }
        if (error) {
            outcome.error = *error;
        }
        promise->set_value(std::move(outcome));
    });
    // The connection's thread bounds the call itself; the margin covers the
    // work queued before it.
    auto bound = std::chrono::milliseconds(milliseconds(timeout)) + std::chrono::seconds(5);
    // With the default timeout this waits at most 5000 ms + 5 s = 10 s.
    if (future.wait_for(bound) != std::future_status::ready) {
        throw makeError(DBUS_ERROR_NO_REPLY, "The bus did not answer in time.");
    }
    Outcome outcome = future.get();
    if (outcome.error) {
        throw *outcome.error;
    }
    return outcome.reply;
}

// Returns once the copy is queued. On a closed connection the message is dropped without notice.
void Connection::send(const Message& message) {
    DBusMessage* copy = dbus_message_copy(message.raw());
    if (!copy) {
        throw std::bad_alloc();
    }
    auto owned = std::make_shared<Message>(Message::adopt(copy));
    auto state = _state;
    state->post([state, owned](bool cancelled) {
        if (!cancelled && state->connected) {
            dbus_connection_send(state->connection, owned->raw(), nullptr);
        }
    });
}

// Tests just for cancellation: after a lost bus the work still runs, and call() inside it throws.
void Connection::perform(std::function<void()> work) {
    _state->post([work = std::move(work)](bool cancelled) {
        if (!cancelled) {
            work();
        }
    });
}

std::uint64_t Connection::addSignalHandler(const std::string& interface, const std::string& member,
                                           SignalHandler handler) {
    std::string rule = "type='signal',interface='" + quoted(interface) + "'";
    if (!member.empty()) {
        rule += ",member='" + quoted(member) + "'";
    }
    std::uint64_t id = 0;
    {
        // Stored before the bus is asked, so the first signal routed here already finds its
        // handler.
        std::lock_guard lock(_state->mutex);
        id = _state->nextSignalId++;
        _state->signals[id] = State::SignalEntry{interface, member, rule, std::move(handler)};
    }
    _state->runSync([&](DBusConnection* connection) {
        DBusError dbusError;
        dbus_error_init(&dbusError);
        if (_state->connected) {
            dbus_bus_add_match(connection, rule.c_str(), &dbusError);
        }
        dbus_error_free(&dbusError);
    });
    return id;
}

// Removing an unknown or already removed id does nothing. The bus drops one matching rule per
// request, so another handler with the same rule keeps its own.
void Connection::removeSignalHandler(std::uint64_t id) {
    std::string rule;
    {
        std::lock_guard lock(_state->mutex);
        auto it = _state->signals.find(id);
        if (it == _state->signals.end()) {
            return;
        }
        rule = it->second.rule;
        _state->signals.erase(it);
    }
    auto state = _state;
    state->post([state, rule](bool cancelled) {
        if (!cancelled && state->connected) {
            // Without an error object libdbus does not wait for the answer.
            dbus_bus_remove_match(state->connection, rule.c_str(), nullptr);
        }
    });
}

// A second handler for the same path replaces the first. handle() looks up the exact path, so
// paths below it need their own.
void Connection::exportObject(const std::string& path, MethodHandler handler) {
    std::lock_guard lock(_state->mutex);
    _state->objects[path] = std::move(handler);
}

bool Connection::requestName(const std::string& name) {
    bool owner = false;
    _state->runSync([&](DBusConnection* connection) {
        if (!_state->connected) {
            return;
        }
        DBusError dbusError;
        dbus_error_init(&dbusError);
        // Without queueing, a name held by someone else is refused at once. Just the primary-owner
        // answer counts as true; a failure, or a name this connection already holds, gives false.
        int result = dbus_bus_request_name(connection, name.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &dbusError);
        dbus_error_free(&dbusError);
        owner = result == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    });
    return owner;
}

void Connection::setDisconnectHandler(std::function<void()> handler) {
    bool already = false;
    {
        // Handler and flag are exchanged under one lock, as in reportDisconnect(): either that
        // call finds the new handler or already is true here, so the handler is neither missed nor
        // run twice. In the late case it runs on the caller's thread.
        std::lock_guard lock(_state->mutex);
        _state->disconnectHandler = handler;
        already = _state->disconnectReported;
    }
    if (already && handler) {
        handler();
    }
}

} // namespace dbus
