// The browsing options and tools, the popovers, pop-up windows, and what the
// engine reaches through the window (resource reports, ready-made downloads,
// extensions).
#include "GuidedExtractionTestSupport.h"

#include "app/src/ui/guided_extraction/QZAuxiliaryWebViewWindowController.h"

#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/QZCore/QZRegex.h"

#include "platform/appkit/SavePanel.h"
#include "platform/foundation/FileManager.h"

#include <filesystem>
#include <thread>

namespace {

// Opens the window after the shared state has been reset. Tests click the real controls, then
// compare the engine options with what the recording page view received.
class OptionsTest : public GuidedExtractionTest {
protected:
    void SetUp() override {
        GuidedExtractionTest::SetUp();
        controller = open();
    }
    [[nodiscard]] webkit::RecordingWebViewEngine& engine() { return page(*controller); }

    std::shared_ptr<Controller> controller;
};

TEST_F(OptionsTest, HLSFoldingAndPopUpsReloadThePageMuteDoesNot) {
    // The starting value is read rather than assumed, so the check is only that the click inverts
    // it.
    const bool folded = UGECore::shared()->options().collapseHLSItems;
    controller->_collapseHLSItemsCheckBox->performClick();
    EXPECT_EQ(UGECore::shared()->options().collapseHLSItems, !folded);
    EXPECT_EQ(engine().reloadCount, 1);

    controller->_enablePopupWindowsCheckBox->performClick();
    EXPECT_TRUE(QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction);
    EXPECT_EQ(engine().reloadCount, 2);

    // Muting acts on the running page view, so the reload count stays at 2 through both clicks.
    // The symbol follows the state: a slashed speaker while muted.
    controller->_muteButton->performClick();
    EXPECT_TRUE(UGECore::shared()->options().isMuted);
    EXPECT_TRUE(engine().muted);
    EXPECT_EQ(controller->_muteButton->symbolName(), "speaker.slash");
    controller->_muteButton->performClick();
    EXPECT_FALSE(engine().muted);
    EXPECT_EQ(controller->_muteButton->symbolName(), "speaker.wave.3");
    EXPECT_EQ(engine().reloadCount, 2);
}

TEST_F(OptionsTest, TheCompatibilityLayerLoadsTheAddressFieldAfresh) {
    controller->_includeCompatibilityLayerButton->performClick();
    EXPECT_TRUE(UGECore::shared()->options().includeCompatibilityLayer);
    // The layer is a user script in the page view. Turning the option off has to remove it again,
    // or later pages would still get it.
    EXPECT_EQ(engine().userScripts, (std::vector<std::string>{WKWebViewProvider::kCompatibilityLayerScript}));
    EXPECT_TRUE(engine().loads.empty()) << "an empty address field loads nothing";

    // loadURL also fills the address field, so the next click has something to submit: one load
    // from here and one from the click make two. The page is loaded anew rather than reloaded, so
    // the reload count stays 0.
    controller->loadURL(url("https://example.com/page"));
    controller->_includeCompatibilityLayerButton->performClick();
    EXPECT_FALSE(UGECore::shared()->options().includeCompatibilityLayer);
    EXPECT_TRUE(engine().userScripts.empty());
    EXPECT_EQ(engine().loads.size(), 2u);
    EXPECT_EQ(engine().reloadCount, 0);
}

TEST_F(OptionsTest, TheSidebarToggleMovesTheListBetweenSidebarAndPopover) {
    // The checks below rely on the sidebar being open at the start, so the test stops here if it
    // is not.
    ASSERT_EQ(controller->_toggleSidebarButton->state(), appkit::ControlStateValue::on);
    EXPECT_EQ(controller->_sidebarWidthLayoutConstraint->constant(), 320);
    EXPECT_TRUE(controller->_extractedLinksToolbarButton->isHidden());

    controller->_toggleSidebarButton->performClick();
    EXPECT_FALSE(UGECore::shared()->options().showsSidebar);
    // Only the outer width goes to 0. The content has its own width constraint, so it is not
    // squeezed while the sidebar is closed.
    EXPECT_EQ(controller->_sidebarWidthLayoutConstraint->constant(), 0);
    EXPECT_EQ(controller->_sidebarContentWidthLayoutConstraint->constant(), 320)
        << "the content keeps its width";
    EXPECT_TRUE(controller->_sidebarSeparator->isHidden());
    // With the sidebar gone, the toolbar button is the way to the list, so it gets its width back
    // and becomes visible.
    EXPECT_EQ(controller->_extractedLinksToolbarButtonWidthConstraint->constant(), 38);
    EXPECT_FALSE(controller->_extractedLinksToolbarButton->isHidden());

    controller->_extractedLinksToolbarButton->performClick();
    EXPECT_TRUE(controller->_extractedLinksPopover->isShown());
    EXPECT_EQ(controller->_extractedLinksPopover->preferredEdge(), appkit::RectEdge::maxY);

    // Opening the sidebar again undoes the change: the separator returns and the button's right
    // padding collapses to 0.
    controller->_toggleSidebarButton->performClick();
    EXPECT_TRUE(UGECore::shared()->options().showsSidebar);
    EXPECT_FALSE(controller->_sidebarSeparator->isHidden());
    EXPECT_EQ(controller->_extractedLinksToolbarButtonRightPaddingConstraint->constant(), 0);
}

// A click on an open images popover closes it and drops its content, so the next click builds a
// new panel. The bookmarks popover toggles in the same way but keeps its content controller.
TEST_F(OptionsTest, TheImagesPopoverIsRebuiltEachTimeAndOnlyItDetaches) {
    auto& button = *controller->_extractedImageItemsToolbarButton;
    button.performClick();
    auto& images = *controller->_imagesPopover;
    EXPECT_TRUE(images.isShown());
    EXPECT_EQ(images.behavior(), appkit::PopoverBehavior::semitransient);
    EXPECT_TRUE(images.contentViewController());
    button.performClick();
    EXPECT_FALSE(images.isShown());
    EXPECT_FALSE(images.contentViewController());

    button.performClick();
    // Closing the popover directly bypasses the button, so the content has to be dropped as part
    // of the closing and not only in the button's action.
    images.close();
    EXPECT_FALSE(images.contentViewController()) << "closing by clicking outside drops it too";
    EXPECT_TRUE(controller->popoverShouldDetach(images));
    EXPECT_FALSE(controller->popoverShouldDetach(*controller->_optionsPopover));
    EXPECT_FALSE(controller->popoverShouldDetach(*controller->_bookmarksPopover));

    // Bookmarks keep their panel for the life of the window.
    controller->showBookmarks(*controller->_optionsButton);
    // Kept to compare with the controller after closing: it must be the same object, not an equal
    // new one.
    auto bookmarks = controller->_bookmarksPopover->contentViewController();
    EXPECT_TRUE(controller->_bookmarksPopover->isShown());
    EXPECT_EQ(controller->_bookmarksPopover->preferredEdge(), appkit::RectEdge::minY);
    controller->showBookmarks(*controller->_optionsButton);
    EXPECT_FALSE(controller->_bookmarksPopover->isShown());
    EXPECT_EQ(controller->_bookmarksPopover->contentViewController(), bookmarks);

    controller->_optionsButton->performClick();
    EXPECT_TRUE(controller->_optionsPopover->isShown());
}

TEST_F(OptionsTest, ToolsFindExportHelpAndTheAddressField) {
    controller->loadURL(url("https://example.com/page"));
    // Focus is taken away first, so that the address field can only be first responder because
    // selectAddressBar made it so.
    controller->window()->makeFirstResponder(nullptr);
    controller->selectAddressBar(nullptr);
    EXPECT_EQ(controller->window()->firstResponder(), controller->_addressTextField.get());

    // The search text is taken from the sender, so a text field stands in for the find panel's
    // field.
    auto search = appkit::TextField::textFieldWithString("needle");
    controller->performFindPanelAction(search.get());
    EXPECT_EQ(engine().findQueries, (std::vector<std::string>{"needle"}));

    controller->showHelp(nullptr);
    EXPECT_EQ(helpPages, (std::vector<std::string>{"uge.html"}));

    const auto folder = foundation::folders::home();
    std::string proposed;
    // The handler is registered before the export because the save panel runs modally and would
    // otherwise have nobody to answer it. It stays installed and also serves the second export,
    // which is how proposed changes to the new title.
    presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [&](appkit::Window& window) {
        auto& panel = dynamic_cast<appkit::SavePanel&>(window);
        proposed = panel.nameFieldStringValue();
        // Only the folder is given here. The file name comes from the panel's name field, so an
        // untitled page ends up as Unknown.pdf.
        panel.save(foundation::URL::fileURL(folder));
    });
    controller->exportToPDF(nullptr);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(proposed, "Unknown");
    EXPECT_TRUE(std::filesystem::exists(folder / "Unknown.pdf"));
    EXPECT_TRUE(presenter->alerts().empty());

    engine().setTitle("A Page");
    // The panel still runs and proposes the page title. The failure comes afterwards from the page
    // view and is shown as an alert with the error's own message.
    engine().pdfError = foundation::Error("WebKitPrintError", 1, "The page could not be printed.");
    controller->exportToPDF(nullptr);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(proposed, "A Page");
    EXPECT_EQ(presenter->alertMessages(), (std::vector<std::string>{"The page could not be printed."}));
}

TEST_F(OptionsTest, ResourcesThePageLoadsAreListedAndCounted) {
    // Five reports are sorted by type: the video and the HLS playlist become links, the picture
    // and the subtitles go to their own lists, and the script is ignored. That gives badges of 2,
    // 1 and 1.
    controller->loadURL(url("https://example.com/page"));
    engine().commit();
    engine().loadResource(url("https://cdn.example/video.mp4"), "video/mp4", 1000);
    engine().loadResource(url("https://cdn.example/master.m3u8"), "application/vnd.apple.mpegurl");
    engine().loadResource(url("https://cdn.example/poster.jpg"), "image/jpeg");
    engine().loadResource(url("https://cdn.example/en.vtt"), "text/vtt");
    engine().loadResource(url("https://example.com/app.js"), "text/javascript");
    // Reports are handled on the processor's queue and delivered on the main one, so the lists are
    // complete only once both have finished.
    settle(*controller);
    ASSERT_EQ(controller->linksController().content().size(), 2u);
    EXPECT_EQ(controller->linksController().content()[0]->url, url("https://cdn.example/video.mp4"));
    EXPECT_EQ(controller->linksController().content()[0]->browserContext.pageURL,
              url("https://example.com/page"));
    EXPECT_EQ(controller->_extractedLinksToolbarButton->badge(), 2);
    EXPECT_EQ(controller->_extractedImageItemsToolbarButton->badge(), 1);
    EXPECT_EQ(controller->_extractedSubtitleItemsToolbarButton->badge(), 1);

    // Clearing empties the list of links and its badge but leaves the images, whose badge stays at
    // 1.
    controller->clear(nullptr);
    EXPECT_TRUE(controller->linksController().content().empty());
    EXPECT_EQ(controller->_extractedLinksToolbarButton->badge(), 0);
    EXPECT_EQ(controller->_extractedImageItemsToolbarButton->badge(), 1);
}

TEST_F(OptionsTest, ReadyMadeDownloadsFromAnyThreadArriveOnTheMainThreadInOrder) {
    auto a = HTTPDirectDownloader::make(url("https://example.com/a.mp4"));
    auto b = HTTPDirectDownloader::make(url("https://example.com/b.mp4"));
    // The join shows that the call has returned on the other thread while the list is still empty:
    // the items are only queued for the main thread and appear once its run loop has run.
    std::thread([&] { controller->addDownloaders({a, b}); }).join();
    EXPECT_TRUE(controller->linksController().content().empty());
    foundation::RunLoop::main().runUntilIdle();
    const auto& listed = controller->linksController().content();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<UGEDownloaderItem>(listed[0])->downloader(), a);
    EXPECT_EQ(std::dynamic_pointer_cast<UGEDownloaderItem>(listed[1])->downloader(), b);
    // No page shown yet: the context is the download's own address.
    EXPECT_EQ(listed[0]->browserContext.pageURL, url("https://example.com/a.mp4"));

    controller->loadURL(url("https://example.com/page"));
    // Called on the main thread, this takes effect at once: the list is checked without running
    // the loop. The page address now replaces the download's own address as the context.
    controller->addDownloaders({b});
    EXPECT_EQ(controller->linksController().content().back()->browserContext.pageURL,
              url("https://example.com/page"));
}

TEST_F(OptionsTest, ScriptsOfTheEngineRunInThePageAndEveryMatchingExtensionSeesTheTraffic) {
    engine().javaScriptResult = [](const std::string&) { return std::optional<std::string>("ok"); };
    std::optional<std::string> result;
    // The result comes back through the main run loop, so it is read only after the loop has
    // drained.
    controller->evaluateJavaScript("1", [&](std::optional<std::string> r) { result = r; });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(result, "ok");

    std::vector<std::string> seen;
    // The handler outlives this call, so it copies name, but it refers to seen, which belongs to
    // the test body.
    auto extension = [&](std::string name, const char* pattern) {
        auto made = std::make_shared<QZUGEExtension>();
        made->urlRegex = std::make_shared<QZRegex>(pattern, 1);
        made->handler = [&seen, name](QZUserGuidedExtractionInterface&, const webkit::URLRequest& request,
                                      const webkit::URLResponse&) {
            seen.push_back(name + " " + request.url.lastPathComponent());
        };
        return made;
    };
    // The downloader list keeps pointers to these classes until TearDown, so they are static.
    static QZDownloaderClass first = siteClass("First");
    static QZDownloaderClass second = siteClass("Second");
    QZSetUGEExtension(first, extension("first", "\\.json$"));
    QZSetUGEExtension(second, extension("second", "api"));
    QZDownloader::setAdditionalDownloadersForTesting({&first, &second});
    const webkit::URLRequest request{url("https://example.com/api/list.json")};
    // This address matches both patterns, so both handlers run, in the order the classes were
    // registered. The second request ends in .json but has no "api" in it, so only the first
    // handler sees it.
    controller->runExtensions(request, {request.url, 200, "application/json", std::nullopt, std::nullopt});
    controller->runExtensions(
        {url("https://example.com/other.json")},
        {url("https://example.com/other.json"), 200, "application/json", std::nullopt, std::nullopt});
    EXPECT_EQ(seen, (std::vector<std::string>{"first list.json", "second list.json", "first other.json"}));
    // The static classes live on after the test, while their handlers refer to a local vector, so
    // the extensions are detached before it goes away.
    QZSetUGEExtension(first, nullptr);
    QZSetUGEExtension(second, nullptr);
}

class PopUpTest : public OptionsTest {
protected:
    // Finds pop-ups by title and visibility, so a closed window that the application still lists
    // is not counted. The pointers do not own the windows.
    [[nodiscard]] std::vector<appkit::Window*> popUpWindows() const {
        std::vector<appkit::Window*> found;
        for (auto* window : appkit::Application::shared()->windows()) {
            if (window->title() == "Pop-up Window" && window->isVisible()) {
                found.push_back(window);
            }
        }
        return found;
    }
};

TEST_F(PopUpTest, PopUpsOpenOnlyWhileAllowed) {
    controller->loadURL(url("https://example.com/page"));
    foundation::log::Capture log;
    // A blocked request gives the page no view at all, and the log records the refusal.
    EXPECT_FALSE(engine().openWindow(url("https://ads.example/")));
    EXPECT_TRUE(popUpWindows().empty());
    EXPECT_TRUE(log.contains("Blocked a pop-up window of the guided-extraction page."));

    // The setting is read at each request, so allowing pop-ups takes effect for the page already
    // open.
    QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = true;
    auto popup = engine().openWindow(url("https://example.com/login"));
    ASSERT_TRUE(popup);
    ASSERT_EQ(popUpWindows().size(), 1u);
    EXPECT_EQ(popup->superview(), popUpWindows().front()->contentView());
    // The new view is tied to the view that opened it, and it loads the requested address itself
    // instead of navigating the main page.
    EXPECT_EQ(webkit::RecordingWebViewEngine::of(*popup).related(), provider(*controller)->webView().get());
    EXPECT_EQ(webkit::RecordingWebViewEngine::of(*popup).loads,
              (std::vector<foundation::URL>{url("https://example.com/login")}));

    // A pop-up's resources count; its own page loads are not the window's.
    webkit::RecordingWebViewEngine::of(*popup).commit();
    EXPECT_EQ(controller->_addressTextField->stringValue(), "https://example.com/page");
    webkit::RecordingWebViewEngine::of(*popup).loadResource(url("https://cdn.example/clip.mp4"), "video/mp4");
    // Pop-up resources go through the same processor as those of the main page, so settling the
    // main controller is enough.
    settle(*controller);
    EXPECT_EQ(controller->resourceProcessor()->fileItems().size(), 1u);
}

TEST_F(PopUpTest, APageClosingItsPopUpClosesTheWindowAndTheBrowserForgetsIt) {
    QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = true;
    auto popup = engine().openWindow(url("https://example.com/login"));
    ASSERT_TRUE(popup);
    auto window = popUpWindows().front();
    // The page asks for the close, as with window.close(). The window disappears, and the view
    // loses its superview and its delegate immediately.
    webkit::RecordingWebViewEngine::of(*popup).closeWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(popup->delegate(), nullptr) << "the close action ran: it reports no more";
    // The provider still holds the view right after the close. It lets go only when the clean-up
    // delay has passed, and only then is the view closed as well.
    EXPECT_EQ(provider(*controller)->auxilliaryWebViews().size(), 1u);
    // Moves the run loop's time forward by the delay, which fires the pending clean-up without
    // waiting.
    foundation::RunLoop::main().advance(QZAuxiliaryWebViewWindowController::kCleanUpDelay);
    EXPECT_TRUE(provider(*controller)->auxilliaryWebViews().empty());
    EXPECT_TRUE(popup->isClosed());
}

TEST_F(PopUpTest, APopUpClosingAfterTheBrowserClosedMakesNoNewWindow) {
    QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = true;
    auto popup = engine().openWindow(url("https://example.com/login"));
    ASSERT_TRUE(popup);
    // The browser goes away while a pop-up is still open, so the pop-up's delayed clean-up runs
    // when there is no shared controller left.
    controller->window()->close();
    EXPECT_TRUE(popUpWindows().empty()) << "the browser's pop-ups close with it";
    // Gives late work time to run. The shared pointer must still be empty afterwards: a clean-up
    // that asked for the browser through show() would have created a new window.
    foundation::RunLoop::main().advance(1);
    EXPECT_FALSE(Controller::_shared);
}

} // namespace
