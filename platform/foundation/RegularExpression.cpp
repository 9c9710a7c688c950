/*
 * Compiles a pattern once with ICU and runs searches over UTF-8 text with it. The constructor
 * fills a Compiled record with the ICU handle, the group count and the group names; copies of the
 * expression and the matches it returns share that record. Each search creates a Session, which
 * binds a clone of the handle to the text, and calls next until it returns false, asking group for
 * byte ranges after each hit. group has a meaning only after next has returned true. Matches carry
 * copies of their group texts, so they do not depend on the searched text afterwards.
 */
#include "platform/foundation/RegularExpression.h"

#include <unicode/uregex.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

namespace foundation {

// Held through a shared_ptr, so the ICU handle is closed when the last expression or match using
// it goes away. Copying is forbidden because two records would close the same handle.
struct RegularExpression::Compiled {
    URegularExpression* regex = nullptr;
    std::string pattern;
    unsigned options = 0;
    std::size_t groups = 0;
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, std::size_t, std::less<>> names;

    Compiled() = default;
    ~Compiled() {
        if (regex != nullptr) {
            uregex_close(regex);
        }
    }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
};

namespace {

using Clock = std::chrono::steady_clock;

Error matchError(UErrorCode status) {
    // When one of Session's callbacks returns false, ICU reports that the caller stopped it, so
    // this status means the deadline passed just as much as ICU's own time-out does.
    if (status == U_REGEX_STOPPED_BY_CALLER || status == U_REGEX_TIME_OUT) {
        return Error(kCocoaErrorDomain, kRegularExpressionTimeLimitError,
                     "The regular expression took too long to match.", u_errorName(status));
    }
    return Error(kCocoaErrorDomain, kRegularExpressionMatchError,
                 "The regular expression could not be matched.", u_errorName(status));
}

// Translates the class's option bits one by one; bits without a counterpart here are dropped.
std::uint32_t icuFlags(unsigned options) {
    std::uint32_t flags = 0;
    if (options & RegularExpression::caseInsensitive) {
        flags |= UREGEX_CASE_INSENSITIVE;
    }
    if (options & RegularExpression::allowCommentsAndWhitespace) {
        flags |= UREGEX_COMMENTS;
    }
    if (options & RegularExpression::ignoreMetacharacters) {
        flags |= UREGEX_LITERAL;
    }
    if (options & RegularExpression::dotMatchesLineSeparators) {
        flags |= UREGEX_DOTALL;
    }
    if (options & RegularExpression::anchorsMatchLines) {
        flags |= UREGEX_MULTILINE;
    }
    if (options & RegularExpression::useUnixLineSeparators) {
        flags |= UREGEX_UNIX_LINES;
    }
    if (options & RegularExpression::useUnicodeWordBoundaries) {
        flags |= UREGEX_UWORD;
    }
    return flags;
}

// The candidates for named groups, "(?<name>"; each is confirmed by ICU.
std::vector<std::string> namedGroupCandidates(std::string_view pattern) {
    std::vector<std::string> out;
    // Lookbehinds also begin with "(?<", but "=" or "!" follows at once, so no name is collected
    // and k stays at i + 3. "(?<year>" yields "year". An escaped parenthesis can still produce a
    // false candidate, which is why the constructor asks ICU about each one.
    for (std::size_t i = pattern.find("(?<"); i != std::string_view::npos; i = pattern.find("(?<", i + 3)) {
        std::size_t k = i + 3;
        while (k < pattern.size() && std::isalnum(static_cast<unsigned char>(pattern[k]))) {
            ++k;
        }
        if (k > i + 3 && k < pattern.size() && pattern[k] == '>') {
            out.emplace_back(pattern.substr(i + 3, k - i - 3));
        }
    }
    return out;
}

// One use of an expression: a private clone bound to the text, with the
// deadline checked by ICU's callbacks.
class Session {
public:
    // The text is referred to, not copied, so it must outlive the Session. A range that is not
    // found() means the whole text.
    Session(const URegularExpression* compiled, std::string_view text, TextRange range, double timeLimit)
        : _text(text) {
        UErrorCode status = U_ZERO_ERROR;
        // An ICU handle keeps the text and the position of the current search, so searches sharing
        // one would disturb each other. Cloning avoids compiling the pattern again.
        _regex = uregex_clone(compiled, &status);
        if (U_FAILURE(status)) {
            throw matchError(status);
        }
        _utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        // ICU functions do nothing when status already holds a failure, so the calls can be
        // chained and checked once at the end.
        uregex_setUText(_regex, _utext, &status);
        // A limit that is zero, negative, infinite or NaN means no limit, and no callbacks are
        // installed.
        if (std::isfinite(timeLimit) && timeLimit > 0) {
            // The cap of one day keeps the conversion to the clock's integer ticks from
            // overflowing for very large limits.
            const auto limit = std::chrono::duration<double>(std::min(timeLimit, 86400.0));
            _deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
            // ICU calls back only while a step limit is set; the limit itself
            // is far beyond reach, the callback is what stops the match.
            uregex_setTimeLimit(_regex, std::numeric_limits<int32_t>::max(), &status);
            // ICU keeps this pointer as the callback context, so the Session must stay where it
            // is; the deleted copy operations also rule out moving it.
            uregex_setMatchCallback(_regex, &Session::onMatchSteps, this, &status);
            uregex_setFindProgressCallback(_regex, &Session::onFindProgress, this, &status);
        }
        if (range.found()) {
            const auto start = std::min(range.location, text.size());
            // The length is cut to what remains before it is added, so the sum cannot wrap: with
            // 10 bytes of text, location 8 and the largest possible length, start is 8 and end 10.
            const auto end = std::min(start + std::min(range.length, text.size() - start), text.size());
            // With ICU's default bounds, ^ and $ match at the ends of the region, and lookaround
            // does not see past them.
            uregex_setRegion64(_regex, static_cast<int64_t>(start), static_cast<int64_t>(end), &status);
        }
        if (U_FAILURE(status)) {
            // The destructor does not run for an object whose constructor throws, so the handles
            // are closed by hand.
            close();
            throw matchError(status);
        }
    }
    ~Session() { close(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The next match, or false at the end. Throws on a time-out.
    bool next() {
        UErrorCode status = U_ZERO_ERROR;
        // ICU steps forward by itself after an empty match, so loops over next come to an end.
        const bool found = uregex_findNext(_regex, &status) != 0;
        if (U_FAILURE(status)) {
            throw matchError(status);
        }
        return found;
    }

    TextRange group(std::size_t index) {
        UErrorCode status = U_ZERO_ERROR;
        const int64_t start = uregex_start64(_regex, static_cast<int32_t>(index), &status);
        const int64_t end = uregex_end64(_regex, static_cast<int32_t>(index), &status);
        // A group that took no part in the match starts at -1 and gives an empty result: for
        // "(a)|(b)" on "b", group 1 is such a group.
        if (U_FAILURE(status) || start < 0 || end < start) {
            return {};
        }
        return TextRange{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
    }

    // Ranges and texts of the whole match and of every group.
    void groups(std::size_t count, std::vector<TextRange>& ranges,
                std::vector<std::optional<std::string>>& texts) {
        ranges.clear();
        texts.clear();
        // count leaves out the whole match, which is group 0, so both vectors end up with count +
        // 1 entries. A missing text is nullopt, which keeps it apart from a group that matched an
        // empty string.
        for (std::size_t g = 0; g <= count; ++g) {
            const TextRange r = group(g);
            ranges.push_back(r);
            texts.push_back(r.found() ? std::optional<std::string>(std::string(r.in(_text))) : std::nullopt);
        }
    }

private:
    // Called by ICU while it is working inside one match attempt; the other callback runs as the
    // search moves from one start position to the next. Returning 0 stops the search.
    static UBool U_CALLCONV onMatchSteps(const void* context, int32_t) {
        return static_cast<const Session*>(context)->inTime();
    }
    static UBool U_CALLCONV onFindProgress(const void* context, int64_t) {
        return static_cast<const Session*>(context)->inTime();
    }
    [[nodiscard]] UBool inTime() const { return Clock::now() < _deadline ? 1 : 0; }

    // The pointers are cleared after closing, so a second call does nothing.
    void close() {
        if (_regex != nullptr) {
            uregex_close(_regex);
            _regex = nullptr;
        }
        if (_utext != nullptr) {
            utext_close(_utext);
            _utext = nullptr;
        }
    }

    std::string_view _text;
    URegularExpression* _regex = nullptr;
    UText* _utext = nullptr;
    Clock::time_point _deadline = Clock::time_point::max();
};

} // namespace

// ---- RegularExpressionMatch -----------------------------------------------------

TextRange RegularExpressionMatch::range(std::size_t group) const {
    // An index beyond the last group is answered with an empty range instead of an error.
    return group < _ranges.size() ? _ranges[group] : TextRange{};
}

std::optional<std::string> RegularExpressionMatch::group(std::size_t group) const {
    return group < _texts.size() ? _texts[group] : std::nullopt;
}

// The pointer must be null or point to a Compiled, since the cast cannot check it. An unknown name
// and a null pointer both give nullopt.
std::optional<std::size_t> RegularExpression::groupNumber(const void* compiled, std::string_view name) {
    const auto* c = static_cast<const Compiled*>(compiled);
    if (c == nullptr) {
        return std::nullopt;
    }
    const auto it = c->names.find(name);
    if (it == c->names.end()) {
        return std::nullopt;
    }
    return it->second;
}

RegularExpressionMatch RegularExpression::makeMatch(std::vector<TextRange> ranges,
                                                    std::vector<std::optional<std::string>> texts,
                                                    std::shared_ptr<const Compiled> compiled) {
    RegularExpressionMatch m;
    m._ranges = std::move(ranges);
    m._texts = std::move(texts);
    // Sharing the record keeps lookups by name working after the expression itself is gone.
    m._names = std::move(compiled);
    return m;
}

std::optional<std::string> RegularExpressionMatch::group(std::string_view name) const {
    const auto n = RegularExpression::groupNumber(_names.get(), name);
    return n ? group(*n) : std::nullopt;
}

TextRange RegularExpressionMatch::range(std::string_view name) const {
    const auto n = RegularExpression::groupNumber(_names.get(), name);
    return n ? range(*n) : TextRange{};
}

// ---- RegularExpression ----------------------------------------------------------

RegularExpression::RegularExpression(std::string_view pattern, unsigned options) {
    auto compiled = std::make_shared<Compiled>();
    // ICU is given the record's own copy of the pattern, which lives as long as the handle; the
    // caller's view may end sooner.
    compiled->pattern = std::string(pattern);
    compiled->options = options;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    UText* patternText = utext_openUTF8(nullptr, compiled->pattern.data(),
                                        static_cast<int64_t>(compiled->pattern.size()), &status);
    if (U_SUCCESS(status)) {
        compiled->regex = uregex_openUText(patternText, icuFlags(options), &parseError, &status);
    }
    // The UText is closed before the status is examined, so it is released on success and on
    // failure alike.
    utext_close(patternText);
    if (U_FAILURE(status) || compiled->regex == nullptr) {
        std::string reason = u_errorName(status);
        if (parseError.offset >= 0) {
            reason += " at offset " + std::to_string(parseError.offset);
        }
        throw Error(kCocoaErrorDomain, kRegularExpressionPatternError,
                    "The value “" + compiled->pattern + "” is invalid.", reason);
    }
    status = U_ZERO_ERROR;
    const int32_t groups = uregex_groupCount(compiled->regex, &status);
    compiled->groups = U_SUCCESS(status) && groups > 0 ? static_cast<std::size_t>(groups) : 0;
    // With ignoreMetacharacters the pattern is plain text, so "(?<x>" in it opens no group.
    if (!(options & ignoreMetacharacters)) {
        for (const auto& name : namedGroupCandidates(compiled->pattern)) {
            // status is reset for each candidate, because one that ICU rejects would otherwise
            // make the following calls do nothing.
            status = U_ZERO_ERROR;
            const int32_t n = uregex_groupNumberFromCName(compiled->regex, name.data(),
                                                          static_cast<int32_t>(name.size()), &status);
            if (U_SUCCESS(status) && n > 0) {
                compiled->names.emplace(name, static_cast<std::size_t>(n));
            }
        }
    }
    // The record is complete at this point and is not changed afterwards, which is what allows
    // copies and matches to share it.
    _compiled = std::move(compiled);
}

// Turns only Error into nullopt; other exceptions, such as running out of memory, pass through.
std::optional<RegularExpression> RegularExpression::make(std::string_view pattern, unsigned options) {
    try {
        return RegularExpression(pattern, options);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Compiles the whole pattern and discards it, so a caller who also needs the expression does
// better to call make once.
bool RegularExpression::isValid(std::string_view pattern, unsigned options) {
    return make(pattern, options).has_value();
}

std::string RegularExpression::escapedPattern(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // ICU reads a backslash before any ASCII punctuation or space as
        // that character, literally.
        if (u < 0x80 && (std::ispunct(u) || u == ' ') && c != '_') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

// Escapes the two characters that stringByReplacingMatches treats specially, so "$5" becomes "\$5"
// and is inserted as "$5".
std::string RegularExpression::escapedTemplate(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '$') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

const std::string& RegularExpression::pattern() const {
    return _compiled->pattern;
}

unsigned RegularExpression::options() const {
    return _compiled->options;
}

std::size_t RegularExpression::numberOfCaptureGroups() const {
    return _compiled->groups;
}

RegularExpression RegularExpression::withTimeLimit(double seconds) const {
    // The copy shares the compiled record, so changing the limit does not compile the pattern
    // again.
    RegularExpression copy(*this);
    copy._timeLimit = seconds;
    return copy;
}

double RegularExpression::timeLimit() const {
    return _timeLimit;
}

std::optional<RegularExpressionMatch> RegularExpression::firstMatch(std::string_view text,
                                                                    TextRange range) const {
    Session session(_compiled->regex, text, range, _timeLimit);
    if (!session.next()) {
        return std::nullopt;
    }
    std::vector<TextRange> ranges;
    std::vector<std::optional<std::string>> texts;
    session.groups(_compiled->groups, ranges, texts);
    return makeMatch(std::move(ranges), std::move(texts), _compiled);
}

std::vector<RegularExpressionMatch> RegularExpression::matches(std::string_view text, TextRange range) const {
    // One Session covers the whole enumeration, so the time limit applies to all matches together.
    // When it runs out, next throws and the matches found so far are lost.
    Session session(_compiled->regex, text, range, _timeLimit);
    std::vector<RegularExpressionMatch> out;
    while (session.next()) {
        std::vector<TextRange> ranges;
        std::vector<std::optional<std::string>> texts;
        session.groups(_compiled->groups, ranges, texts);
        out.push_back(makeMatch(std::move(ranges), std::move(texts), _compiled));
    }
    return out;
}

// Counts without copying any group texts, so it is cheaper than taking the size of matches.
std::size_t RegularExpression::numberOfMatches(std::string_view text, TextRange range) const {
    Session session(_compiled->regex, text, range, _timeLimit);
    std::size_t count = 0;
    while (session.next()) {
        ++count;
    }
    return count;
}

TextRange RegularExpression::rangeOfFirstMatch(std::string_view text, TextRange range) const {
    Session session(_compiled->regex, text, range, _timeLimit);
    return session.next() ? session.group(0) : TextRange{};
}

// Copies the text between matches as it is and expands the template for each match. With "\d+" and
// "<$0>", "a1b22" becomes "a<1>b<22>". The range limits only where matches are sought; text
// outside it is still copied to the result.
std::string RegularExpression::stringByReplacingMatches(std::string_view text, std::string_view templ,
                                                        TextRange range) const {
    Session session(_compiled->regex, text, range, _timeLimit);
    std::string out;
    std::size_t copied = 0;
    while (session.next()) {
        const TextRange whole = session.group(0);
        out.append(text.substr(copied, whole.location - copied));
        // "$n" takes as many digits as still name a group, as ICU does;
        // "${name}" names a group; "\" quotes the next character.
        for (std::size_t i = 0; i < templ.size(); ++i) {
            const char c = templ[i];
            // A backslash at the very end of the template has nothing to quote and is copied as it
            // is.
            if (c == '\\' && i + 1 < templ.size()) {
                out.push_back(templ[++i]);
                continue;
            }
            if (c == '$' && i + 1 < templ.size() && std::isdigit(static_cast<unsigned char>(templ[i + 1]))) {
                std::size_t group = static_cast<std::size_t>(templ[++i] - '0');
                while (i + 1 < templ.size() && std::isdigit(static_cast<unsigned char>(templ[i + 1]))) {
                    // A further digit is taken only while the number still names a group. With 3
                    // groups, "$12" is group 1 followed by a literal "2"; with 12 groups it is
                    // group 12.
                    const std::size_t longer = group * 10 + static_cast<std::size_t>(templ[i + 1] - '0');
                    if (longer > _compiled->groups) {
                        break;
                    }
                    group = longer;
                    ++i;
                }
                // A single digit above the group count inserts nothing, though the reference
                // itself is still removed from the output.
                if (group <= _compiled->groups) {
                    out.append(session.group(group).in(text));
                }
                continue;
            }
            if (c == '$' && i + 1 < templ.size() && templ[i + 1] == '{') {
                const auto close = templ.find('}', i + 2);
                // Without a closing brace the "$" falls through to the end and is copied
                // literally. A closed reference to an unknown name is removed and inserts nothing.
                if (close != std::string_view::npos) {
                    const auto name = templ.substr(i + 2, close - i - 2);
                    const auto it = _compiled->names.find(name);
                    if (it != _compiled->names.end()) {
                        out.append(session.group(it->second).in(text));
                    }
                    i = close;
                    continue;
                }
            }
            out.push_back(c);
        }
        // The next stretch of plain text begins where this match ended.
        copied = whole.end();
    }
    // Adds what follows the last match. Without a match copied is still 0, so the whole text is
    // returned unchanged.
    out.append(text.substr(std::min(copied, text.size())));
    return out;
}

RegularExpression::RegularExpression(const RegularExpression&) = default;
RegularExpression& RegularExpression::operator=(const RegularExpression&) = default;
// A moved-from expression has given its compiled record away, so it may only be assigned to or
// destroyed; pattern, options and the searches dereference _compiled without a test.
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;
RegularExpression::~RegularExpression() = default;

} // namespace foundation
