#pragma once
// The kit's regular expression: a pattern compiled once, matched many times,
// with the platform's (ICU) syntax plus Python-style named groups
// "(?P<name>...)". Patterns come from users and from the market, so matching
// runs under the foundation's time limit; a match that runs out of time (or
// fails otherwise) counts as no match and writes a log line.
#include "platform/foundation/Error.h"
#include "platform/foundation/RegularExpression.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QZRegex final {
public:
    // The options value: a bit set. The value 1 that callers pass everywhere
    // is caseInsensitive.
    enum Options : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        anchorsMatchLines = 1u << 4,
    };

    // initWithPattern:andOptions:. Throws foundation::Error (kCocoaErrorDomain,
    // foundation::kRegularExpressionPatternError) for a pattern it rejects;
    // the empty pattern is rejected too (it would match every text).
    QZRegex(std::string_view pattern, unsigned options);

    [[nodiscard]] const std::string& pattern() const;
    [[nodiscard]] unsigned options() const;

    // Whether the pattern matches somewhere in the text.
    [[nodiscard]] bool matches(std::string_view text) const;
    // The text of a capture group of the first match: `group` is a group name
    // or a group number ("0" the whole match). None when nothing matches, the
    // group took no part or there is no such group.
    [[nodiscard]] std::optional<std::string> value(std::string_view group, std::string_view inText) const;

    [[nodiscard]] const foundation::RegularExpression& expression() const { return _expression; }

private:
    std::string _pattern;
    unsigned _options;
    foundation::RegularExpression _expression;
};

// String.matches(regex:)
[[nodiscard]] inline bool matches(std::string_view text, const QZRegex& regex) {
    return regex.matches(text);
}
// String.value(of:inRegex:)
[[nodiscard]] inline std::optional<std::string> value(std::string_view text, std::string_view of,
                                                      const QZRegex& inRegex) {
    return inRegex.value(of, text);
}
