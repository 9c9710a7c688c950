/*
 * Sends each setArtist call as one encoded frame over a Unix-domain socket and waits for a
 * one-byte answer. The connection is opened by the first call that needs it and kept for later
 * ones; a missing or unknown answer closes it, so the next call connects afresh. The reply runs on
 * the caller's thread before setArtist returns.
 */
#include "metadata_service/client/KestroMetadataServiceClient.h"

#include "metadata_service/xpc/Message.h"
#include "metadata_service/xpc/ServiceSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace {

// Relative paths are resolved here, against the client's working directory, because the service is
// a separate process that may have another one.
std::filesystem::path absolutePath(const std::filesystem::path& path) {
    std::error_code ec;
    auto result = std::filesystem::absolute(path, ec);
    return ec ? path : result;
}

} // namespace

std::filesystem::path KestroMetadataServiceClient::defaultSocketPath() {
    return xpc::serviceSocketPath(kKestroMetadataServiceName);
}

KestroMetadataServiceClient::KestroMetadataServiceClient(std::filesystem::path socketPath)
    : _socketPath(std::move(socketPath)) {}

KestroMetadataServiceClient::~KestroMetadataServiceClient() {
    _disconnect();
}

void KestroMetadataServiceClient::setArtist(
    const std::optional<std::string>& artist,
    const std::optional<std::filesystem::path>& coverImageFromFileAtURL,
    const std::filesystem::path& toFileAtURL, std::function<void(bool)> withReply) {
    // Cleared for each call, so false with an empty error means the service itself answered NO.
    _lastError.clear();
    xpc::Request request;
    request.artist = artist;
    if (coverImageFromFileAtURL) {
        request.coverImageURL = absolutePath(*coverImageFromFileAtURL);
    }
    request.fileURL = absolutePath(toFileAtURL);
    const auto frame = xpc::encodeRequest(request);
    bool answer = false;
    if (!frame) {
        _lastError = "The request cannot be sent: the artist is not UTF-8, a path is empty or holds a NUL "
                     "byte, or the request is too long.";
    } else {
        answer = _call(*frame);
    }
    if (withReply) {
        withReply(answer);
    }
}

bool KestroMetadataServiceClient::_connect() {
    if (_socket >= 0) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = _socketPath.native();
    // The size must stay below sun_path's so that a terminating NUL fits: with Linux's 108 bytes,
    // 107 characters pass and 108 do not. The NUL comes from the zeroed address.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        _lastError = "The socket path \"" + path + "\" is too long for a Unix-domain socket.";
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The message is built before close(), which could overwrite errno.
        _lastError = "Cannot connect to the service at \"" + path + "\": " + std::strerror(errno) + ".";
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    _socket = fd;
    return true;
}

void KestroMetadataServiceClient::_disconnect() {
    if (_socket >= 0) {
        ::close(_socket);
        _socket = -1;
    }
}

bool KestroMetadataServiceClient::_call(const std::string& frame) {
    if (!_connect()) {
        return false;
    }
    // The answer is read even when sending failed: a service that refused the
    // request part-way has already answered it.
    (void)xpc::writeAll(_socket, frame);
    char answer = xpc::kAnswerNo;
    if (xpc::readExactly(_socket, &answer, 1) != xpc::ReadStatus::complete) {
        // Covers a read error as well as an early end of the stream. Disconnecting also keeps a
        // late answer from being taken for the next call's.
        _lastError = "The service closed the connection without an answer.";
        _disconnect();
        return false;
    }
    if (answer != xpc::kAnswerYes && answer != xpc::kAnswerNo) {
        _lastError = "The service sent an answer that is neither YES nor NO.";
        _disconnect();
        return false;
    }
    return answer == xpc::kAnswerYes;
}
