#pragma once
// Native messaging, the way Linux browsers (Firefox and the Chromium family)
// talk to a host program they start: on the host's standard input and
// output, each message is four bytes holding the length of its body as an
// unsigned integer in the machine's own byte order, then the body, one JSON
// value in UTF-8.
//
// The host reads at most kMaxIncomingMessageSize bytes of one body: a longer
// message is skipped whole (so the next one still starts where it should) and
// reported, never buffered. Browsers refuse messages above 1 MiB from a host,
// so nothing larger is written.
#include "platform/foundation/JSON.h"

#include <cstddef>
#include <string>

namespace safariservices::nativemessaging {

inline constexpr std::size_t kMaxIncomingMessageSize = 1024 * 1024;
inline constexpr std::size_t kMaxOutgoingMessageSize = 1024 * 1024;

struct ReadResult {
    enum class Kind {
        message,    // a whole message arrived: see message
        endOfInput, // the browser closed the pipe (also part-way through a message)
        tooLarge,   // the announced length is above the cap; the body was skipped
        malformed,  // the body is not JSON, or empty
        failed,     // reading failed
    };
    Kind kind = Kind::failed;
    foundation::JSON message;
    std::size_t announcedLength = 0;
};

// Blocks until one message (or the end of input) arrived on `fd`.
[[nodiscard]] ReadResult readMessage(int fd, std::size_t maxSize = kMaxIncomingMessageSize);

// The bytes of one message: the length, then the compact JSON text.
[[nodiscard]] std::string encodeMessage(const foundation::JSON& message);

// Writes one message to `fd`; false when it is above kMaxOutgoingMessageSize
// (nothing is written then) or the write failed.
bool writeMessage(int fd, const foundation::JSON& message);

} // namespace safariservices::nativemessaging
