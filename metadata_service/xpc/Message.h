#pragma once
// The metadata service's messages on its Unix-domain stream socket, shared by
// the service and its client library. It stands where an XPC message would.
//
// A connection carries any number of calls, one after the other. Each call is
// one request frame from the client answered by one answer byte:
//
//   request = length body              length: 4 bytes, big-endian, the size
//                                      of body; at most kMaximumRequestLength
//   body    = version artist coverImage mediaFile
//   version = 1 byte, kRequestVersion
//   artist, coverImage = field         absent or present
//   mediaFile = field                  must be present
//   field   = 0x00                     absent
//           | 0x01 size bytes          present; size: 4 bytes, big-endian
//   answer  = 0x01 (YES) | 0x00 (NO)
//
// The artist must be valid UTF-8. Both paths must be absolute and free of NUL
// bytes; they are raw file-system bytes (no encoding is imposed). Nothing may
// follow the last field. A request that breaks any rule, or whose length is
// above the limit, is answered NO and the service closes the connection.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace xpc {

inline constexpr std::uint8_t kRequestVersion = 1;
inline constexpr std::uint32_t kMaximumRequestLength = 64 * 1024;
inline constexpr char kAnswerYes = 0x01;
inline constexpr char kAnswerNo = 0x00;
inline constexpr std::size_t kLengthPrefixSize = 4;

struct Request {
    std::optional<std::string> artist;
    std::optional<std::filesystem::path> coverImageURL;
    std::filesystem::path fileURL;

    bool operator==(const Request&) const = default;
};

// The whole frame, length prefix included; nullopt when the request breaks a
// rule above (the client then does not send it).
[[nodiscard]] std::optional<std::string> encodeRequest(const Request& request);
// The body of one frame, without its length prefix.
[[nodiscard]] std::optional<Request> decodeRequestBody(std::string_view body);

[[nodiscard]] std::uint32_t decodeLength(const char prefix[kLengthPrefixSize]);

// Blocking socket I/O that survives signals and short transfers; writes never
// raise SIGPIPE.
enum class ReadStatus { complete, endOfStream, failed };
[[nodiscard]] ReadStatus readExactly(int socket, char* buffer, std::size_t size);
[[nodiscard]] bool writeAll(int socket, std::string_view bytes);

} // namespace xpc
