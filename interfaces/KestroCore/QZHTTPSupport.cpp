/*
 * Provides the HTTP groundwork for libcurl transfers: shared handle options, redirect and origin
 * rules, header parsing, and a probe that learns a resource's type, length and final URL without
 * fetching its body. libcurl's own redirect following is off, so probe() walks the chain itself,
 * checking every target and deciding at each hop whether the cookie may go along. Header lines
 * flow through a callback into a ResponseHead, which keeps only the latest head. The parsers
 * answer malformed input with an empty result rather than a guess.
 */
#include "interfaces/KestroCore/QZHTTPSupport.h"

#include "interfaces/KestroCore/QZEngineSettings.h"
#include "interfaces/KestroCore/QZTransferWorker.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qzhttp {

namespace {

std::string lower(std::string_view s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Accepts a non-negative decimal number that fills the whole trimmed text. "12abc", an empty
// string and a value too large for 64 bits all give none.
std::optional<std::int64_t> parseInt(std::string_view s) {
    s = trim(s);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0) {
        return std::nullopt;
    }
    return v;
}

int effectivePort(const foundation::URL& u) {
    if (auto p = u.port()) {
        return *p;
    }
    return lower(u.scheme().value_or("")) == "https" ? 443 : 80;
}

} // namespace

void applyCommonOptions(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Callers must handle redirects themselves; otherwise libcurl would move on without the checks
    // in redirectTarget().
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    // Keeps libcurl from using signals for timeouts, which do not work reliably in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
    // Asks for the body unencoded, so that its bytes line up with the announced length and with
    // range offsets.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "identity");
    // A peer that sends nothing for a minute is treated as gone.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
    // libcurl copies string options, so this local copy of the settings may go away when the
    // function returns. User and password are set separately, so a colon in the user name is not
    // taken as the separator.
    if (const auto proxy = qzsettings::proxy()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy->url.c_str());
        if (proxy->user) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy->user->c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy->password.value_or("").c_str());
        }
    }
}

bool isHTTPScheme(const foundation::URL& url) {
    const auto scheme = lower(url.scheme().value_or(""));
    return (scheme == "http" || scheme == "https") && url.host() && !url.host()->empty();
}

// Resolves a Location value against the URL that sent it, which allows relative targets. An empty
// or unparsable value, another scheme or a missing host gives none, and the caller must then stop
// following.
std::optional<foundation::URL> redirectTarget(const foundation::URL& current, std::string_view location) {
    location = trim(location);
    if (location.empty()) {
        return std::nullopt;
    }
    auto target = foundation::URL::make(location, current);
    if (!target || !isHTTPScheme(*target)) {
        return std::nullopt;
    }
    return target;
}

bool isSameOrigin(const foundation::URL& a, const foundation::URL& b) {
    return lower(a.scheme().value_or("")) == lower(b.scheme().value_or("")) &&
           lower(a.host().value_or("")) == lower(b.host().value_or("")) &&
           effectivePort(a) == effectivePort(b);
}

// A CR or LF would end the header line and turn the rest into further headers; a NUL would cut the
// text short once it is passed as a C string.
bool isSafeHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Takes one header line at a time and returns true only for the blank line that ends a head.
bool ResponseHead::addLine(std::string_view line) {
    const std::string_view content = trim(line);
    if (line.substr(0, 5) == "HTTP/") {
        // One transfer can deliver several heads, such as an interim 100 before the real answer;
        // starting over at each status line keeps their fields from mixing.
        reset();
        const auto space = content.find(' ');
        if (space != std::string_view::npos) {
            auto rest = content.substr(space + 1);
            // Reads the text between the first and second space: "HTTP/1.1 206 Partial Content"
            // gives 206, and "HTTP/2 200" works without a reason phrase. An unreadable status
            // becomes 0.
            _status = static_cast<long>(parseInt(rest.substr(0, rest.find(' '))).value_or(0));
        }
        return false;
    }
    if (content.empty()) {
        return true;
    }
    // Splitting at the first colon leaves later ones in the value, as in a Location that holds a
    // full URL.
    const auto colon = content.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    _fields.emplace_back(lower(trim(content.substr(0, colon))), std::string(trim(content.substr(colon + 1))));
    return false;
}

void ResponseHead::reset() {
    _status = 0;
    _fields.clear();
}

std::optional<std::string> ResponseHead::value(std::string_view name) const {
    const std::string key = lower(name);
    // Names were stored in lower case, so comparing with the lowered key ignores case. The first
    // of several equal fields wins.
    for (const auto& [n, v] : _fields) {
        if (n == key) {
            return v;
        }
    }
    return std::nullopt;
}

namespace {

// Every Content-Length of a head (repeated fields and comma lists alike):
// one length when they all say the same plain decimal number.
std::optional<std::int64_t> declaredLength(const std::vector<std::pair<std::string, std::string>>& fields,
                                           bool& malformed) {
    malformed = false;
    std::optional<std::int64_t> length;
    for (const auto& [name, value] : fields) {
        if (name != "content-length") {
            continue;
        }
        std::string_view rest = value;
        // The body runs at least once so that an empty field value is examined and counted as
        // malformed instead of being skipped.
        do {
            const auto comma = rest.find(',');
            const std::string_view item = trim(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            // parseInt() alone would accept "-0", so the digits are checked first.
            const bool digits = !item.empty() && std::all_of(item.begin(), item.end(),
                                                             [](char c) { return c >= '0' && c <= '9'; });
            const auto v = digits ? parseInt(item) : std::nullopt;
            // Equal repeats are tolerated and differing ones are not: "5, 5" gives 5, while "5, 6"
            // is malformed because the end of the body would be ambiguous.
            if (!v || (length && *length != *v)) {
                malformed = true;
                return std::nullopt;
            }
            length = v;
        } while (!rest.empty());
    }
    return length;
}

} // namespace

std::int64_t ResponseHead::contentLength() const {
    bool malformed = false;
    // -1 stands for both a missing and a malformed length; hasMalformedContentLength() tells the
    // two apart.
    return declaredLength(_fields, malformed).value_or(-1);
}

bool ResponseHead::hasMalformedContentLength() const {
    bool malformed = false;
    (void)declaredLength(_fields, malformed);
    return malformed;
}

std::optional<ContentRange> parseContentRange(std::string_view value) {
    value = trim(value);
    if (lower(value.substr(0, 6)) != "bytes ") {
        return std::nullopt;
    }
    value.remove_prefix(6);
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) {
        return std::nullopt;
    }
    auto first = parseInt(value.substr(0, dash));
    auto last = parseInt(value.substr(dash + 1, slash - dash - 1));
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    // "bytes 0-499/1234" gives 0, 499 and 1234. The total stays -1 when the server sends "*" for
    // an unknown size.
    ContentRange r{*first, *last, -1};
    const auto totalText = trim(value.substr(slash + 1));
    if (totalText != "*") {
        auto total = parseInt(totalText);
        // The last position is inclusive, so a total of 500 is the smallest that fits a range
        // ending at 499.
        if (!total || *total <= *last) {
            return std::nullopt;
        }
        r.total = *total;
    }
    return r;
}

std::optional<std::int64_t> parseUnsatisfiedRangeTotal(std::string_view value) {
    value = trim(value);
    if (lower(value.substr(0, 8)) != "bytes */") {
        return std::nullopt;
    }
    return parseInt(value.substr(8));
}

namespace {

// libcurl passes a line without a terminating NUL, hence the explicit length. Returning anything
// but the full byte count would abort the transfer.
size_t probeHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<ResponseHead*>(user)->addLine(std::string_view(data, size * count));
    return size * count;
}

size_t probeDiscardBody(char*, size_t, size_t, void*) {
    // The head is all a probe wants: stop at the first body byte.
    return 0;
}

} // namespace

ProbeResult probe(const foundation::URL& url, const std::optional<std::string>& cookieHeader,
                  double timeoutSeconds) {
    QZEnsureCurlInitialized();
    ProbeResult result;
    if (!isHTTPScheme(url)) {
        return result;
    }
    foundation::URL current = url;
    bool useGet = false;
    // Allows the first request plus kMaxRedirects redirects. Each pass uses a fresh handle and
    // head, so no option or field carries over from the previous hop.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            return result;
        }
        ResponseHead head;
        applyCommonOptions(easy);
        curl_easy_setopt(easy, CURLOPT_URL, current.absoluteString().c_str());
        // The limit applies to each request, so a chain of redirects can take several times as
        // long in total.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, probeHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &head);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, probeDiscardBody);
        if (!useGet) {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        }
        curl_slist* headers = nullptr;
        // The origin is compared with the URL first asked for, not the previous hop, so a redirect
        // to another host does not receive the cookie.
        if (cookieHeader && !cookieHeader->empty() && isSafeHeaderValue(*cookieHeader) &&
            isSameOrigin(current, url)) {
            headers = curl_slist_append(headers, ("Cookie: " + *cookieHeader).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        }
        const CURLcode code = curl_easy_perform(easy);
        // libcurl does not copy the header list, so the list is freed only after the handle is
        // done with it.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        const long status = head.status();
        // Success is judged by the head, not the curl code: a GET stopped at its first body byte
        // ends in a write error although its head is complete. If a later hop fails, the result
        // still holds the status of the redirect before it.
        if (status == 0) {
            (void)code;
            return result;
        }
        result.reachedServer = true;
        result.status = status;
        if (isRedirectStatus(status)) {
            auto next = redirectTarget(current, head.value("location").value_or(""));
            if (!next) {
                return result;
            }
            current = *next;
            continue;
        }
        if (!useGet && (status == 405 || status == 501 || status == 403)) {
            // Some servers refuse HEAD but answer GET.
            useGet = true;
            // Cancels the loop's increment so that the switch to GET does not use up a redirect.
            // It happens at most once, because useGet stays set for the remaining hops.
            --hop;
            continue;
        }
        auto type = lower(head.value("content-type").value_or(""));
        // Drops parameters, so "text/html; charset=utf-8" becomes "text/html".
        type = std::string(trim(type.substr(0, type.find(';'))));
        result.contentType = type;
        result.contentDisposition = head.value("content-disposition").value_or("");
        result.contentLength = head.contentLength();
        result.finalURL = current;
        return result;
    }
    // Reached when the redirects run out; the result then carries the last redirect's status but
    // no content details.
    return result;
}

} // namespace qzhttp
