#include "interfaces/QZCore/QZRegex.h"

#include "interfaces/QZCore/QZLog.h"

#include <algorithm>
#include <cctype>

namespace {

// ICU writes named groups as (?<name>...) and back references as \k<name>;
// patterns written for other engines use (?P<name>...) and (?P=name). Only
// unescaped text outside character classes is rewritten.
std::string translated(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            out.push_back(c);
            out.push_back(pattern[++i]);
            continue;
        }
        if (inClass) {
            if (c == ']') {
                inClass = false;
            }
            out.push_back(c);
            continue;
        }
        if (c == '[') {
            inClass = true;
            out.push_back(c);
            // A "]" right after "[" or "[^" is a literal member.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') {
                out.push_back(pattern[++i]);
            }
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') {
                out.push_back(pattern[++i]);
            }
            continue;
        }
        if (pattern.substr(i, 4) == "(?P<") {
            out += "(?<";
            i += 3;
            continue;
        }
        if (pattern.substr(i, 4) == "(?P=") {
            const auto close = pattern.find(')', i + 4);
            if (close != std::string_view::npos) {
                out += "(?:\\k<";
                out.append(pattern.substr(i + 4, close - i - 4));
                out += ">)";
                i = close;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::optional<foundation::RegularExpressionMatch> firstMatch(const foundation::RegularExpression& expression,
                                                             std::string_view text) {
    try {
        return expression.firstMatch(text);
    } catch (const foundation::Error& error) {
        QZLog("Regular expression failed: " + error.description);
        return std::nullopt;
    }
}

// An empty pattern matches every text: as a site rule it would claim every
// link, so it is refused like a pattern that does not compile.
std::string checked(std::string_view pattern) {
    if (pattern.empty()) {
        throw foundation::Error(foundation::kCocoaErrorDomain, foundation::kRegularExpressionPatternError,
                                "The value “” is invalid.", "empty pattern");
    }
    return translated(pattern);
}

} // namespace

QZRegex::QZRegex(std::string_view pattern, unsigned options)
    : _pattern(pattern), _options(options), _expression(checked(pattern), options) {}

const std::string& QZRegex::pattern() const {
    return _pattern;
}

unsigned QZRegex::options() const {
    return _options;
}

bool QZRegex::matches(std::string_view text) const {
    return firstMatch(_expression, text).has_value();
}

std::optional<std::string> QZRegex::value(std::string_view group, std::string_view inText) const {
    auto match = firstMatch(_expression, inText);
    if (!match || group.empty()) {
        return std::nullopt;
    }
    if (std::all_of(group.begin(), group.end(), [](unsigned char c) { return std::isdigit(c); })) {
        std::size_t index = 0;
        for (char c : group) {
            index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(c - '0'), 100000);
        }
        return match->group(index);
    }
    return match->group(group);
}
