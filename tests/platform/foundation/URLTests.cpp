#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using foundation::addingPercentEncoding;
using foundation::CharacterSet;
using foundation::formURLEncoded;
using foundation::removingPercentEncoding;
using foundation::URL;
using foundation::URLComponents;
using foundation::URLQueryItem;

namespace {

std::optional<std::string> none() {
    return std::nullopt;
}

URL url(const std::string& s) {
    auto u = URL::make(s);
    EXPECT_TRUE(u.has_value()) << s;
    return u ? *u : URL::fileURL("/");
}

} // namespace

TEST(URL, RefusesWhatThePlatformRefuses) {
    for (const char* text :
         {"", " ", "http://exa mple.com", "http://x.com/a b", "http://x.com/%zz", "http://x.com/%4",
          "http://x.com/%", "http://x.com/é", "http://x.com/<a>", "http://x.com/a\"b", "http://x.com/{a}",
          "http://x.com/a|b", "http://x.com/a\\b", "http://x.com/a^b", "http://x.com/a#b#c",
          "http://x.com/[a]", "http://x.com/\t", "http://x.com/\n"}) {
        EXPECT_FALSE(URL::make(text).has_value()) << '"' << text << '"';
    }
}

TEST(URL, PiecesOfAcceptedReferences) {
    struct Case {
        const char* text;
        std::optional<std::string> scheme, host;
        std::optional<int> port;
        std::string path;
        std::optional<std::string> query, fragment;
    };
    const Case cases[] = {
        {"http://example.com", "http", "example.com", std::nullopt, "", none(), none()},
        {"http://example.com/", "http", "example.com", std::nullopt, "/", none(), none()},
        {"HTTPS://Example.COM:8443/a%20b/c?x=1&y#frag", "HTTPS", "Example.COM", 8443, "/a b/c", "x=1&y",
         "frag"},
        {"http://x.com?", "http", "x.com", std::nullopt, "", "", none()},
        {"http://x.com#", "http", "x.com", std::nullopt, "", none(), ""},
        {"http://x.com/?#", "http", "x.com", std::nullopt, "/", "", ""},
        {"http://[::1]:80/p", "http", "::1", 80, "/p", none(), none()},
        {"abc", none(), none(), std::nullopt, "abc", none(), none()},
        {"example.com/x", none(), none(), std::nullopt, "example.com/x", none(), none()},
        {"/abs/path/", none(), none(), std::nullopt, "/abs/path", none(), none()},
        {"mailto:me@example.com", "mailto", none(), std::nullopt, "me@example.com", none(), none()},
        {"file:///tmp/a%20b.mp4", "file", "", std::nullopt, "/tmp/a b.mp4", none(), none()},
        {"kestro://QZOpenLink?url=http%3A%2F%2Fx.com&version=1.2", "kestro", "QZOpenLink", std::nullopt, "",
         "url=http%3A%2F%2Fx.com&version=1.2", none()},
        {"http://x.com:/p", "http", "x.com", std::nullopt, "/p", none(), none()},
        {"http://x.com:99999/p", "http", "x.com", std::nullopt, "/p", none(), none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto u = URL::make(c.text);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->absoluteString(), c.text);
        EXPECT_EQ(u->scheme(), c.scheme);
        EXPECT_EQ(u->host(), c.host);
        EXPECT_EQ(u->port(), c.port);
        EXPECT_EQ(u->path(), c.path);
        EXPECT_EQ(u->query(), c.query);
        EXPECT_EQ(u->fragment(), c.fragment);
    }
}

TEST(URL, UserAndPasswordAreDecoded) {
    auto u = url("ftp://us%40er:p%3Ass@host/");
    EXPECT_EQ(u.user(), "us@er");
    EXPECT_EQ(u.password(), "p:ss");
    EXPECT_EQ(url("ftp://user@host/").password(), std::nullopt);
    EXPECT_EQ(url("http://host/").user(), std::nullopt);
}

TEST(URL, PathComponentOperations) {
    struct Case {
        const char* text;
        const char* last;
        const char* extension;
        const char* deletingLast;
        const char* deletingExtension;
    };
    const Case cases[] = {
        {"http://x.com/a/b.tar.gz?q=1#f", "b.tar.gz", "gz", "http://x.com/a/?q=1#f",
         "http://x.com/a/b.tar?q=1#f"},
        {"http://x.com/a/b/", "b", "", "http://x.com/a/", "http://x.com/a/b/"},
        {"http://x.com/a/v.mp4/", "v.mp4", "mp4", "http://x.com/a/", "http://x.com/a/v/"},
        {"http://x.com/", "/", "", "http://x.com/", "http://x.com/"},
        {"http://x.com", "", "", "http://x.com", "http://x.com"},
        {"http://x.com/.hidden", ".hidden", "", "http://x.com/", "http://x.com/.hidden"},
        {"http://x.com/name.", "name.", "", "http://x.com/", "http://x.com/name."},
        {"file:///tmp/My%20Movie.MKV", "My Movie.MKV", "MKV", "file:///tmp/", "file:///tmp/My%20Movie"},
        {"a/b.txt", "b.txt", "txt", "a/", "a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto u = url(c.text);
        EXPECT_EQ(u.lastPathComponent(), c.last);
        EXPECT_EQ(u.pathExtension(), c.extension);
        EXPECT_EQ(u.deletingLastPathComponent().absoluteString(), c.deletingLast);
        EXPECT_EQ(u.deletingPathExtension().absoluteString(), c.deletingExtension);
    }
}

TEST(URL, AppendingEncodesTheComponentAndKeepsQuery) {
    EXPECT_EQ(url("http://x.com/a?q#f").appendingPathComponent("b c%d").absoluteString(),
              "http://x.com/a/b%20c%25d?q#f");
    EXPECT_EQ(url("http://x.com").appendingPathComponent("b").absoluteString(), "http://x.com/b");
    EXPECT_EQ(url("http://x.com/a/").appendingPathComponent("/b/c", true).absoluteString(),
              "http://x.com/a/b/c/");
    EXPECT_EQ(url("file:///tmp").appendingPathComponent("dir", true).absoluteString(), "file:///tmp/dir/");
    EXPECT_EQ(url("file:///tmp/v").appendingPathExtension("mp4").absoluteString(), "file:///tmp/v.mp4");
    EXPECT_EQ(url("http://x.com/dir/").appendingPathExtension("b").absoluteString(), "http://x.com/dir.b/");
    EXPECT_EQ(url("http://x.com/").appendingPathExtension("b").absoluteString(), "http://x.com/");
    // An appended name that holds "?" or "#" stays part of the path.
    const auto odd = url("http://x.com/").appendingPathComponent("a?b#c");
    EXPECT_EQ(odd.absoluteString(), "http://x.com/a%3Fb%23c");
    EXPECT_EQ(odd.lastPathComponent(), "a?b#c");
    EXPECT_EQ(odd.query(), std::nullopt);
}

TEST(URL, FileURLsRoundTripTheirPath) {
    for (const char* path : {"/tmp/plain", "/tmp/a b#c%d?e/é ü", "/with;semicolon/and[brackets]", "/"}) {
        SCOPED_TRACE(path);
        const auto u = URL::fileURL(path);
        EXPECT_TRUE(u.isFileURL());
        EXPECT_TRUE(URL::make(u.absoluteString()).has_value()) << u.absoluteString();
        EXPECT_EQ(u.filePath(), std::filesystem::path(path));
        EXPECT_EQ(u.query(), std::nullopt);
        EXPECT_EQ(u.fragment(), std::nullopt);
    }
    EXPECT_EQ(URL::fileURL("/tmp/a b").absoluteString(), "file:///tmp/a%20b");
    EXPECT_EQ(URL::fileURL("/tmp/d", true).absoluteString(), "file:///tmp/d/");
    EXPECT_TRUE(URL::fileURL("/tmp/d", true).hasDirectoryPath());
    EXPECT_FALSE(url("http://x.com/a").isFileURL());
    EXPECT_TRUE(url("FILE:///a").isFileURL());
    EXPECT_TRUE(URL::fileURL("relative/name").filePath().is_absolute());
}

TEST(URL, ResolvesAgainstABasePerRFC3986) {
    const auto base = url("http://a/b/c/d;p?q");
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"},
        {"./../g", "http://a/b/g"},
    };
    for (const auto& [relative, expected] : cases) {
        auto resolved = URL::make(relative, base);
        ASSERT_TRUE(resolved.has_value()) << relative;
        EXPECT_EQ(resolved->absoluteString(), expected) << relative;
    }
    EXPECT_FALSE(URL::make("a b", base).has_value());
    EXPECT_FALSE(URL::make("g", url("relative/base")).has_value());
}

TEST(URLComponents, QueryItemsKeepOrderAbsentValuesAndPlus) {
    auto c = URLComponents::make("http://x.com/p?b=2&a&c=&d=x+y%20z&e=%26%3D&b=1");
    ASSERT_TRUE(c.has_value());
    ASSERT_TRUE(c->queryItems.has_value());
    const std::vector<URLQueryItem> expected = {
        {"b", "2"}, {"a", std::nullopt}, {"c", ""}, {"d", "x+y z"}, {"e", "&="}, {"b", "1"},
    };
    EXPECT_EQ(*c->queryItems, expected);

    EXPECT_FALSE(URLComponents::make("http://x.com/p")->queryItems.has_value());
    EXPECT_EQ(URLComponents::make("http://x.com/p?")->queryItems, std::vector<URLQueryItem>{});
    EXPECT_FALSE(URLComponents::make("not a url").has_value());
}

TEST(URLComponents, BuildingEncodesItemsSoTheyStayData) {
    URLComponents c;
    c.scheme = "kestro";
    c.host = "QZOpenLink";
    c.queryItems = std::vector<URLQueryItem>{
        {"url", "https://example.com/watch?v=1&list=2#t"},
        {"version", "1.2"},
        {"cookies", "a=b; c=d+e"},
        {"flag", std::nullopt},
        {"empty", ""},
    };
    const std::string text = c.string();
    EXPECT_EQ(text, "kestro://QZOpenLink?url=https://example.com/watch?v%3D1%26list%3D2%23t&version=1.2"
                    "&cookies=a%3Db;%20c%3Dd%2Be&flag&empty=");
    auto back = URLComponents::make(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->queryItems, c.queryItems);
    EXPECT_EQ(back->host, "QZOpenLink");
    EXPECT_TRUE(c.url().has_value());
}

TEST(URLComponents, RoundTripsPiecesOfAURL) {
    auto c = URLComponents::make(url("https://us%20er:pw@[::1]:8080/a%20b/?q=%C3%A9#fr%20ag"));
    EXPECT_EQ(c.scheme, "https");
    EXPECT_EQ(c.user, "us er");
    EXPECT_EQ(c.password, "pw");
    EXPECT_EQ(c.host, "::1");
    EXPECT_EQ(c.port, 8080);
    EXPECT_EQ(c.path, "/a b/");
    EXPECT_EQ(c.fragment, "fr ag");
    ASSERT_TRUE(c.queryItems.has_value());
    EXPECT_EQ((*c.queryItems)[0].value, "é");
    auto rebuilt = c.url();
    ASSERT_TRUE(rebuilt.has_value());
    EXPECT_EQ(rebuilt->absoluteString(), "https://us%20er:pw@[::1]:8080/a%20b/?q=%C3%A9#fr%20ag");
}

TEST(URLComponents, PathsThatCannotBeAURL) {
    URLComponents c;
    c.host = "x.com";
    c.path = "relative";
    EXPECT_FALSE(c.url().has_value());
    URLComponents d;
    d.path = "//looks/like/authority";
    EXPECT_FALSE(d.url().has_value());
    URLComponents e;
    e.path = "plain relative";
    ASSERT_TRUE(e.url().has_value());
    EXPECT_EQ(e.url()->absoluteString(), "plain%20relative");
}

TEST(PercentEncoding, NamedSets) {
    const std::string all = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~aZ09é";
    EXPECT_EQ(addingPercentEncoding(all, CharacterSet::urlQueryAllowed),
              "%20!%22%23$%25&'()*+,-./:;%3C=%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~aZ09%C3%A9");
    EXPECT_EQ(addingPercentEncoding(all, CharacterSet::urlFragmentAllowed),
              "%20!%22%23$%25&'()*+,-./:;%3C=%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~aZ09%C3%A9");
    EXPECT_EQ(addingPercentEncoding(all, CharacterSet::urlPathAllowed),
              "%20!%22%23$%25&'()*+,-./:%3B%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~aZ09%C3%A9");
    EXPECT_EQ(addingPercentEncoding(all, CharacterSet::urlHostAllowed),
              "%20!%22%23$%25&'()*+,-.%2F:;%3C=%3E%3F%40[%5C]%5E_%60%7B%7C%7D~aZ09%C3%A9");
    EXPECT_EQ(addingPercentEncoding(all, CharacterSet::unreserved),
              "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~"
              "aZ09%C3%A9");
}

TEST(PercentEncoding, StrictDecoding) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"plain", "plain"},
        {"a%20b", "a b"},
        {"%C3%A9%c3%a9", "éé"},
        {"a+b", "a+b"},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%G1", std::nullopt},
        {"%FF", std::nullopt},       // not UTF-8
        {"%C3", std::nullopt},       // truncated sequence
        {"%C0%AF", std::nullopt},    // overlong "/"
        {"%ED%A0%80", std::nullopt}, // surrogate
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(removingPercentEncoding(text), expected) << text;
    }
    const std::string roundTrip = "a b&c=d+é/?#%";
    EXPECT_EQ(removingPercentEncoding(addingPercentEncoding(roundTrip, CharacterSet::unreserved)), roundTrip);
}

TEST(PercentEncoding, FormBodiesKeepSeparatorsAsData) {
    EXPECT_EQ(formURLEncoded({{"url", "http://x.com/?a=1&b=2"}, {"message", "a+b c"}, {"e&=", ""}}),
              "url=http%3A%2F%2Fx.com%2F%3Fa%3D1%26b%3D2&message=a%2Bb%20c&e%26%3D=");
    EXPECT_EQ(formURLEncoded({}), "");
}

TEST(URL, EqualityAndHashFollowTheText) {
    EXPECT_EQ(url("http://x.com/a"), url("http://x.com/a"));
    EXPECT_NE(url("http://x.com/a"), url("HTTP://x.com/a"));
    EXPECT_EQ(std::hash<URL>()(url("http://x.com/a")), std::hash<URL>()(url("http://x.com/a")));
}
