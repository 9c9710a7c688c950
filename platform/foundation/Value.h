#pragma once
// A property-list value: what user defaults store, property lists hold and
// notifications carry. Booleans and numbers stay apart.
#include "platform/foundation/Date.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace foundation {

using Data = std::vector<std::uint8_t>;

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary>;

    Value() = default;
    Value(bool b) : _v(b) {}
    Value(int i) : _v(static_cast<std::int64_t>(i)) {}
    Value(long i) : _v(static_cast<std::int64_t>(i)) {}
    Value(long long i) : _v(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : _v(static_cast<std::int64_t>(i)) {}
    Value(double d) : _v(d) {}
    Value(const char* s) : _v(std::string(s)) {}
    Value(std::string s) : _v(std::move(s)) {}
    Value(Data d) : _v(std::move(d)) {}
    Value(Date d) : _v(d) {}
    Value(Array a) : _v(std::move(a)) {}
    Value(Dictionary d) : _v(std::move(d)) {}

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(_v); }
    [[nodiscard]] bool isBool() const { return std::holds_alternative<bool>(_v); }
    [[nodiscard]] bool isInteger() const { return std::holds_alternative<std::int64_t>(_v); }
    [[nodiscard]] bool isReal() const { return std::holds_alternative<double>(_v); }
    [[nodiscard]] bool isNumber() const { return isInteger() || isReal(); }
    [[nodiscard]] bool isString() const { return std::holds_alternative<std::string>(_v); }
    [[nodiscard]] bool isData() const { return std::holds_alternative<Data>(_v); }
    [[nodiscard]] bool isDate() const { return std::holds_alternative<Date>(_v); }
    [[nodiscard]] bool isArray() const { return std::holds_alternative<Array>(_v); }
    [[nodiscard]] bool isDictionary() const { return std::holds_alternative<Dictionary>(_v); }

    // Lenient readers, as the platform's defaults are: a Boolean reads as 0/1,
    // a number as a Boolean when non-zero, a numeric string as a number.
    [[nodiscard]] std::optional<bool> asBool() const;
    [[nodiscard]] std::optional<std::int64_t> asInteger() const;
    [[nodiscard]] std::optional<double> asDouble() const;
    // Strict readers: only the exact kind.
    [[nodiscard]] const std::string* string() const { return std::get_if<std::string>(&_v); }
    [[nodiscard]] const Data* data() const { return std::get_if<Data>(&_v); }
    [[nodiscard]] const Date* date() const { return std::get_if<Date>(&_v); }
    [[nodiscard]] const Array* array() const { return std::get_if<Array>(&_v); }
    [[nodiscard]] const Dictionary* dictionary() const { return std::get_if<Dictionary>(&_v); }
    [[nodiscard]] Array* array() { return std::get_if<Array>(&_v); }
    [[nodiscard]] Dictionary* dictionary() { return std::get_if<Dictionary>(&_v); }

    // Member of a dictionary value; null when absent or not a dictionary.
    [[nodiscard]] const Value& operator[](const std::string& key) const;

    [[nodiscard]] const Storage& storage() const { return _v; }
    bool operator==(const Value& other) const = default;

    // A short readable rendering for logs and dumps.
    [[nodiscard]] std::string description() const;

private:
    Storage _v;
};

}  // namespace foundation
