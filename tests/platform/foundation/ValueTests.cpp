/*
 * Pins down how a Value converts, compares, is indexed and prints. One table runs each input
 * through the three lenient readers, while the other tests check that equality stays strict, that
 * lookups chain through nulls and that description() gives exact text. The tests share no state
 * and can run in any order.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <optional>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Value;

// An empty optional means the reader refuses the input, which is not the same as false or zero:
// "0" reads as false, 0 and 0.0, but "12abc" reads as nothing. Fractions are cut towards zero, so
// -2.75 gives -2, and 1e30 stops at INT64_MAX.
TEST(Value, LenientReadersAcceptWhatDefaultsAccept) {
    struct Case {
        Value value;
        std::optional<bool> asBool;
        std::optional<std::int64_t> asInteger;
        std::optional<double> asDouble;
    };
    std::vector<Case> cases = {
        {Value(true), true, 1, 1.0},
        {Value(false), false, 0, 0.0},
        {Value(0), false, 0, 0.0},
        {Value(-3), true, -3, -3.0},
        {Value(2.75), true, 2, 2.75},
        {Value(-2.75), true, -2, -2.75},
        {Value(0.0), false, 0, 0.0},
        {Value("YES"), true, std::nullopt, std::nullopt},
        {Value("yes"), true, std::nullopt, std::nullopt},
        {Value("true"), true, std::nullopt, std::nullopt},
        {Value("NO"), false, std::nullopt, std::nullopt},
        {Value("false"), false, std::nullopt, std::nullopt},
        {Value("1"), true, 1, 1.0},
        {Value("0"), false, 0, 0.0},
        {Value(" 42 "), true, 42, 42.0},
        {Value("+7"), true, 7, 7.0},
        {Value("3.5"), true, 3, 3.5},
        {Value("-1e3"), true, -1000, -1000.0},
        {Value("12abc"), std::nullopt, std::nullopt, std::nullopt},
        {Value(""), std::nullopt, std::nullopt, std::nullopt},
        {Value(), std::nullopt, std::nullopt, std::nullopt},
        {Value(Array{Value(1)}), std::nullopt, std::nullopt, std::nullopt},
        {Value(Data{1}), std::nullopt, std::nullopt, std::nullopt},
        {Value(1e30), true, INT64_MAX, 1e30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInteger(), c.asInteger);
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
    }
}

TEST(Value, BooleansAndNumbersStayApart) {
    EXPECT_TRUE(Value(true).isBool());
    EXPECT_FALSE(Value(true).isNumber());
    EXPECT_TRUE(Value(1).isInteger());
    // Equality does not convert: Value(true) reads as the integer 1 and still differs from
    // Value(1).
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value(1), Value(1.0));
}

TEST(Value, SubscriptGivesNullForAbsentKeysAndNonDictionaries) {
    Value dict(Dictionary{{"a", Value(Dictionary{{"b", Value(5)}})}});
    EXPECT_EQ(dict["a"]["b"], Value(5));
    EXPECT_TRUE(dict["missing"].isNull());
    // Indexing the integer 5 gives null, so a chain of lookups needs no check between steps.
    EXPECT_TRUE(dict["a"]["b"]["deeper"].isNull());
    EXPECT_TRUE(Value("text")["a"].isNull());
}

TEST(Value, DescriptionIsCompactAndReadable) {
    Value v(Dictionary{
        {"list", Value(Array{Value(1), Value(2.5), Value(true), Value("a \"q\"")})},
        {"data", Value(Data{0x0a, 0xff})},
        {"date", Value(Date(1800000000.0))},
        {"none", Value()},
    });
    EXPECT_EQ(v.description(),
              R"({"data": <0aff>, "date": 2027-01-15T08:00:00Z, "list": [1, 2.5, true, "a \"q\""], )"
              R"("none": (null)})");
    EXPECT_EQ(Value("plain").description(), "plain");
    // Long data is cut after 32 bytes, printed as 64 hex digits, followed by the full length.
    EXPECT_EQ(Value(Data(40, 0)).description(), "<" + std::string(64, '0') + "… 40 bytes>");
}
