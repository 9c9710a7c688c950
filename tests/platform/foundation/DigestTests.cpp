/*
 * Checks MD5 against fixed digests, passing each input both as text and as bytes.
 */
#include "platform/foundation/Digest.h"

#include <gtest/gtest.h>

TEST(Digest, MD5MatchesKnownVectors) {
    // The last case states its length, 2, because a plain literal would end at its leading NUL.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(foundation::md5HexDigest(text), hex);
        EXPECT_EQ(foundation::md5HexDigest(foundation::Data(text.begin(), text.end())), hex);
    }
}
