// The open-links sheet: which texts ask the playlist question, what each
// answer queues, and when the sheet stays open.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"

#include "app/src/ui/open_links/QZOpenURLsController.h"

#include "interfaces/KestroCore/HTTPDirectDownloader.h"

#include <gmock/gmock.h>

namespace intaketest {
namespace {

using ::testing::ElementsAre;

// These texts serve as keys: the presenter finds the scripted answer and the recorded alert by
// them, so they must match the controller's wording to the letter.
constexpr const char* kPlaylistQuestion = "Would you like to add these links as a playlist or individually?";
constexpr const char* kNameQuestion = "Please enter playlist name:";

class OpenLinksSheetTest : public IntakeTest {
protected:
    void SetUp() override {
        IntakeTest::SetUp();
        mainWindow = std::make_shared<appkit::Window>();
        mainWindow->setTitle("Kestro");
        // Gives the sheet a visible key window to attach to; the controller receives this same
        // window when it is made.
        mainWindow->makeKeyAndOrderFront();
        controller = QZOpenURLsController::make(mainWindow);
    }
    // The panel has to be opened before the text is typed, because opening it empties the text
    // view.
    void show(const std::string& text) {
        controller->runOpenPanel();
        controller->_textView->typeText(text);
    }
    [[nodiscard]] bool sheetOpen() const {
        // Compares with the controller's own window, so some other sheet on the main window does
        // not count as this one being open.
        return mainWindow->attachedSheet() == controller->_openWindow.get();
    }

    std::shared_ptr<appkit::Window> mainWindow;
    std::shared_ptr<QZOpenURLsController> controller;
};

TEST_F(OpenLinksSheetTest, TheSheetOpensEmptyOnTheMainWindowAndCancelClosesIt) {
    controller->runOpenPanel();
    // Left in the text view on purpose: after cancelling and opening again it has to be gone.
    controller->_textView->typeText("left over");
    controller->cancel();
    EXPECT_FALSE(sheetOpen());
    controller->runOpenPanel();
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(controller->_textView->string(), "");
    controller->cancel();
    EXPECT_FALSE(controller->_openWindow->isVisible());
    EXPECT_TRUE(engine->processCalls.empty());
}

TEST_F(OpenLinksSheetTest, OnlyTwoOrMoreLinesThatAreAllWebLinksAskThePlaylistQuestion) {
    struct Case {
        const char* name;
        std::string text;
        bool asks;
        // Links expected to reach the engine without a question. It is empty for the cases that
        // ask, since those are answered with Cancel below.
        std::vector<std::string> queued; // through the gate, when no question
    };
    const std::vector<Case> cases{
        {"two web lines", "https://a.example/1\nhttp://b.example/2", true, {}},
        {"blank lines between", "https://a.example/1\n\n\r\nhttps://b.example/2\n", true, {}},
        {"the same two on one line",
         "https://a.example/1 https://b.example/2",
         false,
         {"https://a.example/1", "https://b.example/2"}},
        {"one line", "https://a.example/1", false, {"https://a.example/1"}},
        {"a space before http",
         "https://a.example/1\n https://b.example/2",
         false,
         {"https://a.example/1", "https://b.example/2"}},
        {"a line that is not a web link",
         "https://a.example/1\nftp://b.example/2",
         false,
         {"https://a.example/1", "ftp://b.example/2"}},
        {"a web line that does not parse",
         "https://a.example/1\nhttps://b.example/with space",
         false,
         {"https://a.example/1", "https://b.example/with"}},
        {"capital HTTP",
         "HTTPS://a.example/1\nhttps://b.example/2",
         false,
         {"HTTPS://a.example/1", "https://b.example/2"}},
    };
    // The third button is Cancel, so a case that asks queues nothing and leaves its sheet open.
    presenter->answer(kPlaylistQuestion, appkit::alertThirdButtonReturn);
    for (const auto& c : cases) {
        // The cases share one presenter, engine and controller. Alerts and calls of the previous
        // case are dropped so the counts below belong to this one, and cancel() closes a sheet
        // that an asked case left open. In the first round no sheet is open yet.
        presenter->clearRecords();
        engine->processCalls.clear();
        controller->cancel();
        show(c.text);
        controller->open();
        EXPECT_EQ(presenter->countAlerts(kPlaylistQuestion), c.asks ? 1 : 0) << c.name;
        EXPECT_EQ(engine->processedLinks(), urls(c.queued)) << c.name;
        // Asked and cancelled: the sheet stays; answered by the gate: it closes.
        EXPECT_EQ(sheetOpen(), c.asks) << c.name;
    }
}

TEST_F(OpenLinksSheetTest, ThePlaylistQuestionHasThreeAnswers) {
    show("https://a.example/1\nhttps://b.example/2");
    // Answers are scripted ahead, because open() puts the question and acts on the reply before it
    // returns.
    presenter->answer(kPlaylistQuestion, appkit::alertSecondButtonReturn);
    controller->open();
    // Read from the presenter's record after the fact; the alert itself is already over.
    const auto question = presenter->findAlert(kPlaylistQuestion)->alert;
    EXPECT_EQ(question.informativeText, "Playlist download will have the links indexed.");
    EXPECT_THAT(question.buttonTitles, ElementsAre("Playlist", "Individually", "Cancel"));
    // Individually: the parsed lines go through the gate.
    EXPECT_EQ(engine->processedLinks(), urls({"https://a.example/1", "https://b.example/2"}));
    EXPECT_FALSE(sheetOpen());
}

TEST_F(OpenLinksSheetTest, APlaylistBecomesIndexedDownloadersOfTheQueue) {
    show("https://a.example/first.mp4\nhttps://page.example/watch?v=2\nhttps://a.example/third");
    // One call to open() shows both alerts in turn, so both replies must be ready: first
    // "Playlist", then "Continue" with the name typed in.
    presenter->answer(kPlaylistQuestion, appkit::alertFirstButtonReturn);
    presenter->answer(kNameQuestion, appkit::alertFirstButtonReturn).typing("Road trip");
    controller->open();
    const auto naming = presenter->findAlert(kNameQuestion)->alert;
    EXPECT_THAT(naming.buttonTitles, ElementsAre("Continue", "Cancel"));
    EXPECT_TRUE(naming.hasTextField);
    EXPECT_EQ(naming.textFieldInitialText, "");
    // All three links arrive in a single call, in the order of their lines, so the queue gets the
    // playlist as a whole.
    ASSERT_EQ(engine->addCalls.size(), 1u);
    const auto& downloaders = engine->addCalls[0];
    ASSERT_EQ(downloaders.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& downloader = downloaders[static_cast<std::size_t>(i)];
        // Lines no site claims are plain files; custom integrations are not asked.
        EXPECT_TRUE(std::dynamic_pointer_cast<HTTPDirectDownloader>(downloader));
        // Positions count from 1 while the loop counts from 0: the first download carries {"Road
        // trip", 1, 3} and the last one {"Road trip", 3, 3}.
        EXPECT_EQ(downloader->metadata().playlist, (QZDownloader::PlaylistInfo{"Road trip", i + 1, 3}));
    }
    EXPECT_EQ(downloaders[1]->url(), url("https://page.example/watch?v=2"));
    // A playlist goes straight to the queue as finished downloaders; the link processing used by
    // "Individually" is not called.
    EXPECT_TRUE(engine->processCalls.empty());
    EXPECT_FALSE(sheetOpen());
}

TEST_F(OpenLinksSheetTest, AnEmptyPlaylistNameStoresNoName) {
    show("https://a.example/1\nhttps://a.example/2");
    presenter->answer(kPlaylistQuestion, appkit::alertFirstButtonReturn);
    // Continues without typing anything, so the name field keeps its empty initial text.
    presenter->answer(kNameQuestion, appkit::alertFirstButtonReturn);
    controller->open();
    ASSERT_EQ(engine->addCalls.size(), 1u);
    // Entry [1] is the second of two links, hence position 2 of 2. An empty name does not stop the
    // playlist: it is still numbered and queued.
    EXPECT_EQ(engine->addCalls[0][1]->metadata().playlist, (QZDownloader::PlaylistInfo{"", 2, 2}));
}

TEST_F(OpenLinksSheetTest, CancellingTheNameKeepsTheSheetAndItsText) {
    const std::string text = "https://a.example/1\nhttps://a.example/2";
    show(text);
    presenter->answer(kPlaylistQuestion, appkit::alertFirstButtonReturn);
    // A name is typed and then cancelled, so it is the button that decides, not whether the field
    // has text.
    presenter->answer(kNameQuestion, appkit::alertSecondButtonReturn).typing("ignored");
    controller->open();
    // Neither route may be taken: cancelling the name does not fall back to adding the links one
    // by one.
    EXPECT_TRUE(engine->addCalls.empty());
    EXPECT_TRUE(engine->processCalls.empty());
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(controller->_textView->string(), text);
}

TEST_F(OpenLinksSheetTest, NoLinksSayAndKeepTheSheet) {
    show("nothing to download here");
    controller->open();
    // Compares the complete list of messages, so this also shows that the playlist question was
    // not asked.
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{"No URLs found!"});
    EXPECT_THAT(presenter->lastAlert()->alert.buttonTitles, ElementsAre("OK"));
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(controller->_textView->string(), "nothing to download here");
}

TEST_F(OpenLinksSheetTest, LinksTheGateRefusesStayInTheSheet) {
    // Puts the app into the state in which the gate raises its update alert; the second button
    // then leaves the links unqueued.
    QZMessageCenter::shared()->setNumberOfUpdatesBehind(QZMessageCenter::kSeveralUpdates);
    presenter->answer("You are several updates behind - please, update Kestro first.",
                      appkit::alertSecondButtonReturn);
    show("https://a.example/1");
    controller->open();
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(controller->_textView->string(), "https://a.example/1");

    // Choosing "Individually" does not get round the gate: the links are checked there after the
    // question and are refused again.
    presenter->answer(kPlaylistQuestion, appkit::alertSecondButtonReturn);
    controller->_textView->typeText("https://a.example/1\nhttps://a.example/2");
    controller->open();
    EXPECT_TRUE(sheetOpen());
    // Covers both attempts in this test, since the recorded calls were not cleared in between.
    EXPECT_TRUE(engine->processCalls.empty());
}

TEST_F(OpenLinksSheetTest, ImportFromFileClosesTheSheetAndRunsTheImportWindow) {
    show("https://a.example/1");
    // Registered before the import starts, because the window runs modally: the handler ends that
    // session, which lets importFromFile() return.
    presenter->onModalWindow("Import", [](appkit::Window&) { appkit::Application::shared()->stopModal(); });
    controller->importFromFile();
    EXPECT_FALSE(sheetOpen());
    const auto windows = presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::modalWindow);
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows[0].windowTitle, "Import");
    // The link typed into the sheet is not queued on the way out; importing leaves it aside.
    EXPECT_TRUE(engine->processCalls.empty());
}

} // namespace
} // namespace intaketest
