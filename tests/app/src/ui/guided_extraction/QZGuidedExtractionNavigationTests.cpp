// Loading pages from the address field and from scripts, the page view's
// main-frame reports, the supported-site banner and the user agents.
#include "GuidedExtractionTestSupport.h"

#include "interfaces/QZCore/QZUserAgent.h"

#include "platform/appkit/MenuItem.h"

namespace {

// Opens the window before each test. The controller member keeps the object alive after the base
// TearDown has closed the window and reset the shared pointer.
class NavigationTest : public GuidedExtractionTest {
protected:
    void SetUp() override {
        // The base set-up has to run first: it clears the shared controller and installs the
        // presenter that the new window will use.
        GuidedExtractionTest::SetUp();
        controller = open();
    }
    // Setting the text alone loads nothing. The go action submits it, as a user would from the
    // address field.
    void type(const std::string& text) {
        controller->_addressTextField->setStringValue(text);
        controller->go(nullptr);
    }
    [[nodiscard]] webkit::RecordingWebViewEngine& engine() { return page(*controller); }

    std::shared_ptr<Controller> controller;
};

TEST_F(NavigationTest, TypedAddressesAreCleanedUpBeforeTheyLoad) {
    const std::pair<const char*, const char*> cases[] = {
        {"  example.com/a b|c\n", "http://example.com/a%20b%7Cc"},
        {"https://example.com/x", "https://example.com/x"},
        {"http://example.com/y", "http://example.com/y"},
        // The scheme is recognised in any letter case, and a host that merely
        // starts with "http" still gets one.
        {"HTTPS://Example.com/z", "HTTPS://Example.com/z"},
        {"Http://example.com/w", "Http://example.com/w"},
        {"httpbin.org/get", "http://httpbin.org/get"},
    };
    for (const auto& [typed, loaded] : cases) {
        SCOPED_TRACE(typed);
        type(typed);
        // Stops the test if nothing was loaded, because back() on an empty vector is undefined.
        ASSERT_FALSE(engine().loads.empty());
        EXPECT_EQ(engine().loads.back().absoluteString(), loaded);
        EXPECT_EQ(UGECore::shared()->currentURL, url(loaded));
    }
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(NavigationTest, BlankTextDoesNothingAndAnAddressThatDoesNotParseSaysSo) {
    type("   \t ");
    EXPECT_TRUE(engine().loads.empty());
    EXPECT_TRUE(presenter->alerts().empty());

    // A page is loaded first so the test can show that a bad address leaves it alone: there is
    // still one load and the current URL is unchanged.
    controller->loadURL(url("https://example.com/shown"));
    // The text already has a scheme, so none is added, and with no host after it no URL can be
    // made.
    type("http://");
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(presenter->alertMessages(), (std::vector<std::string>{"http:// is not a valid URL address."}));
    EXPECT_EQ(presenter->alerts().front().kind, appkit::ScriptedPresenter::Presentation::Kind::alertSheet);
    EXPECT_EQ(engine().loads.size(), 1u);
    EXPECT_EQ(UGECore::shared()->currentURL, url("https://example.com/shown"));
}

TEST_F(NavigationTest, SubmittingDropsTheRequestsNotYetListed) {
    controller->loadURL(url("https://example.com/old"));
    engine().commit();
    // The three reports are deliberately not settled, so none has reached the list when the new
    // address is submitted. Calling settle() here would list them first and test something else.
    for (int i = 0; i < 3; ++i) {
        engine().loadResource(url("https://example.com/old" + std::to_string(i) + ".mp4"), "video/mp4");
    }
    type("example.com/new");
    settle(*controller);
    EXPECT_TRUE(controller->resourceProcessor()->fileItems().empty());
    EXPECT_TRUE(controller->linksController().content().empty());

    // Dropping the old requests must not stop the processor: a resource reported after the
    // submission is still listed.
    engine().loadResource(url("https://example.com/new.mp4"), "video/mp4");
    settle(*controller);
    EXPECT_EQ(controller->resourceProcessor()->fileItems().size(), 1u);
    // The field still stands for example.com/new, so reload goes through the same clean-up and
    // arrives as a load of the http address.
    controller->reload(nullptr);
    EXPECT_EQ(engine().loads.back(), url("http://example.com/new"))
        << "reload submits the address field again";
}

TEST_F(NavigationTest, AScriptAddressRunsInTheCurrentPageAndChangesNothingElse) {
    foundation::log::Capture log;
    // Answers one exact script and gives nothing for others, so the log shows both a value and
    // nil. The match also needs the percent escapes decoded: %20 must have become a space before
    // the script runs.
    engine().javaScriptResult = [](const std::string& script) -> std::optional<std::string> {
        return script == "document.title = 'a b'; 42" ? std::optional<std::string>("42") : std::nullopt;
    };
    controller->loadURL(url("https://example.com/page"));
    engine().commit();
    controller->loadURL(url("javascript:document.title%20=%20'a%20b';%2042"));
    type("javascript:void(0)");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(engine().evaluatedScripts, (std::vector<std::string>{"document.title = 'a b'; 42", "void(0)"}));
    // The one load is the page itself. Neither script, whether passed to loadURL or typed, counts
    // as a navigation or replaces the current URL.
    EXPECT_EQ(engine().loads.size(), 1u);
    EXPECT_EQ(UGECore::shared()->currentURL, url("https://example.com/page"));
    EXPECT_TRUE(log.contains("Evaluated JS with: 42"));
    EXPECT_TRUE(log.contains("Evaluated JS with: nil"));
}

TEST_F(NavigationTest, ACommitShowsTheAddressAndProgressUntilTheFinish) {
    controller->loadURL(url("https://example.com/a"));
    // The committed address differs from the requested one, as after a redirect, and the field and
    // the engine state follow the committed one.
    engine().commit(url("https://example.com/landing"));
    EXPECT_EQ(controller->_addressTextField->stringValue(), "https://example.com/landing");
    EXPECT_EQ(UGECore::shared()->currentURL, url("https://example.com/landing"));
    EXPECT_FALSE(controller->_progressBar->isHidden());
    engine().progress(0.5);
    EXPECT_EQ(controller->_progressBar->doubleValue(), 0.5);
    engine().finish();
    EXPECT_TRUE(controller->_progressBar->isHidden());
    EXPECT_FALSE(controller->_spinningProgressIndicator->isAnimating());

    // A blank page is shown as an empty field, not as about:blank.
    controller->loadURL(url("about:blank"));
    engine().commit();
    EXPECT_EQ(controller->_addressTextField->stringValue(), "");

    // No finish follows a failed load, so the failure itself has to hide the progress bar.
    controller->loadURL(url("https://unreachable.test/"));
    engine().fail(foundation::Error("WebKitNetworkError", 1, "Could not connect."));
    EXPECT_TRUE(controller->_progressBar->isHidden());
}

TEST_F(NavigationTest, APageOfASiteTheEngineHandlesShowsTheBannerUntilTheUserSaysNever) {
    // The downloader list holds pointers to these objects until TearDown clears it, so they are
    // static and outlive the test body.
    static QZDownloaderClass site = siteClass("Clips", "clips.example");
    static QZDownloaderClass quiet = siteClass("Quiet", "quiet.example");
    // The engine still claims links of this host, but the site opts out of the banner. Its commit
    // below must also collapse the banner left open by the page before.
    quiet.suppressesGuidedExtractionWarning = true;
    QZDownloader::setAdditionalDownloadersForTesting({&site, &quiet});
    foundation::log::Capture log;
    auto& banner = *controller->_supportedSiteWarningView;
    EXPECT_TRUE(banner.isCollapsed());

    // The query carries a value that must not reach the log. The name token stays readable and
    // only its value is replaced.
    engine().commit(url("https://clips.example/v?token=secret"));
    EXPECT_FALSE(banner.isCollapsed());
    EXPECT_TRUE(
        log.contains("URL https://clips.example/v?token=<redacted> is supported by ClipsDownloader, will "
                     "be showing a warning."));
    EXPECT_FALSE(log.contains("secret"));
    engine().commit(url("https://quiet.example/v"));
    EXPECT_TRUE(banner.isCollapsed());
    // Hiding the banner is forgotten at the next commit, whereas the choice never to show it is
    // stored as a preference and holds for later pages.
    engine().commit(url("https://clips.example/w"));
    controller->hideWarning(nullptr);
    EXPECT_TRUE(banner.isCollapsed());
    engine().commit(url("https://clips.example/x"));
    EXPECT_FALSE(banner.isCollapsed()) << "hiding holds for one page only";

    controller->dontShowWarningAgain(nullptr);
    EXPECT_TRUE(banner.isCollapsed());
    EXPECT_TRUE(QZPreferences::shared()->boolean(Controller::kDontShowWarningKey, false));
    engine().commit(url("https://clips.example/y"));
    EXPECT_TRUE(banner.isCollapsed());
    EXPECT_TRUE(log.contains("Will not be showing a warning as it's suppressed by the user."));

    controller->showMoreWarningInformation(nullptr);
    EXPECT_EQ(helpPages, (std::vector<std::string>{"overview.html"}));
}

TEST_F(NavigationTest, TheSegmentsChooseTheDefaultMobileOrCustomAgent) {
    auto& segments = *controller->_userAgentSegmentedControl;
    // Segment 0 is the default agent, 1 the mobile one and 2 a custom one. Each choice goes to the
    // page view and to the stored options, then reloads the page so that it is requested with the
    // new agent.
    segments.performClick(1);
    EXPECT_EQ(engine().customUserAgent, QZUserAgent::defaultMobile);
    EXPECT_EQ(UGECore::shared()->options().userAgent, QZUserAgent::defaultMobile);
    EXPECT_EQ(engine().reloadCount, 1);
    EXPECT_TRUE(controller->_customUserAgentTextField->superview()->isHidden());

    // Custom starts from the agent in use.
    segments.performClick(2);
    EXPECT_EQ(controller->_customUserAgentTextField->stringValue(), QZUserAgent::defaultMobile);
    EXPECT_FALSE(controller->_customUserAgentTextField->superview()->isHidden());
    // Choosing Custom reloads even though the agent is still the mobile one at this point.
    EXPECT_EQ(engine().reloadCount, 2);

    // Setting the text does not apply it. The field's action does, which gives the third reload.
    controller->_customUserAgentTextField->setStringValue("MyAgent/1.0");
    controller->_customUserAgentTextField->sendAction();
    EXPECT_EQ(engine().customUserAgent, "MyAgent/1.0");
    EXPECT_EQ(UGECore::shared()->options().userAgent, "MyAgent/1.0");
    EXPECT_EQ(engine().reloadCount, 3);

    segments.performClick(0);
    EXPECT_EQ(engine().customUserAgent, QZUserAgent::defaultAgent);
    EXPECT_TRUE(controller->_customUserAgentTextField->superview()->isHidden());
}

TEST_F(NavigationTest, APresetSetsTheAgentWithoutTouchingTheSegmentsAndTheTitleItemDoesNothing) {
    auto& presets = *controller->_customUserAgentsPopUpButton;
    controller->_userAgentSegmentedControl->performClick(2);
    // Choosing the custom segment has already reloaded the page, so later counts are taken
    // relative to this one.
    const int reloads = engine().reloadCount;
    // The answer is scripted before the click, because the click opens the menu that the presenter
    // answers.
    presenter->chooseMenuItem("Firefox 143");
    presets.performClick();
    EXPECT_EQ(engine().customUserAgent, QZUserAgent::macOS::Firefox143);
    EXPECT_EQ(controller->_customUserAgentTextField->stringValue(), QZUserAgent::macOS::Firefox143);
    EXPECT_EQ(UGECore::shared()->options().userAgent, QZUserAgent::macOS::Firefox143);
    EXPECT_EQ(controller->_userAgentSegmentedControl->selectedSegment(), 2);
    EXPECT_EQ(engine().reloadCount, reloads + 1);

    // Item 0 is the button's title, not a preset. The action is called directly with it selected,
    // and neither the agent nor the reload count may change.
    presets.selectItem(0L);
    controller->changeCustomUserAgent(&presets);
    EXPECT_EQ(engine().customUserAgent, QZUserAgent::macOS::Firefox143);
    EXPECT_EQ(engine().reloadCount, reloads + 1);
}

// Uses the base fixture, because the stored agent has to be in place before the window opens and
// NavigationTest opens one in its SetUp.
class UserAgentRestoreTest : public GuidedExtractionTest {};

// A stored Safari 14 agent, for example, selects segment 0 and is rewritten in the options as the
// default agent, while the open page view still uses the Safari 14 text. An agent that is neither
// a default nor a Safari preset is kept and shown in the custom row.
TEST_F(UserAgentRestoreTest, TheStoredAgentChoosesTheSegmentAndSafariPresetsFallBackToTheDefaults) {
    struct Case {
        std::string stored;
        std::string recordAfter;
        long segment;
        bool customRowShown;
    } const cases[] = {
        {QZUserAgent::defaultAgent, QZUserAgent::defaultAgent, 0, false},
        {QZUserAgent::macOS::Safari14, QZUserAgent::defaultAgent, 0, false},
        {QZUserAgent::iOS::Safari11, QZUserAgent::defaultMobile, 1, false},
        {QZUserAgent::defaultMobile, QZUserAgent::defaultMobile, 1, false},
        {QZUserAgent::macOS::Chrome140, QZUserAgent::macOS::Chrome140, 2, true},
        {"MyAgent/2.0", "MyAgent/2.0", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto options = UGECore::shared()->options();
        options.userAgent = c.stored;
        // Set to a known value so the check below can tell whether rewriting the agent replaced
        // the whole options record.
        options.isMuted = true;
        UGECore::shared()->setOptions(options);
        auto controller = open();
        // The page view keeps the stored agent for this window.
        EXPECT_EQ(page(*controller).customUserAgent, c.stored);
        EXPECT_EQ(UGECore::shared()->options().userAgent, c.recordAfter);
        EXPECT_TRUE(UGECore::shared()->options().isMuted) << "the other fields are kept";
        EXPECT_EQ(controller->_userAgentSegmentedControl->selectedSegment(), c.segment);
        EXPECT_EQ(!controller->_customUserAgentTextField->superview()->isHidden(), c.customRowShown);
        if (c.customRowShown) {
            EXPECT_EQ(controller->_customUserAgentTextField->stringValue(), c.stored);
        }
        // The agent is read as a window opens, so each case closes its window to let the next
        // open() start from the newly stored options.
        controller->window()->close();
    }
}

} // namespace
