/*
 * Checks how file name templates are parsed, filled in and accepted. Token texts must map to enum
 * values and back, and a callback supplies the value for each token found. The first replacement
 * test puts those values in verbatim, while the second also drops empty tokens and cleans
 * characters that would split a path. The last test covers the rule that decides whether a
 * template may be used.
 */
#include "interfaces/KestroCore/FileNameTokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using Tokens = FileNameTokenizer::Tokens;

TEST(FileNameTokenizer, FourteenTokensWithTheirRawTextsInOrder) {
    const std::vector<std::string> expected = {
        "<__authors__>",        "<__download_id__>",    "<__duration__>",
        "<__original_name__>",  "<__playlist_count__>", "<__playlist_info_full__>",
        "<__playlist_index__>", "<__playlist_title__>", "<__rendition_resolution__>",
        "<__show_name__>",      "<__site__>",           "<__timestamp__>",
        "<__title__>",          "<__upload_date__>",
    };
    ASSERT_EQ(FileNameTokenizer::allCases.size(), 14u);
    std::set<std::string> names;
    // The size assertion above keeps allCases[i] in range. Enum value, position in allCases and
    // expected text must all agree, so inserting a token in the middle shifts every later row.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto token = FileNameTokenizer::allCases[i];
        EXPECT_EQ(static_cast<std::size_t>(token), i);
        EXPECT_EQ(FileNameTokenizer::rawValue(token), expected[i]);
        EXPECT_EQ(FileNameTokenizer::token(expected[i]), token);
        EXPECT_FALSE(FileNameTokenizer::localizedName(token).empty());
        names.insert(FileNameTokenizer::localizedName(token));
    }
    EXPECT_EQ(names.size(), 14u); // every label tells its token apart
    EXPECT_EQ(FileNameTokenizer::localizedName(Tokens::title), "Title");
    EXPECT_FALSE(FileNameTokenizer::token("<__title__"));
    EXPECT_FALSE(FileNameTokenizer::token("<__name__>"));
}

TEST(FileNameTokenizer, FileNameReplacesTokensAndKeepsLookAlikes) {
    auto value = [](Tokens token) -> std::string {
        switch (token) {
        case Tokens::title:
            return "My Video";
        case Tokens::playlistInfoFull:
            return "Mix 3 of 9";
        default:
            return "?";
        }
    };
    struct Case {
        const char* format;
        const char* expected;
    };
    // An opening without its closing "__>" and an unknown name both stay as literal text. In
    // "<__a<__title__>__>" the outer text is no token, but the inner one is still found and
    // replaced.
    const Case cases[] = {
        {"<__playlist_info_full__> - <__title__>", "Mix 3 of 9 - My Video"},
        {"<__title__><__title__>", "My VideoMy Video"},
        {"<__title__ and <__unknown__> stay", "<__title__ and <__unknown__> stay"},
        {"<__a<__title__>__>", "<__aMy Video__>"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameTokenizer::fileName(c.format, value), c.expected) << c.format;
    }
}

TEST(FileNameTokenizer, SafeFileNameLeavesOutEmptyTokensAndKeepsValuesInOneComponent) {
    std::map<Tokens, std::string> values = {
        {Tokens::title, "My Video"},
        {Tokens::site, "example.com"},
        {Tokens::authors, "../../etc/x"},
        {Tokens::showName, "a\\b\nc\x01"},
    };
    auto value = [&](Tokens token) {
        auto it = values.find(token);
        return it == values.end() ? std::string() : it->second;
    };
    struct Case {
        const char* format;
        const char* expected;
    };
    // An empty token takes a neighbouring separator with it: with no playlist index, "title -
    // index - site" keeps a single " - ". Inside values, slashes and backslashes become "-", so
    // "../../etc/x" ends as "..-..-etc-x"; the newline becomes a space and the trailing control
    // character is gone.
    const Case cases[] = {
        // Outside a playlist the default template is the title alone.
        {"<__playlist_info_full__> - <__title__>", "My Video"},
        {"<__title__> - <__playlist_index__> - <__site__>", "My Video - example.com"},
        {"<__duration__>_<__upload_date__> - <__title__> - ", "My Video"},
        {"<__title__> by <__authors__>", "My Video by ..-..-etc-x"},
        {"<__show_name__>", "a-b c"},
        {"Clip <__title__>", "Clip My Video"},
        {"<__title__ <__unknown__>", "<__title__ <__unknown__>"},
        {"<__playlist_title__>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameTokenizer::safeFileName(c.format, value), c.expected) << c.format;
    }
}

TEST(FileNameTokenizer, AValidFormatHoldsTheTitleOrTheOriginalName) {
    EXPECT_TRUE(FileNameTokenizer::isValidFormat("<__playlist_info_full__> - <__title__>"));
    EXPECT_TRUE(FileNameTokenizer::isValidFormat("<__original_name__>"));
    // Other complete tokens are not enough, because neither of these two is the title or the
    // original name.
    EXPECT_FALSE(FileNameTokenizer::isValidFormat("<__site__> - <__upload_date__>"));
    EXPECT_FALSE(FileNameTokenizer::isValidFormat("<__title__"));
    EXPECT_FALSE(FileNameTokenizer::isValidFormat(""));
}
