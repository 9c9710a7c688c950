/*
 * Sends one framed request over the instance socket and turns the result into an Outcome, whose
 * kind starts as failed and changes only where a step learns more. Connecting, checking the peer's
 * user, writing and reading happen in that order, and the connection is closed when send returns.
 * openURLs wraps send with a small record file: it looks up the id of an unanswered earlier
 * attempt before sending and updates the record afterwards. runningInstanceProcess uses send alone
 * and takes the pid from a ping's reply.
 */
#include "platform/instance/InstanceClient.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace instance {

namespace {

// Closes the socket on every return path of send. Copying is deleted because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    [[nodiscard]] int get() const { return _fd; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int _fd;
};

// Hand-offs whose answer never came, by the URLs they carried, beside the
// socket (the runtime folder is the user's alone). An entry lasts an hour.
class UnconfirmedHandOffs {
public:
    explicit UnconfirmedHandOffs(const std::filesystem::path& socketPath) : _file(socketPath) {
        _file.replace_extension(".unconfirmed");
    }

    // The key covers the URL strings in their order and nothing else, so the fresh id in each
    // request does not change it. The same links in another order count as a different hand-off.
    static std::string keyOf(const InstanceRequest& request) {
        return foundation::md5HexDigest(foundation::serializeJSON(request.urls));
    }

    std::optional<std::string> id(const std::string& key) const {
        auto entries = load();
        auto it = entries.find(key);
        if (it == entries.end() || !it->is_object() || !(*it)["id"].is_string()) {
            return std::nullopt;
        }
        return (*it)["id"].get<std::string>();
    }

    // The stamp restarts the hour when the same links go unanswered again, and saving what load()
    // returned also drops expired entries from the file.
    void remember(const std::string& key, const std::string& id) {
        auto entries = load();
        entries[key] = {{"id", id}, {"at", now()}};
        save(entries);
    }

    void forget(const std::string& key) {
        auto entries = load();
        if (entries.erase(key) > 0) {
            save(entries);
        }
    }

private:
    static double now() { return foundation::RunLoop::main().now().timeIntervalSince1970(); }

    // A missing file, one over 1 MiB or text that does not parse reads as no entries. An entry
    // stamped 3599 seconds ago is kept, one of 3600 is dropped.
    foundation::JSON load() const {
        foundation::JSON entries = foundation::JSON::object();
        const auto bytes = foundation::FileManager::defaultManager().contents(_file);
        if (!bytes || bytes->size() > 1024 * 1024) {
            return entries;
        }
        try {
            const auto json = foundation::parseJSON(*bytes);
            if (json.is_object()) {
                for (const auto& [key, value] : json.items()) {
                    if (value.is_object() && value.contains("at") && value["at"].is_number() &&
                        now() - value["at"].get<double>() < kLifetime) {
                        entries[key] = value;
                    }
                }
            }
        } catch (const foundation::Error&) {
        } catch (const nlohmann::json::exception&) {
        }
        return entries;
    }

    void save(const foundation::JSON& entries) const {
        std::error_code ec;
        try {
            if (entries.empty()) {
                // Leaves no file behind once the last entry goes; with the error code a failed
                // removal does not throw.
                std::filesystem::remove(_file, ec);
            } else {
                foundation::FileManager::defaultManager().writeAtomically(
                    _file, foundation::serializeJSON(entries), 0600);
            }
        } catch (const foundation::Error&) {
            // Without the record a later hand-off simply gets a new id.
        }
    }

    static constexpr double kLifetime = 3600;
    std::filesystem::path _file;
};

} // namespace

InstanceClient::InstanceClient(std::filesystem::path socketPath) : _socketPath(std::move(socketPath)) {}

InstanceClient::Outcome InstanceClient::send(const InstanceRequest& request, double timeoutSeconds) {
    using Kind = Outcome::Kind;
    Outcome outcome;
    std::string frame = wire::encodeFrame(request.toJSON());
    // The first 4 bytes are the length header, which the limit does not count: with a limit of
    // 1000, a 1000-byte body makes a 1004-byte frame and still passes.
    if (frame.size() - 4 > _maxMessageSize) {
        outcome.detail = "The request is larger than " + std::to_string(_maxMessageSize) + " bytes.";
        return outcome;
    }
    int fd = connectToSocket(_socketPath);
    if (fd < 0) {
        // A failed connect comes back as a negated errno. The three codes below mean nobody
        // listens, which tells a caller it may start the application; other errors stay failed.
        int error = -fd;
        outcome.kind =
            (error == ENOENT || error == ECONNREFUSED || error == ENOTDIR) ? Kind::noInstance : Kind::failed;
        outcome.detail = std::strerror(error);
        return outcome;
    }
    Descriptor socket(fd);
    // Links may carry cookies: they go only to a listener of our own user.
    if (auto owner = kernelPeerUser(socket.get()); !owner || *owner != ::geteuid()) {
        outcome.detail = "The instance socket belongs to another user.";
        return outcome;
    }
    setSocketTimeouts(socket.get(), timeoutSeconds);
    if (!wire::writeAll(socket.get(), frame)) {
        outcome.kind = (errno == EAGAIN || errno == EWOULDBLOCK) ? Kind::timedOut : Kind::closed;
        outcome.detail = std::strerror(errno);
        return outcome;
    }
    auto read = wire::readFrame(socket.get(), _maxMessageSize);
    switch (read.kind) {
    case wire::ReadResult::Kind::body:
        try {
            // fromJSON throws before kind is set, so an unreadable reply stays failed. A reply
            // with an error status still counts as replied; succeeded() tells the two apart.
            outcome.reply = InstanceReply::fromJSON(read.body);
            outcome.kind = Kind::replied;
            if (outcome.reply->status != InstanceStatus::ok) {
                outcome.detail = outcome.reply->message;
            }
        } catch (const foundation::Error& error) {
            outcome.detail = error.failureReason;
        }
        break;
    case wire::ReadResult::Kind::timedOut:
        outcome.kind = Kind::timedOut;
        outcome.detail = "The running Kestro did not answer in time.";
        break;
    case wire::ReadResult::Kind::closed:
        outcome.kind = Kind::closed;
        outcome.detail = "The running Kestro closed the connection without answering.";
        break;
    default:
        outcome.detail = "The running Kestro's answer could not be read.";
        break;
    }
    return outcome;
}

// When an answer is lost, the first call sends its new id, times out and stores that id under the
// links' key. A second call within the hour sends the stored id again, and a reply of any status
// removes the entry. The kinds noInstance and failed leave the record as it was.
InstanceClient::Outcome InstanceClient::openURLs(const std::vector<foundation::URL>& urls,
                                                 double timeoutSeconds) {
    auto request = InstanceRequest::open(urls);
    UnconfirmedHandOffs unconfirmed(_socketPath);
    const auto key = UnconfirmedHandOffs::keyOf(request);
    if (auto id = unconfirmed.id(key)) {
        request.id = *id;
    }
    auto outcome = send(request, timeoutSeconds);
    using Kind = Outcome::Kind;
    if (outcome.kind == Kind::replied) {
        unconfirmed.forget(key);
    } else if (outcome.kind == Kind::timedOut || outcome.kind == Kind::closed) {
        // The instance has the request, or may: the same links again keep this id.
        unconfirmed.remember(key, request.id);
        outcome.detail += " The links may still be added when it answers; handing them over again adds them "
                          "only once.";
    }
    return outcome;
}

std::optional<long> InstanceClient::runningInstanceProcess(double timeoutSeconds) {
    auto outcome = send(InstanceRequest::ping(), timeoutSeconds);
    // succeeded() is true only with a reply present, so it must be tested before the dereference.
    if (!outcome.succeeded() || !outcome.reply->result.is_object()) {
        return std::nullopt;
    }
    auto pid = outcome.reply->result.find("pid");
    if (pid == outcome.reply->result.end() || !pid->is_number_integer()) {
        return std::nullopt;
    }
    return pid->get<long>();
}

} // namespace instance
