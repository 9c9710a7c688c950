// Start-up: the order of the launch, the queue restored before any window,
// the Dock and menu-bar rule, the temporary folder, reopening, the onboarding
// and the update check of beta builds.
#include "tests/app/src/AppShellTestSupport.h"

#include "interfaces/QZCoreUI/QZPreferencePanesSwitcher.h"

#include "app/src/QZKestroApplicationStateProvider.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"
#include "app/src/ui/status_bar_item/QZStatusBarItemView.h"
#include "app/src/ui/support/QZURLReportingController.h"

#include "interfaces/Hushmark/HMGenericSupportViewController.h"
#include "interfaces/Hushmark/HMShowHelpSupportViewController.h"
#include "interfaces/Hushmark/HushmarkPreferences.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>

namespace shelltest {
namespace {

using State = QZDownloader::State;

// A saved queue of paused plain-file downloads, as the engine writes it.
void writeSavedQueue(const std::vector<std::string>& uuids) {
    // The header line carries the number of records that follow. For {"A", "B"} the file is a
    // header with "count":2 and then two lines of JSON, one download on each, in the order given.
    std::string text =
        R"({"format":"KestroQueue","version":1,"count":)" + std::to_string(uuids.size()) + "}\n";
    for (const auto& uuid : uuids) {
        text += R"({"class":"HTTPDirectDownloader","uuid":")" + uuid + R"(","url":"http://127.0.0.1:9/)" +
                uuid + R"(.zip","state":2})" + "\n";
    }
    // The file has to be in place before load() or launch() runs, because the queue is read while
    // the delegate is created. A call after that point would come too late for the restore.
    testsupport::writeFile(QZDownloadsController::shared()->queueFilePath(), text);
}

// Whatever a launch reads (preferences, process arguments, system version, build type, files on
// disk) is set in the test body before launch() is called. A test that needs a second launch calls
// TearDown() and SetUp() itself, and the framework's own TearDown() then closes the last round.
class LaunchTest : public AppShellTest {};

// Compares the recorded trace with the whole list at once, so a missing, repeated or moved step
// fails the test. The second half checks the links between objects that these steps set up.
TEST_F(LaunchTest, RunsEveryStepInTheOrderTheApplicationReliesOn) {
    launch();
    // The last expected step comes from delayed work, so the loop's clock is moved on by one
    // second. Without this the trace would end before "networkFilterNotices".
    foundation::RunLoop::main().advance(1.0);

    const std::vector<std::string> expected = {
        // The delegate's creation, before the interface has any window.
        "sandboxMigration", "restoreQueue", "feedbackProvider", "temporaryFolder",
        // The rest of the interface, then its awakening.
        "mainWindow", "queueManager", "awakeFromNib",
        // Launch.
        "willFinishLaunching", "didFinishLaunching", "completedDownloads", "setupSupport", "setupPreferences",
        "setupUserNotifications", "setupUIFeedbackProvider", "dockProgress", "updateProvider",
        "updateMainMenuBar", "intro", "mainWindowFront", "settingsMenuAndTouchBar", "marketReload",
        // One second later.
        "networkFilterNotices"};
    std::vector<std::string> seen;
    // Steps that are not in the expected list are dropped, so the trace may hold other entries
    // without failing the test. Repeats of an expected step are kept and do show up as a
    // difference.
    for (const auto& step : trace) {
        if (std::find(expected.begin(), expected.end(), step) != expected.end()) {
            seen.push_back(step);
        }
    }
    EXPECT_EQ(seen, expected);

    // What the steps left behind.
    auto delegate = interface.delegate;
    EXPECT_EQ(QZAppDelegate::sharedDelegate(), delegate);
    EXPECT_EQ(app()->servicesProvider(), std::static_pointer_cast<void>(delegate));
    // The delegate is cast to the base type before the addresses are compared. A class with
    // several bases can have a different address for each of them, so both sides must be pointers
    // to the same base.
    EXPECT_EQ(interface.window->delegate().get(), static_cast<appkit::WindowDelegate*>(delegate.get()));
    EXPECT_EQ(UIRequestManager::shared()->feedbackProvider(), KestroCoreUIProvider::shared());
    // The static member is a weak reference, so it doesn't keep the delegate alive. If it had
    // expired, lock() would give null and the comparison with the live delegate would fail.
    EXPECT_EQ(QZLinkFilterWindowController::userGuidedExtractionDelegate.lock().get(),
              static_cast<QZLinkFilterWindowControllerUGEDelegate*>(delegate.get()));
    // The cast gives null for any other kind of provider, so this checks the concrete type and not
    // just that a provider was set.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<QZKestroApplicationStateProvider>(QZAppSetup::applicationStateProvider()));
    EXPECT_TRUE(interface.window->isVisible());
    EXPECT_TRUE(interface.window->isKeyWindow());
    EXPECT_EQ(app()->activationPolicy(), appkit::ActivationPolicy::regular);
}

TEST_F(LaunchTest, BuildsTheSettingsWindowOnceFromThreeSections) {
    launch();
    auto settings = QZPreferencePanesWindowController::shared();
    ASSERT_TRUE(settings);
    std::vector<std::vector<std::string>> identifiers;
    for (const auto& section : settings->sections()) {
        EXPECT_FALSE(section.title);
        // The inner list is added before the panes are read, so a section without panes would
        // still appear as an empty list and shift nothing.
        identifiers.emplace_back();
        for (const auto& pane : section.panes) {
            identifiers.back().push_back(pane->paneIdentifier());
        }
    }
    const std::vector<std::vector<std::string>> expected = {
        {"QZGeneralPreferencesViewController", "QZAppearancePreferencesViewController",
         "com.brackwell.destination.settings.pane", "QZHistoryPreferencesViewController",
         "QZBrowserExtensionsController"},
        {"QZPostprocessingPreferencesViewController", "QZSubtitlesPreferencesViewController",
         "QZNetworkPreferencesViewController"},
        {"QZSupportedSitesViewController", "com.brackwell.preferences.custom.integration",
         "QZSearchEnginesViewController", "HMPrivacyPolicyPreferencesViewController",
         "QZAdvancedPreferencesViewController", "QZUpdatesViewController",
         "QZExperimentalFeaturesViewController"}};
    EXPECT_EQ(identifiers, expected);

    const auto& rules = HMPrivacyPoliciesProvider::privacyPolicies();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].preferenceKey(), HMPrivacyPolicyRule::analytics().preferenceKey());
    EXPECT_EQ(rules[1].title, "Enable Top Downloads Feature");
    EXPECT_EQ(rules[1].preferenceKey(), QZPrefs::disableTopDownloadsButton.key());
    // The title speaks of enabling while the key belongs to a "disable" preference, so the rule
    // has to be marked as inverse. The statistics rule below has title and key pointing the same
    // way and isn't.
    EXPECT_TRUE(rules[1].inverse);
    EXPECT_EQ(rules[2].title, "Send Anonymous Site Statistics");
    EXPECT_EQ(rules[2].preferenceKey(), QZPrefs::sendAnonymousStatistics.key());
    EXPECT_FALSE(rules[2].inverse);

    // A second call keeps the window it built.
    interface.delegate->setupPreferences();
    EXPECT_EQ(QZPreferencePanesWindowController::shared(), settings);

    // The window lists every pane in that order, down its side, and opens at the first.
    interface.delegate->showPreferences(nullptr);
    auto switcher =
        std::dynamic_pointer_cast<QZPreferencePanesSwitcher>(settings->window().contentViewController());
    ASSERT_TRUE(switcher);
    // Coordinates grow upwards, so the walk starts at the top edge of the content and goes down.
    // Each row's upper edge may touch the lower edge of the row before it but not pass it: after a
    // row from 440 to 470, the next one must have its maxY at 470 or less.
    double previousTop = settings->window().contentRect().height();
    for (const auto& section : expected) {
        for (const auto& identifier : section) {
            auto row = switcher->row(identifier);
            // The row is asserted before it is used, and the identifier is printed so that a
            // failure inside the two loops names the pane.
            ASSERT_TRUE(row) << identifier;
            EXPECT_EQ(row->title(), settings->pane(identifier)->paneName());
            EXPECT_LE(row->frame().maxY(), previousTop) << identifier;
            previousTop = row->frame().minY();
        }
    }
    EXPECT_EQ(switcher->shownPane(), settings->pane("QZGeneralPreferencesViewController"));
}

TEST_F(LaunchTest, TheCustomIntegrationsPaneFollowsTheSystemVersion) {
    // The version is set before launch() because the panes are built during the launch, in
    // setupPreferences.
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {13, 6, 0};
    launch();
    auto pane = QZPreferencePanesWindowController::shared()->pane(
        QZCustomIntegrationsPreferencesBaseViewController::kPaneIdentifier);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->nibName(), "QZCustomIntegrationsPreferencesViewController");
}

TEST_F(LaunchTest, ConfiguresTheSupportDialogWithTheLinkReportFirst) {
    launch();
    auto dialog = HMSupportDialogWindowController::shared();
    // The order of the pages matters here, not just their presence: each position is checked for
    // its concrete type, after the size has been asserted so that the indexes are valid.
    const auto& pages = dialog->supportControllers();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QZURLReportingController>(pages[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<HMGenericSupportViewController>(pages[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<HMShowHelpSupportViewController>(pages[2]));
    EXPECT_EQ(dialog->updateProvider(), BWUpdateProvider::shared());
    EXPECT_EQ(dialog->settingsWarningsProvider().get(),
              static_cast<HMSettingsWarningProvider*>(interface.delegate.get()));
    ASSERT_EQ(dialog->knownVacationDateRanges().size(), 1u);
    const auto range = *dialog->knownVacationDateRanges().begin();
    // The arguments are day, month and year, so the range runs from 15 to 24 August 2025. The
    // constructor-like call yields something that must be dereferenced to get the date.
    EXPECT_EQ(range.start, *HMCalendarDate(15, 8, 2025));
    EXPECT_EQ(range.end, *HMCalendarDate(24, 8, 2025));
    // Configuring the dialog at launch must not load its window; that is left until the dialog is
    // shown.
    EXPECT_FALSE(dialog->isWindowLoaded());
    // Asserted, not just expected, because the next statement calls the provider.
    ASSERT_TRUE(HMGenericSupportViewController::additionalReportStringProvider());
    EXPECT_NE(HMGenericSupportViewController::additionalReportStringProvider()().find("```"),
              std::string::npos);
}

TEST_F(LaunchTest, TheSavedQueueIsRestoredBeforeAnyWindowExists) {
    writeSavedQueue({"A", "B"});
    // Both starting values differ from the expected ones (0 against 2, and 99 against 0). If the
    // hook didn't run, the test would fail instead of passing by accident.
    std::size_t downloadersAtFirstWindow = 0;
    std::size_t windowsAtThatMoment = 99;
    QZMainInterfaceOptions options;
    // The hook runs inside load(), at the moment the main window is about to be made, and stores
    // what it sees in the locals it captured by reference. Checking after load() would be too
    // late, as the window exists by then.
    options.willCreateMainWindow = [&] {
        downloadersAtFirstWindow = QZDownloadsController::shared()->numberOfDownloaders();
        windowsAtThatMoment = app()->windows().size();
    };
    load(options);
    EXPECT_EQ(downloadersAtFirstWindow, 2u);
    EXPECT_EQ(windowsAtThatMoment, 0u);
    // The queue view hears of the restored queue from its first turn of the loop.
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(interface.queueManager->downloaders().size(), 2u);
    EXPECT_EQ(interface.queueManager->downloaders()[0]->uuid(), "A");
    EXPECT_EQ(interface.queueManager->downloaders()[1]->uuid(), "B");
}

// One row of the rule's truth table: the two stored preferences before launch, then the activation
// policy and the menu-bar preference expected after it.
struct DockRuleCase {
    bool showIconInDock;
    bool showInMenuBar;
    appkit::ActivationPolicy policy;
    bool menuBarAfterwards;
};

// Covers the four combinations of the two preferences. Just the last one is corrected: with both
// off, the Dock icon stays hidden and the menu-bar item is switched back on.
TEST_F(LaunchTest, NeverLeavesTheApplicationWithoutDockIconAndMenuBarItem) {
    const DockRuleCase cases[] = {
        {true, true, appkit::ActivationPolicy::regular, true},
        {true, false, appkit::ActivationPolicy::regular, false},
        {false, true, appkit::ActivationPolicy::accessory, true},
        {false, false, appkit::ActivationPolicy::accessory, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dock " << c.showIconInDock << ", menu bar " << c.showInMenuBar);
        // The framework has already set the fixture up, so each case first takes that down and
        // then starts afresh. This keeps the status item and the preferences of one case out of
        // the next.
        TearDown();
        SetUp();
        QZPrefs::showIconInDock = c.showIconInDock;
        QZPrefKeys::showKestroInMenuBar.write(c.showInMenuBar);
        foundation::UserDefaults::standard().synchronize();
        launch();
        EXPECT_EQ(app()->activationPolicy(), c.policy);
        EXPECT_EQ(QZPrefKeys::showKestroInMenuBar.read(), c.menuBarAfterwards);
        // The item itself must agree with the stored preference, so that a corrected preference
        // without an item on screen would fail.
        EXPECT_EQ(QZStatusBarItem::shared()->statusBarItem() != nullptr, c.menuBarAfterwards);
        // The main window comes forward only with the Dock icon.
        EXPECT_EQ(interface.window->isVisible(), c.showIconInDock);
        if (!c.showIconInDock && !c.showInMenuBar) {
            // Turned back on in a synchronised change: the file says so already.
            foundation::UserDefaults::resetSharedForTesting();
            EXPECT_TRUE(foundation::UserDefaults::standard().boolean("QZShowKestroInMenuBar"));
        }
    }
}

TEST_F(LaunchTest, EveryRunStartsWithAnEmptyTemporaryFolderThatIsGoneAtExit) {
    const auto folder = QZPathUtilities::temporaryDirectoryURL().filePath();
    // The left-over sits in a subfolder, so emptying the folder has to work through nested folders
    // and not just remove plain files.
    testsupport::writeFile(folder / "left-over" / "part.tmp", "from the last run");
    launch();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    app()->terminate();
    EXPECT_TRUE(app()->isTerminated());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(traced("willTerminate"));
}

TEST_F(LaunchTest, AMissingTemporaryFolderIsSimplyMade) {
    const auto folder = QZPathUtilities::temporaryDirectoryURL().filePath();
    // remove_all() accepts a path that doesn't exist, so this line works whether or not the folder
    // was there.
    std::filesystem::remove_all(folder);
    launch();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(LaunchTest, ReopenWithTheDockIconBringsTheMainWindowBack) {
    launch();
    interface.window->orderOut();
    // Confirms that the window is really hidden. Otherwise the checks after reopen() would pass
    // without it doing anything.
    ASSERT_FALSE(interface.window->isVisible());
    app()->reopen();
    EXPECT_TRUE(interface.window->isVisible());
    EXPECT_TRUE(interface.window->isKeyWindow());
}

TEST_F(LaunchTest, ReopenWithoutTheDockIconOpensTheMenuBarPopoverAndKeepsItOpen) {
    QZPrefs::showIconInDock = false;
    launch();
    const auto& view = QZStatusBarItem::shared()->itemView();
    ASSERT_TRUE(view);
    // Launch itself asked for an untitled file: the popover is open already.
    foundation::RunLoop::main().advance(1.0);
    app()->reopen();
    foundation::RunLoop::main().advance(1.0);
    EXPECT_TRUE(view->popover()->isShown());
    EXPECT_FALSE(interface.window->isVisible());
    // The second reopen() is the point of the test: if reopening toggled the popover, this call
    // would close it.
    app()->reopen();
    foundation::RunLoop::main().advance(1.0);
    EXPECT_TRUE(view->popover()->isShown());
}

TEST_F(LaunchTest, SheetsHangBelowTheTitleBarInsetFromBothSides) {
    // Loading the interface is enough, since the delegate's method is called directly and doesn't
    // depend on a finished launch.
    load();
    interface.window->setFrame({100, 100, 800, 500});
    appkit::Window sheet;
    const auto rect = interface.delegate->windowWillPositionSheet(*interface.window, sheet, {});
    EXPECT_EQ(rect.origin.x, 5);
    // The result is relative to the window, not to the screen, so the frame's origin of 100, 100
    // plays no part. The top edge is at 500 and the sheet hangs 22 below it, at 478. The inset of
    // 5 on both sides leaves 800 - 10 = 790 for the width.
    EXPECT_EQ(rect.origin.y, 478);
    EXPECT_EQ(rect.size.width, 790);
    EXPECT_EQ(rect.size.height, 0);
}

TEST_F(LaunchTest, TheOnboardingRunsModallyBeforeTheMainWindowComesForwardAndOnlyOnce) {
    QZPrefKeys::kestro4FirstLaunch.remove();
    // Starts as true, so the later EXPECT_FALSE also fails if the callback was not called at all.
    bool mainWindowWasVisibleDuringOnboarding = true;
    presenter->onModalWindow("", [&](appkit::Window&) {
        // The window pointer is tested first because the callback runs in the middle of launch().
        // stopModal() then ends the onboarding so that the launch can go on to the main window.
        mainWindowWasVisibleDuringOnboarding = interface.window && interface.window->isVisible();
        app()->stopModal();
    });
    launch();
    EXPECT_EQ(presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::modalWindow).size(), 1u);
    EXPECT_FALSE(mainWindowWasVisibleDuringOnboarding);
    EXPECT_TRUE(QZPrefKeys::kestro4FirstLaunch.read());

    // The next launch goes straight to the main window, unless asked.
    TearDown();
    SetUp();
    QZPrefKeys::kestro4FirstLaunch.write(true);
    launch();
    EXPECT_TRUE(presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::modalWindow).empty());

    TearDown();
    SetUp();
    // The argument alone asks for the onboarding here; it must be in place before launch() reads
    // it.
    foundation::ProcessInfo::processInfo().arguments = {"kestro", "--debug-intro"};
    launch();
    EXPECT_EQ(presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::modalWindow).size(), 1u);
}

TEST_F(LaunchTest, OnlyBetaBuildsCheckForUpdatesAtLaunch) {
    QZAppSetup::setBuildType(QZAppSetup::BuildType::release);
    launch();
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), 0);

    // A fresh fixture separates the two halves, so the count of 1 below belongs to the beta launch
    // alone.
    TearDown();
    SetUp();
    QZAppSetup::setBuildType(QZAppSetup::BuildType::beta);
    launch();
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), 1);
}

TEST_F(LaunchTest, TheInternalMenuStaysOnlyInDebugMode) {
    QZAppSetup::setRunningInDebugMode(false);
    launch();
    const auto& items = app()->mainMenu()->items();
    EXPECT_EQ(std::count(items.begin(), items.end(), interface.internalMenuItem), 0);

    TearDown();
    SetUp();
    QZAppSetup::setRunningInDebugMode(true);
    launch();
    // The list is fetched again because the reference above belongs to the menu of the earlier
    // launch. The count compares item pointers, so it looks for this very item and not for one
    // with the same title.
    const auto& debugItems = app()->mainMenu()->items();
    EXPECT_EQ(std::count(debugItems.begin(), debugItems.end(), interface.internalMenuItem), 1);
    EXPECT_TRUE(traced("selfTest"));
}

TEST_F(LaunchTest, AppearanceChangesClearTheExplicitAppearanceOfTheWindowAndItsButtons) {
    launch();
    // The three explicit names are set first so that there is something to clear. An empty name
    // afterwards means that the view no longer overrides the appearance it inherits.
    interface.window->setAppearanceName("NSAppearanceNameDarkAqua");
    interface.contentView->historyButton->setAppearanceName("NSAppearanceNameDarkAqua");
    interface.contentView->supportButton->setAppearanceName("NSAppearanceNameDarkAqua");
    HMPostAppearanceSettingsDidChange();
    EXPECT_FALSE(interface.window->appearanceName());
    EXPECT_FALSE(interface.contentView->historyButton->appearanceName());
    EXPECT_FALSE(interface.contentView->supportButton->appearanceName());
}

} // namespace
} // namespace shelltest
