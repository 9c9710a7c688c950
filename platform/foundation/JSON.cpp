/*
 * Parses and writes JSON text and converts between JSON documents and foundation::Value. Text
 * passes a nesting check before nlohmann's parser sees it; the two conversions walk a tree
 * recursively, with a depth that starts at 0. One limit of 512 bounds the parser and both
 * conversions. Refusals surface as Error: 3840 on the reading side, 3851 for values that JSON
 * cannot hold.
 */
#include "platform/foundation/JSON.h"

#include <cmath>
#include <limits>

namespace foundation {

namespace {

// Deeper documents are refused so that neither nlohmann's recursive parser
// nor the conversions below can run out of stack.
constexpr std::size_t kMaxDepth = 512;

Error notJSON(const std::string& reason) {
    return Error(kCocoaErrorDomain, 3840, "The data couldn’t be read because it isn’t in the correct format.",
                 reason);
}

Error invalidForJSON(const std::string& reason) {
    return Error(kCocoaErrorDomain, 3851, "Invalid value for JSON.", reason);
}

} // namespace

// Counts open brackets outside strings: 512 nested arrays pass, and the 513th opening bracket
// throws before the parser runs. Whether the brackets match is left to the parser.
JSON parseJSON(std::string_view text) {
    // nlohmann's parser recurses once per level; bound the nesting first.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character. Otherwise the quote in \" would end the string
                // early and later brackets would be miscounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                throw notJSON("The JSON text is nested too deeply.");
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned counter
            // round to a huge value.
            --depth;
        }
    }
    try {
        return JSON::parse(text.begin(), text.end());
    } catch (const JSON::exception& e) {
        throw notJSON(e.what());
    }
}

JSON parseJSON(const Data& bytes) {
    return parseJSON(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string serializeJSON(const JSON& json, int indent) {
    return json.dump(indent, ' ', false, JSON::error_handler_t::replace);
}

namespace {

Value fromJSON(const JSON& json, std::size_t depth) {
    if (depth > kMaxDepth) {
        throw notJSON("The JSON value is nested too deeply.");
    }
    switch (json.type()) {
    case JSON::value_t::null:
    case JSON::value_t::discarded:
        return Value();
    case JSON::value_t::boolean:
        return Value(json.get<bool>());
    case JSON::value_t::number_integer:
        return Value(static_cast<long long>(json.get<std::int64_t>()));
    // nlohmann's parser stores non-negative integers as unsigned, so a plain 5 arrives here.
    // 9223372036854775807 stays an integer; 9223372036854775808 becomes a double, because it does
    // not fit in int64.
    case JSON::value_t::number_unsigned: {
        const auto u = json.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Value(static_cast<long long>(u));
        }
        return Value(static_cast<double>(u));
    }
    case JSON::value_t::number_float:
        return Value(json.get<double>());
    case JSON::value_t::string:
        return Value(json.get<std::string>());
    case JSON::value_t::binary: {
        const auto& b = json.get_binary();
        return Value(Data(b.begin(), b.end()));
    }
    case JSON::value_t::array: {
        Array a;
        a.reserve(json.size());
        for (const auto& item : json) {
            a.push_back(fromJSON(item, depth + 1));
        }
        return Value(std::move(a));
    }
    case JSON::value_t::object: {
        Dictionary d;
        for (const auto& [key, item] : json.items()) {
            d.insert_or_assign(key, fromJSON(item, depth + 1));
        }
        return Value(std::move(d));
    }
    }
    return Value();
}

JSON toJSON(const Value& value, std::size_t depth) {
    if (depth > kMaxDepth) {
        throw invalidForJSON("The value is nested too deeply.");
    }
    struct Visitor {
        std::size_t depth;
        JSON operator()(std::monostate) const { return JSON(nullptr); }
        JSON operator()(bool b) const { return JSON(b); }
        JSON operator()(std::int64_t i) const { return JSON(i); }
        JSON operator()(double d) const {
            if (!std::isfinite(d)) {
                // dump() would write NaN or infinity as null and silently lose the number, so the
                // conversion stops here.
                throw invalidForJSON("JSON has no form for a number that is not finite.");
            }
            return JSON(d);
        }
        JSON operator()(const std::string& s) const { return JSON(s); }
        JSON operator()(const Data&) const { throw invalidForJSON("JSON has no form for data."); }
        JSON operator()(const Date&) const { throw invalidForJSON("JSON has no form for a date."); }
        JSON operator()(const Array& a) const {
            // Starting from an explicit array makes an empty Array come out as [] rather than
            // null; JSON::object() below does the same for {}.
            JSON out = JSON::array();
            for (const auto& item : a) {
                out.push_back(toJSON(item, depth + 1));
            }
            return out;
        }
        JSON operator()(const Dictionary& d) const {
            JSON out = JSON::object();
            for (const auto& [key, item] : d) {
                out[key] = toJSON(item, depth + 1);
            }
            return out;
        }
    };
    return std::visit(Visitor{depth}, value.storage());
}

} // namespace

Value valueFromJSON(const JSON& json) {
    return fromJSON(json, 0);
}

JSON jsonFromValue(const Value& value) {
    return toJSON(value, 0);
}

} // namespace foundation
