/*
 * Translates requests and replies to and from JSON and moves them over a socket as frames: a
 * 4-byte length, then that many bytes of JSON text. Decoding throws foundation::Error when a
 * required field is missing or has the wrong type, while the socket functions report trouble
 * through their return values. readFrame checks only that the body is a JSON object; the fromJSON
 * functions then check its fields and ignore keys they do not know.
 */
#include "platform/instance/InstanceMessage.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/UUID.h"

#include <array>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace instance {

using ReadResult = wire::ReadResult;

namespace {

// Serves both directions. A status added to the enum needs a row here and a larger array size;
// without the row it would be sent as "failed".
constexpr std::array<std::pair<InstanceStatus, std::string_view>, 6> kStatusNames{{
    {InstanceStatus::ok, "ok"},
    {InstanceStatus::badRequest, "badRequest"},
    {InstanceStatus::unsupportedVersion, "unsupportedVersion"},
    {InstanceStatus::unknownCommand, "unknownCommand"},
    {InstanceStatus::tooLarge, "tooLarge"},
    {InstanceStatus::failed, "failed"},
}};

foundation::Error notAMessage(const std::string& why) {
    return foundation::Error(foundation::kCocoaErrorDomain, 3840, "The message could not be read.", why);
}

// Only reads the number and leaves it to the caller to decide whether that version is supported. A
// value written as 1.0 is refused, because the parser keeps it as a float.
int versionOf(const foundation::JSON& body) {
    auto it = body.find("v");
    if (it == body.end() || !it->is_number_integer()) {
        throw notAMessage("It has no version.");
    }
    return it->get<int>();
}

// Reads exactly `size` bytes; the kind says why it stopped short.
ReadResult::Kind readExactly(int socket, char* buffer, std::size_t size) {
    std::size_t done = 0;
    // recv may deliver less than asked: 10 bytes that arrive as 4 and then 6 take two turns, the
    // second writing at buffer + 4.
    while (done < size) {
        ssize_t n = ::recv(socket, buffer + done, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            return ReadResult::Kind::closed;
        }
        if (errno == EINTR) {
            continue;
        }
        // A receive timeout on a blocking socket shows up as EAGAIN. The count of bytes already
        // read is not passed on, so the frame cannot be resumed afterwards.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return ReadResult::Kind::timedOut;
        }
        return errno == ECONNRESET ? ReadResult::Kind::closed : ReadResult::Kind::failed;
    }
    return ReadResult::Kind::body;
}

} // namespace

std::string_view statusName(InstanceStatus status) {
    for (const auto& [value, name] : kStatusNames) {
        if (value == status) {
            return name;
        }
    }
    return "failed";
}

std::optional<InstanceStatus> statusNamed(std::string_view name) {
    for (const auto& [value, text] : kStatusNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

InstanceRequest InstanceRequest::open(const std::vector<foundation::URL>& urls) {
    InstanceRequest request;
    request.command = kOpenCommand;
    request.id = foundation::makeUUIDString();
    for (const auto& url : urls) {
        request.urls.push_back(url.absoluteString());
    }
    return request;
}

InstanceRequest InstanceRequest::ping() {
    InstanceRequest request;
    request.command = kPingCommand;
    return request;
}

foundation::JSON InstanceRequest::toJSON() const {
    foundation::JSON body = {{"v", version}, {"command", command}};
    if (!id.empty()) {
        body["id"] = id;
    }
    // An open request carries its list even when it is empty; other commands leave the key out
    // unless they have URLs.
    if (command == kOpenCommand || !urls.empty()) {
        body["urls"] = urls;
    }
    if (!arguments.is_null()) {
        body["arguments"] = arguments;
    }
    return body;
}

InstanceRequest InstanceRequest::fromJSON(const foundation::JSON& body) {
    if (!body.is_object()) {
        throw notAMessage("It is not a JSON object.");
    }
    InstanceRequest request;
    request.version = versionOf(body);
    auto command = body.find("command");
    if (command == body.end() || !command->is_string() || command->get_ref<const std::string&>().empty()) {
        throw notAMessage("It names no command.");
    }
    request.command = command->get<std::string>();
    if (auto id = body.find("id"); id != body.end()) {
        if (!id->is_string()) {
            throw notAMessage("Its id is not text.");
        }
        request.id = id->get<std::string>();
    }
    if (auto urls = body.find("urls"); urls != body.end()) {
        if (!urls->is_array()) {
            throw notAMessage("Its URLs are not a list.");
        }
        for (const auto& url : *urls) {
            if (!url.is_string()) {
                throw notAMessage("One of its URLs is not text.");
            }
            request.urls.push_back(url.get<std::string>());
        }
    }
    // Taken over whatever its JSON type, so the code that handles the command must check it.
    if (auto arguments = body.find("arguments"); arguments != body.end()) {
        request.arguments = *arguments;
    }
    return request;
}

foundation::JSON InstanceReply::toJSON() const {
    foundation::JSON body = {{"v", version}, {"status", std::string(statusName(status))}};
    if (!result.is_null()) {
        body["result"] = result;
    }
    if (!message.empty()) {
        body["message"] = message;
    }
    return body;
}

// InstanceClient::send catches only foundation::Error around this call, so types are tested before
// each get, which would otherwise throw the JSON library's own exception.
InstanceReply InstanceReply::fromJSON(const foundation::JSON& body) {
    if (!body.is_object()) {
        throw notAMessage("It is not a JSON object.");
    }
    InstanceReply reply;
    reply.version = versionOf(body);
    auto status = body.find("status");
    if (status == body.end() || !status->is_string()) {
        throw notAMessage("It has no status.");
    }
    // A status from a later version reads as a failure: the request did not
    // do what this side asked for.
    reply.status = statusNamed(status->get_ref<const std::string&>()).value_or(InstanceStatus::failed);
    if (auto result = body.find("result"); result != body.end()) {
        reply.result = *result;
    }
    // A message that is not text is skipped rather than refused, since the status already says how
    // the request went.
    if (auto message = body.find("message"); message != body.end() && message->is_string()) {
        reply.message = message->get<std::string>();
    }
    return reply;
}

namespace wire {

std::string encodeFrame(const foundation::JSON& body) {
    std::string text = foundation::serializeJSON(body);
    auto n = static_cast<std::uint32_t>(text.size());
    std::string frame;
    frame.reserve(4 + text.size());
    // Most significant byte first: a text of 300 bytes is 0x0000012c, so the header is 00 00 01 2c
    // and the frame is 304 bytes long.
    frame.push_back(static_cast<char>((n >> 24) & 0xff));
    frame.push_back(static_cast<char>((n >> 16) & 0xff));
    frame.push_back(static_cast<char>((n >> 8) & 0xff));
    frame.push_back(static_cast<char>(n & 0xff));
    frame += text;
    return frame;
}

ReadResult readFrame(int socket, std::size_t maxMessageSize) {
    ReadResult result;
    unsigned char header[4];
    result.kind = readExactly(socket, reinterpret_cast<char*>(header), sizeof header);
    if (result.kind != ReadResult::Kind::body) {
        return result;
    }
    // Reverses encodeFrame: 00 00 01 2c gives 1 * 256 + 44 = 300. The header is unsigned char so
    // that bytes above 127 are not sign-extended.
    std::size_t n = (std::size_t(header[0]) << 24) | (std::size_t(header[1]) << 16) |
                    (std::size_t(header[2]) << 8) | std::size_t(header[3]);
    result.announcedLength = n;
    // Tested before the buffer is allocated, so an announced length cannot make this side reserve
    // more than the limit. A length of zero gets the same kind. The body stays unread, so the
    // connection cannot carry on with another frame.
    if (n == 0 || n > maxMessageSize) {
        result.kind = ReadResult::Kind::tooLarge;
        return result;
    }
    std::string text(n, '\0');
    result.kind = readExactly(socket, text.data(), n);
    if (result.kind != ReadResult::Kind::body) {
        return result;
    }
    try {
        result.body = foundation::parseJSON(text);
    } catch (const foundation::Error&) {
        result.kind = ReadResult::Kind::malformed;
        return result;
    }
    if (!result.body.is_object()) {
        result.kind = ReadResult::Kind::malformed;
    }
    return result;
}

// After false, part of the bytes may already have gone out, so the same connection cannot start a
// new frame. When send failed, errno still holds the reason, which InstanceClient::send reads to
// tell a timeout from a closed connection.
bool writeAll(int socket, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a peer that went away must not kill us with SIGPIPE.
        ssize_t n = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
    return true;
}

} // namespace wire

} // namespace instance
