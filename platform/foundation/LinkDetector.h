#pragma once
// Finds links in free text, in order of appearance, the way the platform's
// link data detector does for the cases this program relies on. One pass over
// the bytes, no regular expressions: it is used on very large pastes.
//
// The rule:
// - A link starts at
//   * a scheme followed by "://": the scheme is the longest run of
//     ALPHA / DIGIT / "+" / "-" / "." before "://", starting at its first
//     letter (any scheme: http, https, ftp, file, …);
//   * "www." (any case) that does not follow a letter, digit or one of
//     ". - _ @ / %"; the link gets "http://" in front;
//   * "mailto:" (any case) that does not follow a letter or digit and is
//     followed by text containing "@".
// - It runs to the first byte that cannot be in a link: ASCII control
//   characters and space, `<`, `>`, `"`, backtick, `\`, `^`, `{`, `}`, `|`,
//   and the Unicode separators and quotes U+0085, U+00A0, U+2000…U+200B, U+2028,
//   U+2029, U+202F, U+205F, U+3000, “ ” ‘ ’ « ».
// - Then, repeatedly, until nothing changes: a trailing ". , ; : ! ? '" is
//   dropped, and a trailing ")", "]" is dropped when the link holds more of
//   it than of its opening bracket.
// - What is left must be longer than its "scheme://", "www." or "mailto:"
//   start (and a mailto: must still contain "@" after the start with
//   something before and after it); otherwise there is no link and the scan
//   goes on after the start.
// - The link's URL is its text (with "http://" before a www. link), with
//   bytes that a URL cannot hold (non-ASCII, "[" and "]" outside the host,
//   a "%" not followed by two hex digits) percent-encoded. Text whose URL
//   still does not parse is no link.
// - Scanning resumes after the end of a link, so links never overlap.
#include "platform/foundation/TextRange.h"
#include "platform/foundation/URL.h"

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

struct DetectedLink {
    TextRange range;  // the link's bytes in the text
    std::string text; // those bytes
    URL url;
};

class LinkDetector final {
public:
    [[nodiscard]] static std::vector<DetectedLink> matches(std::string_view text);
    [[nodiscard]] static std::vector<URL> urls(std::string_view text);
    [[nodiscard]] static std::size_t numberOfMatches(std::string_view text);
};

} // namespace foundation
