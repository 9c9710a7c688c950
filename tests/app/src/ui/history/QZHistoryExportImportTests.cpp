// Exporting the history to an XML file and importing one: the questions and
// panels, the file, the alerts, duplicates, batches, cancelling, and the
// window showing what came in.
#include "tests/app/src/ui/history/HistoryTestSupport.h"

#include "app/src/ui/history/QZHistoryOperations.h"

#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/SavePanel.h"
#include "platform/foundation/XMLDocument.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace historytest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using ExportOperation = QZHistoryWindowController::ExportOperation;
using ImportOperation = QZHistoryWindowController::ImportOperation;

// The same text scripts the answer and finds the alert afterwards, so it has to match the message
// the window shows, character for character.
const std::string kImagesQuestion = "Do you want the preview images to be included in the exported XML file?";
const std::string kNoDownloads = "There are no downloads in this XML document.";

// Gives the raw text, for checks on layout and tags that a parsed document would hide. A file that
// can't be opened gives an empty string.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a progress sheet hears from an operation, in order.
class RecordingDelegate final : public QZProgressableOperationDelegate {
public:
    // Both vectors grow by one entry per update, so steps[i] and actions[i] describe the same
    // moment.
    void progressableOperationDidUpdateProgress(QZProgressableOperation& operation) override {
        steps.push_back(operation.currentStep());
        actions.push_back(operation.currentActionName());
    }
    void progressableOperationDidFinish(QZProgressableOperation& operation) override {
        finished = true;
        // The total is read at the end because an import starts with 0 steps and learns its real
        // number only after reading the file. A value of -1 means that the operation has not
        // finished.
        stepsAtEnd = operation.numberOfSteps();
    }
    std::vector<std::int64_t> steps;
    std::vector<std::string> actions;
    bool finished = false;
    std::int64_t stepsAtEnd = -1;
};

class HistoryFileTest : public HistoryTest {
protected:
    // Waits (in real time, bounded) for the running export or import's sheet to end.
    bool waitForTheSheetToEnd() {
        // The sheet may not be up yet when the wait starts, so "no sheet" counts as the end only
        // after one has been seen. Without this flag the first check could return true before the
        // operation had begun.
        bool began = false;
        return foundation::RunLoop::main().runUntil(
            [&] {
                if (window().operationProgressWindowController()) {
                    began = true;
                }
                return began && !window().operationProgressWindowController();
            },
            30);
    }
    bool waitFor(const RecordingDelegate& delegate) {
        // For operations run without a window: the delegate's finish call takes the place of the
        // sheet's end.
        return foundation::RunLoop::main().runUntil([&] { return delegate.finished; }, 30);
    }

    void SetUp() override {
        HistoryTest::SetUp();
        // The person at the panels saves to saveTarget and opens openSource.
        presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [this](appkit::Window& panel) {
            auto& save = dynamic_cast<appkit::SavePanel&>(panel);
            savePanelName = save.nameFieldStringValue();
            savePanelTypes = save.allowedFileTypes();
            // An empty saveTarget means that the person cancels the panel. That is the state each
            // test starts in, until exportThroughTheWindow sets a target.
            if (saveTarget) {
                save.saveTo(foundation::URL::fileURL(*saveTarget));
            } else {
                save.cancel();
            }
        });
        presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [this](appkit::Window& panel) {
            auto& open = dynamic_cast<appkit::OpenPanel&>(panel);
            openPanelTypes = open.allowedFileTypes();
            // openSource is read when the panel runs, not when the handler is registered, so one
            // registration serves several imports of different files.
            open.choose({foundation::URL::fileURL(openSource)});
        });
    }

    void exportThroughTheWindow(appkit::ModalResponse imagesAnswer, const std::filesystem::path& to) {
        // The answer and the target are set before the click, because the click is what leads to
        // the question and the panel. The answer is limited to one use so that a later export in
        // the same test can give another one.
        presenter->answer(kImagesQuestion, imagesAnswer).times(1);
        saveTarget = to;
        window().button("export:")->performClick();
        ASSERT_TRUE(waitForTheSheetToEnd());
    }
    void importThroughTheWindow(const std::filesystem::path& from) {
        openSource = from;
        window().button("importFromXML:")->performClick();
        ASSERT_TRUE(waitForTheSheetToEnd());
        // Lets work still queued when the sheet ends run, so that the list and the store can be
        // checked right after this call.
        drain();
    }

    // A file of "download" elements for `records`, with extra raw elements.
    std::filesystem::path writeFile(const std::vector<Record>& records, const std::string& extra = {}) {
        auto document = foundation::XMLDocument::makeWithRootElement("downloads");
        auto root = *document.rootElement();
        for (const auto& record : records) {
            record->appendXMLRepresentation(root, true);
        }
        std::string text = document.xmlString(true);
        // The extra text goes in raw, just before the last closing tag, so a test can add broken
        // elements that no record would write. The text must contain that closing tag: otherwise
        // rfind gives npos and insert throws.
        text.insert(text.rfind("</downloads>"), extra);
        // The counter goes up before it is used, so the files are import1.xml, import2.xml and so
        // on, and a second call in one test doesn't overwrite the first file.
        auto path = files.path() / ("import" + std::to_string(++fileCount) + ".xml");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    testsupport::TemporaryFolder files{"history-files"};
    int fileCount = 0;
    std::optional<std::filesystem::path> saveTarget;
    std::filesystem::path openSource;
    std::string savePanelName;
    std::vector<std::string> savePanelTypes;
    std::vector<std::string> openPanelTypes;
};

TEST_F(HistoryFileTest, ExportWritesEveryRecordWithOrWithoutItsImage) {
    auto pictured = makeRecord("pictured", 2, "https://a.example/2");
    pictured->setPreviewImage(foundation::Data{0x89, 'P', 'N', 'G'});
    store->addCompletedDownload(pictured);
    addRecord("plain", 1, "https://a.example/1");
    auto path = files.path() / "export.xml";

    exportThroughTheWindow(appkit::alertFirstButtonReturn, path); // Ignore Images
    const auto* question = presenter->findAlert(kImagesQuestion);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->kind, appkit::ScriptedPresenter::Presentation::Kind::alertSheet);
    EXPECT_EQ(question->alert.informativeText,
              "The resulting file may be much larger and the export can take longer time.");
    EXPECT_THAT(question->alert.buttonTitles, ElementsAre("Ignore Images", "Include Images", "Cancel"));
    EXPECT_EQ(savePanelName, "Kestro History Export.xml");
    EXPECT_THAT(savePanelTypes, ElementsAre("xml"));

    auto written = foundation::XMLDocument::parseFile(path);
    auto elements = written.nodes("downloads/download");
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].stringValue("url"), "https://a.example/2"); // the store's order
    EXPECT_EQ(elements[1].stringValue("url"), "https://a.example/1");
    // The first record does have an image in the store, so the missing tag comes from the answer
    // "Ignore Images" and not from a lack of data.
    EXPECT_THAT(contents(path), testing::Not(HasSubstr("<image>")));
    EXPECT_THAT(contents(path), HasSubstr("\n    <download>")) << "pretty-printed";

    // The same path is used again, so this run also shows that an export replaces an existing
    // file.
    exportThroughTheWindow(appkit::alertSecondButtonReturn, path); // Include Images
    auto again = foundation::XMLDocument::parseFile(path);
    // XPath counts from 1, so download[1] is the pictured record, which was elements[0] above.
    EXPECT_EQ(again.stringValue("downloads/download[1]/image"),
              QZCompletedDownloadFormat::base64Encode(foundation::Data{0x89, 'P', 'N', 'G'}));
    // The plain record gets no image element at all, not an empty one, even when images are
    // included.
    EXPECT_EQ(again.nodes("downloads/download/image").size(), 1u);
    // Written beside the target and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()), {}), 1);
}

TEST_F(HistoryFileTest, AnEmptyHistoryExportsAnEmptyRoot) {
    auto path = files.path() / "empty.xml";
    // With no records the window still asks its question, shows the panel and runs the sheet; the
    // helper would fail if one of these steps were left out.
    exportThroughTheWindow(appkit::alertFirstButtonReturn, path);
    auto written = foundation::XMLDocument::parseFile(path);
    ASSERT_TRUE(written.rootElement());
    EXPECT_EQ(written.rootElement()->name(), "downloads");
    EXPECT_TRUE(written.rootElement()->children().empty());
}

TEST_F(HistoryFileTest, CancellingTheQuestionOrThePanelExportsNothing) {
    addRecord("a", 1);
    // The third button is Cancel, going by the order of titles checked in the export test above.
    presenter->answer(kImagesQuestion, appkit::alertThirdButtonReturn).times(1);
    window().button("export:")->performClick();
    // No sheet appears in this test, so it drains the run loop; waitForTheSheetToEnd would wait
    // out its 30 seconds and return false.
    drain();
    // The save panel's handler fills savePanelName, so an empty name shows that the panel never
    // opened, and a filled one further down shows that it did.
    EXPECT_TRUE(savePanelName.empty()) << "no panel after Cancel";
    presenter->answer(kImagesQuestion, appkit::alertFirstButtonReturn).times(1);
    window().button("export:")->performClick(); // the panel is cancelled
    drain();
    EXPECT_FALSE(savePanelName.empty());
    EXPECT_FALSE(window().operationProgressWindowController());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()), {}), 0);
}

TEST_F(HistoryFileTest, AFailedWriteShowsTheErrorAndEndsTheSheet) {
    addRecord("a", 1);
    // The parent folder is never created, so the file can't be written there. The helper still
    // expects the sheet to appear and to end.
    exportThroughTheWindow(appkit::alertFirstButtonReturn, files.path() / "missing folder" / "export.xml");
    auto alerts = presenter->alerts();
    // Alerts are kept in the order they were shown: the images question is first, and the write
    // error is alerts[1].
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].kind, appkit::ScriptedPresenter::Presentation::Kind::modalAlert);
    EXPECT_THAT(alerts[1].alert.messageText, HasSubstr("save"));
    EXPECT_FALSE(window().window()->attachedSheet());
}

TEST_F(HistoryFileTest, ImportAddsNewRecordsSkipsKnownOnesAndTheWindowShowsThem) {
    addRecord("already here", 1, "https://known.example/1");
    std::vector<Record> records;
    // Dates run from 100 to 124, all later than the known record's date of 1, which puts "new 24"
    // at the top of the list.
    for (int i = 0; i < 25; ++i) {
        records.push_back(
            makeRecord("new " + std::to_string(i), 100 + i, "https://new.example/" + std::to_string(i)));
    }
    // This record has a new title and date but a known address, so it shows that the address alone
    // decides what counts as already there.
    records.insert(records.begin() + 3, makeRecord("old copy", 50, "https://known.example/1"));
    // Position 7 lies after "new 2", which has the same address and sits at position 2. The first
    // of the two is therefore taken and this one is skipped.
    records.insert(records.begin() + 7, makeRecord("twice in the file", 60, "https://new.example/2"));
    // Two elements that can't become records: one has no address, the other has an address and
    // nothing else.
    auto path = writeFile(records, "<download><title>no address</title></download>"
                                   "<download><url>https://broken.example/</url></download>");
    // The window is loaded before the import, so the 26 titles checked later must come from a
    // reload and not from a first load.
    window();
    ASSERT_EQ(shownTitles().size(), 1u);

    int batches = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        QZCompletedDownloadsController::didChangeNotification, nullptr,
        [&](const foundation::Notification& n) {
            // Notifications from the store's own view context are left out, so the count covers
            // only saves made through another context.
            if (n.object != store->viewContext().get()) {
                ++batches;
            }
        });
    importThroughTheWindow(path);

    EXPECT_THAT(openPanelTypes, ElementsAre("xml"));
    // 25 new records and the known one make 26. The two repeated addresses and the two broken
    // elements add nothing.
    EXPECT_EQ(store->fetchAllCompletedDownloads().size(), 26u);
    EXPECT_EQ(shownTitles().size(), 26u) << "the window reloads when the sheet ends";
    EXPECT_EQ(shownTitles().front(), "new 24");
    EXPECT_TRUE(log->contains("Skipping https://known.example/1 as it's already in the history."));
    EXPECT_TRUE(log->contains("Skipping https://new.example/2 as it's already in the history."));
    EXPECT_TRUE(log->contains("No URL in <download><title>no address</title></download>."));
    EXPECT_TRUE(
        log->contains("Failed to load completed download from <download><url>https://broken.example/</url>"));
    // Saved in batches at every tenth element that loaded, and once at the end.
    EXPECT_EQ(batches, 4);
    // Skipped and broken elements go to the log only; they neither stop the import nor bring up an
    // alert.
    EXPECT_TRUE(presenter->alerts().empty());

    // The same file again adds nothing.
    importThroughTheWindow(path);
    EXPECT_EQ(store->fetchAllCompletedDownloads().size(), 26u);
}

TEST_F(HistoryFileTest, ProgressComesEveryTenthItemAndTheEndLast) {
    std::vector<Record> records;
    for (int i = 0; i < 25; ++i) {
        auto record = makeRecord("r" + std::to_string(i), i, "https://r.example/" + std::to_string(i));
        store->addCompletedDownload(record);
        records.push_back(record);
    }
    auto exportDelegate = std::make_shared<RecordingDelegate>();
    auto exporter =
        std::make_shared<ExportOperation>(foundation::URL::fileURL(files.path() / "all.xml"), false);
    EXPECT_EQ(exporter->currentActionName(), "Exporting...");
    // An export knows its total as soon as it is made, while the importer below reports 0 until it
    // has read its file.
    EXPECT_EQ(exporter->numberOfSteps(), 25);
    exporter->setDelegate(exportDelegate);
    exporter->exportHistory();
    ASSERT_TRUE(waitFor(*exportDelegate));
    // With 25 records, updates come at 0, 10 and 20, and a last one at 25 goes with writing the
    // file.
    EXPECT_THAT(exportDelegate->steps, ElementsAre(0, 10, 20, 25));
    EXPECT_EQ(exportDelegate->actions.back(), "Writing file...");

    // The records have to go first; otherwise the import would find every address in the history
    // and add nothing.
    store->clearAndSave();
    auto importDelegate = std::make_shared<RecordingDelegate>();
    auto importer = std::make_shared<ImportOperation>(foundation::URL::fileURL(files.path() / "all.xml"));
    EXPECT_EQ(importer->currentActionName(), "Reading XML File...");
    EXPECT_EQ(importer->numberOfSteps(), 0);
    importer->setDelegate(importDelegate);
    importer->startImport();
    ASSERT_TRUE(waitFor(*importDelegate));
    // The extra 0 at the front comes with the change of action to "Importing...". Unlike the
    // export, the import sends no update for 25, so the total is checked through stepsAtEnd.
    EXPECT_THAT(importDelegate->steps, ElementsAre(0, 0, 10, 20));
    EXPECT_EQ(importDelegate->actions[0], "Importing...");
    EXPECT_EQ(importDelegate->stepsAtEnd, 25);
    EXPECT_EQ(store->fetchAllCompletedDownloads().size(), 25u) << "also the ones after the last tenth";
}

TEST_F(HistoryFileTest, ACancelledJobStopsBeforeTheNextItem) {
    addRecord("a", 1);
    auto path = files.path() / "cancelled.xml";
    auto exportDelegate = std::make_shared<RecordingDelegate>();
    auto exporter = std::make_shared<ExportOperation>(foundation::URL::fileURL(path), false);
    exporter->setDelegate(exportDelegate);
    // Cancelling before the start keeps the result independent of timing: no item can slip through
    // before the flag is seen.
    exporter->cancel();
    exporter->exportHistory();
    // A cancelled operation still tells its delegate that it finished, and this wait depends on
    // that.
    ASSERT_TRUE(waitFor(*exportDelegate));
    EXPECT_FALSE(std::filesystem::exists(path)) << "no file is written";

    auto source =
        writeFile({makeRecord("b", 2, "https://b.example/"), makeRecord("c", 3, "https://c.example/")});
    auto importDelegate = std::make_shared<RecordingDelegate>();
    auto importer = std::make_shared<ImportOperation>(foundation::URL::fileURL(source));
    importer->setDelegate(importDelegate);
    importer->cancel();
    importer->startImport();
    ASSERT_TRUE(waitFor(*importDelegate));
    EXPECT_THAT(titles(store->fetchAllCompletedDownloads()), ElementsAre("a"));

    // The sheet's Cancel button is what cancels.
    auto sheet = QZOperationProgressWindowController::operationProgressWindowController(
        std::make_shared<ImportOperation>(foundation::URL::fileURL(source)));
    // This operation is never started or cancelled directly, so the click on the sheet's button is
    // the only thing here that can set its cancelled state.
    auto operation = std::dynamic_pointer_cast<ImportOperation>(sheet->operation());
    sheet->window();
    sheet->cancelButton()->performClick();
    EXPECT_TRUE(operation->isCancelled());
}

TEST_F(HistoryFileTest, AFileWithoutDownloadsOrNotXMLShowsAnAlertAndChangesNothing) {
    addRecord("a", 1);
    // A complete download under the wrong root name must not be found, because the root has to be
    // "downloads".
    auto wrongRoot = files.path() / "wrong.xml";
    std::ofstream(wrongRoot) << "<history><download><url>https://x.example/</url></download></history>";
    // Here the root is right and has a child, but the child is not a download.
    auto noChildren = files.path() / "empty.xml";
    std::ofstream(noChildren) << "<downloads><item/></downloads>";
    auto notXML = files.path() / "notes.xml";
    std::ofstream(notXML) << "these are not <downloads";
    // The address would come from an external entity that names a local file. The import is
    // expected to end in an alert, with no record added.
    auto entities = files.path() / "entities.xml";
    std::ofstream(entities) << "<!DOCTYPE downloads [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                               "<downloads><download><url>&x;</url></download></downloads>";

    importThroughTheWindow(wrongRoot);
    importThroughTheWindow(noChildren);
    EXPECT_EQ(presenter->countAlerts(kNoDownloads), 2);
    importThroughTheWindow(notXML);
    importThroughTheWindow(entities);
    auto alerts = presenter->alerts();
    ASSERT_EQ(alerts.size(), 4u);
    // The last two files fail with a message of their own, which keeps "can't be read" apart from
    // "read, but holds no downloads".
    EXPECT_NE(alerts[2].alert.messageText, kNoDownloads);
    EXPECT_NE(alerts[3].alert.messageText, kNoDownloads);
    EXPECT_THAT(titles(store->fetchAllCompletedDownloads()), ElementsAre("a"));
}

} // namespace
} // namespace historytest
