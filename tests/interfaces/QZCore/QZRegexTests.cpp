#include "interfaces/QZCore/QZExceptionCatcher.h"
#include "interfaces/QZCore/QZRegex.h"
#include "interfaces/QZCore/QZXMLNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QZRegex, MatchesAndReadsGroups) {
    const QZRegex host("(?P<HOST>\\w+)(\\.co)?\\.(\\w{2,})$", 1);
    EXPECT_EQ(host.value("HOST", "www.bbc.co.uk"), "bbc");
    EXPECT_EQ(value("video.youtube.com", "HOST", host), "youtube");
    EXPECT_EQ(host.value("3", "www.bbc.co.uk"), "uk");
    EXPECT_EQ(host.value("0", "www.bbc.co.uk"), "bbc.co.uk");
    EXPECT_EQ(host.value("HOST", "localhost"), std::nullopt);
    EXPECT_EQ(host.value("NOPE", "www.bbc.co.uk"), std::nullopt);
    EXPECT_EQ(host.value("2", "example.com"), std::nullopt); // the group took no part

    const QZRegex site("^https?://(www\\.)?example\\.com/watch", 1);
    EXPECT_TRUE(matches("HTTPS://Example.com/watch?v=1", site)); // options value 1: case-insensitive
    EXPECT_FALSE(matches("https://example.org/watch", site));
    EXPECT_TRUE(QZRegex("a[)(]b", 0).matches("a(b")); // no rewriting inside classes
    EXPECT_TRUE(QZRegex("(?P<x>ab)(?P=x)", 0).matches("abab"));
}

TEST(QZRegex, ARejectedPatternThrowsAndTheCatcherTurnsItIntoAnError) {
    EXPECT_THROW(QZRegex("(unclosed", 1), foundation::Error);
    EXPECT_TRUE(QZExceptionCatcher::performBlock([] { QZRegex r("[z-a]", 1); }).has_value());
    // An empty rule would claim every link.
    EXPECT_TRUE(QZExceptionCatcher::performBlock([] { QZRegex r("", 1); }).has_value());
    EXPECT_FALSE(QZExceptionCatcher::performBlock([] { QZRegex r("^https?://", 1); }).has_value());
}

TEST(StringValueOfFirstNodeOnXPath, GivesTheTextOfTheFirstMatch) {
    const auto document =
        foundation::XMLDocument::parse("<downloads><download><url>http://a</url><title>A</title></download>"
                                       "<download><url>http://b</url></download></downloads>");
    const auto entries = document.nodes("downloads/download");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(stringValueOfFirstNodeOnXPath(entries[0], "url"), "http://a");
    EXPECT_EQ(stringValueOfFirstNodeOnXPath(entries[1], "title"), std::nullopt);
    EXPECT_EQ(stringValueOfFirstNodeOnXPath(document.node(), "//url"), "http://a");
    EXPECT_EQ(stringValueOfFirstNodeOnXPath(entries[0], "]]bad["), std::nullopt);
}

} // namespace
