/*
 * Keeps one entry per assertion and fetches its logind lock on a serial background queue. create()
 * records the entry and queues acquire(), which stores the descriptor in the entry when logind
 * answers; release() and the destructor remove entries and close what they hold. The backend and
 * its queued jobs share one State, so a job can still finish after the backend is gone. Whichever
 * side finds the descriptor last in hand closes it.
 */
#include "platform/power/LogindPowerAssertionBackend.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <map>
#include <mutex>
#include <unistd.h>

namespace power {

namespace {
// The longest wait for one Inhibit reply; later requests queue behind it.
constexpr foundation::TimeInterval kInhibitTimeout = 5;
}

struct LogindPowerAssertionBackend::State {
    struct Entry {
        std::string name;
        // Stays -1 until logind answers, and for good if the request fails, as nothing asks again.
        int fd = -1;
    };

    std::optional<std::string> busAddress;
    std::string applicationName;
    std::shared_ptr<foundation::DispatchQueue> queue;

    // Guards next, entries and closed. The connection and reportedUnavailable need no lock because
    // only jobs on the serial queue use them.
    mutable std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::uint64_t, Entry> entries; // handles are taken in increasing order
    bool closed = false;

    // The background queue's own.
    std::shared_ptr<dbus::Connection> connection;
    bool reportedUnavailable = false;

    void reportOnce(const std::string& why) {
        if (reportedUnavailable) {
            return;
        }
        reportedUnavailable = true;
        foundation::log::write("Cannot keep the computer awake during downloads: " + why);
    }

    // On the background queue.
    std::shared_ptr<dbus::Connection> ensureConnection() {
        // A dropped connection is replaced at the next request, and a failed attempt leaves null,
        // so the request after that tries again.
        if (connection && connection->isConnected()) {
            return connection;
        }
        foundation::Error error;
        connection = busAddress ? dbus::Connection::open(*busAddress, &error)
                                : dbus::Connection::open(dbus::Connection::Bus::system, &error);
        if (!connection) {
            reportOnce(error.description);
        }
        return connection;
    }

    // On the background queue.
    void acquire(std::uint64_t handle, const std::string& name) {
        {
            std::lock_guard lock(mutex);
            // An assertion released while its job was waiting in the queue never reaches logind.
            if (closed || !entries.count(handle)) {
                return;
            }
        }
        auto bus = ensureConnection();
        if (!bus) {
            return;
        }
        auto call = dbus::Message::methodCall(kService, kPath, kInterface, "Inhibit");
        call.appendString(kWhat).appendString(applicationName).appendString(name).appendString(kMode);
        std::optional<int> fd;
        try {
            // The mutex is not held during this call, so create() and release() do not wait for
            // logind.
            fd = bus->call(call, kInhibitTimeout).unixFdArgument(0);
            if (!fd) {
                reportOnce("the login manager gave no lock.");
                return;
            }
        } catch (const foundation::Error& e) {
            reportOnce(e.description);
            return;
        }
        std::lock_guard lock(mutex);
        auto it = entries.find(handle);
        // For example, create() returns 1 and release(1) runs during the call: it finds -1, closes
        // nothing and erases the entry, so the new descriptor has to be closed here.
        if (closed || it == entries.end()) {
            // Released while logind was answering.
            ::close(*fd);
            return;
        }
        it->second.fd = *fd;
    }
};

LogindPowerAssertionBackend::LogindPowerAssertionBackend(std::optional<std::string> busAddress,
                                                         std::optional<std::string> applicationName)
    : _state(std::make_shared<State>()) {
    _state->busAddress = std::move(busAddress);
    _state->applicationName = applicationName ? *applicationName : foundation::Bundle::main().name;
    _state->queue = foundation::DispatchQueue::makeSerial("power.logind");
}

LogindPowerAssertionBackend::~LogindPowerAssertionBackend() {
    std::lock_guard lock(_state->mutex);
    // Tells a job still waiting for logind that nobody will take its descriptor; the job then
    // closes it itself.
    _state->closed = true;
    for (auto& [handle, entry] : _state->entries) {
        if (entry.fd >= 0) {
            ::close(entry.fd);
        }
    }
    _state->entries.clear();
}

std::shared_ptr<LogindPowerAssertionBackend> LogindPowerAssertionBackend::install() {
    auto backend = std::make_shared<LogindPowerAssertionBackend>();
    PowerAssertions::shared().setBackend(backend);
    return backend;
}

std::optional<std::uint64_t> LogindPowerAssertionBackend::create(const std::string& name) {
    std::uint64_t handle = 0;
    {
        std::lock_guard lock(_state->mutex);
        handle = _state->next++;
        // The entry must exist before the job is queued, or acquire() could run first, find no
        // handle and give up.
        _state->entries[handle] = State::Entry{name};
    }
    auto state = _state;
    state->queue->async([state, handle, name] { state->acquire(handle, name); });
    return handle;
}

void LogindPowerAssertionBackend::release(std::uint64_t handle) {
    int fd = -1;
    {
        std::lock_guard lock(_state->mutex);
        auto it = _state->entries.find(handle);
        // An unknown or already released handle is ignored, so a second release() closes nothing.
        if (it == _state->entries.end()) {
            return;
        }
        fd = it->second.fd;
        _state->entries.erase(it);
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

std::vector<std::string> LogindPowerAssertionBackend::heldNames() const {
    std::lock_guard lock(_state->mutex);
    std::vector<std::string> names;
    // The map is sorted by handle and handles only grow, which gives the order of creation.
    for (const auto& [handle, entry] : _state->entries) {
        names.push_back(entry.name);
    }
    return names;
}

std::size_t LogindPowerAssertionBackend::heldLockCount() const {
    std::lock_guard lock(_state->mutex);
    std::size_t count = 0;
    for (const auto& [handle, entry] : _state->entries) {
        // Entries still waiting or refused count as 0, so this can be lower than the number of
        // heldNames().
        count += entry.fd >= 0 ? 1 : 0;
    }
    return count;
}

} // namespace power
