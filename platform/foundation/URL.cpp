/*
 * Parses, edits and writes URLs as RFC 3986 text. A URL holds its text as written, and its
 * accessors split that text again through split(), which lets uriparser judge and divide it and
 * then cuts out the path by hand. Path edits change the middle piece, glue the untouched parts
 * back on and parse the result, so text that uriparser refuses never replaces the original.
 * URLComponents goes the other way: make() decodes the parts into separate fields, string()
 * encodes them again, and url() parses that text. In both directions splitting comes before
 * decoding, and encoding before joining, so an escaped delimiter stays data.
 */
#include "platform/foundation/URL.h"
#include "platform/foundation/UTF8.h"

#include <uriparser/Uri.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>

namespace foundation {

namespace {

// ---- Character sets ---------------------------------------------------------

using ByteSet = std::array<bool, 256>;

// Starts from the unreserved characters (letters, digits and "-._~") and adds `extra`. "%" is in
// none of the sets built here, so encode() escapes it wherever it occurs.
constexpr ByteSet makeSet(std::string_view extra) {
    ByteSet set{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        set[c] = true;
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        set[c] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        set[c] = true;
    }
    for (char c : std::string_view("-._~")) {
        set[static_cast<unsigned char>(c)] = true;
    }
    // The cast keeps the index in 0 to 255 where plain char is signed.
    for (char c : extra) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}

// The platform's sets: pchar (unreserved, sub-delims, ":" and "@") plus "/"
// and "?" for queries and fragments; paths leave out ";" and "?"; hosts take
// sub-delims, ":" and the IPv6 brackets.
constexpr ByteSet kQuerySet = makeSet("!$&'()*+,;=:@/?");
constexpr ByteSet kFragmentSet = makeSet("!$&'()*+,;=:@/?");
constexpr ByteSet kPathSet = makeSet("!$&'()*+,=:@/");
constexpr ByteSet kHostSet = makeSet("!$&'()*+,;=:[]");
constexpr ByteSet kUnreservedSet = makeSet("");
// Query item names and values: "&", "=" and "+" would change the meaning of
// the query, so they are escaped inside an item.
constexpr ByteSet kQueryItemSet = makeSet("!$'()*,;:@/?");
// A path segment appended to a URL: a "/" inside it stays a separator, as
// the platform does.
constexpr ByteSet kSegmentSet = kPathSet;

const ByteSet& setFor(CharacterSet allowed) {
    switch (allowed) {
    case CharacterSet::urlQueryAllowed:
        return kQuerySet;
    case CharacterSet::urlHostAllowed:
        return kHostSet;
    case CharacterSet::urlPathAllowed:
        return kPathSet;
    case CharacterSet::urlFragmentAllowed:
        return kFragmentSet;
    case CharacterSet::unreserved:
        break;
    }
    // The strictest set also serves a value outside the enumerators.
    return kUnreservedSet;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
// give "%C3%A9". Text that is already encoded gets encoded twice, "%20" turning into "%2520", so
// pass decoded text only.
std::string encode(std::string_view text, const ByteSet& allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, because the byte indexes the 256-entry table and is shifted right for its high
    // digit.
    for (unsigned char c : text) {
        if (allowed[c]) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

// Takes either letter case and returns -1 for anything that is not a hex digit, which callers test
// before combining two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}


// Decoded text, or the text as written when it does not decode.
std::string decodedOrRaw(std::string_view text) {
    // All or nothing: "a%20b" gives "a b", but "%20%FF" stays as it is, since FF cannot occur in
    // UTF-8 and one bad escape keeps the whole text raw.
    auto decoded = removingPercentEncoding(text);
    return decoded ? std::move(*decoded) : std::string(text);
}

// ---- Parsing ------------------------------------------------------------------

// uriparser points empty ranges at a constant of its own, so a range is read
// only when it lies inside the parsed text.
std::optional<std::string_view> view(const UriTextRangeA& r, std::string_view text) {
    if (r.first == nullptr) {
        return std::nullopt;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (r.first < begin || r.first > end || r.afterLast < r.first || r.afterLast > end) {
        return std::string_view();
    }
    return std::string_view(r.first, static_cast<std::size_t>(r.afterLast - r.first));
}

// The views point into the text given to split(), not into uriparser's structure, so they stay
// valid only as long as that text does. Joining beforePath, path and afterPath gives the text back
// exactly.
struct Pieces {
    std::optional<std::string_view> scheme, userInfo, host, port, query, fragment;
    std::string_view path;
    std::string_view beforePath; // scheme and authority, as written
    std::string_view afterPath;  // "?query#fragment", as written
};

// Owns the members uriparser allocates for one parse. The ranges in `uri` refer to the caller's
// text, which must therefore outlive this object.
struct ParsedURI {
    UriUriA uri{};
    bool ok = false;
    explicit ParsedURI(std::string_view text) {
        const char* error = nullptr;
        ok = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &error) == URI_SUCCESS;
    }
    ~ParsedURI() {
        // The members are released here only after a successful parse.
        if (ok) {
            uriFreeUriMembersA(&uri);
        }
    }
    // A copy would free the same members a second time.
    ParsedURI(const ParsedURI&) = delete;
    ParsedURI& operator=(const ParsedURI&) = delete;
};

std::optional<Pieces> split(std::string_view text) {
    ParsedURI parsed(text);
    if (!parsed.ok) {
        return std::nullopt;
    }
    const UriUriA& u = parsed.uri;
    Pieces p;
    p.scheme = view(u.scheme, text);
    p.userInfo = view(u.userInfo, text);
    p.host = view(u.hostText, text);
    p.port = view(u.portText, text);
    p.query = view(u.query, text);
    p.fragment = view(u.fragment, text);

    // The path lies between the authority (or the scheme) and the first "?"
    // or "#": RFC 3986, appendix B, exact for a reference uriparser accepted.
    std::size_t pathBegin = 0;
    if (p.scheme) {
        // One more than the scheme for its ":".
        pathBegin = p.scheme->size() + 1;
    }
    if (text.substr(pathBegin, 2) == "//") {
        pathBegin = text.find_first_of("/?#", pathBegin + 2);
        if (pathBegin == std::string_view::npos) {
            pathBegin = text.size();
        }
    }
    std::size_t pathEnd = text.find_first_of("?#", pathBegin);
    if (pathEnd == std::string_view::npos) {
        pathEnd = text.size();
    }
    p.beforePath = text.substr(0, pathBegin);
    p.path = text.substr(pathBegin, pathEnd - pathBegin);
    p.afterPath = text.substr(pathEnd);
    return p;
}

// A reference is accepted when uriparser accepts all of it. uriparser is
// strict RFC 3986: spaces, non-ASCII bytes, "<>\"{}|\\^`", a second "#" and
// "%" without two hex digits are all refused.
bool isValidReference(std::string_view text) {
    // The empty string is a valid relative reference in RFC 3986, so it has to be refused
    // separately.
    if (text.empty()) {
        return false;
    }
    ParsedURI parsed(text);
    return parsed.ok;
}

std::string lastSegmentOf(std::string_view path) {
    // The last non-empty segment, ignoring one trailing "/".
    if (path.size() > 1 && path.back() == '/') {
        // "/a/b/" and "/a/b" both give "b".
        path.remove_suffix(1);
    }
    if (path == "/") {
        return "/";
    }
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Where the extension of a (decoded or encoded) segment starts: the last
// ".", when it is neither the first nor the last character.
std::size_t extensionDot(std::string_view segment) {
    // "archive.tar.gz" gives 11, the dot before "gz"; ".profile" and "name." give npos.
    const auto dot = segment.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == segment.size()) {
        return std::string_view::npos;
    }
    return dot;
}

} // namespace

// ---- URL ------------------------------------------------------------------------

std::optional<URL> URL::make(std::string_view string) {
    if (!isValidReference(string)) {
        return std::nullopt;
    }
    return URL(std::string(string));
}

std::optional<URL> URL::make(std::string_view string, const URL& base) {
    if (string.empty()) {
        return std::nullopt;
    }
    // Both parses must stay alive until `resolved` has been written out, because its ranges can
    // still point into their texts.
    ParsedURI relative(string);
    ParsedURI absoluteBase(base._string);
    if (!relative.ok || !absoluteBase.ok) {
        return std::nullopt;
    }
    UriUriA resolved{};
    // Strict resolution treats a reference that has a scheme as absolute, even when the scheme
    // equals the base's.
    if (uriAddBaseUriExA(&resolved, &relative.uri, &absoluteBase.uri, URI_RESOLVE_STRICTLY) != URI_SUCCESS) {
        uriFreeUriMembersA(&resolved);
        return std::nullopt;
    }
    int required = 0;
    std::optional<URL> result;
    if (uriToStringCharsRequiredA(&resolved, &required) == URI_SUCCESS) {
        // The required count leaves out the terminating null, which uriToStringA does count, hence
        // the extra character here and in the limit passed below.
        std::string out(static_cast<std::size_t>(required) + 1, '\0');
        if (uriToStringA(out.data(), &resolved, required + 1, nullptr) == URI_SUCCESS) {
            // Cuts the buffer at the terminator, so no null byte ends up in the URL.
            out.resize(std::strlen(out.c_str()));
            result = make(out);
        }
    }
    uriFreeUriMembersA(&resolved);
    return result;
}

URL URL::fileURL(const std::filesystem::path& path, bool isDirectory) {
    std::error_code ec;
    std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, ec);
    if (ec) {
        // When the current directory cannot be determined, the path is placed under the root.
        absolute = std::filesystem::path("/") / path;
    }
    std::string encoded = encode(absolute.generic_string(), kPathSet);
    if (encoded.empty() || encoded.front() != '/') {
        encoded.insert(encoded.begin(), '/');
    }
    if (isDirectory && encoded.back() != '/') {
        encoded.push_back('/');
    }
    return URL("file://" + encoded);
}

std::optional<std::string> URL::scheme() const {
    auto p = split(_string);
    if (!p || !p->scheme) {
        return std::nullopt;
    }
    return std::string(*p->scheme);
}

std::optional<std::string> URL::user() const {
    auto p = split(_string);
    if (!p || !p->userInfo) {
        return std::nullopt;
    }
    const auto colon = p->userInfo->find(':');
    // Without a colon the npos length takes the whole user info. Cutting before decoding keeps an
    // escaped "%3A" inside the name.
    return decodedOrRaw(p->userInfo->substr(0, colon));
}

std::optional<std::string> URL::password() const {
    auto p = split(_string);
    if (!p || !p->userInfo) {
        return std::nullopt;
    }
    const auto colon = p->userInfo->find(':');
    // No colon means no password, whereas "u:@h" has an empty one. Only the first colon separates,
    // so "u:a:b" gives "a:b".
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    return decodedOrRaw(p->userInfo->substr(colon + 1));
}

std::optional<std::string> URL::host() const {
    auto p = split(_string);
    if (!p || !p->host) {
        return std::nullopt;
    }
    // Returned as written, still percent-encoded; URLComponents::make() decodes it.
    return std::string(*p->host);
}

std::optional<int> URL::port() const {
    auto p = split(_string);
    if (!p || !p->port || p->port->empty()) {
        return std::nullopt;
    }
    int value = 0;
    const auto* first = p->port->data();
    const auto* last = first + p->port->size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Overflowing int and exceeding 65535 both count as no port, though the text keeps its digits.
    if (ec != std::errc() || ptr != last || value > 65535) {
        return std::nullopt;
    }
    return value;
}

std::string URL::path() const {
    std::string decoded = decodedOrRaw(percentEncodedPath());
    // The platform's path drops a trailing "/" (the root stays "/").
    if (decoded.size() > 1 && decoded.back() == '/') {
        decoded.pop_back();
    }
    return decoded;
}

std::string URL::percentEncodedPath() const {
    auto p = split(_string);
    return p ? std::string(p->path) : std::string();
}

std::optional<std::string> URL::query() const {
    auto p = split(_string);
    if (!p || !p->query) {
        return std::nullopt;
    }
    return std::string(*p->query);
}

std::optional<std::string> URL::fragment() const {
    auto p = split(_string);
    if (!p || !p->fragment) {
        return std::nullopt;
    }
    return std::string(*p->fragment);
}

bool URL::isFileURL() const {
    auto s = scheme();
    if (!s || s->size() != 4) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>((*s)[i])) != "file"[i]) {
            return false;
        }
    }
    return true;
}

bool URL::hasDirectoryPath() const {
    // Looks at the encoded path because path() drops the trailing "/" that marks a directory.
    const auto p = percentEncodedPath();
    return !p.empty() && p.back() == '/';
}

std::filesystem::path URL::filePath() const {
    return std::filesystem::path(path());
}

std::string URL::lastPathComponent() const {
    // The segment is cut out before decoding, so "/a/b%2Fc" gives "b/c" and not "c".
    return decodedOrRaw(lastSegmentOf(percentEncodedPath()));
}

std::string URL::pathExtension() const {
    const auto last = lastPathComponent();
    const auto dot = extensionDot(last);
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

// The path operations keep scheme, authority, query and fragment as written
// and only rewrite the path between them.
namespace {

// The edited text is parsed again, and `fallback` is returned when it is refused, so a path edit
// that fails leaves the URL unchanged. `newPath` must already be encoded.
URL rebuilt(const Pieces& p, std::string_view newPath, const URL& fallback) {
    std::string text;
    text.reserve(p.beforePath.size() + newPath.size() + p.afterPath.size());
    text.append(p.beforePath).append(newPath).append(p.afterPath);
    auto url = URL::make(text);
    return url ? *url : fallback;
}

} // namespace

// Keeps the slash before the removed segment: "/a/b" and "/a/b/" both become "/a/", and "/a"
// becomes "/". An empty or root path is returned unchanged.
URL URL::deletingLastPathComponent() const {
    auto p = split(_string);
    if (!p) {
        return *this;
    }
    std::string_view path = p->path;
    if (path.empty() || path == "/") {
        return *this;
    }
    if (path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    std::string newPath =
        slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    if (newPath.empty() && p->host) {
        newPath.push_back('/');
    }
    return rebuilt(*p, newPath, *this);
}

// Only the new component is encoded; the existing path is kept as written. "/a" with "b c" gives
// "/a/b%20c", and a "%" in the component becomes "%25".
URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    auto p = split(_string);
    if (!p) {
        return *this;
    }
    std::string newPath(p->path);
    // Leading slashes are dropped so that joining does not produce an empty segment.
    while (!component.empty() && component.front() == '/') {
        component.remove_prefix(1);
    }
    if (newPath.empty() ? p->host.has_value() : newPath.back() != '/') {
        newPath.push_back('/');
    }
    newPath += encode(component, kSegmentSet);
    if (isDirectory && (newPath.empty() || newPath.back() != '/')) {
        newPath.push_back('/');
    }
    return rebuilt(*p, newPath, *this);
}

URL URL::deletingPathExtension() const {
    auto p = split(_string);
    if (!p) {
        return *this;
    }
    std::string_view path = p->path;
    // A trailing "/" is set aside and put back later, so "/a/b.txt/" becomes "/a/b/". The root is
    // excluded by its length.
    const bool trailing = path.size() > 1 && path.back() == '/';
    if (trailing) {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    const std::size_t segmentStart = slash == std::string_view::npos ? 0 : slash + 1;
    // The search is limited to the last segment, so the dot in "/a.d/b" is not taken for an
    // extension.
    const auto dot = extensionDot(path.substr(segmentStart));
    if (dot == std::string_view::npos) {
        return *this;
    }
    // The dot's position counts from the segment: in "/a/b.txt" the segment starts at 3 and the
    // dot is at 1, so the first 4 characters, "/a/b", remain.
    std::string newPath(path.substr(0, segmentStart + dot));
    if (trailing) {
        newPath.push_back('/');
    }
    return rebuilt(*p, newPath, *this);
}

URL URL::appendingPathExtension(std::string_view extension) const {
    auto p = split(_string);
    if (!p || extension.empty()) {
        return *this;
    }
    std::string_view path = p->path;
    const bool trailing = path.size() > 1 && path.back() == '/';
    if (trailing) {
        path.remove_suffix(1);
    }
    if (path.empty() || path.back() == '/') {
        return *this; // no last component to extend
    }
    std::string newPath(path);
    newPath.push_back('.');
    // The unreserved set escapes "/", so an extension cannot start a new segment, while the dot in
    // "tar.gz" stays.
    newPath += encode(extension, kUnreservedSet);
    if (trailing) {
        newPath.push_back('/');
    }
    return rebuilt(*p, newPath, *this);
}

// ---- URLComponents ------------------------------------------------------------

std::optional<URLComponents> URLComponents::make(std::string_view string) {
    auto url = URL::make(string);
    if (!url) {
        return std::nullopt;
    }
    return make(*url);
}

// Fills the fields with decoded text, falling back to the raw text of a part that does not decode.
// Fields stay unset for parts the URL lacks.
URLComponents URLComponents::make(const URL& url) {
    URLComponents c;
    auto p = split(url.absoluteString());
    if (!p) {
        return c;
    }
    if (p->scheme) {
        c.scheme = std::string(*p->scheme);
    }
    if (p->userInfo) {
        const auto colon = p->userInfo->find(':');
        c.user = decodedOrRaw(p->userInfo->substr(0, colon));
        if (colon != std::string_view::npos) {
            c.password = decodedOrRaw(p->userInfo->substr(colon + 1));
        }
    }
    if (p->host) {
        c.host = decodedOrRaw(*p->host);
    }
    c.port = url.port();
    c.path = decodedOrRaw(p->path);
    if (p->query) {
        std::vector<URLQueryItem> items;
        std::string_view rest = *p->query;
        // A bare "?" gives an empty list and not an absent one, so string() writes the "?" again.
        if (!rest.empty()) {
            while (true) {
                // Cuts at "&" and then at the first "=", decoding last: "a=1&b&c=" gives "1", no
                // value and an empty value. An escaped "%26" stays within its item, and "+" is not
                // turned into a space. A final "&" adds one more item with an empty name.
                const auto amp = rest.find('&');
                const std::string_view item = rest.substr(0, amp);
                const auto eq = item.find('=');
                URLQueryItem q;
                q.name = decodedOrRaw(item.substr(0, eq));
                if (eq != std::string_view::npos) {
                    q.value = decodedOrRaw(item.substr(eq + 1));
                }
                items.push_back(std::move(q));
                if (amp == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(amp + 1);
            }
        }
        c.queryItems = std::move(items);
    }
    if (p->fragment) {
        c.fragment = decodedOrRaw(*p->fragment);
    }
    return c;
}

// Joins the fields without checking that they fit together; url() does that. An absent optional
// writes no delimiter, an empty one does.
std::string URLComponents::string() const {
    std::string out;
    if (scheme) {
        out += *scheme;
        out.push_back(':');
    }
    if (host || user || password || port) {
        out += "//";
        if (user || password) {
            // ":" is left out of this set, so a colon in the user name becomes "%3A" and cannot be
            // read as the start of the password.
            static constexpr ByteSet kUserSet = makeSet("!$&'()*+,;=");
            out += encode(user.value_or(""), kUserSet);
            if (password) {
                out.push_back(':');
                out += encode(*password, kUserSet);
            }
            out.push_back('@');
        }
        if (host) {
            // A colon marks an IPv6 address, which needs brackets to keep its colons apart from
            // the port's: "::1" with port 80 gives "[::1]:80". A host that already has its
            // brackets is written as it is.
            const bool ipv6 = host->find(':') != std::string::npos;
            if (ipv6 && (host->empty() || host->front() != '[')) {
                out.push_back('[');
                out += encode(*host, kHostSet);
                out.push_back(']');
            } else {
                out += encode(*host, kHostSet);
            }
        }
        if (port) {
            out.push_back(':');
            out += std::to_string(*port);
        }
    }
    out += encode(path, kPathSet);
    if (queryItems) {
        out.push_back('?');
        bool first = true;
        for (const auto& item : *queryItems) {
            if (!first) {
                out.push_back('&');
            }
            first = false;
            out += encode(item.name, kQueryItemSet);
            // An item without a value is written without "=", so "b" and "b=" stay distinct.
            if (item.value) {
                out.push_back('=');
                out += encode(*item.value, kQueryItemSet);
            }
        }
    }
    if (fragment) {
        out.push_back('#');
        out += encode(*fragment, kFragmentSet);
    }
    return out;
}

std::optional<URL> URLComponents::url() const {
    // A path next to an authority must be empty or start with "/"; without
    // one it must not start with "//" (it would read as an authority).
    const bool hasAuthority = host || user || password || port;
    // Host "h" and path "a" would otherwise join into "//ha", a different host.
    if (hasAuthority && !path.empty() && path.front() != '/') {
        return std::nullopt;
    }
    if (!hasAuthority && path.rfind("//", 0) == 0) {
        return std::nullopt;
    }
    // The parser refuses whatever else is malformed, as well as the empty text of components with
    // nothing set.
    return URL::make(string());
}

// ---- Encoding -----------------------------------------------------------------

std::string addingPercentEncoding(std::string_view text, CharacterSet allowed) {
    return encode(text, setFor(allowed));
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs two characters after the "%", so "a%4" fails as a whole.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter "A".
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    // Checked once everything is decoded, because one character may span several escapes, as in
    // "%C3%A9".
    if (!isValidUTF8(out)) {
        return std::nullopt;
    }
    return out;
}

// Keeps the order of the fields and any repeated names. A space becomes "%20" rather than "+":
// ("a", "1 2") and ("b", "") give "a=1%202&b=".
std::string formURLEncoded(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Works as a test for the first field because even an empty name and value write "=".
        if (!out.empty()) {
            out.push_back('&');
        }
        out += encode(name, kUnreservedSet);
        out.push_back('=');
        out += encode(value, kUnreservedSet);
    }
    return out;
}

} // namespace foundation
