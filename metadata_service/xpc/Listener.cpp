#include "metadata_service/xpc/Listener.h"

#include "metadata_service/xpc/Connection.h"
#include "metadata_service/xpc/ListeningSocket.h"
#include "metadata_service/xpc/ServiceSocket.h"
#include "platform/foundation/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace xpc {

std::shared_ptr<Listener> Listener::serviceListener(std::string_view serviceName) {
    if (const auto passed = activatedSocket()) {
        return std::make_shared<Listener>(*passed);
    }
    const auto path = serviceSocketPath(serviceName);
    return std::make_shared<Listener>(bindServiceSocket(path), path);
}

Listener::Listener(int listeningSocket, std::optional<std::filesystem::path> boundPath)
    : _socket(listeningSocket), _wakeup(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      _boundPath(std::move(boundPath)), _idleTimeout(Connection::kDefaultIdleTimeout) {
    if (_wakeup < 0) {
        throw foundation::Error(foundation::kPOSIXErrorDomain, errno,
                                "Cannot create the listener's wake-up event.");
    }
}

Listener::~Listener() {
    _connections.clear();
    if (_boundPath) {
        ::unlink(_boundPath->c_str());
    }
    ::close(_socket);
    ::close(_wakeup);
}

void Listener::resume() {
    for (;;) {
        pollfd fds[2] = {{_socket, POLLIN, 0}, {_wakeup, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (fds[1].revents != 0) {
            break;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            _accept();
        }
    }
    for (auto& connection : _connections) {
        connection->invalidate();
    }
    _connections.clear();
}

void Listener::invalidate() {
    const std::uint64_t one = 1;
    (void)!::write(_wakeup, &one, sizeof one);
}

void Listener::_accept() {
    const int fd = ::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: give the running calls a moment to end
            // instead of spinning on a socket that stays readable.
            ::poll(nullptr, 0, 100);
        }
        return;
    }
    _reapFinishedConnections();
    if (_connections.size() >= _maximumConnections) {
        // Each connection has a thread: beyond the limit a client is turned
        // away (its call answers NO) rather than the service running out.
        ::close(fd);
        return;
    }
    auto connection = std::make_unique<Connection>(fd, _idleTimeout);
    const auto delegate = _delegate.lock();
    try {
        if (delegate && delegate->shouldAcceptNewConnection(*this, *connection)) {
            _connections.push_back(std::move(connection));
        }
    } catch (const std::exception&) {
        // No thread for the connection (the system is out of them): this
        // client is turned away, the listener goes on for the next.
    }
}

void Listener::_reapFinishedConnections() {
    std::erase_if(_connections, [](const auto& connection) { return connection->isFinished(); });
}

} // namespace xpc
