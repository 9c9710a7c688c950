#pragma once
// The other end of the single-instance channel: connects to the running
// application, sends one request and waits (bounded) for its reply. Safe from
// any thread; it blocks, so the main thread should use short timeouts.
//
//   instance::InstanceClient client;
//   auto outcome = client.openURLs(urls);
//   if (outcome.kind == Outcome::Kind::noInstance) { /* start the application */ }
//
// The client talks only to a listener of its own user: a listener of anyone
// else gets nothing (the outcome is "failed").
#include "platform/instance/InstanceMessage.h"
#include "platform/instance/InstanceSocket.h"

#include "platform/foundation/URL.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace instance {

class InstanceClient final {
public:
    struct Outcome {
        enum class Kind {
            replied,    // the instance answered: see reply
            noInstance, // nobody listens: no socket file, or a stale one
            timedOut,   // connected, but the answer did not come in time
            closed,     // connected, but the instance closed without answering
            failed,     // the request could not be sent (too large, a socket error)
        };
        Kind kind = Kind::failed;
        std::optional<InstanceReply> reply;
        std::string detail;

        // The instance took the request.
        [[nodiscard]] bool succeeded() const {
            return kind == Kind::replied && reply && reply->status == InstanceStatus::ok;
        }
    };

    explicit InstanceClient(std::filesystem::path socketPath = defaultSocketPath());

    [[nodiscard]] const std::filesystem::path& socketPath() const { return _socketPath; }
    // The largest request this client sends (the instance's own cap may be lower).
    void setMaxMessageSize(std::size_t size) { _maxMessageSize = size; }

    Outcome send(const InstanceRequest& request, double timeoutSeconds = 10);
    // An "open" request. When an earlier hand-off of the same URLs got no
    // answer (the instance may still act on it), this one carries that
    // hand-off's id, so the instance does not open them twice.
    Outcome openURLs(const std::vector<foundation::URL>& urls, double timeoutSeconds = 10);
    // The running instance's process id, when one answers.
    [[nodiscard]] std::optional<long> runningInstanceProcess(double timeoutSeconds = 2);

private:
    std::filesystem::path _socketPath;
    std::size_t _maxMessageSize = kDefaultMaxMessageSize;
};

} // namespace instance
