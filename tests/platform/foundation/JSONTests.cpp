/*
 * Tests parsing JSON text, converting it to and from Value, and writing it out again. Number,
 * boolean and null kinds must survive the round trip, while bad text and values that JSON cannot
 * express must surface as foundation::Error.
 */
#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Error;
using foundation::JSON;
using foundation::Value;

TEST(JSON, ParsesAndConvertsKindsFaithfully) {
    const JSON json = foundation::parseJSON(std::string_view(
        R"({"hosts":["a.com","b.org"],"n":3,"neg":-4,"r":1.5,"t":true,"f":false,"z":null,"big":18446744073709551615})"));
    const Value v = foundation::valueFromJSON(json);
    EXPECT_EQ(v["hosts"], Value(Array{Value("a.com"), Value("b.org")}));
    EXPECT_TRUE(v["n"].isInteger());
    EXPECT_EQ(v["neg"], Value(-4));
    EXPECT_TRUE(v["r"].isReal());
    EXPECT_TRUE(v["t"].isBool());
    EXPECT_EQ(v["f"], Value(false));
    EXPECT_TRUE(v["z"].isNull());
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, so it turns into a
    // real.
    EXPECT_TRUE(v["big"].isReal());

    const JSON back = foundation::jsonFromValue(v);
    EXPECT_EQ(back["hosts"][1], "b.org");
    EXPECT_TRUE(back["t"].is_boolean());
    EXPECT_TRUE(back["n"].is_number_integer());
    EXPECT_TRUE(back["z"].is_null());
}

TEST(JSON, BadInputIsAFoundationError) {
    // 100000 open brackets would exhaust the stack of an unbounded recursive parser; this must end
    // in an ordinary error.
    std::string deep(100000, '[');
    for (const std::string& text : {std::string(), std::string("{"), std::string("[1,]"), std::string("nul"),
                                    std::string("{\"a\":1}x"), std::string("\"\xFF\""), deep}) {
        try {
            (void)foundation::parseJSON(std::string_view(text));
            ADD_FAILURE() << text.substr(0, 20);
        } catch (const Error& e) {
            EXPECT_EQ(e.code, 3840);
        }
    }
    // Brackets inside strings are text, not nesting, and an escaped quote does not end the string.
    EXPECT_NO_THROW((void)foundation::parseJSON(std::string_view(R"(["[[[[", "\"{{{"])")));
}

TEST(JSON, ValuesWithoutAJSONFormAreRefused) {
    // JSON has no infinity or NaN. The last two cases hide the value in a container, so the check
    // must go into arrays and dictionaries.
    for (const Value& v : {Value(Data{1}), Value(Date(0)), Value(std::numeric_limits<double>::infinity()),
                           Value(Array{Value(std::nan(""))}), Value(Dictionary{{"d", Value(Date(1))}})}) {
        try {
            (void)foundation::jsonFromValue(v);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.code, 3851);
        }
    }
}

TEST(JSON, SerialisingNeverThrowsOnBadText) {
    // The byte FF never occurs in valid UTF-8.
    const JSON json = {{"k", std::string("a\xFF")}};
    EXPECT_NO_THROW((void)foundation::serializeJSON(json));
    EXPECT_EQ(foundation::serializeJSON(JSON{{"a", 1}}), R"({"a":1})");
    EXPECT_EQ(foundation::serializeJSON(JSON{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}
