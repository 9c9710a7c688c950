/*
 * Runs the listening end of the channel: start() takes the lock, puts a socket file in place and
 * starts an accept thread, which checks each peer's user and gives each connection it admits a
 * thread of its own. That thread reads one frame in serve(), goes through answer() and act(), and
 * for commands handled on the main queue blocks in awaitReply() until a ReplySlot is filled. State
 * holds what the threads share. stop() undoes start() in a fixed order: threads first, then the
 * socket file, and the lock last.
 */
#include "platform/instance/InstanceServer.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace instance {

namespace fs = std::filesystem;

namespace {

foundation::Error posixError(const std::string& what, const fs::path& path, int error = errno) {
    return foundation::Error(foundation::kPOSIXErrorDomain, error, what + " " + path.string() + ".",
                             std::strerror(error));
}

// The folder that holds the socket must be ours and closed to everyone else,
// or another user could replace the socket with their own. A folder that is
// already there is never changed: it may be shared (/tmp), and making it
// private would lock everyone else out of it.
void makePrivateFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder.parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            throw posixError("Could not create the folder", folder);
        }
    }
    // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR below and is
    // refused even when its target is private.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        throw posixError("Could not use the folder", folder);
    }
    // The mask covers every right of group and others: 0700 & 077 is 0 and passes, 0755 & 077 is
    // 055 and is refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        throw posixError("Could not use the folder", folder, EPERM);
    }
}

// One answer, shared by the thread serving a request, those serving its repeats and the main-queue
// work that fills it. Held by shared_ptr, so a late answer still has somewhere to go.
struct ReplySlot {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<InstanceReply> reply;

    void deliver(InstanceReply answer) {
        std::lock_guard lock(mutex);
        // The first answer wins and is never replaced, even if a handler replies twice.
        // notify_all, because the original and its repeats may all be waiting here.
        if (!reply) {
            reply = std::move(answer);
            changed.notify_all();
        }
    }
};

} // namespace

struct InstanceServer::State : std::enable_shared_from_this<InstanceServer::State> {
    Configuration configuration;
    Handlers handlers;
    int listenFd = -1;
    int lockFd = -1;
    int wake[2] = {-1, -1};
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    std::thread acceptThread;

    // The serving thread keeps a reference to its entry; std::list leaves that reference valid
    // while others are added or erased, and also across the swap in stop().
    struct Connection {
        int fd = -1;
        std::thread thread;
        bool done = false;
    };
    // Guards stopping, connections and recent. awaitReply() takes it through isStopping() while
    // holding a slot's mutex, so code that holds this one must not lock a slot, or the two could
    // deadlock.
    std::mutex mutex;
    bool stopping = false;
    std::list<Connection> connections;
    std::atomic<std::size_t> refusedPeers{0};
    // The answers of requests with an id, newest last.
    std::list<std::pair<std::string, std::shared_ptr<ReplySlot>>> recent;

    // Also cleans up when start() returns null or throws halfway: descriptors still at -1 are
    // skipped and a thread that never started is not joined.
    ~State() { stop(); }

    void stop();
    void acceptLoop();
    void reapLocked();
    void serve(int fd);
    InstanceReply answer(const InstanceRequest& request);
    InstanceReply act(const InstanceRequest& request, const std::shared_ptr<ReplySlot>& slot);
    InstanceReply awaitReply(ReplySlot& slot);
    [[nodiscard]] bool isStopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }
};

std::unique_ptr<InstanceServer> InstanceServer::start(Configuration configuration, Handlers handlers) {
    auto state = std::make_shared<State>();
    state->configuration = std::move(configuration);
    state->handlers = std::move(handlers);
    const fs::path socketPath = state->configuration.socketPath;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.native().empty() || socketPath.native().size() >= sizeof address.sun_path) {
        throw posixError("Could not listen on", socketPath, ENAMETOOLONG);
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size() + 1);
    makePrivateFolder(socketPath.parent_path());

    // The lock decides who is the instance; the socket alone cannot, since
    // two programs could both find it stale and both replace it.
    fs::path lockPath = lockPathFor(socketPath);
    state->lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state->lockFd < 0) {
        throw posixError("Could not open the lock", lockPath);
    }
    // The kernel drops the lock when the process dies, so a leftover lock file blocks nobody.
    // LOCK_NB turns a held lock into an immediate null instead of a wait.
    if (::flock(state->lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return nullptr;
        }
        throw posixError("Could not lock", lockPath);
    }

    struct stat existing {};
    // Reached only with the lock held. Whatever sits at the path is removed unless it is a socket
    // that accepts a connection; a file of another kind is unlinked without a probe.
    if (::lstat(socketPath.c_str(), &existing) == 0) {
        if (S_ISSOCK(existing.st_mode)) {
            int probe = connectToSocket(socketPath);
            if (probe >= 0) {
                // Someone listens without holding the lock: still another instance.
                ::close(probe);
                return nullptr;
            }
        }
        // Left behind by an instance that ended without cleaning up.
        if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
            throw posixError("Could not replace the stale socket", socketPath);
        }
    }

    state->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listenFd < 0) {
        throw posixError("Could not make a socket for", socketPath);
    }
    if (::bind(state->listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw posixError("Could not bind", socketPath);
    }
    // The mode is set between bind and listen: until listen succeeds nobody can connect, so no
    // connection is taken under the mode bind gave the file.
    if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(state->listenFd, 16) != 0) {
        int error = errno;
        ::unlink(socketPath.c_str());
        throw posixError("Could not listen on", socketPath, error);
    }
    struct stat bound {};
    if (::lstat(socketPath.c_str(), &bound) == 0) {
        state->socketDevice = bound.st_dev;
        state->socketInode = bound.st_ino;
    }
    if (::pipe2(state->wake, O_CLOEXEC) != 0) {
        throw posixError("Could not listen on", socketPath);
    }
    // A plain pointer, since a shared_ptr held by the thread would keep ~State from ever running.
    // It stays valid because stop() joins the thread first. Whatever acceptLoop() reads must be
    // set before this line.
    state->acceptThread = std::thread([raw = state.get()] { raw->acceptLoop(); });
    return std::unique_ptr<InstanceServer>(new InstanceServer(std::move(state)));
}

InstanceServer::InstanceServer(std::shared_ptr<State> state) : _state(std::move(state)) {}

InstanceServer::~InstanceServer() {
    stop();
}

void InstanceServer::stop() {
    _state->stop();
}

const fs::path& InstanceServer::socketPath() const {
    return _state->configuration.socketPath;
}

std::size_t InstanceServer::refusedPeerCount() const {
    return _state->refusedPeers.load();
}

void InstanceServer::State::stop() {
    std::list<Connection> ending;
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return;
        }
        // Set under the same lock as the walk over connections: acceptLoop() tests it under that
        // mutex before adding one, so a connection is either shut down here or never starts.
        stopping = true;
        for (auto& connection : connections) {
            // Wakes a thread blocked reading or writing this connection.
            if (connection.fd >= 0) {
                ::shutdown(connection.fd, SHUT_RDWR);
            }
        }
    }
    if (wake[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(wake[1], &byte, 1);
    }
    if (acceptThread.joinable()) {
        acceptThread.join();
    }
    {
        std::lock_guard lock(mutex);
        // The threads are joined without the mutex, since each needs it for its last step. With
        // the accept thread gone, nobody adds to the list any more.
        ending.swap(connections);
    }
    for (auto& connection : ending) {
        if (connection.thread.joinable()) {
            connection.thread.join();
        }
    }
    // Closed only after the accept thread is gone, so nobody polls it. The socket file goes before
    // the lock does, so the next holder of the lock finds the path already cleared.
    if (listenFd >= 0) {
        ::close(listenFd);
        listenFd = -1;
        // Only the file we bound: never one that replaced it.
        struct stat current {};
        const fs::path& path = configuration.socketPath;
        if (::lstat(path.c_str(), &current) == 0 && current.st_dev == socketDevice &&
            current.st_ino == socketInode) {
            ::unlink(path.c_str());
        }
    }
    for (int& fd : wake) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (lockFd >= 0) {
        // The lock file stays: removing it would let a waiter lock a file
        // that is no longer the one everybody else opens.
        ::close(lockFd);
        lockFd = -1;
    }
}

// Call with the mutex held. A thread sets done under that mutex as its last act, so a join here
// waits only for a thread that has nothing left to lock.
void InstanceServer::State::reapLocked() {
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->done) {
            if (it->thread.joinable()) {
                it->thread.join();
            }
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

void InstanceServer::State::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0 || isStopping()) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the connection stays queued, so wait a
                // moment instead of spinning on it.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            continue;
        }
        // Checked before a single byte is read: a process of another user
        // learns nothing and hands nothing over.
        std::optional<uid_t> user = configuration.peerUser ? configuration.peerUser(fd) : std::nullopt;
        if (!user || *user != configuration.allowedUser) {
            ++refusedPeers;
            foundation::log::write("Instance channel: refused a connection from another user.");
            ::close(fd);
            continue;
        }
        std::lock_guard lock(mutex);
        reapLocked();
        if (stopping || connections.size() >= configuration.maxConnections) {
            ::close(fd);
            continue;
        }
        auto& connection = connections.emplace_back();
        connection.fd = fd;
        // The mutex is still held, so the new thread cannot reach its closing step before
        // connection.thread is assigned. It closes the descriptor and sets fd to -1 under one
        // lock, so stop() never shuts down a number already reused elsewhere.
        connection.thread = std::thread([this, fd, &connection] {
            serve(fd);
            std::lock_guard inner(mutex);
            ::close(fd);
            connection.fd = -1;
            connection.done = true;
        });
    }
}

void InstanceServer::State::serve(int fd) {
    setSocketTimeouts(fd, configuration.readTimeout);
    auto frame = wire::readFrame(fd, configuration.maxMessageSize);
    InstanceReply reply;
    switch (frame.kind) {
    case wire::ReadResult::Kind::body:
        try {
            InstanceRequest request = InstanceRequest::fromJSON(frame.body);
            reply = answer(request);
        } catch (const foundation::Error& error) {
            reply = InstanceReply::failure(InstanceStatus::badRequest, error.failureReason);
        }
        break;
    case wire::ReadResult::Kind::tooLarge:
        reply = InstanceReply::failure(InstanceStatus::tooLarge,
                                       "Messages are limited to " +
                                           std::to_string(configuration.maxMessageSize) + " bytes.");
        break;
    case wire::ReadResult::Kind::malformed:
        reply = InstanceReply::failure(InstanceStatus::badRequest, "The message is not a JSON object.");
        break;
    // Closed, timed out or failed: no request arrived whole, so the connection ends without a
    // reply.
    default:
        return;
    }
    if (!isStopping()) {
        (void)wire::writeAll(fd, wire::encodeFrame(reply.toJSON()));
    }
}

InstanceReply InstanceServer::State::answer(const InstanceRequest& request) {
    if (request.version > kInstanceProtocolVersion) {
        return InstanceReply::failure(InstanceStatus::unsupportedVersion,
                                      "This Kestro speaks version " +
                                          std::to_string(kInstanceProtocolVersion) + " of the channel.");
    }
    // Answered before ids are looked at and without the main queue, so a ping works while the
    // application is busy.
    if (request.command == kPingCommand) {
        return InstanceReply::ok({{"pid", static_cast<long>(::getpid())}});
    }
    auto slot = std::make_shared<ReplySlot>();
    if (!request.id.empty()) {
        std::unique_lock lock(mutex);
        // Looking up and adding happen under one lock, so of two requests with the same id
        // arriving together only one is acted on.
        const auto seen = std::find_if(recent.begin(), recent.end(),
                                       [&](const auto& entry) { return entry.first == request.id; });
        if (seen != recent.end()) {
            // Sent again (its sender gave up waiting): the first one's answer.
            auto first = seen->second;
            // awaitReply() locks this mutex again through isStopping(), so holding it here would
            // deadlock. The copied shared_ptr keeps the slot alive if its entry is pushed out
            // meanwhile.
            lock.unlock();
            return awaitReply(*first);
        }
        recent.emplace_back(request.id, slot);
        // Oldest first: with the default of 256, the 257th id drops the first, and a repeat of
        // that one would be acted on as new.
        while (recent.size() > configuration.rememberedRequests) {
            recent.pop_front();
        }
    }
    return act(request, slot);
}

InstanceReply InstanceServer::State::act(const InstanceRequest& request,
                                         const std::shared_ptr<ReplySlot>& slot) {
    if (request.command == kOpenCommand) {
        std::vector<foundation::URL> urls;
        for (const auto& text : request.urls) {
            if (auto url = foundation::URL::make(text); url && url->scheme()) {
                urls.push_back(*url);
            }
        }
        // All or nothing: of three texts, one without a scheme leaves two URLs, 2 != 3, and none
        // is opened. The refusal goes into the slot so a repeat gets it as well.
        if (urls.size() != request.urls.size()) {
            slot->deliver(InstanceReply::failure(InstanceStatus::badRequest, "Not every URL could be read."));
            return *slot->reply;
        }
        const long count = static_cast<long>(urls.size());
        // The block copies the handlers and shares the slot but does not touch this State, so it
        // may run after the wait has ended. The slot is filled only after didOpenURLs has reported
        // on the opened links.
        foundation::DispatchQueue::main().async(
            [open = handlers.openURLs, kept = handlers.didOpenURLs, urls = std::move(urls), slot, count] {
                if (open) {
                    open(urls);
                }
                if (kept && !kept()) {
                    slot->deliver(InstanceReply::failure(InstanceStatus::failed,
                                                         "Kestro could not save the links it was handed."));
                    return;
                }
                slot->deliver(InstanceReply::ok({{"opened", count}}));
            });
        return awaitReply(*slot);
    }
    if (!handlers.request) {
        slot->deliver(InstanceReply::failure(InstanceStatus::unknownCommand,
                                             "Unknown command \"" + request.command + "\"."));
        return *slot->reply;
    }
    Reply deliver = [slot](InstanceReply reply) { slot->deliver(std::move(reply)); };
    // The request is copied: the caller's object may be gone once awaitReply() gives up, which can
    // happen before the main queue gets here.
    foundation::DispatchQueue::main().async(
        [handle = handlers.request, request, deliver]() mutable { handle(request, deliver); });
    return awaitReply(*slot);
}

// The slot's answer once it has one. A wait that runs out answers "failed"
// without filling the slot, so a repeat of the request still gets the real
// answer when it comes.
InstanceReply InstanceServer::State::awaitReply(ReplySlot& slot) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(configuration.replyTimeout));
    std::unique_lock lock(slot.mutex);
    while (!slot.reply) {
        // Short waits, so a stop does not wait for a handler that never answers.
        auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
        // A wake may come with no answer, so the slot is tested again. With a replyTimeout of 0.12
        // the waits end at about 50, 100 and 120 ms, and the last one gives up.
        slot.changed.wait_until(lock, until);
        if (slot.reply) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline || isStopping()) {
            return InstanceReply::failure(InstanceStatus::failed, "Kestro did not answer in time.");
        }
    }
    return *slot.reply;
}

} // namespace instance
