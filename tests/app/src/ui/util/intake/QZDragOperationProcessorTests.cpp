// Links from pasteboards: what each kind of content yields, and the gate's
// order of refusals and its effects.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"
#include "tests/support/HostilePropertyLists.h"

#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZAppSetup.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <gmock/gmock.h>

namespace intaketest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tests reading alone: extractURLs returns links without passing them to the gate, though list
// files do hand their downloaders to the engine on the way.
class PasteboardExtractionTest : public IntakeTest {
protected:
    // Finding nothing comes back as no value and not as an empty list, which is why tests check
    // for it with EXPECT_FALSE. Each call uses a new processor, so nothing carries over between
    // calls.
    std::optional<std::vector<foundation::URL>> extract(appkit::Pasteboard& pasteboard) {
        return QZDragOperationProcessor().extractURLs(pasteboard);
    }
};

// `expected` holds plain texts that are parsed when compared, and `name` goes into the failure
// message to tell the cases apart.
struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

TEST_F(PasteboardExtractionTest, TextYieldsTheLinksTheDetectorFindsInOrderWithRepeats) {
    const std::vector<TextCase> cases{
        {"bullet in front", "\u2022 https://example.com/watch?v=1", {"https://example.com/watch?v=1"}},
        {"three lines",
         "https://a.example/1\nhttps://b.example/2\nhttps://c.example/3",
         {"https://a.example/1", "https://b.example/2", "https://c.example/3"}},
        {"the same link twice",
         "https://a.example/x https://a.example/x",
         {"https://a.example/x", "https://a.example/x"}},
        {"any scheme when the text starts in ASCII",
         "see ftp://files.example/a then http://b.example/b",
         {"ftp://files.example/a", "http://b.example/b"}},
        // A symbol in front cuts the text at the first "http", so what came
        // before it is gone.
        {"a symbol in front cuts at the first http",
         "\u2605 ftp://files.example/a then http://b.example/b",
         {"http://b.example/b"}},
        // Without an "http" the whole text stays and the detector reads it.
        {"a symbol in front and no http", "\u2192 www.example.com/page", {"http://www.example.com/page"}},
        {"an arrow right before the link", "\u2192https://example.com/a", {"https://example.com/a"}},
    };
    for (const auto& c : cases) {
        auto pasteboard = stringPasteboard(c.text);
        auto found = extract(*pasteboard);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(*found, urls(c.expected)) << c.name;
    }
}

TEST_F(PasteboardExtractionTest, NothingToReadYieldsNothing) {
    auto empty = appkit::Pasteboard::withUniqueName();
    // Four ways to have nothing: no item at all, an empty string, text without a link, and an item
    // without any text.
    EXPECT_FALSE(extract(*empty));
    EXPECT_FALSE(extract(*stringPasteboard("")));
    EXPECT_FALSE(extract(*stringPasteboard("no links in here")));
    auto image = appkit::Pasteboard::withUniqueName();
    image->setData({0x89, 'P', 'N', 'G'}, appkit::PasteboardType::png);
    EXPECT_FALSE(extract(*image));
}

TEST_F(PasteboardExtractionTest, AWebURLWinsOverTheTextBesideIt) {
    auto pasteboard = appkit::Pasteboard::withUniqueName();
    // One item carries both a URL and a caption with a link of its own. The URL is used and the
    // caption is not searched.
    auto item = appkit::PasteboardItem::forURL(url("https://example.com/video?id=7"));
    item.setString("Some caption with https://other.example/link", appkit::PasteboardType::string);
    pasteboard->writeItems({item});
    // Comparing an optional with a list holds only when there is a value and it is equal, so this
    // also covers that something was found.
    EXPECT_EQ(extract(*pasteboard), urls({"https://example.com/video?id=7"}));
}

TEST_F(PasteboardExtractionTest, OnlyTheFirstOfSeveralDraggedFilesIsRead) {
    const auto first = file("first.txt", "watch https://a.example/1 and https://a.example/2");
    const auto second = file("second.txt", "https://b.example/never");
    auto pasteboard = urlPasteboard({first, second});
    // Both links of the first file count; the limit is on files and not on links.
    EXPECT_EQ(extract(*pasteboard), urls({"https://a.example/1", "https://a.example/2"}));
}

TEST_F(PasteboardExtractionTest, TextFilesThatAreNotTextAreSkippedSilently) {
    // The length is given because the bytes contain a NUL, where a plain C string would end. The
    // first byte, 0xFF, never occurs in UTF-8, so the file cannot be read as such text.
    const auto binary = file("clip.txt", std::string("\xFF\xFE\x00\x01https://a.example/x", 20));
    auto pasteboard = urlPasteboard({binary});
    EXPECT_FALSE(extract(*pasteboard));
    EXPECT_FALSE(extract(*urlPasteboard({foundation::URL::fileURL(folder / "missing.txt")})));
    // These are the phrases logged for broken .webloc files and unreadable lists. A text file that
    // cannot be read, or is missing, logs neither.
    EXPECT_FALSE(logged("Can't process"));
    EXPECT_FALSE(logged("Ignoring"));
}

TEST_F(PasteboardExtractionTest, WebLocFilesGiveTheLinkTheyHold) {
    foundation::Dictionary dictionary{{"URL", "https://example.com/saved?x=1"}};
    const auto xml = file("Saved.webloc", foundation::plist::writeXML(dictionary));
    // The same dictionary in the other property list format. It is copied by its range of bytes,
    // since binary data may contain NULs.
    const auto binaryBytes = foundation::plist::writeBinary(dictionary);
    const auto binary = file("Binary.webloc", std::string(binaryBytes.begin(), binaryBytes.end()));
    EXPECT_EQ(extract(*urlPasteboard({xml})), urls({"https://example.com/saved?x=1"}));
    EXPECT_EQ(extract(*urlPasteboard({binary})), urls({"https://example.com/saved?x=1"}));
}

TEST_F(PasteboardExtractionTest, BrokenWebLocFilesYieldNothing) {
    // A proper property list that merely lacks the URL key is not an error: it gives no link and
    // logs nothing.
    const auto withoutKey =
        file("NoKey.webloc", foundation::plist::writeXML(foundation::Dictionary{{"Other", 1}}));
    EXPECT_FALSE(extract(*urlPasteboard({withoutKey})));
    EXPECT_FALSE(logged("Can't process"));

    const auto notAList = file("Broken.webloc", "this is not a property list");
    EXPECT_FALSE(extract(*urlPasteboard({notAList})));
    // A file that cannot be parsed is logged with its URL and a reason. The check ends at "due to
    // ", so the wording of the reason stays free.
    EXPECT_TRUE(logged("Can't process " + notAList.absoluteString() + " due to "));

    // This one parses, but its root is an array where a dictionary is needed. Unlike a missing
    // key, that is logged.
    const auto notADictionary =
        file("Array.webloc", foundation::plist::writeXML(foundation::Array{"https://x.example"}));
    log->clear();
    EXPECT_FALSE(extract(*urlPasteboard({notADictionary})));
    EXPECT_TRUE(logged("Can't process " + notADictionary.absoluteString() + " due to "));

    // Binary ones that once took the program down.
    for (const auto& bytes :
         {testsupport::binaryPlistWithNULKey(), testsupport::binaryPlistNestedTooDeeply()}) {
        const auto hostile = file("Hostile.webloc", bytes);
        // Both rounds write the same file name, so without clearing, the line logged for the first
        // would also satisfy the check for the second.
        log->clear();
        EXPECT_FALSE(extract(*urlPasteboard({hostile})));
        EXPECT_TRUE(logged("Can't process " + hostile.absoluteString() + " due to "));
    }
}

TEST_F(PasteboardExtractionTest, TheWebLocSuffixIsCaseSensitive) {
    // Read as a text file instead: every link of the XML text counts, the
    // property list's document type included.
    const auto upper =
        file("Saved.WEBLOC",
             foundation::plist::writeXML(foundation::Dictionary{{"URL", "https://example.com/a"}}));
    const auto found = extract(*urlPasteboard({upper}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 2u);
    // The document type comes before the saved link in the XML, so the saved one is the last of
    // the two.
    EXPECT_EQ(found->back(), url("https://example.com/a"));
    EXPECT_FALSE(logged("Can't process"));
}

TEST_F(PasteboardExtractionTest, ListFilesInAnyLetterCaseQueueTheirDownloadersDirectly) {
    // The mixed-case suffixes are the point here: lists are recognised in any case, while .webloc
    // is matched exactly.
    const auto csv =
        file("list.CSV", "url,title\nhttps://cdn.example/one.mp4,One\nhttps://cdn.example/two.png,Two\n");
    const auto xml =
        file("list.Xml", "<downloads><download><url>https://cdn.example/three.mp3</url><title>Three</title>"
                         "</download></downloads>");
    for (const auto& list : {csv, xml}) {
        // Cleared in each round so that the count of one belongs to the list at hand.
        engine->addCalls.clear();
        // No links come back although the list was read: its downloaders have already gone to the
        // engine, in one call for the whole list.
        EXPECT_FALSE(extract(*urlPasteboard({list}))) << list.absoluteString();
        ASSERT_EQ(engine->addCalls.size(), 1u) << list.absoluteString();
    }
    EXPECT_TRUE(engine->processCalls.empty());
    // Only the call for the XML list is left after the loop, hence one downloader and the title
    // "Three".
    ASSERT_EQ(engine->addCalls[0].size(), 1u);
    EXPECT_EQ(engine->addCalls[0][0]->metadata().title, "Three");
}

TEST_F(PasteboardExtractionTest, AnUnreadableListIsLoggedAndQueuesNothing) {
    // The tags are never closed, so parsing fails. Nothing is handed over, not even an empty list.
    const auto broken = file("broken.xml", "<downloads><download>");
    EXPECT_FALSE(QZDragOperationProcessor().handlePasteboardContent(*urlPasteboard({broken})));
    EXPECT_TRUE(logged("Ignoring " + broken.absoluteString() + " due to error: "));
    EXPECT_TRUE(engine->addCalls.empty());
}

TEST_F(PasteboardExtractionTest, ADetectorThatCannotBeMadeFallsBackToTheWholeTextOrTheTextUtility) {
    // Makes detection fail with an error instead of returning links. TearDown puts the usual
    // detection back.
    QZDragOperationProcessor::setLinkDetectionForTesting([](const std::string&) {
        return foundation::Error(foundation::kCocoaErrorDomain, 1, "The detector is unavailable.");
    });
    // The whole text is a link by itself and is taken as it stands.
    EXPECT_EQ(extract(*stringPasteboard("https://example.com/whole")), urls({"https://example.com/whole"}));
    EXPECT_TRUE(logged("Failed to use data detector: The detector is unavailable."));
    // With words and spaces around the links the text is not one URL, so the text utility picks
    // them out, again in order.
    EXPECT_EQ(extract(*stringPasteboard("two https://a.example/1 https://b.example/2")),
              urls({"https://a.example/1", "https://b.example/2"}));
}

// Runs the whole path of a drop: reading, logging and the gate. The returned value tells whether
// the drop did anything.
class PasteboardHandlingTest : public IntakeTest {};

TEST_F(PasteboardHandlingTest, FoundLinksGoThroughTheGateAndTheLogShowsNoQueryValues) {
    auto pasteboard = stringPasteboard("https://example.com/watch?v=secret&t=9 https://b.example/x");
    EXPECT_TRUE(QZDragOperationProcessor().handlePasteboardContent(*pasteboard));
    // The engine gets the links with their full queries; only the log leaves the values out.
    EXPECT_EQ(engine->processedLinks(),
              urls({"https://example.com/watch?v=secret&t=9", "https://b.example/x"}));
    EXPECT_TRUE(logged("Processing " + pasteboard->description()));
    // Each parameter keeps its name and loses its value. A link without a query is logged
    // unchanged.
    EXPECT_TRUE(logged("Found 2 URLs: (\n    https://example.com/watch?v=<redacted>&t=<redacted>,\n"
                       "    https://b.example/x\n)"));
    // Covers all captured lines, the description of the pasteboard included.
    EXPECT_FALSE(logged("secret"));
}

TEST_F(PasteboardHandlingTest, NothingFoundLogsTypesAndSizesButNotTheText) {
    auto pasteboard = stringPasteboard("my password is hunter2");
    EXPECT_FALSE(QZDragOperationProcessor().handlePasteboardContent(*pasteboard));
    EXPECT_TRUE(logged("Found nothing. (\n    public.utf8-plain-text\n)"));
    // "my password is hunter2" has 22 ASCII characters, one byte each. The size helps to explain a
    // failed drop without showing what was dropped.
    EXPECT_TRUE(logged("\tpublic.utf8-plain-text: 22 bytes"));
    EXPECT_FALSE(logged("hunter2"));
    EXPECT_TRUE(engine->processCalls.empty());

    log->clear();
    auto empty = appkit::Pasteboard::withUniqueName();
    EXPECT_FALSE(QZDragOperationProcessor().handlePasteboardContent(*empty));
    // A pasteboard without any types is logged as nil and not as an empty list.
    EXPECT_TRUE(logged("Found nothing. nil"));
}

TEST_F(PasteboardHandlingTest, APasteboardHoldingOnlyAListReportsTheDropAsHandled) {
    // The title column comes first here and the url column first in the other lists, so columns
    // are found by the header and not by position.
    const auto csv = file("queue.csv", "title,url\nClip,https://cdn.example/clip.mp4\n");
    // True even though extraction returns no links, since a downloader was added. Otherwise a list
    // that was taken would be reported as a failed drop and logged as "Found nothing."
    EXPECT_TRUE(QZDragOperationProcessor().handlePasteboardContent(*urlPasteboard({csv})));
    ASSERT_EQ(engine->addCalls.size(), 1u);
    EXPECT_EQ(engine->addCalls[0].size(), 1u);
    EXPECT_TRUE(engine->processCalls.empty());
    EXPECT_FALSE(logged("Found nothing."));

    // A list that nothing in it can download did nothing.
    const auto unclaimed = file("pages.csv", "url,title\nnot a url,Nothing\n");
    // The list itself is readable, so the engine is still called, but with no downloaders. That
    // second, empty call does not count as handled.
    EXPECT_FALSE(QZDragOperationProcessor().handlePasteboardContent(*urlPasteboard({unclaimed})));
    EXPECT_EQ(engine->addCalls.size(), 2u);
    EXPECT_TRUE(engine->addCalls[1].empty());
}

TEST_F(PasteboardHandlingTest, TheQueueViewsReachTheIntakeOnceInstalled) {
    QZQueueServices::resetForTesting();
    auto pasteboard = stringPasteboard("https://example.com/a");
    // With nothing installed the hand-over is refused. The pasteboard is left as it was, so the
    // same one can be offered again below.
    EXPECT_FALSE(QZQueueServices::handOverPasteboard(*pasteboard));
    QZDragOperationProcessor::installAsQueueServices();
    EXPECT_TRUE(QZQueueServices::handOverPasteboard(*pasteboard));
    EXPECT_EQ(engine->processedLinks(), urls({"https://example.com/a"}));
    // The intake fixture does not reset the queue services, so the test has to, or the installed
    // handler would stay for later tests.
    QZQueueServices::resetForTesting();
}

TEST_F(PasteboardHandlingTest, DragOperationsCopyTextAndLinksOnly) {
    EXPECT_THAT(QZDragOperationProcessor::acceptedDraggedTypes(),
                ElementsAre("Apple URL pasteboard type", "public.utf8-plain-text"));
    // Text is accepted whatever it says, even without a link. Whether it holds one is found out at
    // the drop and not while dragging.
    EXPECT_EQ(QZDragOperationProcessor::dragOperation(*stringPasteboard("anything")),
              appkit::DragOperation::copy);
    EXPECT_EQ(QZDragOperationProcessor::dragOperation(*urlPasteboard({url("https://a.example")})),
              appkit::DragOperation::copy);
    auto image = appkit::Pasteboard::withUniqueName();
    image->setData({1, 2, 3}, appkit::PasteboardType::png);
    EXPECT_EQ(QZDragOperationProcessor::dragOperation(*image), appkit::DragOperation::none);
}

// Calls processURLs directly, leaving pasteboards out, to check what the gate refuses, in which
// order, and what it does or leaves undone.
class IntakeGateTest : public IntakeTest {};

TEST_F(IntakeGateTest, LinksGoToTheEngineFirstAndTheSiteWarningsAfter) {
    // Out of alphabetical order and with a repeat, so sorting or removing duplicates would show up
    // as a different list.
    const auto links = urls({"https://b.example/2", "https://a.example/1", "https://b.example/2"});
    EXPECT_TRUE(QZDragOperationProcessor().processURLs(links));
    ASSERT_EQ(engine->processCalls.size(), 1u);
    EXPECT_EQ(engine->processCalls[0].links, links);
    // A drop sets no folder and no postprocessing of its own, leaving the choice to the stored
    // preference.
    EXPECT_FALSE(engine->processCalls[0].customDestination);
    EXPECT_EQ(engine->processCalls[0].postprocessing, QZDownloader::PostProcessingOption::followPreference);
    // The warnings wait for a turn of the run loop, so none has come when processURLs returns.
    // After the turn there is one call with all the links.
    EXPECT_TRUE(siteWarnings.empty());

    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(siteWarnings, std::vector<std::vector<foundation::URL>>{links});
    EXPECT_THAT(engine->events, ElementsAre("processLinks", "siteWarnings"));
}

TEST_F(IntakeGateTest, TakenLinksMarkTheDropZoneAsUsedOnDiskAtOnce) {
    // The test proves nothing if the flag is already set, so it stops here in that case.
    ASSERT_FALSE(QZPrefs::dropZoneDidProcessAnyContent);
    EXPECT_TRUE(QZDragOperationProcessor().processURLs(urls({"https://a.example/1"})));
    EXPECT_TRUE(QZPrefs::dropZoneDidProcessAnyContent);
    // Written now, not on the next turn of the run loop.
    foundation::UserDefaults::resetSharedForTesting();
    // The shared defaults were dropped without a turn of the run loop in between, so a write put
    // off until later would be missing here.
    EXPECT_TRUE(QZPrefs::dropZoneDidProcessAnyContent);
}

TEST_F(IntakeGateTest, AnEmptyListIsRefusedWithoutEffects) {
    EXPECT_FALSE(QZDragOperationProcessor().processURLs({}));
    // The site warnings come late, so their absence means something only after the run loop has
    // run.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(QZPrefs::dropZoneDidProcessAnyContent);
    EXPECT_TRUE(siteWarnings.empty());
    EXPECT_TRUE(engine->processCalls.empty());
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(IntakeGateTest, SeveralUpdatesBehindRefusesEveryListWithTheUpdateOffer) {
    QZMessageCenter::shared()->setNumberOfUpdatesBehind(QZMessageCenter::kSeveralUpdates);
    const std::string message = "You are several updates behind - please, update Kestro first.";
    // The second button is "Cancel", as the titles checked below show. The answer is tied to the
    // message and serves both alerts of the loop.
    presenter->answer(message, appkit::alertSecondButtonReturn);
    // The empty list is included to fix the order of refusals: on its own it is refused silently,
    // but here it brings up the alert as well, so the check for updates comes first.
    for (const auto& list : {std::vector<foundation::URL>{}, urls({"https://a.example/1"})}) {
        EXPECT_FALSE(QZDragOperationProcessor().processURLs(list));
    }
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(presenter->countAlerts(message), 2);
    const auto& alert = presenter->lastAlert()->alert;
    EXPECT_THAT(alert.buttonTitles, ElementsAre("Update", "Cancel"));
    EXPECT_THAT(alert.informativeText,
                HasSubstr(std::string("redownload Kestro from its webpage (") +
                          QZDragOperationProcessor::kProductWebPage + "). If you have any questions"));
    // Cancelling starts no update check, and the refused links leave no trace in the engine, the
    // warnings or the drop zone flag.
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), 0);
    EXPECT_TRUE(engine->processCalls.empty());
    EXPECT_TRUE(siteWarnings.empty());
    EXPECT_FALSE(QZPrefs::dropZoneDidProcessAnyContent);

    // The first button, "Update", starts one check. The links are refused all the same and are not
    // kept for later.
    presenter->answer(message, appkit::alertFirstButtonReturn);
    EXPECT_FALSE(QZDragOperationProcessor().processURLs(urls({"https://a.example/1"})));
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), 1);
}

TEST_F(IntakeGateTest, TheStoreEditionOffersNoUpdateButton) {
    // The edition is global and the fixture does not reset it, which is why the test does so at
    // its end.
    QZAppSetup::setEdition(QZAppSetup::Edition::appvat);
    QZMessageCenter::shared()->setNumberOfUpdatesBehind(5);
    EXPECT_FALSE(QZDragOperationProcessor().processURLs(urls({"https://a.example/1"})));
    ASSERT_TRUE(presenter->lastAlert());
    // Without "Update", "Cancel" becomes the first button, the place that otherwise starts an
    // update check. The count below shows that it does not do so here.
    EXPECT_THAT(presenter->lastAlert()->alert.buttonTitles, ElementsAre("Cancel"));
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), 0);
    QZAppSetup::resetForTesting();
}

TEST_F(IntakeGateTest, ListsOnAPasteboardAreImportedEvenWhenTheGateRefuses) {
    // The fixture resets the message center before and after each test, so this count needs no
    // clean-up.
    QZMessageCenter::shared()->setNumberOfUpdatesBehind(4);
    const auto csv = file("list.csv", "url,title\nhttps://cdn.example/a.mp4,A\n");
    // The list imported itself before the gate ran.
    EXPECT_TRUE(QZDragOperationProcessor().handlePasteboardContent(*urlPasteboard({csv})));
    EXPECT_EQ(engine->addCalls.size(), 1u);
    // The contrast to the list: plain links have to pass the gate, so the same state refuses them
    // and the engine is never asked to process any.
    EXPECT_FALSE(
        QZDragOperationProcessor().handlePasteboardContent(*stringPasteboard("https://a.example/1")));
    EXPECT_TRUE(engine->processCalls.empty());
}

} // namespace
} // namespace intaketest
