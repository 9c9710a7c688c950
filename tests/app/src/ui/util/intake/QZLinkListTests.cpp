// Link lists: the CSV and XML readers, and the imported-entry rule that
// turns each entry into a downloader.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"

#include "app/src/ui/util/intake/QZLinkListParser.h"
#include "app/src/ui/util/intake/QZURLToImport.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace intaketest {
namespace {

using ::testing::HasSubstr;

// Each test writes its list to a real file and runs the parser over it, then compares whole
// entries in order, so a wrong folder, title or position fails the same check as a missing entry.
class LinkListTest : public IntakeTest {
protected:
    // The extension in the name has to match the format of the bytes, because list files are told
    // apart by extension. A parse error passes straight through to the caller, which the
    // EXPECT_THROW checks rely on.
    std::vector<QZURLToImport> read(const std::string& name, const std::string& bytes) {
        return QZLinkListParser(file(name, bytes)).imports();
    }
    // Leaving the path out gives nullopt, which compares unequal to an empty string: the first
    // means that the list has no such value, the second that its cell was blank.
    static QZURLToImport entry(const std::string& link, const std::string& title,
                               std::optional<std::string> path = std::nullopt) {
        return {url(link), title, std::move(path)};
    }
};

TEST_F(LinkListTest, CSVColumnsAreFoundByNameInAnyOrder) {
    // The first row ends in a comma, so its path cell exists but is blank and is expected as "",
    // not as nullopt.
    const std::vector<QZURLToImport> expected{entry("https://a.example/1.mp4", "One", ""),
                                              entry("https://a.example/2.mp4", "Two", "/tmp")};
    EXPECT_EQ(
        read("a.csv", "url,title,path\nhttps://a.example/1.mp4,One,\nhttps://a.example/2.mp4,Two,/tmp\n"),
        expected);
    // The same two entries must come out of a file with the columns reversed, a "notes" column
    // that nothing asks for, and no line break after the last row. A reader that stores a row only
    // at a line break would lose "Two" here.
    EXPECT_EQ(
        read("b.csv",
             "path,notes,title,url\n,x,One,https://a.example/1.mp4\n/tmp,y,Two,https://a.example/2.mp4"),
        expected);
    // Without a path column the entries have no folder at all.
    EXPECT_EQ(read("c.csv", "title,url\nOne,https://a.example/1.mp4\n"),
              std::vector<QZURLToImport>{entry("https://a.example/1.mp4", "One")});
}

TEST_F(LinkListTest, CSVRowsNeedAParsableURLAndATitle) {
    // Only the first and last rows survive. The others have a blank title, text that is no URL, a
    // blank URL, and a single field that leaves the title column without a cell. Each bad row is
    // dropped alone, without an error, and reading goes on after it.
    const auto imports = read("rows.csv", "url,title\n"
                                          "https://a.example/keep,Kept\n"
                                          "https://a.example/untitled,\n"
                                          "not a url,Broken link\n"
                                          ",No link\n"
                                          "https://a.example/short\n"
                                          "https://a.example/again,Kept twice\n");
    EXPECT_EQ(imports, (std::vector<QZURLToImport>{entry("https://a.example/keep", "Kept"),
                                                   entry("https://a.example/again", "Kept twice")}));
    // With no column named "url" no row can give a link, so the result is an empty list and not an
    // error.
    EXPECT_TRUE(read("nourl.csv", "link,title\nhttps://a.example/x,X\n").empty());
}

TEST_F(LinkListTest, TheCSVDialectOfSpreadsheetsIsRead) {
    // The three bytes in front are the UTF-8 byte order mark. Left in place they would become part
    // of the first column name, "url" would not be found and every row would be dropped. The last
    // escape ends where it should because "u" is no hex digit; a header starting with a to f would
    // be swallowed by it. The blank line between the rows must yield no entry.
    const auto imports = read("dialect.csv", "\xEF\xBB\xBFurl,title\r\n"
                                             "https://a.example/1,\"Title, with comma\"\r\n"
                                             "\r\n"
                                             "https://a.example/2,\"Two\nlines and \"\"quotes\"\"\"\r\n");
    // Inside quotes a comma and a line break belong to the title, and each doubled quote stands
    // for one.
    EXPECT_EQ(imports,
              (std::vector<QZURLToImport>{entry("https://a.example/1", "Title, with comma"),
                                          entry("https://a.example/2", "Two\nlines and \"quotes\"")}));
    // A quote still open at the end of the file fails the whole read, unlike an incomplete row,
    // which is just skipped.
    EXPECT_THROW((void)read("open.csv", "url,title\nhttps://a.example/1,\"never closed\n"),
                 foundation::Error);
}

TEST_F(LinkListTest, XMLEntriesAreTheDownloadElementsOfTheRoot) {
    // Of the four download elements two count. One has no title, and the one inside "other" is not
    // a direct child of the root. In the last one the first title wins over the second, and the
    // lack of a path element gives nullopt.
    const auto imports = read(
        "list.xml",
        "<?xml version=\"1.0\"?>\n"
        "<downloads>\n"
        "  <download><title>First</title><url>https://a.example/1</url><path>/tmp</path></download>\n"
        "  <download><url>https://a.example/no-title</url></download>\n"
        "  <other><download><url>https://a.example/nested</url><title>N</title></download></other>\n"
        "  <download><url>https://a.example/2</url><title>Second</title><title>Ignored</title></download>\n"
        "</downloads>\n");
    EXPECT_EQ(imports, (std::vector<QZURLToImport>{entry("https://a.example/1", "First", "/tmp"),
                                                   entry("https://a.example/2", "Second")}));
    // The entry itself is complete here; it is the root's name, "list" in place of "downloads",
    // that makes the result empty.
    EXPECT_TRUE(
        read("other.xml", "<list><download><url>https://a.example/1</url><title>T</title></download></list>")
            .empty());
}

TEST_F(LinkListTest, XMLIsReadWithoutEntitiesAndMalformedFilesFail) {
    // The url element is complete but its parents are never closed. The parser throws instead of
    // returning what it has read so far.
    EXPECT_THROW((void)read("broken.xml", "<downloads><download><url>https://a.example/1</url>"),
                 foundation::Error);
    // The title refers to an entity that is declared to take its text from a local file. The read
    // has to fail as a whole, so neither that file's content nor a blank title can end up in an
    // entry.
    const std::string withEntity =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE downloads [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
        "<downloads><download><url>https://a.example/1</url><title>&secret;</title>"
        "</download></downloads>";
    EXPECT_THROW((void)read("entity.xml", withEntity), foundation::Error);
}

TEST_F(LinkListTest, VeryLargeAndMissingFilesAreRefusedBeforeTheyAreRead) {
    const auto big = folder / "big.csv";
    testsupport::writeFile(big, "url,title\n");
    // Growing the file this way fills it with zero bytes up to one byte past the limit, so the
    // test need not write that much data itself.
    std::filesystem::resize_file(big, QZLinkListParser::kMaximumFileSize + 1);
    try {
        (void)QZLinkListParser(foundation::URL::fileURL(big)).imports();
        // FAIL records the failure and returns from the test. It raises no foundation::Error, so
        // the handler below cannot hide it.
        FAIL() << "a file beyond the limit was read";
    } catch (const foundation::Error& error) {
        EXPECT_EQ(error.code, 263);
    }
    // The parser throws, while this function catches the same error, logs it with the file's URL
    // and returns an empty result.
    EXPECT_FALSE(QZDownloadersFromLinkListFile(foundation::URL::fileURL(big)));
    EXPECT_TRUE(logged("Ignoring " + foundation::URL::fileURL(big).absoluteString() +
                       " due to error: The file “big.csv” is too large to be read."));
    EXPECT_THROW((void)QZLinkListParser(foundation::URL::fileURL(folder / "gone.xml")).imports(),
                 foundation::Error);
}

TEST_F(LinkListTest, ListFilesAreKnownByTheirExtensionInAnyCase) {
    struct Case {
        std::string link;
        bool isList;
        bool isCSV;
    };
    const std::vector<Case> cases{
        {"file:///x/a.csv", true, true},   {"file:///x/a.CSV", true, true},
        {"file:///x/a.Xml", true, false},  {"file:///x/a.xml", true, false},
        {"file:///x/a.txt", false, false}, {"https://a.example/list.csv", false, true},
        {"file:///x/csv", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QZLinkListParser::isLinkListFile(url(c.link)), c.isList) << c.link;
        EXPECT_EQ(QZLinkListParser::isCSVFile(url(c.link)), c.isCSV) << c.link;
    }
}

class ImportedEntryRuleTest : public LinkListTest {
protected:
    void SetUp() override {
        LinkListTest::SetUp();
        // Neither path has an extension, so the content type in the answer is the only thing that
        // can tell the page from the video.
        server.serveStatic("/page", {.body = "<html></html>", .contentType = "text/html"});
        server.serveStatic("/stream", {.body = "data", .contentType = "video/mp4"});
        server.start();
    }
    testsupport::LoopbackHTTPServer server;
};

TEST_F(ImportedEntryRuleTest, EachKindOfLinkGetsItsDownloaderOrNone) {
    struct Case {
        std::string link;
        bool claimed;
    };
    // Names under .example are reserved and serve nothing, so those links have to be claimed from
    // their text alone, in spite of upper case, a query or the ftp scheme.
    const std::vector<Case> cases{
        {"https://cdn.example/video.mp4", true},   // a direct file by its extension
        {"https://cdn.example/picture.PNG", true}, // an image, any letter case
        {"https://cdn.example/vector.svg?size=2", true},
        {"ftp://cdn.example/photo.tiff", true},
        {server.url("/stream"), true}, // a direct file by what the server answers
        {server.url("/page"), false},  // a page nothing claims
        {"mailto:someone@example.com", false},
    };
    for (const auto& c : cases) {
        auto downloader = entry(c.link, "Title")._downloader();
        EXPECT_EQ(downloader != nullptr, c.claimed) << c.link;
        if (downloader) {
            EXPECT_TRUE(std::dynamic_pointer_cast<HTTPDirectDownloader>(downloader)) << c.link;
            // The downloader keeps the link exactly as listed, including "?size=2" on the vector
            // image.
            EXPECT_EQ(downloader->url(), url(c.link));
        }
    }
}

TEST_F(ImportedEntryRuleTest, ACustomIntegrationClaimsWhatNoSiteDoes) {
    auto registry = CustomIntegrationRegistry::shared();
    auto integration = registry->addIntegration();
    integration->name = "Clips";
    // The pattern covers neither the scheme in front nor the "/12" behind, so it has to be
    // searched for within the link and not matched against all of it.
    integration->urlRegex = "clips\\.example/watch";
    auto downloader = entry("https://clips.example/watch/12", "A clip")._downloader();
    // The registry is shared by the whole process. The integration is removed before the first
    // ASSERT, because a failing ASSERT leaves the test at once and would let the entry affect
    // later tests.
    registry->removeIntegration(integration);
    ASSERT_TRUE(downloader);
    EXPECT_FALSE(std::dynamic_pointer_cast<HTTPDirectDownloader>(downloader));
    EXPECT_EQ(downloader->metadata().title, "A clip");
}

TEST_F(ImportedEntryRuleTest, TheEntrysTitleIsKeptAsTheUsersOwn) {
    auto downloader = entry("https://cdn.example/video.mp4", "My title")._downloader();
    ASSERT_TRUE(downloader);
    EXPECT_EQ(downloader->metadata().title, "My title");
    EXPECT_TRUE(downloader->metadata().hasCustomTitle);
    // An entry without a path sets no folder of its own on the download.
    EXPECT_FALSE(downloader->customDestinationFolderURL());
}

TEST_F(ImportedEntryRuleTest, OnlyTheDownloadFolderOrAVisibleFolderInTheHomeFolderBecomesTheDestination) {
    // This folder exists and lies beside the download folder, so only the preference set below
    // tells the two apart: one is refused, the other accepted.
    const auto outside = folder / "Target";
    std::filesystem::create_directories(outside);
    const auto downloads = folder / "Downloads";
    std::filesystem::create_directories(downloads);
    QZPrefs::downloadFolderURL = foundation::URL::fileURL(downloads, true);
    const auto home = foundation::folders::home();
    // One visible chain, and hidden folders at three depths: the target itself, the parent of a
    // visible folder, and one in the middle of a path. All exist, so none of them can be refused
    // merely for being missing.
    for (const char* sub : {"Videos/Clips", ".ssh", ".config/autostart", "Music/.cache/deep"}) {
        std::filesystem::create_directories(home / sub);
    }
    // Both links have visible names directly in the home folder. A check of the path's text would
    // accept them; they are refused only if the link is followed before the rule is applied.
    std::filesystem::create_directory_symlink(home / ".ssh", home / "Keys");
    std::filesystem::create_directory_symlink("/etc", home / "System");
    testsupport::writeFile(folder / "plain-file", "x");
    // A case without a folder expects no destination. The log flag separates a refusal, which must
    // be logged, from an absent or empty path, which asks for nothing and stays silent.
    struct Case {
        std::optional<std::string> path;
        std::optional<std::filesystem::path> folder;
        bool logs;
    };
    // "Videos/../.ssh" shows why the path must be resolved first: it starts with a visible folder
    // but ends in a hidden one. The home folder itself is refused too; only folders below it
    // count.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, false},
        {"", std::nullopt, false},
        {(home / "Videos").string(), home / "Videos", false},
        {(home / "Videos/Clips").string() + "/", home / "Videos/Clips", false},
        {downloads.string(), downloads, false},
        {(home / ".ssh").string(), std::nullopt, true},
        {"~/.ssh", std::nullopt, true}, // "~" is not expanded
        {"~/Videos", std::nullopt, true},
        {(home / ".config/autostart").string(), std::nullopt, true},
        {(home / "Music/.cache/deep").string(), std::nullopt, true},
        {(home / "Videos/../.ssh").string(), std::nullopt, true},
        {(home / "Keys").string(), std::nullopt, true},   // a link to a hidden folder
        {(home / "System").string(), std::nullopt, true}, // a link out of the home folder
        {home.string(), std::nullopt, true},
        {outside.string(), std::nullopt, true},
        {"/etc", std::nullopt, true},
        {"/", std::nullopt, true},
        {"Videos", std::nullopt, true},    // relative
        {"../../etc", std::nullopt, true}, // relative
        {(folder / "missing").string(), std::nullopt, true},
        {(folder / "plain-file").string(), std::nullopt, true},
    };
    for (const auto& c : cases) {
        // The log is emptied for each case, so a refusal from an earlier path cannot satisfy the
        // check at the end.
        log->clear();
        auto downloader = entry("https://cdn.example/video.mp4", "T", c.path)._downloader();
        // A refused folder never costs the download: the downloader is made in every case, just
        // without a destination.
        ASSERT_TRUE(downloader);
        const auto destination = downloader->customDestinationFolderURL();
        const std::string label = c.path.value_or("(none)");
        // This has to be an ASSERT, since the lines below dereference both values.
        ASSERT_EQ(destination.has_value(), c.folder.has_value()) << label;
        if (c.folder) {
            // The comparison asks whether both paths lead to the same folder on disk, so a
            // trailing slash or another spelling does not matter.
            EXPECT_TRUE(std::filesystem::equivalent(destination->filePath(), *c.folder)) << label;
            EXPECT_TRUE(destination->hasDirectoryPath()) << label;
        }
        EXPECT_EQ(logged("Ignoring the download folder"), c.logs) << label;
    }
}

TEST_F(ImportedEntryRuleTest, AListFileBecomesDownloadersInFileOrderWithoutTheUnclaimed) {
    // The unclaimed page stands between two good links. The result must close that gap and keep
    // the order of the file, B before A, which sorting by title or link would reverse.
    const auto list = file("mixed.csv", "url,title\nhttps://cdn.example/b.mp3,B\n" + server.url("/page") +
                                            ",Page\nhttps://cdn.example/a.jpg,A\n");
    const auto downloaders = QZDownloadersFromLinkListFile(list);
    ASSERT_TRUE(downloaders);
    ASSERT_EQ(downloaders->size(), 2u);
    EXPECT_EQ((*downloaders)[0]->metadata().title, "B");
    EXPECT_EQ((*downloaders)[1]->metadata().title, "A");

    // The same list through the lower-level call also reports what was left out, which the result
    // above does not show.
    const auto imported = QZDownloadersForImports(QZLinkListParser(list).imports());
    ASSERT_EQ(imported.skipped.size(), 1u);
    EXPECT_EQ(imported.skipped[0].title, "Page");
}

} // namespace
} // namespace intaketest
