#pragma once
// Regular expressions with the platform's (ICU) syntax and options, over
// UTF-8 text. Ranges are UTF-8 byte offsets into the text searched.
//
// Every operation runs under a time limit, so a pattern that backtracks
// catastrophically fails with an Error instead of hanging. Compile errors
// are Errors carrying ICU's reason. An expression is immutable once made and
// may be used from several threads at once.
#include "platform/foundation/Error.h"
#include "platform/foundation/TextRange.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Error codes in kCocoaErrorDomain.
inline constexpr long kRegularExpressionPatternError = 2048;   // pattern does not compile
inline constexpr long kRegularExpressionTimeLimitError = 2049; // match ran out of time
inline constexpr long kRegularExpressionMatchError = 2050;     // any other failure while matching

class RegularExpressionMatch {
public:
    // Group 0 is the whole match. A group that did not take part, or an
    // index beyond the groups, has a range that is not found.
    [[nodiscard]] TextRange range(std::size_t group = 0) const;
    [[nodiscard]] std::size_t numberOfRanges() const { return _ranges.size(); }
    // The text of a group; nullopt when the group did not take part.
    [[nodiscard]] std::optional<std::string> group(std::size_t group = 0) const;
    [[nodiscard]] std::optional<std::string> group(std::string_view name) const;
    [[nodiscard]] TextRange range(std::string_view name) const;

private:
    friend class RegularExpression;
    std::vector<TextRange> _ranges;
    std::vector<std::optional<std::string>> _texts;
    std::shared_ptr<const void> _names; // the expression's group names
};

class RegularExpression {
public:
    enum Options : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        anchorsMatchLines = 1u << 4,
        useUnixLineSeparators = 1u << 5,
        useUnicodeWordBoundaries = 1u << 6,
    };

    // Real time one operation may take before it fails.
    static constexpr double kDefaultTimeLimit = 2.0;

    // Throws Error (kRegularExpressionPatternError) when the pattern does
    // not compile; failureReason holds ICU's reason and the offset.
    explicit RegularExpression(std::string_view pattern, unsigned options = none);
    // nullopt instead of throwing.
    static std::optional<RegularExpression> make(std::string_view pattern, unsigned options = none);
    static bool isValid(std::string_view pattern, unsigned options = none);

    // The pattern that matches `text` literally, and the template that
    // inserts it literally.
    static std::string escapedPattern(std::string_view text);
    static std::string escapedTemplate(std::string_view text);

    [[nodiscard]] const std::string& pattern() const;
    [[nodiscard]] unsigned options() const;
    [[nodiscard]] std::size_t numberOfCaptureGroups() const;

    // A copy with another time limit (seconds of real time per operation).
    [[nodiscard]] RegularExpression withTimeLimit(double seconds) const;
    [[nodiscard]] double timeLimit() const;

    // Searching. `range` limits the search to part of the text (byte
    // offsets; default: all of it). All throw Error on a time-out.
    [[nodiscard]] std::optional<RegularExpressionMatch> firstMatch(std::string_view text,
                                                                   TextRange range = {}) const;
    [[nodiscard]] std::vector<RegularExpressionMatch> matches(std::string_view text,
                                                              TextRange range = {}) const;
    [[nodiscard]] std::size_t numberOfMatches(std::string_view text, TextRange range = {}) const;
    [[nodiscard]] TextRange rangeOfFirstMatch(std::string_view text, TextRange range = {}) const;
    // Whole-text replacement. The template takes "$0"…"$9" (and "${name}")
    // for groups and "\" to escape the next character.
    [[nodiscard]] std::string stringByReplacingMatches(std::string_view text, std::string_view templ,
                                                       TextRange range = {}) const;

    RegularExpression(const RegularExpression&);
    RegularExpression& operator=(const RegularExpression&);
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;
    ~RegularExpression();

private:
    friend class RegularExpressionMatch;
    struct Compiled;
    RegularExpression() = default;
    static RegularExpressionMatch makeMatch(std::vector<TextRange> ranges,
                                            std::vector<std::optional<std::string>> texts,
                                            std::shared_ptr<const Compiled> compiled);
    static std::optional<std::size_t> groupNumber(const void* compiled, std::string_view name);
    std::shared_ptr<const Compiled> _compiled;
    double _timeLimit = kDefaultTimeLimit;
};

} // namespace foundation
