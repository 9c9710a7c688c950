// The guided-extraction window's life: one window, its set-up from the
// engine's options, the first-run help, the close guard and the tear-down.
#include "GuidedExtractionTestSupport.h"

#include "interfaces/QZCore/QZUserAgent.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/appkit/MenuItem.h"

#include <filesystem>

namespace {

// Exercises the guided-extraction window through its static entry points, its window and its
// controls, with page loads and alerts recorded instead of carried out. Controller::_shared is the
// state most tests watch: it holds the controller while the window is open and is empty after a
// close. Alerts are scripted and counted by their message text, so these two constants must equal
// what the controller shows. An answer or an option has to be in place before the step that uses
// it, which is why the tests set answers, preferences and engine options ahead of open() or
// performClose().
constexpr const char* kCloseQuestion =
    "There are multiple results that you haven't added to the queue yet. Do you want to close this window?";
constexpr const char* kWelcome = "Welcome to the User-Guided Extraction! The User-Guided Extraction is a "
                                 "powerful feature that can extract videos "
                                 "that Kestro is unable to extract on its own.";

class WindowTest : public GuidedExtractionTest {
protected:
    // Puts items straight into the links controller, with no page load or media detection
    // involved. The running number keeps the addresses distinct: a count of 3 gives media0.mp4,
    // media1.mp4 and media2.mp4.
    static void addResults(Controller& controller, std::size_t count, const std::string& stem = "media") {
        for (std::size_t i = 0; i < count; ++i) {
            controller.linksController().addObject(std::make_shared<UGEDirectDownloadItem>(
                url("https://example.com/" + stem + std::to_string(i) + ".mp4"), UGEBrowserContext{},
                std::nullopt));
        }
    }
};

TEST_F(WindowTest, ThereIsOneWindowAndOpeningAnAddressLoadsItThere) {
    auto first = open();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->window()->isVisible());
    Controller::show();
    EXPECT_EQ(Controller::_shared, first) << "show() only brings the window forward";

    Controller::openURLInUserGuidedExtraction(url("https://example.com/a"));
    Controller::openURLInUserGuidedExtraction(url("https://example.com/b"));
    EXPECT_EQ(Controller::_shared, first);
    // Comparing the whole list shows that both addresses reached the same page, in order, and that
    // neither was loaded twice.
    EXPECT_EQ(page(*first).loads,
              (std::vector<foundation::URL>{url("https://example.com/a"), url("https://example.com/b")}));
    // No commit() is called in this test, so the controller's address already follows the request
    // and does not wait for the page to arrive.
    EXPECT_EQ(first->currentURL(), url("https://example.com/b"));
    EXPECT_TRUE(first->window()->isKeyWindow());
}

// The address must survive the creation of the window: it is loaded by the new page and shown in
// full, query included, in the address field.
TEST_F(WindowTest, OpeningWithoutAWindowMakesOneThatLoadsThePage) {
    Controller::openURLInUserGuidedExtraction(url("https://example.com/page?id=3"));
    auto controller = Controller::_shared;
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(page(*controller).loads, (std::vector<foundation::URL>{url("https://example.com/page?id=3")}));
    EXPECT_EQ(controller->_addressTextField->stringValue(), "https://example.com/page?id=3");
    // The load has started and nothing has finished it, so both progress indicators must be
    // showing.
    EXPECT_FALSE(controller->_progressBar->isHidden());
    EXPECT_TRUE(controller->_spinningProgressIndicator->isAnimating());
}

TEST_F(WindowTest, AddressesFromOutsideAreOnlyWebPagesOrABlankPage) {
    foundation::log::Capture log;
    // One address for each way to be refused: a script, a local file, inline data, a custom
    // scheme, another network protocol, and an http address without a host.
    for (const auto* refused : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,hi",
                                "kestro-support://x", "ftp://example.com/a", "http:///nohost"}) {
        SCOPED_TRACE(refused);
        Controller::openURLInUserGuidedExtraction(url(refused));
        // Checked on every pass, because a refusal has to come before the window is made; a window
        // left over from one address would spoil the check for the next.
        EXPECT_FALSE(Controller::_shared);
    }
    EXPECT_TRUE(
        log.contains("Not opening a non-web address in the User-Guided Extraction (scheme javascript)."));
    EXPECT_FALSE(log.contains("passwd"));

    for (const auto* accepted : {"HTTPS://Example.com/x", "http://example.com", "about:blank"}) {
        SCOPED_TRACE(accepted);
        Controller::openURLInUserGuidedExtraction(url(accepted));
        ASSERT_TRUE(Controller::_shared);
        // From the second address on, the window already exists and its list of loads grows, so
        // only the last entry belongs to this pass.
        EXPECT_EQ(page(*Controller::_shared).loads.back(), url(accepted));
    }
}

TEST_F(WindowTest, WithoutADesktopSessionItSaysSoInOneLineAndOpensNothing) {
    // With no engine factory there is nothing to make a web view from, which the controller treats
    // as having no desktop session. This has to come before show(), which would otherwise open a
    // window.
    webkit::WebView::installEngineFactory(nullptr);
    std::vector<std::string> said;
    Controller::needsDesktopSessionHandler = [&](const std::string& line) { said.push_back(line); };
    foundation::log::Capture log;
    Controller::show();
    Controller::openURLInUserGuidedExtraction(url("https://example.com/a"));
    EXPECT_FALSE(Controller::_shared);
    // One line for each call: show() and openURLInUserGuidedExtraction() both check for the
    // session and both report.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], Controller::kNeedsDesktopSessionMessage);
    EXPECT_EQ(said[0].find('\n'), std::string::npos);
    EXPECT_TRUE(log.contains(Controller::kNeedsDesktopSessionMessage));
    // The message goes to the handler and the log only, since an alert would itself need a
    // desktop.
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(WindowTest, SetUpInstallsTheProvidersAndRestoresTheOptions) {
    // These options belong to the shared core and are read while the window is set up, so they
    // must be in place before open(). Each one is traced to its control below: muted to the
    // button's symbol, the compatibility layer to its script and tick, collapsing to an empty box.
    UGECore::shared()->setOptions({.collapseHLSItems = false,
                                   .includeCompatibilityLayer = true,
                                   .isMuted = true,
                                   .showsSidebar = false,
                                   .userAgent = QZUserAgent::defaultAgent});
    QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = true;
    auto controller = open();
    auto core = UGECore::shared();
    EXPECT_TRUE(core->providers.systemNotificationProvider);
    EXPECT_TRUE(core->providers.auxilliaryWebViewControllerType);
    EXPECT_EQ(controller->resourceProcessor()->delegate(), controller);

    auto& window = *controller->window();
    EXPECT_EQ(window.titleVisibility(), appkit::WindowTitleVisibility::hidden);
    EXPECT_TRUE(window.titlebarAppearsTransparent());
    EXPECT_EQ(window.delegate(), controller);
    EXPECT_EQ(window.firstResponder(), controller->_addressTextField.get());

    auto webView = provider(*controller)->webView();
    EXPECT_EQ(webView->superview(), controller->_webViewEnclosingView.get());
    EXPECT_EQ(webView->frame(), controller->_webViewEnclosingView->bounds());
    EXPECT_EQ(provider(*controller)->delegate(), controller);

    EXPECT_TRUE(page(*controller).muted);
    EXPECT_EQ(controller->_muteButton->symbolName(), "speaker.slash");
    // Equality with a one-element list shows that the script is installed once and that no other
    // user script comes with it.
    EXPECT_EQ(page(*controller).userScripts,
              (std::vector<std::string>{WKWebViewProvider::kCompatibilityLayerScript}));
    EXPECT_EQ(controller->_includeCompatibilityLayerButton->state(), appkit::ControlStateValue::on);
    EXPECT_EQ(controller->_enablePopupWindowsCheckBox->state(), appkit::ControlStateValue::on);
    EXPECT_EQ(controller->_collapseHLSItemsCheckBox->state(), appkit::ControlStateValue::off);

    // The sidebar is hidden: the results button takes its place at once.
    EXPECT_EQ(controller->_sidebarWidthLayoutConstraint->constant(), 0);
    EXPECT_TRUE(controller->_sidebarSeparator->isHidden());
    EXPECT_EQ(controller->_extractedLinksToolbarButtonWidthConstraint->constant(), 38);
    EXPECT_EQ(controller->_extractedLinksToolbarButtonRightPaddingConstraint->constant(), 12);
    EXPECT_EQ(controller->_extractedLinksToolbarButton->alphaValue(), 1);

    EXPECT_EQ(controller->_extractedLinksToolbarButton->cell().accessibilityTitle, "Show Extracted Links");
    EXPECT_EQ(controller->_muteButton->cell().accessibilityLabel, "Toggle Mute");
    EXPECT_EQ(controller->_extractedLinksTableView->accessibilityLabel(), "Results Table View");

    // The toolbar: navigation, address bar and user agent, with spaces between.
    auto toolbar = window.toolbar();
    ASSERT_TRUE(toolbar);
    std::vector<std::string> identifiers;
    for (const auto& item : toolbar->items()) {
        identifiers.push_back(item->itemIdentifier());
    }
    // The order is part of the check: the two flexible spaces keep the address bar between the
    // navigation and user-agent items.
    EXPECT_EQ(identifiers, (std::vector<std::string>{
                               Controller::kNavigationItemIdentifier, appkit::ToolbarItem::flexibleSpace,
                               Controller::kAddressBarItemIdentifier, appkit::ToolbarItem::flexibleSpace,
                               Controller::kUserAgentItemIdentifier}));
    EXPECT_EQ(toolbar->item(Controller::kAddressBarItemIdentifier)->view(), controller->_addressBarView);
    EXPECT_FALSE(toolbar->item(Controller::kAddressBarItemIdentifier)->isBordered());

    // The twenty presets follow the pop-up button's own title item.
    auto presets = controller->_customUserAgentsPopUpButton->itemArray();
    // The title item sits at index 0 and adds one to the twenty presets, so preset n is at index
    // n: 1 is the first and 20 the last.
    ASSERT_EQ(presets.size(), 21u);
    EXPECT_EQ(presets[1]->title(), "Chrome 56");
    EXPECT_EQ(*presets[1]->representedObjectAs<std::string>(), QZUserAgent::macOS::Chrome56);
    EXPECT_EQ(presets[20]->title(), "Safari 26 (iOS)");
    EXPECT_EQ(*presets[20]->representedObjectAs<std::string>(), QZUserAgent::iOS::Safari26);
    // The title carries no user agent. A null pointer, unlike an empty string, says that there is
    // no value at all to apply.
    EXPECT_EQ(presets[0]->representedObjectAs<std::string>(), nullptr);
}

TEST_F(WindowTest, TheProvidersAreInstalledAgainByEveryWindow) {
    auto first = open();
    first->window()->close();
    // The core outlives the window, so the providers from the first window would still be there.
    // Emptying them makes sure that the ones found below were installed by the second open().
    UGECore::shared()->providers = {};
    auto second = open();
    // The first controller is still held here, so the new one cannot reuse its memory address and
    // the comparison is a real one.
    EXPECT_NE(second, first);
    EXPECT_TRUE(UGECore::shared()->providers.systemNotificationProvider);
    // Sends a message through the installed provider to show that it reaches the shared
    // notification center, not merely that some provider is set.
    UGECore::shared()->providers.systemNotificationProvider->showMessage("Added Link", std::nullopt, "id-1");
    ASSERT_FALSE(QZSystemNotificationCenter::shared()->shownNotifications().empty());
    EXPECT_EQ(QZSystemNotificationCenter::shared()->shownNotifications().back().message, "Added Link");
}

TEST_F(WindowTest, TheFirstRunHelpComesOnceBeforeAnythingElse) {
    // A stored false counts as not yet shown; the controller turns it to true once the help has
    // been offered, as checked further down.
    foundation::UserDefaults::standard().set(foundation::Value(false), Controller::kFirstRunKey);
    // The second button is Show Help, as the button titles below confirm. The answer is scripted
    // before open() because the sheet comes up as part of opening.
    presenter->answer(kWelcome, appkit::alertSecondButtonReturn);
    auto controller = open();
    // Lets whatever open() left on the main run loop finish before the alerts are counted.
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(presenter->countAlerts(kWelcome), 1);
    const auto* help = presenter->findAlert(kWelcome);
    EXPECT_EQ(help->kind, appkit::ScriptedPresenter::Presentation::Kind::alertSheet);
    EXPECT_EQ(help->alert.buttonTitles, (std::vector<std::string>{"OK", "Show Help"}));
    EXPECT_EQ(help->alert.informativeText,
              "Please see the help for description of all features of the User-Guided "
              "Extraction and for tips on how to use it.");
    EXPECT_EQ(helpPages, (std::vector<std::string>{"uge.html"}));
    EXPECT_TRUE(foundation::UserDefaults::standard().boolean(Controller::kFirstRunKey));
    // The sheet hangs 38 points below the top of the window's frame.
    ASSERT_TRUE(controller->window()->lastSheetRect());
    // Window coordinates grow upwards from the bottom edge, so a distance from the top is
    // subtracted from the height: a frame 600 high would put the sheet at 562.
    EXPECT_EQ(controller->window()->lastSheetRect()->origin.y, controller->window()->frame().height() - 38);

    controller->window()->close();
    open();
    foundation::RunLoop::main().runUntilIdle();
    // The records are not cleared between the two windows, so a total of one means that the second
    // window showed no help.
    EXPECT_EQ(presenter->countAlerts(kWelcome), 1);
}

// The guard needs the preference to be on and at least ten results in the list as filtered. Nine
// and ten mark the boundary, the third case turns the preference off, and the fourth has enough
// results but hides some behind a filter.
TEST_F(WindowTest, ClosingAsksOnlyAboutTenOrMoreListedResultsWhileTheWarningIsOn) {
    struct Case {
        std::size_t results;
        bool warns;
        bool hideSome;
        bool asks;
    } const cases[] = {
        {9, true, false, false},
        {10, true, false, true},
        {10, false, false, false},
        {12, true, true, false}, // the search shows only 2 of them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        QZPrefs::warnWhenClosingUGEWithResults = c.warns;
        // Drops the alerts of the previous case, so that each count starts from zero.
        presenter->clearRecords();
        auto controller = open();
        addResults(*controller, c.results);
        if (c.hideSome) {
            // This compares text, not numbers: names starting with media10 or media11 sort before
            // media2 just as media0 and media1 do. What counts for the guard is that fewer than
            // ten items stay listed.
            controller->linksController().setFilterPredicate(
                [](const UGEExtractedItem& item) { return item.displayName() < "media2"; });
        }
        // The second button is Close. It is scripted for every case, asked or not, so the window
        // closes each time and the next case opens a new one.
        presenter->answer(kCloseQuestion, appkit::alertSecondButtonReturn);
        controller->window()->performClose();
        EXPECT_EQ(presenter->countAlerts(kCloseQuestion), c.asks ? 1 : 0);
        EXPECT_FALSE(Controller::_shared);
    }
}

TEST_F(WindowTest, CancellingKeepsTheWindowAndTheSuppressionBoxTurnsTheWarningOff) {
    auto controller = open();
    addResults(*controller, 10);
    // The first button is Cancel, so performClose() must leave both the window and the shared
    // controller in place.
    presenter->answer(kCloseQuestion, appkit::alertFirstButtonReturn);
    controller->window()->performClose();
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(Controller::_shared, controller);
    const auto* question = presenter->findAlert(kCloseQuestion);
    ASSERT_TRUE(question);
    // Closing has to wait for the answer, hence a modal alert, where the first-run help uses a
    // sheet.
    EXPECT_EQ(question->kind, appkit::ScriptedPresenter::Presentation::Kind::modalAlert);
    EXPECT_EQ(question->alert.informativeText, "Closing this window will discard those results.");
    EXPECT_EQ(question->alert.buttonTitles, (std::vector<std::string>{"Cancel", "Close"}));
    EXPECT_TRUE(question->alert.showsSuppressionButton);
    EXPECT_TRUE(QZPrefs::warnWhenClosingUGEWithResults);

    // The suppression box takes effect even together with Cancel: the window stays open, yet the
    // preference is already off.
    presenter->answer(kCloseQuestion, appkit::alertFirstButtonReturn).checkingSuppression();
    controller->window()->performClose();
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(QZPrefs::warnWhenClosingUGEWithResults);

    presenter->clearRecords();
    // The ten results are still listed, so only the preference can explain a close without a
    // question.
    controller->window()->performClose();
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_FALSE(Controller::_shared);
}

TEST_F(WindowTest, ClosingTearsDownTheEngineStateOfTheWindow) {
    // Pop-ups must be allowed before the page asks for one, or there would be no pop-up window for
    // the tear-down to close.
    QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = true;
    Controller::openURLInUserGuidedExtraction(url("https://example.com/page"));
    // This pointer keeps the controller alive after _shared lets go of it, so its state can still
    // be read once the window has closed.
    auto controller = Controller::_shared;
    auto& engine = page(*controller);
    // Commit, title and finish follow the course of a real page load and leave a history entry
    // titled Page, which is looked for after the close.
    engine.commit();
    engine.setTitle("Page");
    engine.finish();
    auto popup = engine.openWindow(url("https://example.com/popup"));
    ASSERT_TRUE(popup);
    addResults(*controller, 3);
    auto webView = provider(*controller)->webView();

    controller->window()->close();
    EXPECT_FALSE(Controller::_shared);
    EXPECT_FALSE(UGECore::shared()->currentURL);
    EXPECT_TRUE(controller->linksController().content().empty());
    EXPECT_TRUE(engine.closed);
    // The local pointer still holds the web view, so this checks that it was taken out of the
    // window and not merely destroyed.
    EXPECT_EQ(webView->superview(), nullptr);
    EXPECT_TRUE(popup->isClosed());
    EXPECT_EQ(provider(*controller)->delegate(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(UGECore::shared()->historyController().file()));
    EXPECT_EQ(UGECore::shared()->historyController().items().front().pageTitle, "Page");

    // A later open starts afresh.
    auto next = open();
    EXPECT_NE(next, controller);
    EXPECT_TRUE(next->linksController().content().empty());
    EXPECT_FALSE(next->currentURL());
}

TEST_F(WindowTest, CommandBracketsAndArrowsGoBackAndForward) {
    auto controller = open();
    auto& engine = page(*controller);
    // Each load is committed before the next, which gives the page two history entries. The page
    // then stands on the second, so back is possible and forward is not.
    controller->loadURL(url("https://example.com/1"));
    engine.commit();
    controller->loadURL(url("https://example.com/2"));
    engine.commit();
    EXPECT_TRUE(controller->_navigationSegmentedControl->isEnabled(0));
    EXPECT_FALSE(controller->_navigationSegmentedControl->isEnabled(1));

    const auto command = appkit::EventModifierFlags::command;
    controller->window()->keyDown(appkit::Event::key("[", command));
    EXPECT_EQ(engine.url(), url("https://example.com/1"));
    EXPECT_FALSE(controller->_navigationSegmentedControl->isEnabled(0));
    EXPECT_TRUE(controller->_navigationSegmentedControl->isEnabled(1));
    // This key does with Command what the right bracket does: it moves forward from page 1 to page
    // 2. The next one goes back again.
    controller->window()->keyDown(appkit::Event::key("\xEF\x9C\x83", command));
    EXPECT_EQ(engine.url(), url("https://example.com/2"));
    controller->window()->keyDown(appkit::Event::key("\xEF\x9C\x82", command));
    EXPECT_EQ(engine.url(), url("https://example.com/1"));
    controller->window()->keyDown(appkit::Event::key("]", command));
    EXPECT_EQ(engine.url(), url("https://example.com/2"));

    // Without Command the key is not the browser's.
    EXPECT_FALSE(controller->handleKeyDown(appkit::Event::key("[")));
    EXPECT_EQ(engine.url(), url("https://example.com/2"));

    // The segments: 0 back, 1 forward.
    controller->_navigationSegmentedControl->performClick(0);
    EXPECT_EQ(engine.url(), url("https://example.com/1"));
    controller->_navigationSegmentedControl->performClick(1);
    EXPECT_EQ(engine.url(), url("https://example.com/2"));
}

} // namespace
