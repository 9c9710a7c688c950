#pragma once
// The stand-in for the XPC service listener: accepts connections on the
// service's listening socket and asks its delegate whether to take each one.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace xpc {

class Connection;
class Listener;

class ListenerDelegate {
public:
    virtual ~ListenerDelegate() = default;
    // Configures and resumes `connection` and answers true to keep it; on
    // false the listener closes it.
    virtual bool shouldAcceptNewConnection(Listener& listener, Connection& connection) = 0;
};

class Listener final {
public:
    // The process's listener for `serviceName`: on the socket the service
    // manager passed, else on the service's socket in the runtime folder,
    // bound here. Throws foundation::Error when neither can be had.
    static std::shared_ptr<Listener> serviceListener(std::string_view serviceName);

    // Takes ownership of a listening socket; `boundPath` is removed again when
    // the listener ends (only for a socket the listener bound itself).
    explicit Listener(int listeningSocket, std::optional<std::filesystem::path> boundPath = std::nullopt);
    ~Listener();

    void setDelegate(std::weak_ptr<ListenerDelegate> delegate) { _delegate = std::move(delegate); }

    // Connections served at once; one more is closed at once.
    static constexpr std::size_t kDefaultMaximumConnections = 16;
    void setLimits(std::size_t maximumConnections, double idleTimeout) {
        _maximumConnections = maximumConnections;
        _idleTimeout = idleTimeout;
    }

    // Serves on the calling thread until invalidate(); then ends every
    // connection and waits for calls in progress before it returns.
    void resume();
    // Safe from any thread and from a signal handler's thread.
    void invalidate();

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    void _accept();
    void _reapFinishedConnections();

    int _socket;
    int _wakeup;
    std::optional<std::filesystem::path> _boundPath;
    std::weak_ptr<ListenerDelegate> _delegate;
    std::vector<std::unique_ptr<Connection>> _connections;
    std::size_t _maximumConnections = kDefaultMaximumConnections;
    double _idleTimeout;
};

} // namespace xpc
