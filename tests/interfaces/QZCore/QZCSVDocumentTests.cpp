/*
 * Parses CSV text into a header and rows, and checks both the forms that are tolerated and those
 * that are refused. The first record becomes the header; later ones can be read as plain rows, as
 * records by column name or as single values. Uneven rows and stray quotes are accepted as they
 * come, while an unclosed quote, invalid UTF-8 or a missing file ends in a foundation::Error.
 */
#include "interfaces/QZCore/QZCSVDocument.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs a table of small texts, each showing one rule of the dialect, through the same two
// comparisons.
TEST(QZCSVDocument, ReadsTheDialect) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> header;
        Rows rows;
    };
    const Case cases[] = {
        {"plain",
         "url,title\nhttp://a,A\nhttp://b,B\n",
         {"url", "title"},
         {{"http://a", "A"}, {"http://b", "B"}}},
        {"no final line break", "url,title\nhttp://a,A", {"url", "title"}, {{"http://a", "A"}}},
        {"CRLF", "url,title\r\nhttp://a,A\r\n", {"url", "title"}, {{"http://a", "A"}}},
        {"lone CR", "url,title\rhttp://a,A\r", {"url", "title"}, {{"http://a", "A"}}},
        {"BOM", "\xEF\xBB\xBFurl,title\nhttp://a,A\n", {"url", "title"}, {{"http://a", "A"}}},
        {"quoted", "url,title\n\"http://a\",\"A\"\n", {"url", "title"}, {{"http://a", "A"}}},
        {"embedded comma",
         "url,title\nhttp://a,\"Hello, world\"\n",
         {"url", "title"},
         {{"http://a", "Hello, world"}}},
        {"doubled quotes",
         "url,title\nhttp://a,\"The \"\"best\"\" clip\"\n",
         {"url", "title"},
         {{"http://a", "The \"best\" clip"}}},
        {"embedded line breaks",
         "url,title\r\nhttp://a,\"two\r\nlines\"\r\nhttp://b,B\r\n",
         {"url", "title"},
         {{"http://a", "two\r\nlines"}, {"http://b", "B"}}},
        {"empty fields", "url,title,path\nhttp://a,,\n", {"url", "title", "path"}, {{"http://a", "", ""}}},
        {"quoted empty field", "url,title\nhttp://a,\"\"\n", {"url", "title"}, {{"http://a", ""}}},
        {"ragged",
         "url,title,path\nhttp://a\nhttp://b,B,/p,extra\n",
         {"url", "title", "path"},
         {{"http://a"}, {"http://b", "B", "/p", "extra"}}},
        {"blank lines skipped", "url,title\n\nhttp://a,A\n\r\n\n", {"url", "title"}, {{"http://a", "A"}}},
        {"stray quote in an unquoted field",
         "url,title\nhttp://a,5\" screen\n",
         {"url", "title"},
         {{"http://a", "5\" screen"}}},
        {"text after a closing quote",
         "url,title\nhttp://a,\"A\"B\n",
         {"url", "title"},
         {{"http://a", "AB"}}},
        {"spaces kept", "url, title\n http://a , A \n", {"url", " title"}, {{" http://a ", " A "}}},
        {"header only", "url,title\n", {"url", "title"}, {}},
        {"empty", "", {}, {}},
        {"UTF-8 text", "url,title\nhttp://a,Café ☕\n", {"url", "title"}, {{"http://a", "Café ☕"}}},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to a failure message, since all cases fail on the same lines.
        SCOPED_TRACE(c.name);
        const auto document = QZCSVDocument::parse(c.text);
        EXPECT_EQ(document.header(), c.header);
        EXPECT_EQ(document.rows(), c.rows);
    }
}

// Reads the same rows by column name and shows how absent columns, absent rows and repeated names
// turn out.
TEST(QZCSVDocument, RowsReadByHeaderName) {
    // Has "title" twice, and a second row with just one field.
    const auto document = QZCSVDocument::parse("title,url,path,title\nA,http://a,/x,second\nB\n");
    const auto records = document.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("url"), "http://a");
    EXPECT_EQ(records[0].at("title"), "A"); // of two equal names the first counts
    EXPECT_EQ(records[0].at("path"), "/x");
    EXPECT_EQ(records[1].at("title"), "B");
    EXPECT_EQ(records[1].count("url"), 0u); // a short row lacks the missing columns
    EXPECT_EQ(document.value(0, "path"), "/x");
    EXPECT_EQ(document.value(1, "path"), std::nullopt);
    // A row number past the end gives no value, just like a missing column, and does not throw.
    EXPECT_EQ(document.value(5, "url"), std::nullopt);
    EXPECT_EQ(document.value(0, "URL"), std::nullopt); // names match exactly
}

TEST(QZCSVDocument, BadInputIsAnErrorNotACrash) {
    // Two kinds of fault: a quote still open at the end of the text, and bytes that are not valid
    // UTF-8. The last text is the shortest case of the first kind.
    const std::string cases[] = {
        "url,title\nhttp://a,\"never closed\n",
        "url,title\nhttp://a,\xFF\xFE\n",
        "url,title\nhttp://a,\xC3\n",     // cut in the middle of a character
        "url,title\nhttp://a,\xC0\xAF\n", // overlong form
        "\"",
    };
    for (const auto& text : cases) {
        try {
            (void)QZCSVDocument::parse(text);
            // Reached only if parse returned, so accepting a bad text counts as a failure.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const foundation::Error& error) {
            EXPECT_EQ(error.domain, foundation::kCocoaErrorDomain);
            // Bad quoting and bad encoding share this code. A missing file has 260, so callers can
            // tell the two situations apart.
            EXPECT_EQ(error.code, 259);
            EXPECT_FALSE(error.description.empty());
        }
    }
}

TEST(QZCSVDocument, ReadsAFileAndReportsAMissingOne) {
    testsupport::TemporaryFolder folder;
    testsupport::writeFile(folder / "list.csv", "url,title\r\nhttp://a,A\r\n");
    const auto document = QZCSVDocument::read(folder / "list.csv");
    // The header is not counted as a row.
    EXPECT_EQ(document.rowCount(), 1u);

    try {
        (void)QZCSVDocument::read(folder / "missing.csv");
        // Without this the test would pass silently if read returned an empty document.
        ADD_FAILURE() << "a missing file was read";
    } catch (const foundation::Error& error) {
        EXPECT_EQ(error.code, 260);
    }
}

TEST(QZCSVDocument, OtherSeparators) {
    // With another separator the comma loses its meaning, and quotes protect the semicolon
    // instead: "x;y" stays one field.
    const auto document = QZCSVDocument::parse("url;title\nhttp://a;\"x;y\"\n", ';');
    EXPECT_EQ(document.rows(), (Rows{{"http://a", "x;y"}}));
}

} // namespace
