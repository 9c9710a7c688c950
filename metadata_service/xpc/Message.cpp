/*
 * Converts a Request to and from its byte form and moves bytes over a socket. The encoder and the
 * decoder apply the same text, path and size rules, so a change to one needs the same change in
 * the other. On the service side, Connection reads the prefix with readExactly, checks
 * decodeLength against the limit, then reads the body and passes it to decodeRequestBody. No state
 * is kept between calls.
 */
#include "metadata_service/xpc/Message.h"
#include "platform/foundation/UTF8.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace xpc {

namespace {

using foundation::isValidUTF8;

constexpr char kFieldAbsent = 0x00;
constexpr char kFieldPresent = 0x01;

// Shifting writes the highest byte first whatever the host's byte order: 258 becomes 00 00 01 02.
void appendLength(std::string& out, std::uint32_t length) {
    out.push_back(static_cast<char>((length >> 24) & 0xff));
    out.push_back(static_cast<char>((length >> 16) & 0xff));
    out.push_back(static_cast<char>((length >> 8) & 0xff));
    out.push_back(static_cast<char>(length & 0xff));
}

// Absent and empty stay distinct: nullopt is the single byte 00, "" is 01 00 00 00 00, and "ab" is
// 01 00 00 00 02 61 62.
void appendField(std::string& out, const std::optional<std::string>& value) {
    if (!value) {
        out.push_back(kFieldAbsent);
        return;
    }
    out.push_back(kFieldPresent);
    appendLength(out, static_cast<std::uint32_t>(value->size()));
    out += *value;
}


// A relative path would be resolved against the service's own current folder, not the client's,
// and a NUL would cut the path short in system calls.
bool isUsablePath(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

// Consumes a body from the front, each read shrinking the view. It does not own the bytes, so they
// must outlive it; field copies its value out.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    std::optional<std::uint8_t> byte() {
        if (_bytes.empty()) {
            return std::nullopt;
        }
        const auto b = static_cast<std::uint8_t>(_bytes.front());
        _bytes.remove_prefix(1);
        return b;
    }

    // Absent: an engaged optional holding nullopt. Malformed: nullopt.
    std::optional<std::optional<std::string>> field() {
        const auto presence = byte();
        if (!presence) {
            return std::nullopt;
        }
        if (*presence == kFieldAbsent) {
            return std::optional<std::string>();
        }
        // decodeLength reads four bytes without a bounds check, so their presence is tested first.
        if (*presence != kFieldPresent || _bytes.size() < kLengthPrefixSize) {
            return std::nullopt;
        }
        const std::uint32_t size = decodeLength(_bytes.data());
        _bytes.remove_prefix(kLengthPrefixSize);
        // Comparing the claimed size with what remains comes before the copy, so a field claiming
        // 4 GB in a short body is refused without allocating.
        if (size > _bytes.size()) {
            return std::nullopt;
        }
        std::string value(_bytes.substr(0, size));
        _bytes.remove_prefix(size);
        return std::optional<std::string>(std::move(value));
    }

    [[nodiscard]] bool atEnd() const { return _bytes.empty(); }

private:
    std::string_view _bytes;
};

} // namespace

std::uint32_t decodeLength(const char prefix[kLengthPrefixSize]) {
    // Where char is signed, a byte of 0x80 or above would be sign-extended and spoil the higher
    // bits; reading as unsigned char prevents that.
    const auto* p = reinterpret_cast<const unsigned char*>(prefix);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::optional<std::string> encodeRequest(const Request& request) {
    if (request.artist && !isValidUTF8(*request.artist)) {
        return std::nullopt;
    }
    if (request.coverImageURL && !isUsablePath(request.coverImageURL->native())) {
        return std::nullopt;
    }
    if (!isUsablePath(request.fileURL.native())) {
        return std::nullopt;
    }
    std::string body;
    body.push_back(static_cast<char>(kRequestVersion));
    appendField(body, request.artist);
    appendField(body, request.coverImageURL ? std::optional<std::string>(request.coverImageURL->native())
                                            : std::nullopt);
    appendField(body, request.fileURL.native());
    // The limit covers the body alone, so the longest frame is 65536 + 4 = 65540 bytes.
    if (body.size() > kMaximumRequestLength) {
        return std::nullopt;
    }
    std::string frame;
    frame.reserve(kLengthPrefixSize + body.size());
    appendLength(frame, static_cast<std::uint32_t>(body.size()));
    frame += body;
    return frame;
}

std::optional<Request> decodeRequestBody(std::string_view body) {
    if (body.size() > kMaximumRequestLength) {
        return std::nullopt;
    }
    Reader reader(body);
    // An empty body yields nullopt, which compares unequal to the version and is refused here too.
    if (reader.byte() != kRequestVersion) {
        return std::nullopt;
    }
    // The reads must keep the order in which encodeRequest appends the fields, as nothing in the
    // bytes names them.
    auto artist = reader.field();
    auto coverImage = reader.field();
    auto file = reader.field();
    // The outer optional tells whether a field was well formed, the inner one whether it was
    // present; only the file must be both.
    if (!artist || !coverImage || !file || !*file || !reader.atEnd()) {
        return std::nullopt;
    }
    if (*artist && !isValidUTF8(**artist)) {
        return std::nullopt;
    }
    if ((*coverImage && !isUsablePath(**coverImage)) || !isUsablePath(**file)) {
        return std::nullopt;
    }
    Request request;
    request.artist = std::move(*artist);
    if (*coverImage) {
        request.coverImageURL = std::filesystem::path(std::move(**coverImage));
    }
    request.fileURL = std::filesystem::path(std::move(**file));
    return request;
}

ReadStatus readExactly(int socket, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(socket, buffer + done, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            // A close before the first byte is a normal end between calls; one after some bytes
            // means a truncated message.
            return done == 0 ? ReadStatus::endOfStream : ReadStatus::failed;
        } else if (errno != EINTR) {
            return ReadStatus::failed;
        }
    }
    return ReadStatus::complete;
}

bool writeAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EINTR) {
            // A send timeout set on the socket also ends here, as EAGAIN; some of the bytes may
            // already have gone out.
            return false;
        }
    }
    return true;
}

} // namespace xpc
