#include "safari_plugin/SafariServices/NativeMessaging.h"

#include "platform/foundation/Error.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace safariservices::nativemessaging {

namespace {

enum class Fill { complete, endOfInput, failed };

// Reads exactly `size` bytes into `buffer` (or drops them when it is null).
Fill readExactly(int fd, char* buffer, std::size_t size) {
    char scratch[16384];
    std::size_t done = 0;
    while (done < size) {
        char* into = buffer ? buffer + done : scratch;
        std::size_t want = buffer ? size - done : std::min(size - done, sizeof scratch);
        ssize_t n = ::read(fd, into, want);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            return Fill::endOfInput;
        } else if (errno != EINTR) {
            return Fill::failed;
        }
    }
    return Fill::complete;
}

ReadResult::Kind kindFor(Fill fill) {
    return fill == Fill::endOfInput ? ReadResult::Kind::endOfInput : ReadResult::Kind::failed;
}

} // namespace

ReadResult readMessage(int fd, std::size_t maxSize) {
    ReadResult result;
    std::uint32_t length = 0;
    Fill fill = readExactly(fd, reinterpret_cast<char*>(&length), sizeof length);
    if (fill != Fill::complete) {
        result.kind = kindFor(fill);
        return result;
    }
    result.announcedLength = length;
    if (length > maxSize) {
        fill = readExactly(fd, nullptr, length);
        result.kind = fill == Fill::complete ? ReadResult::Kind::tooLarge : kindFor(fill);
        return result;
    }
    std::string body(length, '\0');
    fill = readExactly(fd, body.data(), length);
    if (fill != Fill::complete) {
        result.kind = kindFor(fill);
        return result;
    }
    try {
        result.message = foundation::parseJSON(body);
        result.kind = ReadResult::Kind::message;
    } catch (const foundation::Error&) {
        result.kind = ReadResult::Kind::malformed;
    }
    return result;
}

std::string encodeMessage(const foundation::JSON& message) {
    std::string body = foundation::serializeJSON(message);
    auto length = static_cast<std::uint32_t>(body.size());
    std::string bytes(sizeof length, '\0');
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes + body;
}

bool writeMessage(int fd, const foundation::JSON& message) {
    std::string bytes = encodeMessage(message);
    if (bytes.size() - sizeof(std::uint32_t) > kMaxOutgoingMessageSize) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace safariservices::nativemessaging
