/*
 * Converts a stored value to a bool, integer or double on request and renders it as readable text.
 * The three readers test the variant's alternatives in turn and return nullopt when no conversion
 * applies; strings share the trimming and from_chars parsing helpers, and doubles become integers
 * through one clamping helper. Rendering visits the storage, and containers call back into render
 * for their elements, which is why render is declared ahead of the visitor.
 */
#include "platform/foundation/Value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace foundation {

namespace {

// Returns a view into the caller's characters, so the result must not outlive them. A string of
// blanks only ends up empty.
std::string_view trimmed(std::string_view s) {
    // std::isspace is undefined for negative arguments, which a plain char can give for bytes
    // above 0x7f, hence the cast.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The whole (trimmed) string as a number, or nothing.
std::optional<double> parseDouble(std::string_view text) {
    std::string_view s = trimmed(text);
    // from_chars accepts a leading minus but not a plus, so the plus is dropped here.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Trailing characters make the whole string fail: "12px" parses 12 but stops at "p", so the
    // result is nullopt and not 12.
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) {
        return value;
    }
    return std::nullopt;
}

// Drops the fraction toward zero (-2.7 gives -2) and clamps what does not fit, because casting an
// out-of-range double or a NaN to an integer is undefined.
std::int64_t truncated(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    // The nearest double to this literal is 2^63, one above the largest int64. The comparison must
    // therefore be >=, since 2^63 itself cannot be cast.
    constexpr double kMax = 9223372036854775807.0;
    if (d >= kMax) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (d <= -kMax) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(d);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string render(const Value& value, bool nested);

// `nested` tells whether the value sits inside a container: a top-level string comes out bare,
// while one in an array or dictionary is quoted so its ends stay visible.
std::string renderStorage(const Value::Storage& storage, bool nested) {
    struct Visitor {
        bool nested;
        std::string operator()(std::monostate) const { return "(null)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buffer[64];
            // to_chars writes the shortest text that reads back to the same double, so 1.0 comes
            // out as "1", just like the integer 1.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
            return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
        }
        std::string operator()(const std::string& s) const { return nested ? quoted(s) : s; }
        std::string operator()(const Data& d) const {
            static const char* kHex = "0123456789abcdef";
            constexpr std::size_t kShown = 32;
            std::string out = "<";
            // Two hex digits per byte, high half first: 0xa5 gives "a5". Data longer than 32 bytes
            // shows the first 32 and then its full length.
            for (std::size_t i = 0; i < d.size() && i < kShown; ++i) {
                out += kHex[d[i] >> 4];
                out += kHex[d[i] & 0xf];
            }
            if (d.size() > kShown) {
                out += "… " + std::to_string(d.size()) + " bytes";
            }
            return out + ">";
        }
        std::string operator()(const Date& d) const { return d.iso8601(); }
        std::string operator()(const Array& a) const {
            std::string out = "[";
            for (std::size_t i = 0; i < a.size(); ++i) {
                out += (i ? ", " : "") + render(a[i], true);
            }
            return out + "]";
        }
        std::string operator()(const Dictionary& d) const {
            std::string out = "{";
            bool first = true;
            // A std::map iterates in key order, so equal dictionaries render their entries in the
            // same order.
            for (const auto& [key, value] : d) {
                out += (first ? "" : ", ") + quoted(key) + ": " + render(value, true);
                first = false;
            }
            return out + "}";
        }
    };
    return std::visit(Visitor{nested}, storage);
}

std::string render(const Value& value, bool nested) {
    return renderStorage(value.storage(), nested);
}

} // namespace

std::optional<bool> Value::asBool() const {
    if (const auto* b = std::get_if<bool>(&_v)) {
        return *b;
    }
    if (const auto* i = std::get_if<std::int64_t>(&_v)) {
        return *i != 0;
    }
    if (const auto* d = std::get_if<double>(&_v)) {
        return *d != 0.0;
    }
    // Words are tried before numbers. " Yes " gives true, "0.0" gives false, and "maybe" or an
    // empty string gives nullopt rather than false.
    if (const auto* s = std::get_if<std::string>(&_v)) {
        std::string_view t = trimmed(*s);
        if (equalsIgnoringCase(t, "yes") || equalsIgnoringCase(t, "true")) {
            return true;
        }
        if (equalsIgnoringCase(t, "no") || equalsIgnoringCase(t, "false")) {
            return false;
        }
        if (auto number = parseDouble(t)) {
            return *number != 0.0;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&_v)) {
        return *i;
    }
    if (const auto* b = std::get_if<bool>(&_v)) {
        return *b ? 1 : 0;
    }
    if (const auto* d = std::get_if<double>(&_v)) {
        return truncated(*d);
    }
    if (const auto* s = std::get_if<std::string>(&_v)) {
        // The exact parse comes first because a double cannot hold every int64: "9007199254740993"
        // would lose its last digit. The fallback takes what the integer parser refuses, so "12.9"
        // gives 12 and "9223372036854775808" clamps to the largest int64.
        if (auto exact = parseInteger(*s)) {
            return exact;
        }
        if (auto number = parseDouble(*s)) {
            return truncated(*number);
        }
    }
    return std::nullopt;
}

std::optional<double> Value::asDouble() const {
    if (const auto* d = std::get_if<double>(&_v)) {
        return *d;
    }
    if (const auto* i = std::get_if<std::int64_t>(&_v)) {
        // Integers beyond 2^53 in magnitude may round to a neighbouring double.
        return static_cast<double>(*i);
    }
    if (const auto* b = std::get_if<bool>(&_v)) {
        return *b ? 1.0 : 0.0;
    }
    if (const auto* s = std::get_if<std::string>(&_v)) {
        return parseDouble(*s);
    }
    return std::nullopt;
}

const Value& Value::operator[](const std::string& key) const {
    // One shared null outlives all calls, so a reference to it can be returned and lookups can be
    // chained: v["a"]["b"] gives null when "a" is absent.
    static const Value kNull;
    if (const auto* d = std::get_if<Dictionary>(&_v)) {
        auto it = d->find(key);
        if (it != d->end()) {
            return it->second;
        }
    }
    return kNull;
}

std::string Value::description() const {
    return render(*this, false);
}

} // namespace foundation
