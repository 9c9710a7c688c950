/*
 * Writes URLs, strings, raw bytes and property lists to a pasteboard and reads them back through
 * the other accessors. Contents are a list of items, each with typed values in the order they were
 * set; reads on the pasteboard itself mostly answer from its first item, while the plural reads go
 * over the items. Pasteboards found by name are shared and keep their contents until the shared
 * application is reset, so most tests use a uniquely named or local one.
 */
#include "AppKitTest.h"

#include "platform/appkit/Pasteboard.h"

using namespace appkit;
using foundation::URL;

namespace {
// The result of make is dereferenced unchecked, so the argument must be a URL that parses. Text
// meant to fail parsing is written with setString instead, as the "unparsable" case does.
URL url(const char* s) {
    return *URL::make(s);
}
} // namespace

using PasteboardTest = AppKitTest;

TEST_F(PasteboardTest, SharedPasteboardsByName) {
    // Addresses are compared, not contents: looking up the general name must give the very same
    // object as general().
    EXPECT_EQ(&Pasteboard::general(), &Pasteboard::named(Pasteboard::generalName));
    EXPECT_NE(&Pasteboard::general(), &Pasteboard::named("other"));
    auto a = Pasteboard::withUniqueName();
    auto b = Pasteboard::withUniqueName();
    EXPECT_NE(a->name(), b->name());
}

TEST_F(PasteboardTest, URLsAreWrittenInTheirPlatformForms) {
    auto pb = Pasteboard::withUniqueName();
    pb->clearContents();
    ASSERT_TRUE(pb->writeObjects({url("https://example.com/v?id=1"), url("file:///tmp/a%20b.mp4")}));
    ASSERT_EQ(pb->items().size(), 2u);

    const auto& web = pb->items()[0];
    EXPECT_EQ(web.types(), (std::vector<std::string>{PasteboardType::URL, PasteboardType::legacyURL}));
    EXPECT_EQ(web.string(PasteboardType::URL), "https://example.com/v?id=1");
    EXPECT_EQ(web.propertyList(PasteboardType::legacyURL),
              foundation::Value(foundation::Array{"https://example.com/v?id=1", ""}));
    // A URL is not plain text unless the writer adds it.
    EXPECT_FALSE(web.hasType(PasteboardType::string));

    const auto& file = pb->items()[1];
    EXPECT_EQ(file.types().front(), PasteboardType::fileURL);
    ASSERT_TRUE(file.url());
    EXPECT_TRUE(file.url()->isFileURL());
    // The percent escape is undone on the way to a path: a%20b.mp4 in the URL is "a b.mp4" on
    // disk.
    EXPECT_EQ(file.url()->filePath(), "/tmp/a b.mp4");

    // One URL from the pasteboard means the first item's.
    EXPECT_EQ(pb->url(), url("https://example.com/v?id=1"));
    EXPECT_EQ(pb->readURLs().size(), 2u);
    // Passing true narrows the result to file URLs, so the web item is left out.
    EXPECT_EQ(pb->readURLs(true), std::vector<URL>{url("file:///tmp/a%20b.mp4")});
    // The pasteboard's own types are those of its items in order of first appearance, each listed
    // once. The web item gives the first two and the file item adds only fileURL.
    EXPECT_EQ(pb->types(), (std::vector<std::string>{PasteboardType::URL, PasteboardType::legacyURL,
                                                     PasteboardType::fileURL}));
}

TEST_F(PasteboardTest, URLIsReadFromAnyOfItsTypes) {
    struct Case {
        const char* name;
        std::function<void(Pasteboard&)> write;
        // Empty when the contents give no URL; canReadURL must then be false as well.
        std::optional<URL> expected;
    };
    std::vector<Case> cases = {
        {"legacy array",
         [](Pasteboard& p) {
             p.setPropertyList(foundation::Value(foundation::Array{"https://a.example/x", ""}),
                               PasteboardType::legacyURL);
         },
         url("https://a.example/x")},
        {"legacy string", [](Pasteboard& p) { p.setString("https://b.example/", PasteboardType::legacyURL); },
         url("https://b.example/")},
        {"public.url", [](Pasteboard& p) { p.setString("https://c.example/", PasteboardType::URL); },
         url("https://c.example/")},
        {"file url wins over public.url",
         [](Pasteboard& p) {
             // The web URL is set first here, so the file URL wins by the kind of its type and not
             // by being written earlier.
             p.setString("https://c.example/", PasteboardType::URL);
             p.setString("file:///tmp/list.csv", PasteboardType::fileURL);
         },
         url("file:///tmp/list.csv")},
        {"plain text is not a URL",
         [](Pasteboard& p) { p.setString("https://d.example/", PasteboardType::string); }, std::nullopt},
        {"unparsable", [](Pasteboard& p) { p.setString("not a url", PasteboardType::URL); }, std::nullopt},
        {"empty", [](Pasteboard&) {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new pasteboard for each case, because setString adds to what is there and a value left
        // from one case would change the result of the next.
        Pasteboard pb("case");
        c.write(pb);
        EXPECT_EQ(pb.url(), c.expected) << c.name;
        // The two answers must agree. In the "unparsable" case the public.url type is present but
        // its text does not parse, so the presence of a type alone is not enough.
        EXPECT_EQ(pb.canReadURL(), c.expected.has_value()) << c.name;
    }
}

TEST_F(PasteboardTest, DeclareThenWriteURLAndString) {
    // How a copy command writes a link in two forms.
    Pasteboard& pb = Pasteboard::general();
    // Only growth is checked further down, so the test does not depend on how much each of the
    // three writing calls adds to the count.
    auto before = pb.changeCount();
    URL link = url("https://example.com/watch?v=abc");
    // Declaring comes first and lists the URL's types; writeURL then fills them in. The string
    // type was not among them, so setString adds it at the end, and all of it stays in one item.
    pb.declareTypes(Pasteboard::writableTypes(link));
    pb.writeURL(link);
    pb.setString(link.absoluteString(), PasteboardType::string);
    EXPECT_GT(pb.changeCount(), before);
    ASSERT_EQ(pb.items().size(), 1u);
    EXPECT_EQ(pb.url(), link);
    EXPECT_EQ(pb.string(), link.absoluteString());
    EXPECT_EQ(pb.types(), (std::vector<std::string>{PasteboardType::URL, PasteboardType::legacyURL,
                                                    PasteboardType::string}));
}

// A declared type is listed at once, before it has a value. A reader therefore has to be ready for
// an empty result even after hasType returned true.
TEST_F(PasteboardTest, DeclaredTypesWithoutValuesReadAsNothing) {
    Pasteboard pb("declared");
    pb.declareTypes({PasteboardType::string});
    EXPECT_TRUE(pb.hasType(PasteboardType::string));
    EXPECT_EQ(pb.string(), std::nullopt);
    EXPECT_EQ(pb.propertyList(PasteboardType::string), std::nullopt);
}

TEST_F(PasteboardTest, ValuesConvertBetweenStringDataAndPropertyList) {
    Pasteboard pb("values");
    pb.setData({'h', 'i'}, "com.brackwell.Kestro.FileNameToken");
    pb.setData({0xff, 0xfe}, "public.data");
    pb.setString("text", PasteboardType::string);
    pb.setPropertyList(foundation::Value(foundation::Dictionary{{"URL", "https://e.example/"}}),
                       "com.apple.webloc");
    // Bytes can be read as a string when they are valid UTF-8, whichever type they were stored
    // under.
    EXPECT_EQ(pb.string("com.brackwell.Kestro.FileNameToken"), "hi");
    EXPECT_EQ(pb.string("public.data"), std::nullopt); // not UTF-8
    EXPECT_EQ(pb.data(PasteboardType::string), (foundation::Data{'t', 'e', 'x', 't'}));
    // A string read as a property list is a string value, while the bytes 0xff 0xfe, which are not
    // text, come back as a data value.
    EXPECT_EQ(pb.propertyList(PasteboardType::string), foundation::Value("text"));
    EXPECT_EQ(pb.propertyList("public.data"), foundation::Value(foundation::Data{0xff, 0xfe}));
    EXPECT_EQ((*pb.propertyList("com.apple.webloc"))["URL"], foundation::Value("https://e.example/"));
    // The answer is the first wanted type that is present: public.html was never set, so the
    // search goes on to the string type.
    EXPECT_EQ(pb.availableType({"public.html", PasteboardType::string}), PasteboardType::string);
    // Everything went into one item, in the order set.
    ASSERT_EQ(pb.items().size(), 1u);
    EXPECT_EQ(pb.items()[0].types().front(), "com.brackwell.Kestro.FileNameToken");
}

TEST_F(PasteboardTest, ReadObjectsAndStringsOfSeveralItems) {
    Pasteboard pb("several");
    pb.writeObjects({std::string("first text"), url("https://x.example/"), std::string("second")});
    // The URL item is skipped, not turned into text.
    EXPECT_EQ(pb.readStrings(), (std::vector<std::string>{"first text", "second"}));
    auto objects = pb.readObjects();
    ASSERT_EQ(objects.size(), 3u);
    // Objects keep the order of the items. std::get throws if the variant holds another kind, so
    // these lines check the kind as well as the value.
    EXPECT_EQ(std::get<std::string>(objects[0]), "first text");
    EXPECT_EQ(std::get<URL>(objects[1]), url("https://x.example/"));
    // The first item is text, so the pasteboard yields no URL.
    EXPECT_EQ(pb.url(), std::nullopt);
    EXPECT_EQ(pb.string(), "first text");
    // Writing no objects counts as a failure, not as an empty success.
    EXPECT_FALSE(pb.writeObjects({}));
}

TEST_F(PasteboardTest, ChangeCountCountsEveryChange) {
    Pasteboard pb("count");
    EXPECT_EQ(pb.changeCount(), 0);
    // clearContents returns the new count, even when there was nothing to clear. From there
    // setString makes it 2 and writeObjects makes it 3.
    EXPECT_EQ(pb.clearContents(), 1);
    pb.setString("a", PasteboardType::string);
    pb.writeObjects({std::string("b")});
    EXPECT_EQ(pb.changeCount(), 3);
    // writeObjects added a second item beside the one setString had made, hence 2 items. Both hold
    // plain text, so the type is listed once.
    EXPECT_EQ(pb.description(), "<Pasteboard 'count' 2 items: public.utf8-plain-text>");
}

TEST_F(PasteboardTest, ResetEmptiesTheSharedPasteboards) {
    Pasteboard::general().setString("left over", PasteboardType::string);
    Application::resetSharedForTesting();
    // The pasteboard is looked up again after the reset, so the check does not rely on the earlier
    // object still being there.
    EXPECT_TRUE(Pasteboard::general().items().empty());
}
