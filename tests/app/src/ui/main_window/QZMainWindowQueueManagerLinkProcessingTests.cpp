/*
 * Checks what the queue manager does with links that could not be handled, mostly by passing them
 * straight to linkProcessingDidEnd(). Automated mode logs them without asking. Otherwise a single
 * link is first matched against the market's custom integrations, then opened in guided extraction
 * if the preference allows it, and failing that the user is asked; several links go directly to
 * the question. Alert answers are scripted by message text before the call, and the tests then
 * look at the shared guided extraction, support and settings windows for the result. The last test
 * takes the whole route through the engine.
 */
#include "tests/app/src/ui/main_window/MainQueueTestFixture.h"

#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsPreferencesController.h"
#include "app/src/ui/support/QZURLReportingController.h"

namespace {

using namespace mainqueuetest;
using Presentation = appkit::ScriptedPresenter::Presentation;
using ProcessedURL = QZMainWindowQueueManager::ProcessedURL;

// The market alert and the general question share this message, so an answer scripted for it
// applies to whichever is shown. Their button orders differ, so the same button number means
// different things in each; the informative text tells them apart.
constexpr const char* kSkipped = "Some links were skipped because Kestro doesn't recognize them.";
constexpr const char* kQuestionText =
    "But do not give up! Kestro has two more tricks up its sleeve: you can either try a user-guided "
    "extraction, "
    "where you load the link in Kestro's browser and Kestro detects supported media and links; or you can "
    "request "
    "support for the links using the Support button in the top-right corner.";
constexpr const char* kMarketText =
    "Nevertheless, there is a community-provided custom integration available that "
    "can handle this link. Would you like to install it?";

// Adds a reporting controller that the tests can read, and helpers that build links and market
// entries with just the values that matter here.
class LinkProcessingTest : public MainQueueTest {
protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        reporting = std::make_shared<QZURLReportingController>();
        // Makes this instance the one that a support request fills in, so tests can read the link
        // and message from it without going through the dialog.
        HMSupportDialogWindowController::shared()->setSupportControllers({reporting});
    }

    // The result of URL::make is dereferenced unchecked, so each address has to parse. The links
    // have no second value and follow the global post-processing preference.
    static std::vector<ProcessedURL> links(std::initializer_list<const char*> addresses) {
        std::vector<ProcessedURL> out;
        for (const char* address : addresses) {
            out.push_back({*foundation::URL::make(address), std::nullopt,
                           QZDownloader::PostProcessingOption::followPreference});
        }
        return out;
    }
    // Tests vary the pattern, which decides whether a link is claimed, and the identifier, by
    // which the chosen entry is recognized later.
    static CustomIntegrationsOnlineRegistry::Entry entry(std::string uuid, std::string regex) {
        return {std::move(uuid), "Integration", std::move(regex), {1, 0, 0}, "doc.kci"};
    }
    // Gives no value both when there is no guided extraction window and when the window has no
    // current page.
    static std::optional<std::string> openedInGuidedExtraction() {
        auto controller = guidedExtraction();
        if (!controller || !controller->currentURL()) {
            return std::nullopt;
        }
        return controller->currentURL()->absoluteString();
    }
    // Makes the settings window with the custom-integrations pane.
    std::shared_ptr<QZCustomIntegrationsPreferencesBaseViewController> settingsWithMarketPane() {
        auto pane = std::make_shared<CustomIntegrationsPreferencesController>();
        // Installing reaches the pane through this shared controller. Without it the Install
        // button does nothing, which a test below relies on.
        QZPreferencePanesWindowController::createSharedController({QZPreferencePanesSection({pane})});
        return pane;
    }

    std::shared_ptr<QZURLReportingController> reporting;
};

TEST_F(LinkProcessingTest, NothingHappensWithoutFailedLinks) {
    // This is the call made when processing ends with nothing left over, so it must stay silent.
    queue->linkProcessingDidEnd({});
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_TRUE(QZSystemNotificationCenter::shared()->shownNotifications().empty());
}

TEST_F(LinkProcessingTest, AutomatedModeShowsOneNoticeAndLogsEveryLinkWithoutAsking) {
    QZPrefs::runInAutomatedMode = true;
    // The pattern claims every link, so the absence of an alert shows that automated mode is
    // decided before the market is offered.
    setMarketEntries({entry("market", ".*")});
    queue->linkProcessingDidEnd(links({"https://a.example/1", "https://b.example/2", "https://c.example/3"}));

    EXPECT_TRUE(presenter->alerts().empty());
    const auto& notices = QZSystemNotificationCenter::shared()->shownNotifications();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, "Link ignored");
    EXPECT_EQ(notices[0].subtitle, std::optional<std::string>("Automated mode enabled"));
    EXPECT_EQ(notices[0].icon, std::optional<std::string>("NSApplicationIcon"));
    // 32 hexadecimal digits and 4 hyphens make 36 characters.
    EXPECT_EQ(notices[0].identifier.size(), 36u) << "a UUID string";

    auto logged = SuppressedActionsLogManager::shared()->actions();
    // Three links give one notice but three log entries, in the order of the links.
    ASSERT_EQ(logged.size(), 3u);
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i].kind, SuppressedAction::Kind::unsupportedLink);
    }
    EXPECT_EQ(logged[2].url.absoluteString(), "https://c.example/3");
}

TEST_F(LinkProcessingTest, OneLinkAMarketEntryClaimsIsOfferedEvenWhenGuidedExtractionWouldOpen) {
    QZPrefs::automaticallyOpenUnsupportedLinksInUGE = true;
    // "(unclosed" is not a valid pattern, so this also shows that a broken entry doesn't stop the
    // search. "other" doesn't match the host, and "site" does. Automatic opening is on as well, so
    // the alert proves that a market match comes first.
    setMarketEntries({entry("broken", "(unclosed"), entry("other", "^https://other\\.example/"),
                      entry("site", "^https://site\\.example/"), entry("later", ".*")});
    presenter->answer(kSkipped, appkit::alertThirdButtonReturn);
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));

    ASSERT_EQ(presenter->alerts().size(), 1u);
    const auto alert = presenter->alerts()[0].alert;
    EXPECT_EQ(alert.messageText, kSkipped);
    EXPECT_EQ(alert.informativeText, kMarketText);
    EXPECT_EQ(alert.buttonTitles, (std::vector<std::string>{"Install Custom Integration...",
                                                            "Try User-Guided Extraction", "Ignore"}));
    // The check box for automatic opening belongs to the general question and isn't offered here.
    EXPECT_FALSE(alert.showsSuppressionButton);
    EXPECT_EQ(openedInGuidedExtraction(), std::nullopt) << "Ignore does nothing";
}

TEST_F(LinkProcessingTest, InstallingFromTheMarketOpensTheBrowserAtTheEntry) {
    auto pane = settingsWithMarketPane();
    const std::vector<CustomIntegrationsOnlineRegistry::Entry> market{
        entry("first", "^https://first\\.example/"), entry("site", "^https://site\\.example/")};
    setMarketEntries(market);
    // The browser loads the market again when it opens.
    CustomIntegrationsOnlineRegistry::shared()->setFetcher(
        [market] { return CustomIntegrationsOnlineRegistry::Result(market); });
    presenter->answer(kSkipped, appkit::alertFirstButtonReturn);
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    // Lets the browser open and finish loading; the row can't be selected before the entries are
    // there.
    drain();

    auto browser = CustomIntegrationOnlineRegistryBrowserViewController::presented();
    ASSERT_TRUE(browser);
    // Stops the test here if no entry is pending, since the next line dereferences it.
    ASSERT_TRUE(browser->_selectEntryAfterRefresh);
    EXPECT_EQ(browser->_selectEntryAfterRefresh->integrationUUID, "site");
    // "site" is the second entry, hence index 1. Index 0 would mean that the entry whose pattern
    // doesn't match was picked.
    EXPECT_EQ(browser->selectedRow(), std::optional<std::size_t>(1)) << "selected once the market loaded";
    EXPECT_EQ(HMAnalytics::shared()->reportedEvents(),
              (std::vector<std::string>{"kestro.custom.integration.import"}));
    // isWindowLoaded() comes first so that window() is asked for only when a window has been
    // loaded.
    EXPECT_FALSE(QZPreferencePanesWindowController::shared()->isWindowLoaded() &&
                 QZPreferencePanesWindowController::shared()->window().isVisible())
        << "the settings window is not brought forward";
}

// Same link and answer as the test above but without a settings controller, so neither the browser
// nor the analytics event may appear.
TEST_F(LinkProcessingTest, InstallingWithoutTheSettingsWindowDoesNothing) {
    setMarketEntries({entry("site", "^https://site\\.example/")});
    presenter->answer(kSkipped, appkit::alertFirstButtonReturn);
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    drain();
    EXPECT_EQ(CustomIntegrationOnlineRegistryBrowserViewController::presented(), nullptr);
    EXPECT_TRUE(HMAnalytics::shared()->reportedEvents().empty());
}

TEST_F(LinkProcessingTest, TheMarketOffersGuidedExtractionToo) {
    setMarketEntries({entry("site", "^https://site\\.example/")});
    // In the market alert guided extraction is the second button; in the general question it is
    // the first.
    presenter->answer(kSkipped, appkit::alertSecondButtonReturn);
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    EXPECT_EQ(openedInGuidedExtraction(), std::optional<std::string>("https://site.example/watch"));
}

TEST_F(LinkProcessingTest, OneUnclaimedLinkOpensInGuidedExtractionWithoutAQuestionWhenAskedTo) {
    QZPrefs::automaticallyOpenUnsupportedLinksInUGE = true;
    // A market that doesn't match must not hold up automatic opening, so an entry for another host
    // is present.
    setMarketEntries({entry("other", "^https://other\\.example/")});
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_EQ(openedInGuidedExtraction(), std::optional<std::string>("https://site.example/watch"));
    EXPECT_TRUE(guidedExtraction()->window()->isVisible());
}

TEST_F(LinkProcessingTest, OnlyWebPagesGoToTheGuidedExtractionWindow) {
    QZPrefs::automaticallyOpenUnsupportedLinksInUGE = true;
    // The scheme is checked on both routes. The preference doesn't open the file link, so the
    // question appears, and its first button, which asks for guided extraction, doesn't open it
    // either.
    presenter->answer(kSkipped, appkit::alertFirstButtonReturn);
    queue->linkProcessingDidEnd(links({"file:///etc/passwd"}));
    EXPECT_EQ(presenter->countAlerts(kSkipped), 1) << "asked instead of opened";
    EXPECT_EQ(guidedExtraction(), nullptr) << "and Try User-Guided Extraction does not load it either";

    // A pattern that matches anything brings up the market alert instead, to cover its guided
    // extraction button, the second one, with a link that isn't a web page.
    setMarketEntries({entry("any", ".*")});
    presenter->answer(kSkipped, appkit::alertSecondButtonReturn);
    queue->linkProcessingDidEnd(links({"javascript:alert(1)"}));
    EXPECT_EQ(guidedExtraction(), nullptr);

    struct Case {
        const char* link;
        bool opens;
    };
    // Only the http and https rows are expected to open, and the upper-case HTTPS row shows that
    // the scheme is compared without regard to case.
    for (const auto& c :
         {Case{"http://a.example/", true}, Case{"HTTPS://a.example/", true}, Case{"ftp://a.example/", false},
          Case{"file:///tmp/x", false}, Case{"kestro://QZOpenLink?url=x", false}}) {
        EXPECT_EQ(QZMainWindowQueueManager::opensInGuidedExtraction(*foundation::URL::make(c.link)), c.opens)
            << c.link;
    }
}

TEST_F(LinkProcessingTest, OneLinkIsAskedAboutWithTheCheckBox) {
    // No answer is scripted, so the presenter takes the first button, as the opened link at the
    // end confirms.
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    ASSERT_EQ(presenter->alerts().size(), 1u);
    const auto alert = presenter->alerts()[0].alert;
    EXPECT_EQ(alert.messageText, kSkipped);
    EXPECT_EQ(alert.informativeText, kQuestionText);
    EXPECT_EQ(alert.buttonTitles,
              (std::vector<std::string>{"Try User-Guided Extraction", "Request Support...", "Ignore"}));
    EXPECT_TRUE(alert.showsSuppressionButton);
    EXPECT_EQ(alert.suppressionTitle, "Always Open Unsupported Links in User-Guided Extraction");
    EXPECT_EQ(openedInGuidedExtraction(), std::optional<std::string>("https://site.example/watch"))
        << "the first button";
}

TEST_F(LinkProcessingTest, TheTickedCheckBoxSwitchesAutomaticOpeningOnWhateverTheAnswer) {
    // Combines Ignore with a ticked box: the preference must be stored although the answer itself
    // opens nothing.
    presenter->answer(kSkipped, appkit::alertThirdButtonReturn).checkingSuppression();
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    EXPECT_TRUE(QZPrefs::automaticallyOpenUnsupportedLinksInUGE);
    EXPECT_EQ(guidedExtraction(), nullptr);

    queue->linkProcessingDidEnd(links({"https://next.example/watch"}));
    // The count is still the one alert from the first link, because the preference set by the
    // check box now applies.
    EXPECT_EQ(presenter->alerts().size(), 1u) << "the next single link opens without a question";
    EXPECT_EQ(openedInGuidedExtraction(), std::optional<std::string>("https://next.example/watch"));
}

TEST_F(LinkProcessingTest, OneLinkSupportRequestPrefillsTheOneLinkMessage) {
    presenter->answer(kSkipped, appkit::alertSecondButtonReturn);
    queue->linkProcessingDidEnd(links({"https://site.example/watch"}));
    // A single link goes into the link field, and the message refers to it without repeating it.
    EXPECT_EQ(reporting->linkString(), "https://site.example/watch");
    EXPECT_EQ(reporting->message(), "Hello,\n\nthis link doesn't seem to be supported by Kestro. Please, add "
                                    "support for this site.\n\nBest regards,\n\n");
    EXPECT_TRUE(HMSupportDialogWindowController::shared()->isVisible());
    EXPECT_EQ(HMSupportDialogWindowController::shared()->selectedController(), reporting);
}

TEST_F(LinkProcessingTest, SeveralLinksAreAskedAboutAtOnceWithoutTheMarketOrTheCheckBox) {
    // Both the preference and an entry that matches everything are in place, yet neither applies
    // to more than one link.
    QZPrefs::automaticallyOpenUnsupportedLinksInUGE = true;
    setMarketEntries({entry("any", ".*")});
    presenter->answer(kSkipped, appkit::alertSecondButtonReturn);
    queue->linkProcessingDidEnd(links({"https://a.example/1", "https://b.example/2", "https://c.example/3"}));
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].alert.informativeText, kQuestionText);
    EXPECT_FALSE(presenter->alerts()[0].alert.showsSuppressionButton);
    // The first link fills the link field and the other two are listed in the message, so none of
    // the three is lost.
    EXPECT_EQ(reporting->linkString(), "https://a.example/1");
    EXPECT_EQ(
        reporting->message(),
        "Hello,\n\nthis link and a few others don't seem to be supported by Kestro:\n\nhttps://b.example/2\n"
        "https://c.example/3\n\n Please, add support for this site.\n\nBest regards,\n\n");
}

TEST_F(LinkProcessingTest, TryingGuidedExtractionWithSeveralLinksOpensOnlyTheFirst) {
    // The unscripted answer is the first button again. The window ends up on the first link, not
    // on the last one passed.
    queue->linkProcessingDidEnd(links({"https://a.example/1", "https://b.example/2"}));
    EXPECT_EQ(openedInGuidedExtraction(), std::optional<std::string>("https://a.example/1"));
}

TEST_F(LinkProcessingTest, AlertsHangOnTheVisibleMainWindowAndRunModallyOtherwise) {
    // With the main window visible the alert is attached to it as a sheet.
    window->makeKeyAndOrderFront();
    presenter->answer(kSkipped, appkit::alertThirdButtonReturn);
    queue->linkProcessingDidEnd(links({"https://a.example/1"}));
    // A sheet delivers its answer through a completion, so the loop has to run before the outcome
    // is checked.
    drain();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].kind, Presentation::Kind::alertSheet);

    // Repeats the sheet case with the market alert, whose second button opens guided extraction,
    // so both kinds of alert are covered.
    setMarketEntries({entry("any", ".*")});
    presenter->answer(kSkipped, appkit::alertSecondButtonReturn);
    queue->linkProcessingDidEnd(links({"https://a.example/2"}));
    drain();
    EXPECT_EQ(presenter->alerts().back().kind, Presentation::Kind::alertSheet);
    EXPECT_EQ(openedInGuidedExtraction(), std::optional<std::string>("https://a.example/2"))
        << "the sheet's answer is handled in its completion";

    // Hiding the window leaves nothing to attach a sheet to, so the next alert runs modally.
    window->orderOut();
    queue->linkProcessingDidEnd(links({"https://a.example/3"}));
    EXPECT_EQ(presenter->alerts().back().kind, Presentation::Kind::modalAlert);
}

TEST_F(LinkProcessingTest, TheEnginesUnhandledLinksReachTheQuestionAlert) {
    presenter->answer(kSkipped, appkit::alertThirdButtonReturn);
    const auto page = unsupportedPage();
    // Starts from the engine instead of calling the manager, which proves that unhandled links are
    // passed on when processing ends. No download may be left behind, so the drop zone stays in
    // its empty mode.
    engine->processLinks({page});
    waitForLinkProcessing();
    ASSERT_EQ(presenter->countAlerts(kSkipped), 1);
    EXPECT_EQ(mode(), HMDropZoneView::Mode::empty) << "the queue is still empty";
    EXPECT_EQ(engine->numberOfDownloaders(), 0u);
}

} // namespace
