// The Safari reading-list import: the panel, the reading list's links and
// the alerts that count and confirm them.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"
#include "tests/support/HostilePropertyLists.h"

#include "app/src/intake/QZReadingListImport.h"

#include "platform/appkit/OpenPanel.h"
#include "platform/foundation/PropertyList.h"

#include <gmock/gmock.h>

namespace intaketest {
namespace {

using ::testing::ElementsAre;

foundation::Dictionary page(foundation::Value address) {
    return foundation::Dictionary{{"URLString", std::move(address)}, {"Title", "A page"}};
}

foundation::Dictionary bookmarks(foundation::Array readingListChildren) {
    return foundation::Dictionary{
        {"Title", ""},
        {"Children", foundation::Array{
                         foundation::Dictionary{{"Title", "BookmarksBar"}, {"Children", foundation::Array{}}},
                         foundation::Dictionary{{"Title", "com.apple.ReadingList"},
                                                {"Children", std::move(readingListChildren)}},
                     }}};
}

class ReadingListTest : public IntakeTest {
protected:
    void SetUp() override {
        IntakeTest::SetUp();
        home = folder.path() / "realhome";
        QZReadingListImport::setHomeFolderLookupForTesting([this] { return std::optional(home); });
        mainWindow = std::make_shared<appkit::Window>();
        mainWindow->setTitle("Kestro");
    }
    void TearDown() override {
        QZReadingListImport::setHomeFolderLookupForTesting({});
        IntakeTest::TearDown();
    }

    foundation::URL bookmarksFile(const foundation::Value& root, bool binary = false) {
        std::string bytes;
        if (binary) {
            const auto data = foundation::plist::writeBinary(root);
            bytes.assign(data.begin(), data.end());
        } else {
            bytes = foundation::plist::writeXML(root);
        }
        return file("Bookmarks.plist", bytes);
    }
    // The panel picks `chosen` (when given) and remembers how it was set up.
    void panelPicks(std::optional<foundation::URL> chosen) {
        presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [this, chosen](appkit::Window& shown) {
            auto& panel = dynamic_cast<appkit::OpenPanel&>(shown);
            panelDirectory = panel.directoryURL();
            panelMessage = panel.message();
            panelTypes = panel.allowedFileTypes();
            if (chosen) {
                picked = panel.choose({*chosen});
            } else {
                panel.cancel();
            }
        });
    }
    void run() {
        QZReadingListImport::importLinksFromSafariReadingList(mainWindow);
        foundation::RunLoop::main().runUntilIdle();
    }

    std::filesystem::path home;
    std::shared_ptr<appkit::Window> mainWindow;
    std::optional<foundation::URL> panelDirectory;
    std::string panelMessage;
    std::vector<std::string> panelTypes;
    bool picked = false;
};

TEST_F(ReadingListTest, ConfirmedLinksGoToTheEngineInListOrderDuplicatesIncluded) {
    panelPicks(bookmarksFile(bookmarks({page("https://a.example/1"), page("HTTPS://upper.example/skipped"),
                                        page("https://b.example/2"), page(42), page("ftp://files.example/x"),
                                        foundation::Dictionary{{"Title", "no address"}},
                                        page("https://a.example/1"), page("http://c.example/3")})));
    run();
    EXPECT_EQ(panelDirectory, foundation::URL::fileURL(home / "Library" / "Safari", true));
    EXPECT_EQ(panelMessage, "Please select the Bookmarks.plist file to grant Kestro access to it:");
    EXPECT_THAT(panelTypes, ElementsAre("plist"));
    ASSERT_EQ(presenter->alerts().size(), 1u);
    const auto confirmation = presenter->alerts()[0].alert;
    EXPECT_EQ(confirmation.messageText, "There are 4 links on the reading list. Do you want to open them?");
    EXPECT_EQ(confirmation.informativeText, "Kestro will now process them.");
    EXPECT_THAT(confirmation.buttonTitles, ElementsAre("OK", "Cancel"));
    ASSERT_EQ(engine->processCalls.size(), 1u);
    EXPECT_EQ(engine->processCalls[0].links, urls({"https://a.example/1", "https://b.example/2",
                                                   "https://a.example/1", "http://c.example/3"}));
    EXPECT_FALSE(engine->processCalls[0].customDestination);
    EXPECT_EQ(engine->processCalls[0].postprocessing, QZDownloader::PostProcessingOption::followPreference);
    // Straight to the engine: the gate's site warnings are not asked.
    EXPECT_TRUE(siteWarnings.empty());
}

TEST_F(ReadingListTest, CancelAtTheConfirmationQueuesNothing) {
    panelPicks(bookmarksFile(bookmarks({page("https://a.example/1")}), true));
    presenter->whenMessageContains("links on the reading list", appkit::alertSecondButtonReturn);
    run();
    EXPECT_EQ(presenter->countAlerts("There are 1 links on the reading list. Do you want to open them?"), 1);
    EXPECT_TRUE(engine->processCalls.empty());
}

TEST_F(ReadingListTest, EachKindOfBadBookmarksGetsItsAlert) {
    struct Case {
        const char* name;
        std::optional<foundation::Value> root; // none: not a property list
        std::string message;
    };
    const std::vector<Case> cases{
        {"not a property list", std::nullopt, "Kestro is unable to locate or read Safari bookmarks."},
        {"not a dictionary", foundation::Value(foundation::Array{}),
         "Kestro is unable to locate or read Safari bookmarks."},
        {"no children", foundation::Value(foundation::Dictionary{{"Title", ""}}),
         "Cannot find reading list in bookmark data."},
        {"children that are not dictionaries",
         foundation::Value(foundation::Dictionary{{"Children", foundation::Array{"com.apple.ReadingList"}}}),
         "Cannot find reading list in bookmark data."},
        {"no reading list",
         foundation::Value(foundation::Dictionary{
             {"Children", foundation::Array{foundation::Dictionary{{"Title", "BookmarksBar"}}}}}),
         "Cannot find reading list in bookmark data."},
        {"a reading list without children",
         foundation::Value(foundation::Dictionary{
             {"Children", foundation::Array{foundation::Dictionary{{"Title", "com.apple.ReadingList"}}}}}),
         "Cannot find reading list in bookmark data."},
        {"an empty reading list", foundation::Value(bookmarks({})),
         "There are no links on the reading list."},
        {"a reading list without web links",
         foundation::Value(bookmarks({page("HTTP://a.example"), page(1)})),
         "There are no links on the reading list."},
    };
    for (const auto& bytes :
         {testsupport::binaryPlistWithNULKey(), testsupport::binaryPlistNestedTooDeeply()}) {
        presenter->clearRecords();
        panelPicks(file("Bookmarks.plist", bytes));
        run();
        EXPECT_EQ(presenter->alertMessages(),
                  std::vector<std::string>{"Kestro is unable to locate or read Safari bookmarks."});
    }
    for (const auto& c : cases) {
        presenter->clearRecords();
        const auto chosen = c.root ? bookmarksFile(*c.root) : file("Bookmarks.plist", "not a property list");
        panelPicks(chosen);
        run();
        EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{c.message}) << c.name;
        ASSERT_TRUE(presenter->lastAlert()) << c.name;
        EXPECT_THAT(presenter->lastAlert()->alert.buttonTitles, ElementsAre("OK")) << c.name;
    }
    EXPECT_TRUE(engine->processCalls.empty());
}

TEST_F(ReadingListTest, TheAlertsHangFromTheVisibleMainWindowAndAreModalOtherwise) {
    using Kind = appkit::ScriptedPresenter::Presentation::Kind;
    const auto chosen = bookmarksFile(bookmarks({page("https://a.example/1")}));
    panelPicks(chosen);
    mainWindow->makeKeyAndOrderFront();
    run();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].kind, Kind::alertSheet);
    EXPECT_EQ(engine->processCalls.size(), 1u);

    presenter->clearRecords();
    mainWindow->orderOut();
    run();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].kind, Kind::modalAlert);
    EXPECT_EQ(engine->processCalls.size(), 2u);
}

TEST_F(ReadingListTest, OnlyAFileNamedBookmarksPlistCanBePicked) {
    const auto other =
        file("Other.plist", foundation::plist::writeXML(bookmarks({page("https://a.example/1")})));
    const auto lower =
        file("bookmarks.plist", foundation::plist::writeXML(bookmarks({page("https://a.example/1")})));
    for (const auto& candidate : {other, lower, foundation::URL::fileURL(folder.path(), true)}) {
        panelPicks(candidate);
        run();
        EXPECT_FALSE(picked) << candidate.absoluteString();
    }
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_TRUE(engine->processCalls.empty());
    auto panel = appkit::OpenPanel::make();
    EXPECT_TRUE(QZReadingListImport::OpenPanelDelegate::shared()->panelShouldEnable(
        *panel, url("file:///home/someone/Library/Safari/Bookmarks.plist")));
}

TEST_F(ReadingListTest, ADeclinedPanelOrAMissingUserEndsTheCommandSilently) {
    panelPicks(std::nullopt);
    run();
    EXPECT_EQ(presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::modalWindow).size(), 1u);
    EXPECT_TRUE(presenter->alerts().empty());

    presenter->clearRecords();
    QZReadingListImport::setHomeFolderLookupForTesting([] { return std::optional<std::filesystem::path>(); });
    run();
    EXPECT_TRUE(presenter->presentations().empty());
    EXPECT_TRUE(engine->processCalls.empty());
}

} // namespace
} // namespace intaketest
