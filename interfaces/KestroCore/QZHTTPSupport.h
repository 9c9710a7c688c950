#pragma once
// HTTP details shared by the engine's transfers and probes: the options every
// libcurl handle gets, redirects the engine follows itself (so it decides per
// hop which headers go along), response heads, and a blocking probe.
// Engine-private.
#include "platform/foundation/URL.h"

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzhttp {

inline constexpr int kMaxRedirects = 10;
inline constexpr const char* kUserAgent = "Kestro/1.0";

// Only http and https, TLS peers verified, libcurl's own redirect following
// off (the caller follows redirects hop by hop), through the proxy of the
// settings when one is set (qzsettings::proxy()).
void applyCommonOptions(CURL* easy);

[[nodiscard]] bool isHTTPScheme(const foundation::URL& url);
// The Location of a redirect, resolved against the current URL; nothing when
// it is missing, does not parse or is not http/https.
[[nodiscard]] std::optional<foundation::URL> redirectTarget(const foundation::URL& current,
                                                            std::string_view location);
// Same scheme, host (any case) and port: where a link's cookies may go.
[[nodiscard]] bool isSameOrigin(const foundation::URL& a, const foundation::URL& b);
// A header value that cannot break out of its line.
[[nodiscard]] bool isSafeHeaderValue(std::string_view value);
[[nodiscard]] bool isRedirectStatus(long status);

// The head of one response, collected line by line from libcurl's header
// callback. A new status line starts a new head (redirect hops, 100 Continue).
class ResponseHead {
public:
    // Feeds one raw header line (with its CRLF). Answers true when the line
    // was the blank line that ends the head.
    bool addLine(std::string_view line);
    void reset();

    [[nodiscard]] long status() const { return _status; }
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
    [[nodiscard]] std::int64_t contentLength() const; // -1 when absent or malformed
    // A Content-Length is there but is no plain decimal number, or several
    // disagree: the body's end cannot be trusted.
    [[nodiscard]] bool hasMalformedContentLength() const;

private:
    long _status = 0;
    std::vector<std::pair<std::string, std::string>> _fields; // names lower-case
};

// "bytes 100-199/1000" -> {100, 199, 1000}; total -1 for "*".
struct ContentRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t total = -1;
};
[[nodiscard]] std::optional<ContentRange> parseContentRange(std::string_view value);
// "bytes */1000" -> 1000 (the form a 416 answer carries).
[[nodiscard]] std::optional<std::int64_t> parseUnsatisfiedRangeTotal(std::string_view value);

struct ProbeResult {
    bool reachedServer = false;
    long status = 0;
    std::string contentType; // lower-case, without parameters
    std::string contentDisposition;
    std::int64_t contentLength = -1;
    std::optional<foundation::URL> finalURL;
};
// HEAD (then a GET that stops after the head when HEAD is refused), redirects
// followed to http/https only, at most kMaxRedirects. Blocks.
// `cookieHeader` goes along only while the request is for the link's origin.
[[nodiscard]] ProbeResult probe(const foundation::URL& url,
                                const std::optional<std::string>& cookieHeader = std::nullopt,
                                double timeoutSeconds = 10.0);

} // namespace qzhttp
