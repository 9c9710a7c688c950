#pragma once
// The messages of the single-instance channel: what a second `kestro`, the
// link-forwarding programs and later the script and intent front ends send to
// the running application, and what it answers.
//
// Wire format, version 1. A connection carries one request and its one reply;
// each is one frame:
//   4 bytes   N, the length of the body: unsigned, big-endian, 1 <= N <= cap
//   N bytes   the body: one JSON object, UTF-8
// The cap is kDefaultMaxMessageSize unless both sides agree on another. A
// receiver that reads a larger N answers "tooLarge" without reading the body.
//
// Request bodies:
//   {"v": 1, "command": "open", "id": "…", "urls": ["https://…", "kestro://QZOpenLink?…"]}
//       Open these URLs as the platform's open-URLs event would. An empty list
//       asks the application to come forward (a reopen). Answered once the
//       application has the URLs safely (its queue saved).
//   {"v": 1, "command": "ping"}
//       Answered with {"pid": <the application's process id>}.
//   {"v": 1, "command": "<name>", "arguments": {…}}
//       Any other command (a script command, an intent) goes to the running
//       application, which answers with a status and a result of its own
//       (for example a script's result code).
// Any request may carry "id", a text of the sender's choosing (a UUID): a
// request with an id the instance has seen lately is not acted on again,
// it gets the first one's answer (a sender that gave up waiting may send
// the same request again without doubling it).
// Reply body:
//   {"v": 1, "status": "ok", "result": <any JSON>, "message": "…"}
// Statuses: "ok", "badRequest", "unsupportedVersion", "unknownCommand",
// "tooLarge", "failed". A request whose "v" is above kInstanceProtocolVersion
// is answered "unsupportedVersion"; members a side does not know are ignored,
// so a later version may add members without breaking an older peer.
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace instance {

inline constexpr int kInstanceProtocolVersion = 1;
// Large enough for thousands of links with their cookies.
inline constexpr std::size_t kDefaultMaxMessageSize = 1024 * 1024;

// Command names of version 1.
inline constexpr const char* kOpenCommand = "open";
inline constexpr const char* kPingCommand = "ping";

enum class InstanceStatus { ok, badRequest, unsupportedVersion, unknownCommand, tooLarge, failed };
[[nodiscard]] std::string_view statusName(InstanceStatus status);
[[nodiscard]] std::optional<InstanceStatus> statusNamed(std::string_view name);

struct InstanceRequest {
    int version = kInstanceProtocolVersion;
    std::string command;
    // Empty: none (the request is acted on every time it arrives).
    std::string id;
    // "open": the URLs as written (each is parsed again by the receiver).
    std::vector<std::string> urls;
    // Other commands: their arguments (null when there are none).
    foundation::JSON arguments;

    // With a fresh id.
    static InstanceRequest open(const std::vector<foundation::URL>& urls);
    static InstanceRequest ping();

    [[nodiscard]] foundation::JSON toJSON() const;
    // Throws foundation::Error (kCocoaErrorDomain, 3840) for a body that is not
    // a request: no command, a "urls" member that is not a list of strings.
    static InstanceRequest fromJSON(const foundation::JSON& body);
};

struct InstanceReply {
    int version = kInstanceProtocolVersion;
    InstanceStatus status = InstanceStatus::ok;
    foundation::JSON result;
    std::string message;

    static InstanceReply ok(foundation::JSON result = nullptr) {
        return {kInstanceProtocolVersion, InstanceStatus::ok, std::move(result), {}};
    }
    static InstanceReply failure(InstanceStatus status, std::string message) {
        return {kInstanceProtocolVersion, status, nullptr, std::move(message)};
    }

    [[nodiscard]] foundation::JSON toJSON() const;
    // Throws foundation::Error for a body that is not a reply.
    static InstanceReply fromJSON(const foundation::JSON& body);
};

// Frames on a connected socket. Both block; the socket's own timeouts
// (SO_RCVTIMEO, SO_SNDTIMEO) bound them.
namespace wire {

// The frame for `body`: its length in four bytes, then its compact JSON text.
[[nodiscard]] std::string encodeFrame(const foundation::JSON& body);

struct ReadResult {
    enum class Kind {
        body,     // a whole frame arrived
        closed,   // the peer closed before a whole frame arrived
        tooLarge, // the announced length is 0 or above the cap; the body was not read
        timedOut,
        malformed, // the body is not a JSON object
        failed,
    };
    Kind kind = Kind::failed;
    foundation::JSON body;
    std::size_t announcedLength = 0;
};
[[nodiscard]] ReadResult readFrame(int socket, std::size_t maxMessageSize);
// Whether every byte was written.
bool writeAll(int socket, std::string_view bytes);

} // namespace wire

} // namespace instance
