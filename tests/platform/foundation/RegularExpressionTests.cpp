/*
 * Checks the regular expression wrapper: its options, the ranges it reports, replacement
 * templates, error reporting, its time limit and its use from several threads. Text is UTF-8
 * throughout, and the ranges that come back are byte offsets into the whole text, even when a
 * search covers only part of it. Most tests run a table of patterns or templates through one loop,
 * so a new case usually needs only a new row.
 */
#include "platform/foundation/RegularExpression.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using foundation::Error;
using foundation::RegularExpression;
using foundation::TextRange;

TEST(RegularExpression, OptionsBehaveAsThePlatformSays) {
    struct Case {
        const char* pattern;
        unsigned options;
        const char* text;
        std::size_t matches;
    };
    // Some rows come in pairs that differ only in the option, so the change in the count is due to
    // that option alone. In the ignoreMetacharacters row the text also holds axbb, which a.b*
    // would match as an expression; a count of 1 shows that the pattern was taken literally.
    const Case cases[] = {
        {"abc", RegularExpression::none, "ABC abc", 1},
        {"abc", RegularExpression::caseInsensitive, "ABC abc", 2},
        {"é", RegularExpression::caseInsensitive, "É é", 2},
        {"a.b", RegularExpression::none, "a\nb", 0},
        {"a.b", RegularExpression::dotMatchesLineSeparators, "a\nb", 1},
        {"^x$", RegularExpression::none, "x\nx", 0},
        {"^x$", RegularExpression::anchorsMatchLines, "x\nx", 2},
        {"a b # comment", RegularExpression::allowCommentsAndWhitespace, "ab", 1},
        {"a.b*", RegularExpression::ignoreMetacharacters, "a.b* axbb", 1},
        {"\n", RegularExpression::none, "one\ntwo\nthree\n", 3},
        {"", RegularExpression::ignoreMetacharacters, "abc", 0},
    };
    for (const auto& c : cases) {
        auto re = RegularExpression::make(c.pattern, c.options);
        // No expression exists for the empty pattern, so the loop must move on before the
        // dereference below; the match count in that row is never looked at.
        if (std::string_view(c.pattern).empty()) {
            EXPECT_FALSE(re.has_value()); // the platform refuses an empty pattern
            continue;
        }
        ASSERT_TRUE(re.has_value()) << c.pattern;
        EXPECT_EQ(re->numberOfMatches(c.text), c.matches) << c.pattern << " in " << c.text;
    }
}

TEST(RegularExpression, RangesAreUTF8ByteOffsets) {
    const RegularExpression re("(é+)(x)?(?<tail>b)");
    // Byte layout: the two ideographs take bytes 0 to 5, a space 6, éé 7 to 10, the first b 11,
    // the second b 12, a space 13, é 14 and 15, and the last b 16. The first match is therefore at
    // 7 with length 5, where counting characters would give 3 and 3.
    const std::string text = "日本 éébb éb";
    const auto all = re.matches(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].range(), (TextRange{7, 5}));
    EXPECT_EQ(all[0].group(1), "éé");
    // An optional group that took no part in the match is reported as not found, which differs
    // from a group that matched an empty string.
    EXPECT_FALSE(all[0].range(2).found());
    EXPECT_EQ(all[0].group(2), std::nullopt);
    EXPECT_EQ(all[0].group("tail"), "b");
    EXPECT_EQ(all[0].range("tail"), (TextRange{11, 1}));
    // An unknown name or an index past the last group also yields a range that is not found, and
    // no exception.
    EXPECT_FALSE(all[0].range("nope").found());
    EXPECT_FALSE(all[0].range(9).found());
    // Range 0 is the whole match, so three groups make four ranges.
    EXPECT_EQ(all[0].numberOfRanges(), 4u);
    EXPECT_EQ(all[1].range().in(text), "éb");
    EXPECT_EQ(re.numberOfCaptureGroups(), 3u);

    EXPECT_EQ(re.rangeOfFirstMatch(text), (TextRange{7, 5}));
    EXPECT_FALSE(re.rangeOfFirstMatch("nothing").found());
    // A search limited to part of the text reports offsets in the whole text.
    auto limited = re.firstMatch(text, TextRange{12, text.size() - 12});
    ASSERT_TRUE(limited.has_value());
    EXPECT_EQ(limited->range(), (TextRange{14, 3}));
    // The first seven bytes end just before the first é, so a search kept within them has nothing
    // to find.
    EXPECT_FALSE(re.firstMatch(text, TextRange{0, 7}).has_value());
}

TEST(RegularExpression, ReplacementTemplates) {
    const RegularExpression re("(\\w+)@(\\w+)");
    struct Case {
        const char* templ;
        const char* expected;
    };
    // There is no group 12, so $12 is read as group 1 followed by the character 2: a@b becomes a2.
    // A backslash makes the next character literal, and a dollar sign with no group after it
    // stands for itself.
    const Case cases[] = {
        {"$2 at $1", "x b at a y d at c"},
        {"\\$1", "x $1 y $1"},
        {"[$0]", "x [a@b] y [c@d]"},
        {"$12", "x a2 y c2"}, // only as many digits as name a group
        {"$", "x $ y $"},
        {"\\\\", "x \\ y \\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(re.stringByReplacingMatches("x a@b y c@d", c.templ), c.expected) << c.templ;
    }
    EXPECT_EQ(RegularExpression("(?<user>\\w+)@").stringByReplacingMatches("me@x", "${user} "), "me x");
    // x* matches the empty string at positions 0, 1, 2 and 3 of abc, so four dashes are inserted,
    // including one after the last letter.
    EXPECT_EQ(RegularExpression("x*").stringByReplacingMatches("abc", "-"), "-a-b-c-");
    const std::string literal = "$1 \\ cost";
    EXPECT_EQ(RegularExpression("price").stringByReplacingMatches(
                  "price", RegularExpression::escapedTemplate(literal)),
              literal);
    // The pattern is compiled with comments and whitespace allowed, where a bare space would be
    // skipped and a bare # would start a comment. Escaping must therefore cover those two
    // characters besides the usual operators.
    const std::string special = "a.b*c (d)[e]{f}|g^h$i\\j?k+l#m n";
    EXPECT_EQ(RegularExpression(RegularExpression::escapedPattern(special),
                                RegularExpression::allowCommentsAndWhitespace)
                  .numberOfMatches("x" + special + "x"),
              1u);
}

TEST(RegularExpression, BadPatternsAreErrorsWithTheReason) {
    for (const char* pattern :
         {"(", "(a", "[z-a]", "*a", "a{2,1}", "(?<name", "\\", "a)", "(?P<HOST>x)", ""}) {
        try {
            RegularExpression re(pattern);
            ADD_FAILURE() << pattern;
        } catch (const Error& e) {
            EXPECT_EQ(e.domain, foundation::kCocoaErrorDomain);
            EXPECT_EQ(e.code, foundation::kRegularExpressionPatternError);
            // The description has to quote the offending pattern. For the empty pattern this holds
            // trivially, since an empty string is found in any text.
            EXPECT_NE(e.description.find(pattern), std::string::npos);
            // ICU's error names begin with U_, so the reason must start with the library's own
            // name for the error.
            EXPECT_EQ(e.failureReason.rfind("U_", 0), 0u) << e.failureReason;
        }
        // The non-throwing check has to reach the same verdict as the constructor.
        EXPECT_FALSE(RegularExpression::isValid(pattern)) << pattern;
    }
}

TEST(RegularExpression, CatastrophicBacktrackingHitsTheTimeLimit) {
    const auto re = RegularExpression("(a+)+$").withTimeLimit(0.2);
    EXPECT_DOUBLE_EQ(re.timeLimit(), 0.2);
    // A run of 64 letters can be split among the nested repeats in 2^63 ways, and the final b
    // makes the end anchor fail for each of them. Without a limit, a backtracking matcher would in
    // effect never return.
    const std::string hostile = std::string(64, 'a') + "b";
    const auto started = std::chrono::steady_clock::now();
    // Each kind of search is tried separately, so that an entry point which does not apply the
    // limit shows up under its own number.
    for (int operation = 0; operation < 4; ++operation) {
        try {
            switch (operation) {
            case 0:
                (void)re.firstMatch(hostile);
                break;
            case 1:
                (void)re.matches(hostile);
                break;
            case 2:
                (void)re.numberOfMatches(hostile);
                break;
            default:
                (void)re.stringByReplacingMatches(hostile, "x");
                break;
            }
            ADD_FAILURE() << "operation " << operation << " finished";
        } catch (const Error& e) {
            EXPECT_EQ(e.code, foundation::kRegularExpressionTimeLimitError);
        }
    }
    // Four calls limited to 0.2 seconds should take roughly 0.8 seconds; the bound of 10 leaves
    // room for a slow machine.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 10.0);
    // The same expression still works on harmless text.
    EXPECT_EQ(re.numberOfMatches("aaaa"), 1u);
}

TEST(RegularExpression, OneExpressionServesSeveralThreads) {
    const RegularExpression re("\\d+");
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += std::to_string(i) + " ";
    }
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread writes its own element
    // without a lock and no reference moves.
    std::vector<std::size_t> counts(4);
    for (std::size_t t = 0; t < counts.size(); ++t) {
        // The index is captured by value because the loop changes t while the thread may still be
        // starting.
        threads.emplace_back([&, t] { counts[t] = re.numberOfMatches(text); });
    }
    for (auto& thread : threads) {
        // The counts may be read only after the joins, which make the threads' writes visible
        // here.
        thread.join();
    }
    for (auto c : counts) {
        EXPECT_EQ(c, 2000u);
    }
}
