#include "metadata_service/xpc/Connection.h"

#include "metadata_service/xpc/Message.h"

#include <atomic>
#include <exception>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace xpc {

Connection::Connection(int socket, double idleTimeout) : _socket(socket), _idleTimeout(idleTimeout) {}

Connection::~Connection() {
    invalidate();
    if (_thread.joinable()) {
        _thread.join();
    }
    ::close(_socket);
}

void Connection::setExportedObject(std::shared_ptr<KestroMetadataServiceProtocol> object) {
    _exportedObject = std::move(object);
}

void Connection::resume() {
    if (!_exportedObject || _thread.joinable()) {
        return;
    }
    _thread = std::thread([this] { _serve(); });
}

void Connection::invalidate() {
    ::shutdown(_socket, SHUT_RDWR);
}

void Connection::_serve() {
    // A peer that connects and sends nothing (or stops half-way) must not
    // hold a thread for ever: reads and writes give up after the idle time.
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(_idleTimeout);
    limit.tv_usec = static_cast<suseconds_t>((_idleTimeout - static_cast<double>(limit.tv_sec)) * 1e6);
    ::setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    while (_serveOneRequest()) {
    }
    // Counted as finished before the client can see the end, so a client
    // that connects again right after is not turned away by the limit; and
    // the client sees the end at once, not when the listener gets round to
    // releasing this object.
    _finished = true;
    ::shutdown(_socket, SHUT_RDWR);
}

bool Connection::_serveOneRequest() {
    char prefix[kLengthPrefixSize];
    if (readExactly(_socket, prefix, sizeof prefix) != ReadStatus::complete) {
        return false;
    }
    const std::uint32_t length = decodeLength(prefix);
    if (length > kMaximumRequestLength) {
        (void)writeAll(_socket, std::string_view(&kAnswerNo, 1));
        return false;
    }
    std::string body(length, '\0');
    if (length > 0 && readExactly(_socket, body.data(), body.size()) != ReadStatus::complete) {
        return false;
    }
    const auto request = decodeRequestBody(body);
    if (!request) {
        (void)writeAll(_socket, std::string_view(&kAnswerNo, 1));
        return false;
    }
    // The answer is the first reply; a reply that never comes counts as NO,
    // and one that comes after the call returned is dropped.
    enum : int { unanswered = -1, no = 0, yes = 1 };
    auto answer = std::make_shared<std::atomic<int>>(unanswered);
    try {
        _exportedObject->setArtist(request->artist, request->coverImageURL, request->fileURL,
                                   [answer](bool result) {
                                       int expected = unanswered;
                                       answer->compare_exchange_strong(expected, result ? yes : no);
                                   });
    } catch (const std::exception&) {
        // A failing call is a NO, never the end of the service.
    }
    int expected = unanswered;
    answer->compare_exchange_strong(expected, no);
    const bool result = answer->load() == yes;
    return writeAll(_socket, std::string_view(result ? &kAnswerYes : &kAnswerNo, 1));
}

} // namespace xpc
