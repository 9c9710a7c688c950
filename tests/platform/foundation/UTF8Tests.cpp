#include "platform/foundation/UTF8.h"

#include <gtest/gtest.h>

#include <string>

TEST(UTF8, StrictValidity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA5", true}, // é € 🎥
        {"\xC3", false},                                     // cut off
        {"\xC0\xAF", false},                                 // overlong "/"
        {"\xE0\x80\xAF", false},                             // overlong, three bytes
        {"\xED\xA0\x80", false},                             // surrogate
        {"\xF4\x90\x80\x80", false},                         // above U+10FFFF
        {"\xFF", false},
        {"ok\x80", false}, // lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foundation::isValidUTF8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
    }
}
