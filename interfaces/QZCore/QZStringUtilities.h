#pragma once
// Small text and sequence helpers of the kit.
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// String.urlQueryDictionary: "a=1&b=2" -> {a: 1, b: 2}. A leading "?" is
// skipped; names and values are percent-decoded (a bad escape keeps the
// text as written); "+" stays a plus sign, as in URL queries; a pair without
// "=" gives an empty value; a pair with an empty name is dropped; a value
// may hold further "="; of repeated names the last one wins.
[[nodiscard]] std::map<std::string, std::string> urlQueryDictionary(std::string_view query);

// Dictionary.urlQueryString: name=value pairs joined by "&", each side
// percent-encoded so that "&", "=", "+" and spaces stay data (in the map's
// key order, or the order given).
[[nodiscard]] std::string urlQueryString(const std::map<std::string, std::string>& fields);
[[nodiscard]] std::string urlQueryString(const std::vector<std::pair<std::string, std::string>>& fields);

// String.md5Digest: 32 lower-case hex digits of the UTF-8 bytes.
[[nodiscard]] std::string md5Digest(std::string_view text);

// String.deleting(prefix:): the text without `prefix` when it starts with it.
[[nodiscard]] std::string deleting(std::string_view text, std::string_view prefix);

// Array.distinct(): the first occurrence of every element, in order.
template <class T> [[nodiscard]] std::vector<T> distinct(const std::vector<T>& items) {
    std::vector<T> out;
    out.reserve(items.size());
    if constexpr (requires(const T& t) { std::hash<T>{}(t); }) {
        std::unordered_set<T> seen;
        for (const auto& item : items) {
            if (seen.insert(item).second) {
                out.push_back(item);
            }
        }
    } else {
        for (const auto& item : items) {
            if (std::find(out.begin(), out.end(), item) == out.end()) {
                out.push_back(item);
            }
        }
    }
    return out;
}

// descriptionWithDefaultValue(_:): the text of a present value (a string as
// it is, a number in decimal, a Value, URL or type with description() as
// that), or `defaultText` for none.
template <class T>
[[nodiscard]] std::string descriptionWithDefaultValue(const std::optional<T>& value,
                                                      std::string_view defaultText) {
    if (!value) {
        return std::string(defaultText);
    }
    const T& v = *value;
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (requires { v.absoluteString(); }) {
        return v.absoluteString();
    } else {
        return v.description();
    }
}

// The kit's dictionary merge: the entries of `other` are added to `base`,
// replacing those of the same name.
template <class K, class V>
[[nodiscard]] std::map<K, V> merging(std::map<K, V> base, const std::map<K, V>& other) {
    for (const auto& [key, value] : other) {
        base.insert_or_assign(key, value);
    }
    return base;
}

// DispatchQueue.onMain(execute:) (runs on the main thread and waits) and
// onMain(after:execute:).
using foundation::onMain;
