/*
 * Finds links by stopping at each ":" or "." and looking backwards for a scheme, "mailto" or
 * "www". A candidate is extended forwards over link bytes, trimmed at its end, escaped into URL
 * text and kept only if URL::make accepts it. A byte table built at compile time answers the
 * character questions. Two positions steer the scan: i, the byte being examined, and floor, the
 * end of the last accepted link.
 */
#include "platform/foundation/LinkDetector.h"

#include <array>
#include <cstdint>

namespace foundation {

namespace {

// Each flag is a separate bit, so one table entry can hold several: a letter carries kLink,
// kScheme, kAlnum and kWWWBlocker.
enum : std::uint8_t {
    kLink = 1,        // may be inside a link (bytes >= 0x80 are checked further)
    kScheme = 2,      // ALPHA / DIGIT / "+" / "-" / "."
    kAlnum = 4,       // ASCII letter or digit
    kInteresting = 8, // ":" and ".", where a link can be recognised
    kWWWBlocker = 16, // before "www." these make it part of something else
};

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0x21; c <= 0x7E; ++c) {
        t[c] |= kLink;
    }
    // Must follow the loop above, which marks all printable ASCII as link bytes; this takes the
    // excluded ones out again. Space (0x20) and DEL (0x7F) lie outside that range and were never
    // marked.
    for (char c : std::string_view("<>\"`\\^{}|")) {
        t[static_cast<unsigned char>(c)] &= static_cast<std::uint8_t>(~kLink);
    }
    for (int c = 0x80; c <= 0xFF; ++c) {
        t[c] |= kLink;
    }
    for (int c = 0; c < 256; ++c) {
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (alpha || digit) {
            t[c] |= kAlnum | kScheme | kWWWBlocker;
        }
    }
    for (char c : std::string_view("+-.")) {
        t[static_cast<unsigned char>(c)] |= kScheme;
    }
    for (char c : std::string_view(".-_@/%")) {
        t[static_cast<unsigned char>(c)] |= kWWWBlocker;
    }
    t[static_cast<unsigned char>(':')] |= kInteresting;
    t[static_cast<unsigned char>('.')] |= kInteresting;
    return t;
}

constexpr auto kTable = makeTable();

bool isAlpha(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the text is lowered, so word must already be lower case. A word that would run past the end
// of the text does not match.
bool equalsLower(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (lower(text[at + k]) != word[k]) {
            return false;
        }
    }
    return true;
}

// Non-ASCII separators and quotes that end a link (see the header).
bool isUnicodeTerminator(std::string_view text, std::size_t i) {
    // Reads past the end give 0, which matches no case, so a sequence cut off by the end of the
    // text is not a terminator.
    const auto b = [&](std::size_t k) -> unsigned {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    switch (b(0)) {
    case 0xC2:
        return b(1) == 0xA0 || b(1) == 0xAB || b(1) == 0xBB || b(1) == 0x85;
    case 0xE2:
        if (b(1) == 0x80) {
            const unsigned c = b(2);
            // The third byte selects the character: E2 80 80 to E2 80 8B are U+2000 to U+200B, 98
            // and 99 the single quotes, 9C and 9D the double ones.
            return (c >= 0x80 && c <= 0x8B) || c == 0xA8 || c == 0xA9 || c == 0xAF || c == 0x98 ||
                   c == 0x99 || c == 0x9C || c == 0x9D;
        }
        return b(1) == 0x81 && b(2) == 0x9F;
    case 0xE3:
        return b(1) == 0x80 && b(2) == 0x80;
    default:
        return false;
    }
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The link's text as URL text: bytes a URL cannot hold are escaped.
std::string urlText(std::string_view link, bool hasAuthority) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(link.size() + 8);
    // The authority (where IPv6 brackets belong) runs from after "//" to the
    // first "/", "?" or "#".
    std::size_t authorityEnd = 0;
    if (hasAuthority) {
        const auto slashes = link.find("//");
        const std::size_t from = slashes == std::string_view::npos ? 0 : slashes + 2;
        authorityEnd = link.find_first_of("/?#", from);
        if (authorityEnd == std::string_view::npos) {
            authorityEnd = link.size();
        }
    }
    bool seenHash = false;
    const auto escape = [&](unsigned char c) {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    };
    for (std::size_t i = 0; i < link.size(); ++i) {
        const auto c = static_cast<unsigned char>(link[i]);
        if (c >= 0x80) {
            escape(c);
        } else if (c == '%' && !(i + 2 < link.size() && isHex(link[i + 1]) && isHex(link[i + 2]))) {
            // A valid escape such as "%2F" passes through unchanged, while the sign in "100%"
            // becomes "%25".
            escape(c);
        } else if ((c == '[' || c == ']') && i >= authorityEnd) {
            escape(c);
        } else if (c == '#' && seenHash) {
            // Only the first "#" can start the fragment, so "a#b#c" becomes "a#b%23c".
            escape(c);
        } else {
            if (c == '#') {
                seenHash = true;
            }
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace

std::vector<DetectedLink> LinkDetector::matches(std::string_view text) {
    std::vector<DetectedLink> out;
    const std::size_t n = text.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t floor = 0; // links never start before the end of the last one
    std::size_t i = 0;
    while (i < n) {
        while (i < n && !(kTable[bytes[i]] & kInteresting)) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        std::size_t start = std::string_view::npos;
        std::size_t prefix = 0;
        enum class Kind { scheme, www, mailto } kind = Kind::scheme;

        if (bytes[i] == ':') {
            if (i + 2 < n && bytes[i + 1] == '/' && bytes[i + 2] == '/') {
                std::size_t s = i;
                while (s > floor && (kTable[bytes[s - 1]] & kScheme)) {
                    --s;
                }
                while (s < i && !isAlpha(bytes[s])) {
                    ++s;
                }
                if (s < i) {
                    start = s;
                    prefix = i + 3 - s;
                    kind = Kind::scheme;
                }
            } else if (i >= floor + 6 && equalsLower(text, i - 6, "mailto") &&
                       (i - 6 == floor || !(kTable[bytes[i - 7]] & kAlnum))) {
                // The test against floor comes before the read of bytes[i - 7], which also keeps
                // that read inside the text when "mailto" opens it.
                start = i - 6;
                prefix = 7;
                kind = Kind::mailto;
            }
        } else if (i >= floor + 3 && equalsLower(text, i - 3, "www") &&
                   (i - 3 == 0 || !(kTable[bytes[i - 4]] & kWWWBlocker))) {
            start = i - 3;
            prefix = 4;
            kind = Kind::www;
        }
        if (start == std::string_view::npos) {
            ++i;
            continue;
        }

        // Extend over link bytes.
        std::size_t end = start + prefix;
        // Brackets are counted during the extension so that trimming need not rescan the link.
        std::size_t opens = 0, closes = 0, squareOpens = 0, squareCloses = 0;
        while (end < n) {
            const unsigned char c = bytes[end];
            if (!(kTable[c] & kLink) || (c >= 0x80 && isUnicodeTerminator(text, end))) {
                break;
            }
            opens += c == '(';
            closes += c == ')';
            squareOpens += c == '[';
            squareCloses += c == ']';
            ++end;
        }
        // Trailing punctuation and unbalanced closing brackets.
        const std::size_t bodyStart = start + prefix;
        while (end > bodyStart) {
            const char c = text[end - 1];
            if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'') {
                --end;
            } else if (c == ')' && closes > opens) {
                --closes;
                --end;
            } else if (c == ']' && squareCloses > squareOpens) {
                --squareCloses;
                --end;
            } else {
                break;
            }
        }
        bool accepted = end > bodyStart;
        if (accepted && kind == Kind::mailto) {
            const auto at = text.substr(bodyStart, end - bodyStart).find('@');
            // The first "@" needs a byte on both sides: "mailto:a@b" passes, but in "mailto:a@"
            // the position after "@" equals end and the link is refused.
            accepted = at != std::string_view::npos && at > 0 && bodyStart + at + 1 < end;
        }
        if (accepted) {
            const std::string_view linkText = text.substr(start, end - start);
            std::string candidate = kind == Kind::www ? "http://" + urlText(linkText, true)
                                                      : urlText(linkText, kind == Kind::scheme);
            if (auto url = URL::make(candidate)) {
                out.push_back(
                    DetectedLink{TextRange{start, end - start}, std::string(linkText), std::move(*url)});
                floor = end;
                i = end;
                continue;
            }
        }
        // A refused candidate moves the scan by one byte only, so a later ":" or "." inside it can
        // still begin a link.
        ++i;
    }
    return out;
}

std::vector<URL> LinkDetector::urls(std::string_view text) {
    std::vector<URL> out;
    for (auto& link : matches(text)) {
        out.push_back(std::move(link.url));
    }
    return out;
}

std::size_t LinkDetector::numberOfMatches(std::string_view text) {
    return matches(text).size();
}

} // namespace foundation
