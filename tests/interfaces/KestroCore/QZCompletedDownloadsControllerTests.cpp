/*
 * Exercises the history of completed downloads as a SQLite file, through the store in front of it,
 * and as XML elements. The fixture gives each test a new store in a temporary folder, and many
 * tests open a second store on the same file, so that what they read comes from disk and not from
 * objects still in memory. Records enter through the store, which saves at once, or through a
 * background context, which holds them back until save(). A test that needs a file the store would
 * not write itself first drops the fixture's store, prepares the file by hand and then opens it.
 * The XML tests need no store and work on single records and on the text forms of dates and image
 * bytes.
 */
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"

#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XMLDocument.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using Record = std::shared_ptr<QZCompletedDownload>;

namespace {

// Gathers the characters that mean something to a layer below: the single quote ends an SQL
// string, percent and underscore are LIKE wildcards, the backslash is a common escape character,
// and double quotes belong to the syntax of full-text queries.
const std::string kTrickyTitle = "Tom's \"50%\" cut_final \\ '; DROP TABLE completed_downloads; --";

// The record belongs to no store until a test adds it. Dates are seconds, and most tests use small
// numbers because just their order counts.
Record makeRecord(const std::string& title, double date, const std::string& page) {
    auto record = std::make_shared<QZCompletedDownload>();
    record->title = title;
    record->date = foundation::Date(date);
    record->originalWebSiteURLString = page;
    return record;
}

// Keeps the order of the records, so comparing the result checks the sorting together with the
// content.
std::vector<std::string> titles(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) {
        out.push_back(r->title);
    }
    return out;
}

class CompletedDownloadsTest : public testing::Test {
protected:
    // The shared controller is reset before and after each test, so that neither an earlier test
    // nor this one passes its history on.
    void SetUp() override {
        QZCompletedDownloadsController::resetSharedForTesting();
        file = folder / "History" / "CompletedDownloads.sqlite";
        store = QZCompletedDownloadsController::make(file);
    }
    void TearDown() override { QZCompletedDownloadsController::resetSharedForTesting(); }

    // Members are destroyed in reverse order, so the store goes before the temporary folder that
    // holds its file. Keep the folder declared first.
    testsupport::TemporaryFolder folder{"history"};
    fs::path file;
    std::shared_ptr<QZCompletedDownloadsController> store;
};

} // namespace

TEST_F(CompletedDownloadsTest, TitlesWithQuotesAndPercentRoundTripThroughAddFindRemoveAndReopen) {
    auto record = makeRecord(kTrickyTitle, 1000, "https://example.com/watch?v=1&list=%22x%25%22");
    ASSERT_EQ(store->addCompletedDownload(record), record);
    ASSERT_TRUE(record->objectID());

    // A second store on the same file sees exactly what was written.
    auto reopened = QZCompletedDownloadsController::make(file);
    auto all = reopened->fetchAllCompletedDownloads();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->title, kTrickyTitle);
    EXPECT_EQ(all[0]->originalWebSiteURLString, "https://example.com/watch?v=1&list=%22x%25%22");

    auto found =
        reopened->findDuplicity(*foundation::URL::make("http://www.example.com/watch?v=1&list=%22x%25%22"),
                                QZDuplicityLevel::sameAddress);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, kTrickyTitle);

    // The record was found through the second store, yet the first store must see the removal too.
    // The cleared object ID marks the record as no longer saved.
    reopened->removeCompletedDownload(found);
    EXPECT_FALSE(found->objectID());
    EXPECT_TRUE(store->fetchAllCompletedDownloads().empty());
    EXPECT_TRUE(QZCompletedDownloadsController::make(file)->fetchAllCompletedDownloads().empty());
}

TEST_F(CompletedDownloadsTest, SearchTreatsPercentUnderscoreAndBackslashAsText) {
    store->addCompletedDownload(makeRecord("100% pure", 1, "https://a.example/1"));
    store->addCompletedDownload(makeRecord("100 pure", 2, "https://a.example/2"));
    store->addCompletedDownload(makeRecord("snake_case", 3, "https://a.example/3"));
    store->addCompletedDownload(makeRecord("snakeXcase", 4, "https://a.example/4"));
    store->addCompletedDownload(makeRecord("back\\slash", 5, "https://a.example/5"));
    store->addCompletedDownload(makeRecord(kTrickyTitle, 6, "https://b.example/Page"));

    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Results are expected newest first, by the dates 1 to 6 above. As a wildcard, the percent
    // sign would find all six records instead of two, "e_c" would also find snakeXcase, and "00%"
    // would also find "100 pure". An empty search returns everything.
    const std::vector<Case> cases = {
        {"00%", {"100% pure"}},
        {"%", {kTrickyTitle, "100% pure"}},
        {"e_c", {"snake_case"}},
        {"_", {kTrickyTitle, "snake_case"}},
        {"\\", {kTrickyTitle, "back\\slash"}},
        {"\"50%\"", {kTrickyTitle}},
        {"PURE", {"100 pure", "100% pure"}}, // ASCII letters in either case
        {"b.example/page", {kTrickyTitle}},  // the page address counts too
        {"", {kTrickyTitle, "back\\slash", "snakeXcase", "snake_case", "100 pure", "100% pure"}},
    };
    auto context = store->viewContext();
    for (const auto& c : cases) {
        EXPECT_EQ(titles(context->fetchCompletedDownloads(c.text)), c.expected) << "search: " << c.text;
    }
}

TEST_F(CompletedDownloadsTest, SearchIgnoresCaseAndDiacriticsOfEveryScript) {
    store->addCompletedDownload(makeRecord("Über Cool", 1, "https://a.example/1"));
    store->addCompletedDownload(makeRecord("Café Müller", 2, "https://b.example/STRASSE/Ελλάδα"));
    store->addCompletedDownload(makeRecord("plain", 3, "https://c.example/x"));

    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Text and records have to be folded alike: "ü" becomes "u" and so finds both Müller and Über,
    // and "straße" becomes "strasse", which meets STRASSE in the address. Read as a query, the
    // last entry would find "plain"; as text it occurs in no record.
    const std::vector<Case> cases = {
        {"uber", {"Über Cool"}},
        {"ÜBER C", {"Über Cool"}},
        {"ub", {"Über Cool"}},               // shorter than the index's trigrams
        {"ü", {"Café Müller", "Über Cool"}}, // newest first
        {"CAFE MU", {"Café Müller"}},
        {"straße", {"Café Müller"}}, // ß folds to ss
        {"ελλαδα", {"Café Müller"}}, // in the page address, Greek without its accent
        {"\"", {}},
        {"über\" OR plain", {}}, // the index's query syntax is text too
    };
    auto context = store->viewContext();
    for (const auto& c : cases) {
        EXPECT_EQ(titles(context->fetchCompletedDownloads(c.text)), c.expected) << "search: " << c.text;
    }
}

// The search has to follow each kind of change: a single removal, a clearing of the whole history,
// and a record added after the clearing.
TEST_F(CompletedDownloadsTest, RemovedAndClearedRecordsLeaveTheSearch) {
    auto first = store->addCompletedDownload(makeRecord("first video", 1, "https://a.example/1"));
    store->addCompletedDownload(makeRecord("second video", 2, "https://a.example/2"));
    store->removeCompletedDownload(first);
    EXPECT_EQ(titles(store->viewContext()->fetchCompletedDownloads("video")),
              (std::vector<std::string>{"second video"}));
    store->clearAndSave();
    EXPECT_TRUE(store->viewContext()->fetchCompletedDownloads("video").empty());
    store->addCompletedDownload(makeRecord("third video", 3, "https://a.example/3"));
    EXPECT_EQ(titles(store->viewContext()->fetchCompletedDownloads("video")),
              (std::vector<std::string>{"third video"}));
}

TEST_F(CompletedDownloadsTest, AHistoryOfTheFirstVersionGainsTheFoldedSearch) {
    // The fixture's store is let go first, so that the hand-made file is the history in play here.
    store.reset();
    QZCompletedDownloadsController::resetSharedForTesting();
    fs::path old = folder / "Old" / "CompletedDownloads.sqlite";
    // SQLite creates a missing database file but not the folders above it.
    fs::create_directories(old.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    // Builds a version 1 history by hand: the plain table with two rows, no search data, and
    // user_version 1. The second row has its "Ü" in the page address and not in the title, so the
    // upgrade has to cover both columns.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE completed_downloads (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " title TEXT NOT NULL, date REAL NOT NULL, referer_url TEXT, page_url TEXT,"
                           " page_key TEXT, page_key_without_query TEXT, width INTEGER NOT NULL DEFAULT 0,"
                           " height INTEGER NOT NULL DEFAULT 0, first_file_url TEXT, preview_image BLOB);"
                           "INSERT INTO completed_downloads (title, date, page_url) VALUES"
                           " ('Über Cool', 1, 'https://a.example/1'), ('Other', 2, 'https://b.example/Ü');"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto upgraded = QZCompletedDownloadsController::make(old);
    // Both rows were there before the upgrade, so they are found just when the upgrade has folded
    // the existing records too.
    EXPECT_EQ(titles(upgraded->viewContext()->fetchCompletedDownloads("uber")),
              (std::vector<std::string>{"Über Cool"}));
    EXPECT_EQ(titles(upgraded->viewContext()->fetchCompletedDownloads("ü")),
              (std::vector<std::string>{"Other", "Über Cool"}));
    // Adds a row after the upgrade and searches through another store, which shows that new and
    // old rows share one search and that the upgrade is in the file.
    upgraded->addCompletedDownload(makeRecord("Über Neu", 3, "https://c.example/3"));
    EXPECT_EQ(
        titles(QZCompletedDownloadsController::make(old)->viewContext()->fetchCompletedDownloads("UBER")),
        (std::vector<std::string>{"Über Neu", "Über Cool"}));

    // Reads the version over a plain SQLite connection, so the check does not rely on the store's
    // own account of its file.
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), QZCompletedDownloadsController::schemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(db);
}

// The dates are saved in the order 200, 100, 300, 200, so neither the saving order nor its reverse
// gives the expected list. The two records dated 200 show the tie rule: the one saved later comes
// first.
TEST_F(CompletedDownloadsTest, RecordsComeNewestFirstWithTiesInReverseSavingOrder) {
    store->addCompletedDownload(makeRecord("middle", 200, "https://e.example/m"));
    store->addCompletedDownload(makeRecord("oldest", 100, "https://e.example/o"));
    store->addCompletedDownload(makeRecord("newest", 300, "https://e.example/n"));
    store->addCompletedDownload(makeRecord("tie saved later", 200, "https://e.example/t"));

    EXPECT_EQ(titles(store->fetchAllCompletedDownloads()),
              (std::vector<std::string>{"newest", "tie saved later", "middle", "oldest"}));
    EXPECT_EQ(titles(QZCompletedDownloadsController::make(file)->fetchAllCompletedDownloads()),
              (std::vector<std::string>{"newest", "tie saved later", "middle", "oldest"}));
}

TEST_F(CompletedDownloadsTest, DuplicityLevelsGrowMoreLenient) {
    store->addCompletedDownload(makeRecord("stored", 1, "https://www.Example.com/watch/?v=1&t=%41#at=5"));

    struct Case {
        const char* query;
        bool level0, level1, level2;
    };
    // The exact level needs the same text. The next one treats http and https alike and ignores
    // www, the default port, the case of the host, the trailing slash and the fragment, and reads
    // %41 as A. The last also ignores the query, so v=2 matches. A different path, host or an ftp
    // scheme matches at no level, and whatever one level accepts, the next accepts too.
    const Case cases[] = {
        {"https://www.Example.com/watch/?v=1&t=%41#at=5", true, true, true},
        {"http://example.com/watch?v=1&t=A", false, true, true},
        {"https://EXAMPLE.com:443/watch?v=1&t=A", false, true, true},
        {"https://example.com/watch?v=2&t=A", false, false, true},
        {"https://example.com/watch", false, false, true},
        {"https://example.com/other?v=1&t=A", false, false, false},
        {"https://example.org/watch?v=1&t=A", false, false, false},
        {"ftp://example.com/watch?v=1&t=A", false, false, false},
    };
    for (const auto& c : cases) {
        auto url = *foundation::URL::make(c.query);
        EXPECT_EQ(store->findDuplicity(url, QZDuplicityLevel::exactAddress) != nullptr, c.level0) << c.query;
        EXPECT_EQ(store->findDuplicity(url, QZDuplicityLevel::sameAddress) != nullptr, c.level1) << c.query;
        EXPECT_EQ(store->findDuplicity(url, QZDuplicityLevel::samePageIgnoringQuery) != nullptr, c.level2)
            << c.query;
    }
}

TEST_F(CompletedDownloadsTest, ShouldSkipDownloadOnlyWhenThePreferenceAsksForIt) {
    store->addCompletedDownload(makeRecord("seen", 1, "https://example.com/video"));
    // Differs from the stored address in scheme, www and trailing slash, so the skip check must
    // use more than an exact comparison.
    auto seen = *foundation::URL::make("http://www.example.com/video/");
    auto unseen = *foundation::URL::make("https://example.com/another");

    // The address is in the history, but without the preference that alone must not stop a
    // download.
    EXPECT_FALSE(store->shouldSkipDownload(seen));
    QZPrefs::skipDuplicateDownloads = true;
    EXPECT_TRUE(store->shouldSkipDownload(seen));
    EXPECT_FALSE(store->shouldSkipDownload(unseen));
}

TEST_F(CompletedDownloadsTest, BackgroundContextKeepsItsChangesUntilSaveAndAnnouncesThem) {
    int announcements = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        QZCompletedDownloadsController::didChangeNotification, nullptr,
        [&](const foundation::Notification&) { ++announcements; });

    auto background = store->createBackgroundContext();
    // Nothing reaches the file here: the record lives in the context until save(), and rollback()
    // drops it. It therefore adds neither a row nor an announcement to the totals below.
    auto pending = background->insertNewCompletedDownload();
    pending->title = "pending";
    pending->originalWebSiteURLString = "https://example.com/pending";

    // Visible to its own context's duplicate check, not to anyone else yet.
    EXPECT_EQ(background->findDuplicity(*foundation::URL::make("https://example.com/pending"),
                                        QZDuplicityLevel::exactAddress),
              pending);
    EXPECT_TRUE(store->fetchAllCompletedDownloads().empty());
    background->rollback();
    EXPECT_FALSE(background->hasChanges());

    // An import on a worker thread, saving every tenth record.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        auto context = store->createBackgroundContext();
        for (int i = 0; i < 25; ++i) {
            auto record = context->insertNewCompletedDownload();
            record->title = "imported " + std::to_string(i);
            record->date = foundation::Date(i);
            record->originalWebSiteURLString = "https://example.com/" + std::to_string(i);
            // Saves fall on i = 0, 10 and 20, and the one after the loop takes the rest. The 25
            // records thus arrive in batches of 1, 10, 10 and 4, which makes the four
            // announcements expected at the end.
            if (i % 10 == 0) {
                context->save();
            }
        }
        context->save();
        done = true;
    });
    // The worker uses the store and the flag by reference, so it has to end before the results are
    // read.
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(store->fetchAllCompletedDownloads().size(), 25u);
    // Each record is dated with its index, so the last one imported is the newest.
    EXPECT_EQ(store->fetchAllCompletedDownloads().front()->title, "imported 24");

    // The announcements reach the observer through the main run loop, so it has to run before they
    // are counted.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(announcements, 4); // one per save that changed rows
}

TEST_F(CompletedDownloadsTest, AddingADownloaderRecordsWhatTheHistoryShows) {
    auto downloader =
        HTTPDirectDownloader::make(*foundation::URL::make("https://cdn.example/clip%20one.mp4"));
    auto metadata = downloader->metadata();
    metadata.title = kTrickyTitle;
    metadata.previewImage = foundation::Data{1, 2, 3};
    downloader->setMetadata(metadata);
    downloader->setRefererURL(foundation::URL::make("https://page.example/watch"));
    // The run loop's clock is moved by hand and stands still afterwards, so the date of the record
    // can be compared exactly with now().
    foundation::RunLoop::main().advance(42);

    auto record = store->addCompletedDownload(*downloader);
    ASSERT_TRUE(record);
    auto fetched = QZCompletedDownloadsController::make(file)->fetchAllCompletedDownloads();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0]->title, kTrickyTitle);
    // The downloader's own address is recorded here and the referring page in its own field; the
    // two must not be mixed up.
    EXPECT_EQ(fetched[0]->originalWebSiteURLString, "https://cdn.example/clip%20one.mp4");
    EXPECT_EQ(fetched[0]->refererURL, foundation::URL::make("https://page.example/watch"));
    EXPECT_EQ(fetched[0]->date, foundation::RunLoop::main().now());
    EXPECT_EQ(fetched[0]->previewImage(), (foundation::Data{1, 2, 3}));

    // Without a title the file name stands in.
    auto untitled = HTTPDirectDownloader::make(*foundation::URL::make("https://cdn.example/clip%20two.mp4"));
    // The name comes from the last part of the address with its escapes decoded: clip%20two.mp4
    // becomes "clip two.mp4".
    EXPECT_EQ(store->addCompletedDownload(*untitled)->title, "clip two.mp4");
}

TEST_F(CompletedDownloadsTest, ClearAndSaveEmptiesTheHistory) {
    auto a = store->addCompletedDownload(makeRecord("a", 1, "https://example.com/a"));
    store->addCompletedDownload(makeRecord("b", 2, "https://example.com/b"));
    store->clearAndSave();
    EXPECT_TRUE(store->fetchAllCompletedDownloads().empty());
    // The caller still holds this record. Clearing must take its object ID away as well, so that
    // the later removal finds nothing to delete.
    EXPECT_FALSE(a->objectID());
    // Removing a record that is already gone changes nothing.
    store->removeCompletedDownload(a);
    EXPECT_EQ(store->viewContext()->countOfCompletedDownloads(), 0u);
}

TEST_F(CompletedDownloadsTest, FetchedRecordsReadTheirPreviewImageOnFirstUse) {
    auto record = makeRecord("with image", 1, "https://example.com/i");
    // The zero bytes in the middle and at the end would cut the image short if it were handled as
    // a C string instead of as bytes with a length.
    foundation::Data image = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x00};
    record->setPreviewImage(image);
    record->width = 1920;
    record->height = 1080;
    record->refererURL = foundation::URL::make("https://ref.example/page");
    // The space in the path has to survive the way into a file URL, into the database and back.
    record->firstFileURL = foundation::URL::fileURL("/tmp/My File.mp4");
    store->addCompletedDownload(record);

    auto fetched = QZCompletedDownloadsController::make(file)->fetchAllCompletedDownloads();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0]->previewImage(), image);
    EXPECT_EQ(fetched[0]->width, 1920);
    EXPECT_EQ(fetched[0]->height, 1080);
    EXPECT_EQ(fetched[0]->refererURL, record->refererURL);
    EXPECT_EQ(fetched[0]->firstFileURL, record->firstFileURL);
}

TEST_F(CompletedDownloadsTest, StoreFileIsReadableByTheUserAlone) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. What remains must be read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CompletedDownloadsTest, UnreadableFileIsMovedAsideAndANewHistoryStarts) {
    store.reset();
    fs::remove(file);
    // The write-ahead log and its shared-memory file belong to the old database. Left behind,
    // SQLite could take them for part of the new file.
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    // A run of one letter lacks the header that each SQLite database starts with, so the file
    // cannot be opened as one.
    testsupport::writeFile(file, std::string(4096, 'x'));

    // The capture has to exist before the store is opened, because the message is logged during
    // the opening.
    foundation::log::Capture log;
    auto fresh = QZCompletedDownloadsController::make(file);
    EXPECT_TRUE(log.contains("could not be read"));
    EXPECT_TRUE(fresh->fetchAllCompletedDownloads().empty());
    EXPECT_TRUE(fresh->addCompletedDownload(makeRecord("after", 1, "https://example.com/after")));

    // The file set aside is recognized by its name and its bytes together: the old content must be
    // kept whole, not just replaced by an empty history.
    bool foundAside = false;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos &&
            testsupport::readFile(entry.path()) == std::string(4096, 'x')) {
            foundAside = true;
        }
    }
    EXPECT_TRUE(foundAside);
}

TEST_F(CompletedDownloadsTest, HistoryOfANewerVersionIsLeftUntouched) {
    store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A version far above the store's own stands for a schema it does not know.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto session = QZCompletedDownloadsController::make(file);
    // The store falls back to another file for this session, so records can still be added without
    // touching the newer one.
    EXPECT_NE(session->storeFile(), file);
    EXPECT_TRUE(session->addCompletedDownload(makeRecord("this session", 1, "https://example.com/s")));

    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // Still 99 after a record was added: the store has neither lowered the version nor started the
    // history afresh in this file.
    EXPECT_EQ(sqlite3_column_int(s, 0), 99);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// MARK: - The "download" element

TEST(CompletedDownloadXML, RendersAndLoadsWithAndWithoutImage) {
    QZCompletedDownload record;
    // The title contains markup and an entity that is already escaped. It must come back letter
    // for letter, so writing has to escape it once and reading has to undo exactly that.
    record.title = kTrickyTitle + " <b>&amp;</b>";
    // A quarter of a second is exact in binary, so the date can be compared with == after its trip
    // through text.
    record.date = foundation::Date(1800000000.25);
    record.originalWebSiteURLString = "https://example.com/watch?v=1&x=2";
    record.refererURL = foundation::URL::make("https://ref.example/");
    record.firstFileURL = foundation::URL::fileURL("/home/u/Downloads/a b.mp4");
    record.width = 1280;
    record.height = -1;
    foundation::Data image(300);
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The cast keeps the low eight bits: i = 37 gives 259 and is stored as 3. As 7 and 256
        // share no factor, the 300 bytes contain each possible value.
        image[i] = static_cast<std::uint8_t>(i * 7);
    }
    record.setPreviewImage(image);

    for (bool withImage : {true, false}) {
        auto document = foundation::XMLDocument::makeWithRootElement("downloads");
        record.appendXMLRepresentation(*document.rootElement(), withImage);
        auto reread = foundation::XMLDocument::parse(document.xmlString(true));
        auto elements = reread.nodes("downloads/download");
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].stringValue("url"), record.originalWebSiteURLString);
        EXPECT_EQ(elements[0].firstElement("image").has_value(), withImage);

        QZCompletedDownload loaded;
        ASSERT_TRUE(loaded.load(elements[0])) << "withImage " << withImage;
        EXPECT_EQ(loaded.title, record.title);
        EXPECT_EQ(loaded.date, record.date);
        EXPECT_EQ(loaded.originalWebSiteURLString, record.originalWebSiteURLString);
        EXPECT_EQ(loaded.refererURL, record.refererURL);
        EXPECT_EQ(loaded.firstFileURL, record.firstFileURL);
        EXPECT_EQ(loaded.width, 1280);
        EXPECT_EQ(loaded.height, -1);
        // Without the image element the loaded record must report no image at all, not an empty
        // one.
        EXPECT_EQ(loaded.previewImage(), withImage ? std::optional(image) : std::nullopt);
    }

    // Here the download element is the root of its own document instead of a child of "downloads".
    auto standalone = record.xmlRepresentation(false);
    ASSERT_TRUE(standalone.rootElement());
    EXPECT_EQ(standalone.rootElement()->name(), "download");
}

TEST(CompletedDownloadXML, LoadRefusesBrokenElementsAndKeepsTheRecord) {
    const std::string good = "<url>https://example.com/p</url><date>2027-01-15T08:00:00Z</date>";
    struct Case {
        const char* name;
        std::string xml;
        bool loads;
    };
    // An address and a date are enough to load; a title is not required. The wide number is 2 to
    // the power of 32, which would turn into 0 if cut to 32 bits, so the range has to be checked.
    // "QUJD=" is a complete group of four characters with a stray padding sign.
    const std::vector<Case> cases = {
        {"minimal", "<download>" + good + "</download>", true},
        {"offset date", "<download><url>https://e.x/</url><date>2027-01-15T09:30:00+01:30</date></download>",
         true},
        {"other element", "<item>" + good + "</item>", false},
        {"no url", "<download><date>2027-01-15T08:00:00Z</date></download>", false},
        {"empty url", "<download><url></url><date>2027-01-15T08:00:00Z</date></download>", false},
        {"bad url", "<download><url>not a url</url><date>2027-01-15T08:00:00Z</date></download>", false},
        {"no date", "<download><url>https://example.com/p</url></download>", false},
        {"bad date", "<download><url>https://e.x/</url><date>yesterday</date></download>", false},
        {"month 13", "<download><url>https://e.x/</url><date>2027-13-01T00:00:00Z</date></download>", false},
        {"wide number", "<download>" + good + "<width>4294967296</width></download>", false},
        {"text number", "<download>" + good + "<height>tall</height></download>", false},
        {"bad image", "<download>" + good + "<image>@@@</image></download>", false},
        {"short image", "<download>" + good + "<image>QUJD=</image></download>", false},
    };
    for (const auto& c : cases) {
        QZCompletedDownload record;
        record.title = "unchanged";
        auto document = foundation::XMLDocument::parse(c.xml);
        EXPECT_EQ(record.load(*document.rootElement()), c.loads) << c.name;
        // A refused element must leave the record as it was, so load() may not assign any field
        // until all of them have been read successfully.
        if (!c.loads) {
            EXPECT_EQ(record.title, "unchanged") << c.name;
            EXPECT_FALSE(record.originalWebSiteURLString) << c.name;
        }
    }
    QZCompletedDownload offset;
    // Uses the "offset date" row by its index, so that row has to stay second in the table. 09:30
    // at one and a half hours ahead of UTC is 08:00 UTC.
    offset.load(*foundation::XMLDocument::parse(cases[1].xml).rootElement());
    EXPECT_EQ(offset.date, *QZCompletedDownloadFormat::parseDate("2027-01-15T08:00:00Z"));
}

TEST(CompletedDownloadXML, Base64AndDatesRoundTrip) {
    // The lengths cover each remainder of a division by three, which decides the padding: none for
    // 3 bytes, two signs for 1 or 4, one for 2 or 5. Empty data must give a text that decodes to
    // empty data again.
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 64u}) {
        foundation::Data bytes(length);
        for (std::size_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<std::uint8_t>(255 - i);
        }
        auto text = QZCompletedDownloadFormat::base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(QZCompletedDownloadFormat::base64Decode(text), bytes) << length;
    }
    // A fixed text guards against an encoder and a decoder that share the same mistake and so
    // still pass the round trip.
    EXPECT_EQ(QZCompletedDownloadFormat::base64Encode({'M', 'a', 'n'}), "TWFu");
    // Includes a fraction that is exact in binary, a day before 1970 and the leap day of 2000, a
    // leap year although it is divisible by 100.
    for (double seconds : {0.0, 1800000000.0, 1800000000.5, -86400.0, 951782400.0 /* 2000-02-29 */}) {
        auto text = QZCompletedDownloadFormat::dateString(foundation::Date(seconds));
        EXPECT_EQ(QZCompletedDownloadFormat::parseDate(text), foundation::Date(seconds)) << text;
    }
    // Whole seconds are written without a fraction, and the time is given in UTC with a Z.
    EXPECT_EQ(QZCompletedDownloadFormat::dateString(foundation::Date(951782400.0)), "2000-02-29T00:00:00Z");
}
