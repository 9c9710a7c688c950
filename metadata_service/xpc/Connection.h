#pragma once
// One client's connection to the service: the stand-in for an XPC connection
// on the service side. Once resumed it serves the client's calls one after
// the other on its own thread (the connection's serial queue), handing each
// decoded call to the exported object and sending its one answer back.
#include "metadata_service/KestroMetadataServiceProtocol.h"

#include <atomic>
#include <memory>
#include <thread>

namespace xpc {

class Connection final {
public:
    // Seconds a client may stay silent (between calls, or inside one)
    // before its connection is dropped.
    static constexpr double kDefaultIdleTimeout = 30;

    // Takes ownership of the connected socket.
    explicit Connection(int socket, double idleTimeout = kDefaultIdleTimeout);
    ~Connection();

    [[nodiscard]] int socket() const { return _socket; }

    void setExportedObject(std::shared_ptr<KestroMetadataServiceProtocol> object);
    [[nodiscard]] const std::shared_ptr<KestroMetadataServiceProtocol>& exportedObject() const {
        return _exportedObject;
    }

    // Starts serving; does nothing without an exported object or when already resumed.
    void resume();
    // Ends the connection from any thread; a call in progress still finishes.
    void invalidate();
    [[nodiscard]] bool isFinished() const { return _finished.load(); }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    void _serve();
    // One call: false when the connection must end.
    bool _serveOneRequest();

    int _socket;
    double _idleTimeout;
    std::shared_ptr<KestroMetadataServiceProtocol> _exportedObject;
    std::thread _thread;
    std::atomic<bool> _finished{false};
};

} // namespace xpc
