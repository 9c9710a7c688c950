// The request frame: what round-trips, and every way a frame can be refused.
#include "metadata_service/xpc/Message.h"

#include <gtest/gtest.h>

namespace {

// Drops the length prefix and keeps what decodeRequestBody takes. substr throws if the frame is
// shorter than the prefix, so callers assert first that encoding worked.
std::string body(const std::string& frame) {
    return frame.substr(xpc::kLengthPrefixSize);
}

// Builds a present field by hand, without the encoder under test: a byte 1, the length as four
// bytes with the highest first, then the bytes themselves. "A" becomes 01 00 00 00 01 41.
std::string field(const std::string& bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size());
    return std::string{'\x01', char(n >> 24), char((n >> 16) & 0xff), char((n >> 8) & 0xff), char(n & 0xff)} +
           bytes;
}

// An absent field is one zero byte with no length after it. The count is given because a plain
// "\0" literal would convert to an empty string.
const std::string kAbsent(1, '\0');

TEST(MetadataMessage, RequestsRoundTrip) {
    // An empty artist has to come back as empty, not as absent. Paths are raw bytes, so a newline
    // and bytes that are not UTF-8 survive in them, while the artist has to be valid UTF-8.
    const std::vector<xpc::Request> requests = {
        {std::nullopt, std::nullopt, "/m/song.mp3"},
        {"Artist", "/c/cover.png", "/m/clip.m4a"},
        {"", std::nullopt, "/m/song.mp3"},
        {"Bj\xc3\xb6rk \xf0\x9f\x8e\xb5", "/c/\xff\xfe raw bytes.jpg", "/m/with\nnewline.mp3"},
    };
    for (const auto& request : requests) {
        const auto frame = xpc::encodeRequest(request);
        ASSERT_TRUE(frame);
        // The prefix counts the body alone, not its own bytes.
        EXPECT_EQ(xpc::decodeLength(frame->data()), frame->size() - xpc::kLengthPrefixSize);
        EXPECT_EQ(xpc::decodeRequestBody(body(*frame)), request);
    }
}

TEST(MetadataMessage, TheWireFormatIsAsDocumented) {
    const auto frame = xpc::encodeRequest({"A", std::nullopt, "/f.mp3"});
    ASSERT_TRUE(frame);
    // The prefix 0x13 is 19: one version byte, 6 for the artist field (5 + 1), one for the absent
    // image and 11 for the path field (5 + 6). Its size of 4 is passed because the first byte is
    // already a NUL.
    EXPECT_EQ(*frame, std::string("\x00\x00\x00\x13", 4) + "\x01" + field("A") + kAbsent + field("/f.mp3"));
}

TEST(MetadataMessage, MalformedBodiesAreRefused) {
    const std::string good = field("/f.mp3");
    // Each body departs from a good one in one respect, so a refusal can be traced to that. The
    // field with a length past the end claims 0x1000, or 4096, bytes and has two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"wrong version", "\x02" + kAbsent + kAbsent + good},
        {"no media file", "\x01" + kAbsent + kAbsent + kAbsent},
        {"truncated", "\x01" + kAbsent + kAbsent + good.substr(0, good.size() - 1)},
        {"length past the end", "\x01" + kAbsent + kAbsent + std::string("\x01\x00\x00\x10\x00/f", 7)},
        {"trailing bytes", "\x01" + kAbsent + kAbsent + good + "x"},
        {"bad presence byte", "\x01\x02" + kAbsent + good},
        {"relative media path", "\x01" + kAbsent + kAbsent + field("f.mp3")},
        {"empty media path", "\x01" + kAbsent + kAbsent + field("")},
        {"relative image path", "\x01" + kAbsent + field("c.jpg") + good},
        {"NUL in a path", "\x01" + kAbsent + kAbsent + field(std::string("/f\0.mp3", 7))},
        {"artist not UTF-8", "\x01" + field("\xc3\x28") + kAbsent + good},
        {"artist overlong UTF-8", "\x01" + field("\xc0\xaf") + kAbsent + good},
        {"artist surrogate", "\x01" + field("\xed\xa0\x80") + kAbsent + good},
        {"artist cut mid-character", "\x01" + field("ab\xe2\x98") + kAbsent + good},
        {"too long", "\x01" + field(std::string(xpc::kMaximumRequestLength, 'a')) + kAbsent + good},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(xpc::decodeRequestBody(bytes)) << what;
    }
    // The same parts unbroken are accepted, which shows that the cases above fail for their defect
    // and not for how they were put together.
    EXPECT_TRUE(xpc::decodeRequestBody("\x01" + kAbsent + kAbsent + good));
}

TEST(MetadataMessage, RequestsThatCannotBeDecodedAreNotEncoded) {
    // The encoder has to apply the decoder's rules. In the last case the artist alone fills the
    // maximum length, so the version byte and the field headers push the body over it.
    const std::vector<std::pair<std::string, xpc::Request>> cases = {
        {"relative media path", {std::nullopt, std::nullopt, "song.mp3"}},
        {"relative image path", {std::nullopt, "cover.jpg", "/song.mp3"}},
        {"artist not UTF-8", {"\xff", std::nullopt, "/song.mp3"}},
        {"too long", {std::string(xpc::kMaximumRequestLength, 'a'), std::nullopt, "/song.mp3"}},
    };
    for (const auto& [what, request] : cases) {
        EXPECT_FALSE(xpc::encodeRequest(request)) << what;
    }
}

} // namespace
