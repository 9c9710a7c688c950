#include "platform/foundation/LinkDetector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using foundation::LinkDetector;

namespace {

// Keeps order and duplicates, so the lists below test both: two equal links in a text give two
// entries.
std::vector<std::string> urlsIn(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& u : LinkDetector::urls(text)) {
        out.push_back(u.absoluteString());
    }
    return out;
}

} // namespace

TEST(LinkDetector, FindsLinksTheWayThePlatformDetectorDoes) {
    using List = std::vector<std::string>;
    const std::pair<std::string, List> cases[] = {
        {"", {}},
        {"no links here. Really: none", {}},
        {"http://example.com", {"http://example.com"}},
        {"see https://example.com/watch?v=1&t=2#x.", {"https://example.com/watch?v=1&t=2#x"}},
        {"one http://a.com/1\ntwo http://b.com/2\nthree ftp://c.org/3",
         {"http://a.com/1", "http://b.com/2", "ftp://c.org/3"}},
        {"http://a.com http://a.com", {"http://a.com", "http://a.com"}},
        {"Trailing: http://a.com/x, http://b.com/y; http://c.com/z! http://d.com/w? http://e.com/v:",
         {"http://a.com/x", "http://b.com/y", "http://c.com/z", "http://d.com/w", "http://e.com/v"}},
        {"(see http://a.com/wiki/Foo_(bar))", {"http://a.com/wiki/Foo_(bar)"}},
        {"(http://a.com/x)", {"http://a.com/x"}},
        {"[http://a.com/x]", {"http://a.com/x"}},
        {"'http://a.com/x'", {"http://a.com/x"}},
        {"\"http://a.com/x\"", {"http://a.com/x"}},
        {"<http://a.com/x>", {"http://a.com/x"}},
        {"“http://a.com/x”", {"http://a.com/x"}},
        {"«http://a.com/x»", {"http://a.com/x"}},
        {"http://a.com/x...", {"http://a.com/x"}},
        {"www.example.com/page", {"http://www.example.com/page"}},
        {"Visit WWW.Example.org.", {"http://WWW.Example.org"}},
        {"a.www.example.com", {}},
        {"email@www.example.com", {}},
        {"mailto:me@example.com?subject=hi", {"mailto:me@example.com?subject=hi"}},
        {"MAILTO:me@example.com", {"MAILTO:me@example.com"}},
        {"mailto:nobody", {}},
        {"mailto:@x", {}},
        {"xmailto:me@example.com", {}},
        {"custom-app+v2://open/thing", {"custom-app+v2://open/thing"}},
        {"file:///tmp/a.txt", {"file:///tmp/a.txt"}},
        {"kestro://QZOpenLink?url=http%3A%2F%2Fx.com", {"kestro://QZOpenLink?url=http%3A%2F%2Fx.com"}},
        {"http:// spaced", {}},
        {"http://", {}},
        {"://nohost.com", {}},
        {"123://digits", {}},
        {"--http://a.com", {"http://a.com"}},
        {"\xE2\x80\xA2 http://bullet.com/", {"http://bullet.com/"}},
        {"https://例え.jp/パス", {"https://%E4%BE%8B%E3%81%88.jp/%E3%83%91%E3%82%B9"}},
        {"http://a.com/é\xC2\xA0next", {"http://a.com/%C3%A9"}},
        {"http://a.com/x\xE3\x80\x80y", {"http://a.com/x"}},
        {"http://a.com/100%", {"http://a.com/100%25"}},
        {"http://a.com/%41", {"http://a.com/%41"}},
        {"http://[::1]:8080/a[1]", {"http://[::1]:8080/a%5B1%5D"}},
        {"http://a.com/a#b#c", {"http://a.com/a#b%23c"}},
        {"http://a.com/{x}", {"http://a.com/"}},
        {"http://a.com\thttp://b.com", {"http://a.com", "http://b.com"}},
        {"https://a.com/x:http://b.com", {"https://a.com/x:http://b.com"}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(urlsIn(text), expected) << '"' << text << '"';
    }
}

TEST(LinkDetector, ReportsTextAndByteRanges) {
    const std::string text = "日本 see http://a.com/x. and www.b.org";
    const auto links = LinkDetector::matches(text);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].text, "http://a.com/x");
    // Offsets count bytes, not characters: the two kanji take 3 bytes each in UTF-8 and the word
    // "see" with its spaces takes 5, so the link starts at 11.
    EXPECT_EQ(links[0].range.location, 11u);
    EXPECT_EQ(links[0].range.in(text), "http://a.com/x");
    EXPECT_EQ(links[1].text, "www.b.org");
    // The URL is longer than the matched text because of the added scheme, so code that cuts or
    // replaces the link must go by range.
    EXPECT_EQ(links[1].url.absoluteString(), "http://www.b.org");
    EXPECT_EQ(links[1].range.in(text), "www.b.org");
    EXPECT_EQ(LinkDetector::numberOfMatches(text), 2u);
}

TEST(LinkDetector, LargeTextIsOnePass) {
    // Pathological shapes: endless closing brackets, endless dots, a huge
    // link. Each stays linear.
    const std::string brackets = "http://a.com/" + std::string(200000, ')');
    // No bracket has an opening partner, so all 200000 are dropped. Recounting the rest for each
    // one would take about 20 billion steps.
    EXPECT_EQ(urlsIn(brackets), std::vector<std::string>{"http://a.com/"});
    const std::string dots(300000, '.');
    EXPECT_TRUE(urlsIn(dots).empty());
    const std::string colons(300000, ':');
    EXPECT_TRUE(urlsIn(colons).empty());

    std::string big;
    for (int i = 0; i < 20000; ++i) {
        big += "word http://host" + std::to_string(i) + ".com/p?q=" + std::to_string(i) +
               ", www.x.org and text. ";
    }
    const auto started = std::chrono::steady_clock::now();
    // Each turn adds one http link and one www link, so 20000 turns give 40000.
    EXPECT_EQ(LinkDetector::numberOfMatches(big), 40000u);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 5.0);
}
