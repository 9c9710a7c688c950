#pragma once
// The running application's end of the single-instance channel. It listens on
// the instance socket, takes connections only from processes of its own user,
// reads one request per connection (bounded in size and time), hands it to the
// main queue and writes back the answer.
//
//   auto server = instance::InstanceServer::start({}, {
//       .openURLs = [](std::vector<foundation::URL> urls) { app.openURLs(urls); },
//   });
//   if (!server) { /* another instance runs: be its client instead */ }
//
// "open" requests are answered once the main queue has opened their URLs and
// made them durable (didOpenURLs: the application saves its queue), so an
// answered hand-off survives a kill; "ping" is answered by the server itself;
// every other command goes to the request handler on the main queue, which
// answers through its reply function, once, whenever it is ready (a request
// left unanswered for replyTimeout seconds is answered "failed"). A request
// whose id was seen lately gets the first one's answer and is not acted on
// again. A peer of another user is closed without a word.
#include "platform/instance/InstanceMessage.h"
#include "platform/instance/InstanceSocket.h"

#include "platform/foundation/URL.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace instance {

class InstanceServer final {
public:
    struct Configuration {
        std::filesystem::path socketPath = defaultSocketPath();
        std::size_t maxMessageSize = kDefaultMaxMessageSize;
        // The user a peer must run as: ours.
        uid_t allowedUser = ::geteuid();
        // Who is on the other end of a connection; tests replace the kernel's answer.
        std::function<std::optional<uid_t>(int socket)> peerUser = kernelPeerUser;
        // Seconds a client may take to send its request.
        double readTimeout = 5;
        // Seconds the main queue may take to answer a command.
        double replyTimeout = 30;
        // Connections served at once; more are closed at once.
        std::size_t maxConnections = 8;
        // Request ids remembered to drop repeats.
        std::size_t rememberedRequests = 256;
    };

    using Reply = std::function<void(InstanceReply)>;
    struct Handlers {
        // On the main queue: the URLs of an "open" request, parsed, in order
        // (an empty list: come forward).
        std::function<void(std::vector<foundation::URL>)> openURLs{};
        // On the main queue, right after openURLs: keeps what was opened
        // (true) or says it could not (the request is answered "failed").
        std::function<bool()> didOpenURLs{};
        // On the main queue: any other command. Call `reply` once, on any thread.
        std::function<void(const InstanceRequest&, Reply reply)> request{};
    };

    // Becomes the instance: takes the lock, replaces a stale socket file (one
    // nobody listens on) and listens. Null when another instance holds the
    // lock or answers on the socket. Throws foundation::Error when the socket
    // cannot be made (a runtime folder that is not private, a path too long).
    static std::unique_ptr<InstanceServer> start(Configuration configuration, Handlers handlers);

    // Stops listening, ends the connections, removes the socket file and
    // releases the lock.
    ~InstanceServer();
    void stop();

    [[nodiscard]] const std::filesystem::path& socketPath() const;
    // Connections closed because their peer runs as another user (tests, logs).
    [[nodiscard]] std::size_t refusedPeerCount() const;

    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    struct State;

private:
    explicit InstanceServer(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
};

} // namespace instance
