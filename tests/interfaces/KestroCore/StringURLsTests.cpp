/*
 * Tables of input and expected output for finding links in free text and for percent-encoding
 * typed addresses. Both tests walk their table and print the input when a row fails. The last
 * check joins encoding to parsing, since an encoded address is only useful if URL::make accepts
 * it.
 */
#include "interfaces/KestroCore/StringURLs.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> strings(const std::vector<foundation::URL>& urls) {
    std::vector<std::string> out;
    for (const auto& url : urls) {
        out.push_back(url.absoluteString());
    }
    return out;
}

} // namespace

TEST(StringURLs, AllURLsFindsEveryLinkInOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"no links here, just text.", {}},
        {"https://example.com/a", {"https://example.com/a"}},
        {"see https://example.com/a, then http://example.org/b.",
         {"https://example.com/a", "http://example.org/b"}},
        {"www.example.com/watch?v=1", {"http://www.example.com/watch?v=1"}},
        {"(https://example.com/wiki/A_(b))", {"https://example.com/wiki/A_(b)"}},
        {"line\nhttps://a.example/1\r\nhttps://a.example/1", {"https://a.example/1", "https://a.example/1"}},
        {"«https://example.com/é»", {"https://example.com/%C3%A9"}},
        {"https://", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strings(allURLs(c.text)), c.expected) << c.text;
    }
}

TEST(StringURLs, FixedUpStringEscapesOnlyBytesOutsideASCII) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Work is done byte by byte: "é" is C3 A9 in UTF-8 and becomes "%C3%A9", and the invalid pair
    // FF 80 is escaped too. ASCII is left alone, including the space, "|" and an existing "%20",
    // so nothing is escaped twice.
    const Case cases[] = {
        {"", ""},
        {"https://example.com/a b?q=%20&x=|", "https://example.com/a b?q=%20&x=|"},
        {"https://example.com/café", "https://example.com/caf%C3%A9"},
        {"https://例え.jp/パス", "https://%E4%BE%8B%E3%81%88.jp/%E3%83%91%E3%82%B9"},
        {"https://example.com/\xFF\x80", "https://example.com/%FF%80"},
        {"ünïcode", "%C3%BCn%C3%AFcode"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedUpURLStringByEscapingNonASCIICharacters(c.text), c.expected) << c.text;
    }
    // What it makes of a typed address with accents parses.
    EXPECT_TRUE(
        foundation::URL::make(fixedUpURLStringByEscapingNonASCIICharacters("https://example.com/café")));
}
