// The Import window: choosing a list, its alerts, and what reaches the queue.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"

#include "app/src/intake/ImportFromFileViewController.h"

#include "interfaces/QZCore/HelpBookManager.h"

#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/Window.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gmock/gmock.h>

namespace intaketest {
namespace {

using ::testing::ElementsAre;

class ImportWindowTest : public IntakeTest {
protected:
    // The controller in a window of its own, not run modally.
    std::shared_ptr<ImportFromFileViewController> makeController() {
        auto controller = std::make_shared<ImportFromFileViewController>();
        window = std::make_shared<appkit::Window>();
        window->setContentViewController(controller);
        controller->loadViewIfNeeded();
        return controller;
    }
    static void choose(ImportFromFileViewController& controller, const foundation::URL& list) {
        controller._pathControl.lock()->setURL(list);
    }
    // The next open panel picks `list`.
    void panelPicks(const foundation::URL& list) {
        presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [this, list](appkit::Window& shown) {
            auto& panel = dynamic_cast<appkit::OpenPanel&>(shown);
            panelTypes = panel.allowedFileTypes();
            panel.choose({list});
        });
    }
    std::shared_ptr<appkit::Window> window;
    std::vector<std::string> panelTypes;
};

TEST_F(ImportWindowTest, TheImportButtonIsEnabledOnlyWhileAFileIsChosen) {
    auto controller = makeController();
    auto button = controller->_importButton.lock();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    choose(*controller, file("a.csv", "url,title\n"));
    EXPECT_TRUE(button->isEnabled());
    controller->_pathControl.lock()->setURL(std::nullopt);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ImportWindowTest, SkippedLinksAreListedThenTheRestIsQueuedAndTheWindowCloses) {
    testsupport::LoopbackHTTPServer server;
    server.serveStatic("/page", {.body = "<html></html>", .contentType = "text/html"});
    server.start();
    auto controller = makeController();
    window->makeKeyAndOrderFront();
    const std::string page = server.url("/page");
    choose(*controller, file("list.CSV", "title,url\nPicture,https://cdn.example/pic.PNG\nA page," + page +
                                             "\nOther page,ftp://files.example/folder\n"));
    controller->importFile();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    const auto alert = presenter->alerts()[0].alert;
    EXPECT_EQ(alert.messageText, "Some links were skipped as Kestro does not know how to process them.");
    EXPECT_EQ(alert.informativeText, "• A page [" + page + "]\n• Other page [ftp://files.example/folder]");
    EXPECT_THAT(alert.buttonTitles, ElementsAre("OK"));
    ASSERT_EQ(engine->addCalls.size(), 1u);
    ASSERT_EQ(engine->addCalls[0].size(), 1u);
    EXPECT_EQ(engine->addCalls[0][0]->metadata().title, "Picture");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ImportWindowTest, AListWithoutEntriesLeavesTheWindowOpen) {
    auto controller = makeController();
    window->makeKeyAndOrderFront();
    choose(*controller,
           file("empty.xml", "<downloads><download><url>https://a.example/1</url></download></downloads>"));
    controller->importFile();
    ASSERT_EQ(presenter->alertMessages(), std::vector<std::string>{"No content found in the selected file."});
    EXPECT_EQ(presenter->lastAlert()->alert.informativeText, "Please verify the file format and try again.");
    EXPECT_TRUE(engine->addCalls.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ImportWindowTest, AnUnreadableListShowsItsErrorAndLeavesTheWindowOpen) {
    auto controller = makeController();
    window->makeKeyAndOrderFront();
    choose(*controller, file("broken.csv", "url,title\nhttps://a.example/1,\"open"));
    controller->importFile();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_FALSE(presenter->alerts()[0].alert.messageText.empty());
    EXPECT_TRUE(engine->addCalls.empty());
    EXPECT_TRUE(window->isVisible());

    // A file of another type is not read at all.
    presenter->clearRecords();
    choose(*controller, file("list.txt", "https://a.example/1"));
    controller->importFile();
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ImportWindowTest, TheWindowOpensWithTheFileChooserAndRunsUntilTheImport) {
    const auto list =
        file("queue.xml", "<downloads><download><url>https://cdn.example/a.mp4</url><title>A</title>"
                          "</download></downloads>");
    panelPicks(list);
    std::shared_ptr<ImportFromFileViewController> shownController;
    presenter->onModalWindow(ImportFromFileViewController::kWindowTitle, [&](appkit::Window& shown) {
        shownController =
            std::dynamic_pointer_cast<ImportFromFileViewController>(shown.contentViewController());
        EXPECT_FALSE(contains(shown.styleMask(), appkit::WindowStyle::closable));
        EXPECT_FALSE(contains(shown.styleMask(), appkit::WindowStyle::miniaturizable));
        EXPECT_FALSE(contains(shown.styleMask(), appkit::WindowStyle::resizable));
        EXPECT_TRUE(shown.titlebarAppearsTransparent());
        // The chooser answers first; then the person presses Import.
        foundation::RunLoop::main().runUntilIdle();
        shownController->_importButton.lock()->performClick();
    });
    ImportFromFileViewController::runModalWindow();
    EXPECT_THAT(panelTypes, ElementsAre("csv", "xml"));
    ASSERT_EQ(engine->addCalls.size(), 1u);
    EXPECT_EQ(engine->addCalls[0].size(), 1u);
    const auto windows = presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::modalWindow);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].windowTitle, "Import");
    EXPECT_EQ(windows[1].windowTitle, appkit::OpenPanel::kDefaultTitle);
    EXPECT_EQ(windows[0].response, appkit::modalResponseStop);
}

TEST_F(ImportWindowTest, CancelEndsTheRunAndHelpOpensTheImportPage) {
    std::vector<foundation::URL> pages;
    HelpBookManager::shared()->setOpener([&](const foundation::URL& page) {
        pages.push_back(page);
        return true;
    });
    testsupport::writeFile(HelpBookManager::shared()->helpFolder() / "import.html", "<html></html>");
    presenter->onModalWindow(ImportFromFileViewController::kWindowTitle, [](appkit::Window& shown) {
        auto controller =
            std::dynamic_pointer_cast<ImportFromFileViewController>(shown.contentViewController());
        controller->showHelp();
        controller->cancel();
    });
    EXPECT_EQ(ImportFromFileViewController::runModalWindow(), appkit::modalResponseStop);
    HelpBookManager::shared()->setOpener({});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lastPathComponent(), "import.html");
    EXPECT_TRUE(engine->addCalls.empty());
}

} // namespace
} // namespace intaketest
