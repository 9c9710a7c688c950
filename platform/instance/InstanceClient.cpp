#include "platform/instance/InstanceClient.h"

#include "platform/foundation/Error.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace instance {

namespace {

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

} // namespace

InstanceClient::InstanceClient(std::filesystem::path socketPath) : _socketPath(std::move(socketPath)) {}

InstanceClient::Outcome InstanceClient::send(const InstanceRequest& request, double timeoutSeconds) {
    using Kind = Outcome::Kind;
    Outcome outcome;
    std::string frame = wire::encodeFrame(request.toJSON());
    if (frame.size() - 4 > _maxMessageSize) {
        outcome.detail = "The request is larger than " + std::to_string(_maxMessageSize) + " bytes.";
        return outcome;
    }
    int fd = connectToSocket(_socketPath);
    if (fd < 0) {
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

std::optional<long> InstanceClient::runningInstanceProcess(double timeoutSeconds) {
    auto outcome = send(InstanceRequest::ping(), timeoutSeconds);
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
