// What the application gives the support dialog: the settings warnings, the
// application-state items, the hand-over of support pages; and the While
// Away panel of the automated-mode log.
#include "tests/app/src/AppShellTestSupport.h"

#include "app/src/QZKestroApplicationStateProvider.h"
#include "app/src/QZProductSettings.h"
#include "app/src/logging/QZURLRedaction.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/preferences/SuppressedActionsView.h"
#include "app/src/ui/support/QZSupportDialogReporting.h"
#include "app/src/ui/support/QZURLReportingController.h"

#include "platform/foundation/Log.h"

namespace shelltest {
namespace {

using State = QZDownloader::State;

class SupportTest : public AppShellTest {};

std::vector<std::string> titles(const std::vector<HMSettingsWarning>& warnings) {
    std::vector<std::string> out;
    for (const auto& w : warnings) {
        out.push_back(w.title);
    }
    return out;
}

TEST_F(SupportTest, SettingsWarningsListEverySettingThatMayExplainAProblem) {
    load();
    auto& delegate = *interface.delegate;
    // The defaults are not suspicious.
    EXPECT_TRUE(delegate.potentiallyMisconfiguredSettings().empty());

    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ten connections", [] { QZPrefs::maximumNumberOfConnectionsPerDownload = 10; }, {}},
        {"eleven connections",
         [] { QZPrefs::maximumNumberOfConnectionsPerDownload = 11; },
         {"Connections per Download"}},
        {"both stream settings",
         [] {
             QZPrefs::forceHLSAndDASHReencode = true;
             QZPrefs::disableHLSAndDASHPostprocessing = true;
         },
         {"Forced postprocessing of HLS and DASH streams"}},
        {"custom ffmpeg",
         [] { QZPrefs::customFFmpegPath = std::optional<std::string>("/opt/ffmpeg"); },
         {"Custom FFmpeg Binary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(titles(delegate.potentiallyMisconfiguredSettings()), c.expected);
        QZPrefs::maximumNumberOfConnectionsPerDownload.reset();
        QZPrefs::forceHLSAndDASHReencode.reset();
        QZPrefs::disableHLSAndDASHPostprocessing.reset();
        QZPrefs::customFFmpegPath.reset();
    }

    // All at once, in the table's order, each with its pane.
    QZPrefs::downloadSubtitlesOnly = true;
    QZPrefs::maximumNumberOfConnectionsPerDownload = 16;
    QZPrefs::proxy = std::optional<QZProxyConfiguration>(
        QZProxyConfiguration{std::nullopt, {"proxy.example", 8080}, QZProxyConfiguration::http});
    QZPrefs::runInAutomatedMode = true;
    QZPrefs::areChunkedDownloadsEnabled = false;
    QZPrefs::usesNativeM3U8Downloads = false;
    QZPrefs::forceHLSAndDASHReencode = true;
    QZPrefs::customFFmpegPath = std::optional<std::string>("/opt/ffmpeg");
    const auto all = delegate.potentiallyMisconfiguredSettings();
    EXPECT_EQ(titles(all), (std::vector<std::string>{
                               "Download Subtitles Only", "Connections per Download", "Proxy Server",
                               "Automated Mode", "Chunked Downloads", "Non-Native HLS Stream Downloads",
                               "Forced postprocessing of HLS and DASH streams", "Custom FFmpeg Binary"}));
    std::vector<std::string> panes;
    for (const auto& w : all) {
        panes.push_back(w.preferencePaneIdentifier);
    }
    EXPECT_EQ(panes, (std::vector<std::string>{
                         "QZSubtitlesPreferencesViewController", "QZGeneralPreferencesViewController",
                         "QZNetworkPreferencesViewController", "QZAdvancedPreferencesViewController",
                         "QZAdvancedPreferencesViewController", "QZAdvancedPreferencesViewController",
                         "QZAdvancedPreferencesViewController", "QZAdvancedPreferencesViewController"}));
    QZPrefs::proxy.reset();
}

std::vector<std::string> itemTitles(const std::vector<QZApplicationStateItem>& items, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < items.size(); ++i) {
        out.push_back(items[i].title);
    }
    return out;
}

TEST_F(SupportTest, TheStateReportDescribesTheQueueAfterTheKitsItems) {
    load();
    const auto kitItems = QZBasicApplicationStateProvider().stateItems().size();
    QZKestroApplicationStateProvider provider;

    auto empty = provider.stateItems();
    ASSERT_GE(empty.size(), kitItems);
    const auto& downloadersItem = empty.back();
    EXPECT_EQ(downloadersItem.title, "Downloaders");
    EXPECT_EQ(downloadersItem.value, "None");
    EXPECT_FALSE(downloadersItem.isMultiLine);

    auto half = FakeDownloader::make("https://example.com/watch?v=secret&token=abc", State::downloading);
    half->setFraction(0.5);
    auto failed = FakeDownloader::make("https://user:pw@example.com/b.mp4", State::finished);
    failed->fail(QZError::ErrorType::httpError);
    QZDownloadsController::shared()->addDownloaders({half, failed});

    const auto items = provider.stateItems();
    const auto& listed = items.back();
    EXPECT_TRUE(listed.isMultiLine);
    ASSERT_EQ(listed.value.front(), '\n');
    const auto separator = listed.value.find("\n\n");
    ASSERT_NE(separator, std::string::npos);
    const auto first = listed.value.substr(1, separator - 1);
    const auto second = listed.value.substr(separator + 2);
    EXPECT_EQ(first.rfind(half->description() + "\n\t", 0), 0u);
    EXPECT_NE(first.find("\n\tState: " + QZDownloader::name(State::downloading) + " [0.50]"),
              std::string::npos);
    EXPECT_NE(first.find("\n\tDebug Info: "), std::string::npos);
    EXPECT_NE(second.find("\n\tError: " + QZError::name(QZError::ErrorType::httpError)), std::string::npos);
    // Links in reports carry neither query values nor passwords.
    EXPECT_EQ(listed.value.find("secret"), std::string::npos);
    EXPECT_EQ(listed.value.find("pw@"), std::string::npos);

    // The order of the application's items, with a page in the guided extraction.
    QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(url("https://example.com/page"));
    const auto withPage = provider.stateItems();
    const auto titles = itemTitles(withPage, kitItems);
    ASSERT_GE(titles.size(), 4u);
    // The page goes second among the application's items, whatever comes first
    // (the preferences file's date when the file system keeps one).
    const bool hasCreationDate = titles[0] == "Preferences File Creation";
    EXPECT_EQ(titles[hasCreationDate ? 2 : 0], "Custom Integrations");
    EXPECT_EQ(titles[1], "User-Guided Extraction URL");
    EXPECT_EQ(withPage[kitItems + 1].value, "https://example.com/page");
    EXPECT_EQ(titles.back(), "Downloaders");
    QZAppDelegate::resetSharedForTesting();
}

TEST_F(SupportTest, CustomIntegrationsAreListedOneATabbedLineEach) {
    load();
    QZKestroApplicationStateProvider provider;
    auto find = [&] {
        for (const auto& item : provider.stateItems()) {
            if (item.title == "Custom Integrations") {
                return item;
            }
        }
        return QZApplicationStateItem{};
    };
    EXPECT_EQ(find().value, "None");
    auto registry = CustomIntegrationRegistry::shared();
    auto a = registry->addIntegration();
    a->name = "Clips";
    a->urlRegex = "clips\\.example";
    auto b = registry->addIntegration();
    b->name = "Talks";
    b->urlRegex = "talks";
    const auto item = find();
    EXPECT_TRUE(item.isMultiLine);
    EXPECT_EQ(item.value, "\n\tClips: 'clips\\.example'\n\tTalks: 'talks'");
    registry->removeIntegration(a);
    registry->removeIntegration(b);
}

TEST_F(SupportTest, OnlyPagesOfTheSupportSiteHandedOverOpenTheDialog) {
    launch();
    const std::string host = QZProductSettings::supportWebSiteHost();
    struct Case {
        std::string type;
        std::optional<std::string> page;
        bool handled;
    };
    const Case cases[] = {
        {QZUserActivity::kBrowsingWebType, "https://" + host + "/support/kestro/faq", true},
        {QZUserActivity::kBrowsingWebType, "https://" + host + "/support/kestro", true},
        {QZUserActivity::kBrowsingWebType, "https://" + host + "/support", false},
        {QZUserActivity::kBrowsingWebType, "https://elsewhere.example/support/kestro", false},
        {QZUserActivity::kBrowsingWebType, std::nullopt, false},
        {"com.example.other", "https://" + host + "/support/kestro", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.value_or("(none)"));
        HMSupportDialogWindowController::shared()->close();
        QZUserActivity activity{c.type, c.page ? foundation::URL::make(*c.page) : std::nullopt};
        EXPECT_EQ(interface.delegate->applicationContinueUserActivity(*app(), activity), c.handled);
        EXPECT_EQ(HMSupportDialogWindowController::shared()->isVisible(), c.handled);
    }
}

TEST_F(SupportTest, AFailedDownloadOpensTheLinkReportFilledFromIt) {
    launch();
    auto failed = FakeDownloader::make("https://example.com/broken.mp4", State::finished);
    failed->fail(QZError::ErrorType::downloadFailed);
    auto dialog = HMSupportDialogWindowController::shared();
    reportDownloader(*dialog, *failed);
    EXPECT_TRUE(dialog->isVisible());
    auto report = std::dynamic_pointer_cast<QZURLReportingController>(dialog->selectedController());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->linkString(), "https://example.com/broken.mp4");
    EXPECT_EQ(report->errorType(), QZError::ErrorType::downloadFailed);

    showDialogReportingURL(*dialog, url("https://example.com/other"), "It stops at 50%.");
    EXPECT_EQ(report->linkString(), "https://example.com/other");
    EXPECT_EQ(report->message(), "It stops at 50%.");
    EXPECT_FALSE(report->errorType());
}

// MARK: - The While Away panel

class WhileAwayTest : public AppShellTest {
protected:
    static std::shared_ptr<SuppressedActionsLogManager> log() {
        return SuppressedActionsLogManager::shared();
    }
    static void record(const std::string& link) {
        log()->add(SuppressedAction::Kind::unsupportedLink, *foundation::URL::make(link), "Unsupported link");
        foundation::RunLoop::main().runUntilIdle();
    }
    static bool panelShown() {
        return QZAppDelegate::_suppressedActionsPanel && QZAppDelegate::_suppressedActionsPanel->isVisible();
    }
};

TEST_F(WhileAwayTest, ActionsFromAnEarlierRunOpenThePanelHalfASecondAfterLaunch) {
    record("https://example.com/earlier");
    launch();
    EXPECT_FALSE(panelShown());
    foundation::RunLoop::main().advance(0.5);
    ASSERT_TRUE(panelShown());
    const auto& panel = *QZAppDelegate::_suppressedActionsPanel;
    EXPECT_EQ(panel.title(), "While Away");
    EXPECT_EQ(panel.contentRect().size.width, 260);
    EXPECT_EQ(panel.contentRect().size.height, 480);
    EXPECT_TRUE(panel.isFloatingPanel());
    EXPECT_EQ(panel.frameAutosaveName(), "com.brackwell.kestro.suppressed.actions");
    auto view = std::dynamic_pointer_cast<SuppressedActionsView>(panel.contentViewController());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rows().size(), 1u);
    EXPECT_EQ(view->rows()[0].rfind("Unsupported link ignored", 0), 0u);
    // That path leaves the once-per-run allowance of new actions alone.
    EXPECT_FALSE(QZAppDelegate::_didShowSuppressedActionsLog);
}

TEST_F(WhileAwayTest, NewActionsOpenThePanelAtMostOncePerRun) {
    launch();
    foundation::RunLoop::main().advance(1.0);
    EXPECT_FALSE(panelShown());
    record("https://example.com/one");
    ASSERT_TRUE(panelShown());
    QZAppDelegate::_suppressedActionsPanel->close();
    record("https://example.com/two");
    record("https://example.com/three");
    EXPECT_FALSE(panelShown());
    // The panel is kept: showing it again reuses it.
    auto panel = QZAppDelegate::_suppressedActionsPanel;
    interface.delegate->showSuppressedActionsLog();
    EXPECT_EQ(QZAppDelegate::_suppressedActionsPanel, panel);
    EXPECT_TRUE(panelShown());
}

TEST_F(WhileAwayTest, BeforeMacOS14ThePanelNeverAppears) {
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {13, 6, 0};
    record("https://example.com/earlier");
    launch();
    foundation::RunLoop::main().advance(1.0);
    record("https://example.com/later");
    EXPECT_FALSE(QZAppDelegate::_suppressedActionsPanel);
}

// MARK: - Links in the log

TEST(URLRedactionTest, KeepsWhereALinkGoesButNoneOfItsSecrets) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com/watch?v=abc&t=10", "https://example.com/watch?v=<redacted>&t=<redacted>"},
        {"https://user:secret@example.com:8443/a/b.mp4", "https://example.com:8443/a/b.mp4"},
        {"https://example.com/page#access_token=xyz", "https://example.com/page#<redacted>"},
        {"https://example.com/?flag", "https://example.com/?flag"},
        {"kestro://QZOpenLink?url=https%3A%2F%2Fexample.com%2Fv%3Fid%3D7&version=1.2&cookies=session%3D1",
         "kestro://QZOpenLink?url=https://example.com/v?id=<redacted>&version=<redacted>&cookies=<redacted>"},
        {"file:///home/me/list.csv", "file:///home/me/list.csv"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(QZRedactedURLString(*foundation::URL::make(input)), expected) << input;
    }
}

TEST_F(SupportTest, OpenedLinksAreLoggedWithoutTheirSecretsAndGoToTheEngine) {
    launch();
    foundation::log::Capture log;
    // Nothing listens on the discard port: the engine gives up on the link at once.
    app()->openURLs({url("http://127.0.0.1:9/video?session=hunter2")});
    EXPECT_TRUE(log.contains("Received URLs: "));
    EXPECT_TRUE(log.contains("Processing URL http://127.0.0.1:9/video?session=<redacted>"));
    auto engine = QZDownloadsController::shared();
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return !engine->isProcessingLinks(); }, 30));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
}

} // namespace
} // namespace shelltest
