/*
 * Checks the XML wrapper from parsing through XPath queries to building and writing a tree. The
 * reading tests share one small link list, and the refusal tests go through errorCode(), which
 * turns a thrown Error into its code so that different causes can be told apart. Input limits are
 * covered as well: size, nesting depth and entity declarations. The last test closes the circle by
 * parsing what it has just written.
 */
#include "platform/foundation/XMLDocument.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using foundation::Error;
using foundation::XMLDocument;
using foundation::XMLNode;

namespace {

// The entries differ on purpose: the second has no url, and the third has two urls, the first
// padded with spaces, and an empty title. The other element carries a url that a query for
// downloads must not pick up.
const char* kList = R"(<?xml version="1.0" encoding="UTF-8"?>
<downloads>
    <download id="1"><url>https://example.com/a</url><title>First &amp; best</title><path>/tmp/x</path></download>
    <!-- a comment -->
    <download id="2"><title>No link</title></download>
    <other><url>https://example.com/ignored</url></other>
    <download id="3"><url> https://example.com/c </url><title/><url>second</url></download>
</downloads>)";

// Runs body and returns the code of the Error it throws, also requiring a description. An
// exception of another type passes through. If nothing is thrown, the failure is recorded and 0
// returned, so the caller's comparison still runs.
template <typename Body> long errorCode(Body body) {
    try {
        body();
    } catch (const Error& e) {
        EXPECT_FALSE(e.description.empty());
        return e.code;
    }
    ADD_FAILURE() << "no error thrown";
    return 0;
}

} // namespace

TEST(XMLDocument, NodesAndXPathOverALinkList) {
    const auto doc = XMLDocument::parse(std::string_view(kList));
    const auto root = doc.rootElement();
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->name(), "downloads");

    // The path starts at the document, not at the root element, so it has to name the root first.
    const auto downloads = doc.nodes("downloads/download");
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_TRUE(downloads[0].isElement());
    EXPECT_EQ(downloads[0].attribute("id"), "1");
    EXPECT_EQ(downloads[0].attribute("missing"), std::nullopt);
    EXPECT_EQ(downloads[0].stringValue("url"), "https://example.com/a");
    EXPECT_EQ(downloads[0].stringValue("title"), "First & best");
    EXPECT_EQ(downloads[1].stringValue("url"), std::nullopt);
    // The first node in document order; text as written.
    EXPECT_EQ(downloads[2].stringValue("url"), " https://example.com/c ");
    // An empty element gives an empty string, while the absent url above gives no value; callers
    // can tell the two apart.
    EXPECT_EQ(downloads[2].stringValue("title"), "");

    EXPECT_EQ(root->elements("download").size(), 3u);
    // Three downloads and one other: neither the comment nor the line breaks between the elements
    // are counted.
    EXPECT_EQ(root->children().size(), 4u);
    ASSERT_TRUE(root->firstElement("other").has_value());
    // The other element has no text of its own; its string value is gathered from the url inside
    // it.
    EXPECT_EQ(root->firstElement("other")->stringValue(), "https://example.com/ignored");
    EXPECT_FALSE(root->firstElement("nothing").has_value());
    // The two sides were obtained separately, so nodes compare by the element they refer to.
    EXPECT_EQ(downloads[0].parent(), root);

    const auto ids = doc.nodes("//download/@id");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2].kind(), XMLNode::Kind::attribute);
    EXPECT_EQ(ids[2].name(), "id");
    EXPECT_EQ(ids[2].stringValue(), "3");
    EXPECT_EQ(doc.stringValue("//nothing"), std::nullopt);
}

TEST(XMLDocument, BadXPathIsAnErrorNotACrash) {
    const auto doc = XMLDocument::parse(std::string_view(kList));
    // Not all of these are syntax errors: count(//download) and 1 + 1 are valid XPath but yield a
    // number, and a result that is not a set of nodes gets the same code.
    for (const char* xpath : {"", "downloads/[", "//download[", "count(//download)", "1 + 1", "///", "@@",
                              "downloads/download[position() = ]", "concat('a')"}) {
        EXPECT_EQ(errorCode([&] { (void)doc.nodes(xpath); }), foundation::kXMLXPathInvalidError) << xpath;
        EXPECT_EQ(errorCode([&] { (void)doc.stringValue(xpath); }), foundation::kXMLXPathInvalidError)
            << xpath;
    }
    // The explicit length of 3 keeps the zero byte inside the view. Read as a C string, the query
    // would end after "a" and look valid.
    EXPECT_EQ(errorCode([&] { (void)doc.nodes(std::string_view("a\0b", 3)); }),
              foundation::kXMLXPathInvalidError);
}

TEST(XMLDocument, RefusesMalformedDocuments) {
    // Besides broken nesting, the list holds texts without a root element, such as the lone XML
    // declaration, and an attribute value without quotes.
    for (const char* text :
         {"", "   ", "<a>", "<a></b>", "not xml", "<a><b></a>", "<?xml version=\"1.0\"?>", "<a x=1/>"}) {
        EXPECT_EQ(errorCode([&] { (void)XMLDocument::parse(std::string_view(text)); }),
                  foundation::kXMLReadCorruptError)
            << text;
    }
}

TEST(XMLDocument, EntityDeclarationsAreRefusedAndNothingIsFetched) {
    // Internal expansion bombs, external entities and parameter entities.
    const char* refused[] = {
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;">]><a>&lol2;</a>)",
        R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY xxe SYSTEM "file:///etc/passwd">]><a>&xxe;</a>)",
        R"(<!DOCTYPE a [<!ENTITY % p SYSTEM "http://127.0.0.1:1/evil.dtd"> %p;]><a/>)",
        R"(<!DOCTYPE a [ <!ELEMENT a ANY> <!ENTITY e "x"> ]><a>&e;</a>)",
    };
    // The last text declares a single short internal entity, so refusal depends on the declaration
    // being there, not on how far it expands or where it points.
    for (const char* text : refused) {
        EXPECT_EQ(errorCode([&] { (void)XMLDocument::parse(std::string_view(text)); }),
                  foundation::kXMLReadCorruptError)
            << text;
    }
    // A DOCTYPE that only names an external DTD is read without fetching it,
    // and an undeclared entity stays as text.
    const auto doc = XMLDocument::parse(std::string_view(
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://127.0.0.1:1/x.dtd"><a>&undeclared; &amp;</a>)"));
    EXPECT_EQ(doc.rootElement()->stringValue(), "&undeclared; &");
}

TEST(XMLDocument, SizeCapOnBytesAndFiles) {
    const std::string text = "<a>" + std::string(1000, 'x') + "</a>";
    // The cap is inclusive: the text has 3 + 1000 + 4 = 1007 bytes, passes with a cap of 1007 and
    // is refused with 1006.
    EXPECT_NO_THROW((void)XMLDocument::parse(std::string_view(text), text.size()));
    EXPECT_EQ(errorCode([&] { (void)XMLDocument::parse(std::string_view(text), text.size() - 1); }),
              foundation::kXMLReadTooLargeError);

    testsupport::TemporaryFolder folder;
    const auto file = folder / "list.xml";
    testsupport::writeFile(file, text);
    EXPECT_EQ(XMLDocument::parseFile(file).rootElement()->stringValue().size(), 1000u);
    EXPECT_EQ(errorCode([&] { (void)XMLDocument::parseFile(file, 100); }), foundation::kXMLReadTooLargeError);
    // A missing file has its own code, distinct from a file that is too large or malformed.
    EXPECT_EQ(errorCode([&] { (void)XMLDocument::parseFile(folder / "missing.xml"); }),
              foundation::kXMLReadNoFileError);
}

TEST(XMLDocument, DeepDocumentsDoNotExhaustTheStack) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) {
        deep += "<d>";
    }
    deep += "text";
    for (int i = 0; i < 200000; ++i) {
        deep += "</d>";
    }
    // With 200,000 nested elements, a parse, text lookup, serialisation or release that recursed
    // once per level could run out of stack. The test therefore has to get through all of them,
    // including the destruction of doc at the end.
    const auto doc = XMLDocument::parse(std::string_view(deep));
    EXPECT_EQ(doc.rootElement()->stringValue(), "text");
    EXPECT_FALSE(doc.xmlString().empty());
}

TEST(XMLDocument, BuildsAndSerialisesAnExport) {
    auto doc = XMLDocument::makeWithRootElement("downloads");
    // root and item are handles into the tree that doc holds, so changes made through them after
    // the elements were added still appear in doc.xmlString().
    auto root = *doc.rootElement();
    auto item = root.addElement("download");
    item.setAttribute("uuid", "A&B\"<>");
    item.addElement("url", "https://example.com/?a=1&b=2");
    item.addElement("title", "Tom & Jerry <3");
    root.addElement("download").addElement("title", "second");

    // Escaping depends on the place: in the attribute &, the quote and < are replaced while >
    // stays as it is, and in text & and < are replaced.
    const std::string raw = doc.xmlString();
    EXPECT_EQ(raw,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><downloads><download uuid=\"A&amp;B&quot;&lt;>\">"
              "<url>https://example.com/?a=1&amp;b=2</url><title>Tom &amp; Jerry &lt;3</title></download>"
              "<download><title>second</title></download></downloads>");
    // What is written reads back the same, pretty or not.
    for (bool pretty : {false, true}) {
        const auto back = XMLDocument::parse(doc.xmlData(pretty));
        const auto items = back.nodes("downloads/download");
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].attribute("uuid"), "A&B\"<>");
        EXPECT_EQ(items[0].stringValue("url"), "https://example.com/?a=1&b=2");
        EXPECT_EQ(items[1].stringValue("title"), "second");
    }
    EXPECT_NE(doc.xmlString(true).find("\n    <download"), std::string::npos) << doc.xmlString(true);
    // rfind with position 0 tests for a prefix: a single node is written without the XML
    // declaration that starts a whole document.
    EXPECT_EQ(item.xmlString().rfind("<download uuid=", 0), 0u);

    // Setting the text replaces the whole content, so the url and title elements added earlier are
    // gone.
    item.setStringValue("replaced");
    EXPECT_EQ(item.stringValue(), "replaced");
    EXPECT_TRUE(item.children().empty());

    // Names are checked while the tree is built: a space, an empty name and a leading digit each
    // throw, so the mistake shows before anything is written.
    EXPECT_THROW(root.addElement("not a name"), Error);
    EXPECT_THROW(XMLDocument::makeWithRootElement(""), Error);
    EXPECT_THROW(item.setAttribute("1x", "v"), Error);
}
