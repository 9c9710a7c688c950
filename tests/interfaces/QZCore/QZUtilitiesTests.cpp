#include "interfaces/QZCore/QZExceptionCatcher.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "interfaces/QZCore/QZSystemInfo.h"
#include "interfaces/QZCore/QZTime.h"
#include "interfaces/QZCore/QZUpdateChecker.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Version = QZUpdateChecker::Version;
using Map = std::map<std::string, std::string>;

TEST(QZUpdateCheckerVersion, ReadsThreeSignedIntegers) {
    struct Case {
        const char* text;
        Version expected;
    };
    const Case cases[] = {
        {"1.2.3", {1, 2, 3}},
        {"1.2", {1, 2, 0}},
        {"7", {7, 0, 0}},
        {"", {0, 0, 0}},
        {"1.2.3.4", {1, 2, 3}},
        {"2.0b3", {2, 0, 0}},
        {"v3.1", {3, 1, 0}},
        {"-1.5.2", {-1, 5, 2}},
        {"1..3", {1, 0, 3}},
        {"x.y.z", {0, 0, 0}},
        {" 4.10.0", {4, 10, 0}},
        {"99999999999999999999999.1", {Version("99999999999999999999999.1").major, 1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Version(c.text), c.expected) << c.text;
    }
}

TEST(QZUpdateCheckerVersion, ComparesComponentByComponent) {
    EXPECT_LT(Version("1.2.3"), Version("1.2.4"));
    EXPECT_LT(Version("1.2.9"), Version("1.3.0"));
    EXPECT_LT(Version("1.9.9"), Version("2.0.0"));
    EXPECT_LT(Version("1.2.10"), Version("1.10.2")); // numbers, not text
    EXPECT_LT(Version("-1.0.0"), Version("0.0.1"));
    EXPECT_EQ(Version("1.2"), Version("1.2.0"));
    EXPECT_GT(Version("10.0.0"), Version("9.99.99"));
    EXPECT_EQ(Version(1, 2, 3).description(), "1.2.3");
}

TEST(UrlQueryDictionary, SplitsAndDecodes) {
    struct Case {
        const char* query;
        Map expected;
    };
    const Case cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"?a=1", {{"a", "1"}}},
        {"", {}},
        {"&&", {}},
        {"a", {{"a", ""}}},
        {"a=", {{"a", ""}}},
        {"=x&b=2", {{"b", "2"}}},
        {"url=https%3A%2F%2Fexample.com%2Fv%3Fid%3D1%26t%3D2&version=1.2",
         {{"url", "https://example.com/v?id=1&t=2"}, {"version", "1.2"}}},
        {"expr=a=b", {{"expr", "a=b"}}},
        {"a=1&a=2", {{"a", "2"}}},
        {"q=a+b%20c", {{"q", "a+b c"}}},
        {"bad=%ZZ&ok=%41", {{"bad", "%ZZ"}, {"ok", "A"}}},
        {"na%20me=v", {{"na me", "v"}}},
        {"title=Caf%C3%A9", {{"title", "Café"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlQueryDictionary(c.query), c.expected) << c.query;
    }
}

TEST(UrlQueryString, EncodesSoThatTheDictionaryReadsItBack) {
    const Map fields{{"url", "https://a.com/x?y=1&z=2"}, {"message", "Hello world + more"}, {"empty", ""}};
    const auto text = urlQueryString(fields);
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(urlQueryDictionary(text), fields);
    EXPECT_EQ(urlQueryString(std::vector<std::pair<std::string, std::string>>{{"b", "2"}, {"a", "1"}}),
              "b=2&a=1");
}

TEST(StringHelpers, DigestPrefixAndDistinct) {
    EXPECT_EQ(md5Digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Digest("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");

    EXPECT_EQ(deleting("www.example.com", "www."), "example.com");
    EXPECT_EQ(deleting("example.com", "www."), "example.com");
    EXPECT_EQ(deleting("www.", "www."), "");
    EXPECT_EQ(deleting("ww", "www."), "ww");

    EXPECT_EQ(distinct(std::vector<std::string>{"b", "a", "b", "c", "a"}),
              (std::vector<std::string>{"b", "a", "c"}));
    struct NoHash {
        int v;
        bool operator==(const NoHash&) const = default;
    };
    const auto unique = distinct(std::vector<NoHash>{{1}, {2}, {1}});
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[1].v, 2);
}

TEST(QZTime, FormatsDurations) {
    struct Case {
        double seconds;
        bool skipHours;
        bool milliseconds;
        int base;
        const char* expected;
    };
    const Case cases[] = {
        {3903, true, false, 100, "1:05:03"},
        {303, true, false, 100, "05:03"},
        {303, false, false, 100, "0:05:03"},
        {0, true, false, 100, "00:00"},
        {59.99, true, false, 100, "00:59"},
        {86399, true, false, 100, "23:59:59"},
        {90000, true, false, 100, "25:00:00"},
        {303.257, true, true, 100, "05:03.25"},
        {303.257, true, true, 1000, "05:03.257"},
        {-5, true, false, 100, "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), true, false, 100, "00:00"},
        {std::numeric_limits<double>::infinity(), true, false, 100, "00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QZTime::timeString(c.seconds, c.skipHours, c.milliseconds, c.base), c.expected)
            << c.seconds;
    }
    EXPECT_EQ(QZTime::localizedTimeString(3903), "1 hour, 5 minutes, 3 seconds");
    EXPECT_EQ(QZTime::localizedTimeString(120), "2 minutes");
    EXPECT_EQ(QZTime::localizedTimeString(1), "1 second");
    EXPECT_EQ(QZTime::localizedTimeString(0.2), "0 seconds");
}

TEST(QZExceptionCatcher, HandsBackWhatTheBlockThrew) {
    EXPECT_EQ(QZExceptionCatcher::performBlock([] {}), std::nullopt);

    auto error = QZExceptionCatcher::performBlock([] { throw foundation::Error("Domain", 7, "Seven."); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "Domain");
    EXPECT_EQ(error->code, 7);

    error = QZExceptionCatcher::performBlock([] { throw std::runtime_error("boom"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, QZExceptionCatcher::kErrorDomain);
    EXPECT_EQ(error->description, "boom");

    error = QZExceptionCatcher::performBlock([] { throw 42; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);
}

TEST(QZEmailFormatValidity, AcceptsPlausibleAddressesOnly) {
    for (const char* good : {"a@b.co", "first.last+tag@mail.example.com", "x@sub.domain.org"}) {
        EXPECT_TRUE(QZEmailFormatValidity(good)) << good;
    }
    for (const char* bad : {"", "plain", "@b.co", "a@", "a@b", "a@b.c", "a@@b.co", "a@b..co", "a@.b.co",
                            "a@b.co.", "a b@c.co", "a@b.co\n", "a@b@c.co"}) {
        EXPECT_FALSE(QZEmailFormatValidity(bad)) << bad;
    }
}

TEST(KitValueHelpers, VersionTextsDescriptionsMergeAndCompoundErrors) {
    EXPECT_EQ(versionString({14, 2, 0}), "14.2");
    EXPECT_EQ(versionString({14, 2, 1}), "14.2.1");

    EXPECT_EQ(descriptionWithDefaultValue(std::optional<std::string>(), "nil"), "nil");
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<std::string>("/usr/bin/ffmpeg"), "nil"),
              "/usr/bin/ffmpeg");
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<int>(4), "nil"), "4");
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<bool>(true), "nil"), "true");

    const std::map<std::string, int> merged = merging(std::map<std::string, int>{{"a", 1}, {"b", 2}},
                                                      std::map<std::string, int>{{"b", 3}, {"c", 4}});
    EXPECT_EQ(merged, (std::map<std::string, int>{{"a", 1}, {"b", 3}, {"c", 4}}));

    EXPECT_FALSE(QZCompoundError::make("D", 0, "Some images failed to download.", {}).has_value());
    auto compound =
        QZCompoundError::make("D", 0, "Some images failed to download.",
                              {foundation::Error("E", 1, "One."), foundation::Error("E", 2, "Two.")});
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->description, "Some images failed to download.");
    EXPECT_EQ(compound->errors.size(), 2u);
}

} // namespace
