// The Advanced pane: its switches, the forced post-processing mapping, the
// adult-site switch behind the owner's authentication, the FFmpeg chooser
// with its name filter and quarantine check, and the reset.
#include "PreferencePaneTestSupport.h"

#include "app/src/ui/preferences/QZAdvancedPreferencesViewController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "platform/appkit/MenuItem.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PathControl.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/foundation/FileManager.h"
#include "platform/localauthentication/PolkitOwnerAuthenticator.h"
#include "tests/support/TemporaryFolder.h"

using namespace panetest;
using Pane = QZAdvancedPreferencesViewController;
using localauthentication::LAError;

namespace {

// Alerts are counted by this text, so it has to follow the wording the pane uses.
constexpr const char* kQuarantineAlert = "This FFmpeg binary is quarantined.";

// Adds helpers for the two actions that do not end with the click: an authentication answered
// later, and a modal panel that has to be scripted beforehand.
class AdvancedPaneTest : public PaneTest {
protected:
    // Clicks the adult-site box and waits for the authentication's answer.
    void clickAdultSites(Pane& pane) {
        // Taken before the click, so the helper can be called several times in one test: after one
        // earlier ask it waits for the second.
        const int before = authenticator->asked.load();
        // A success shows no alert, so the wait on this count then runs its full half second and
        // its result is ignored. A refusal that shows an alert ends the wait early.
        const auto alerts = presenter->alerts().size();
        button(pane, "_disableAdultSitesButton").performClick();
        // A failed assertion here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(waitFor([&] { return authenticator->asked.load() > before; }));
        // The answer comes back through the main queue.
        waitFor([&] { return presenter->alerts().size() > alerts; }, 0.5);
        // Runs whatever is still queued, so that the box and the setting have settled before the
        // test reads them.
        foundation::RunLoop::main().runUntilIdle();
    }
    // Runs the FFmpeg chooser, picking `file` in the open panel.
    bool choose(Pane& pane, const std::filesystem::path& file) {
        // The handler below captures this by reference, so it has to run during the click and not
        // after this function has returned. The result says whether the panel accepted the file,
        // not whether the pane stored it: a quarantined ffmpeg gives true while the setting stays
        // empty.
        bool picked = false;
        presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& window) {
            picked = dynamic_cast<appkit::OpenPanel&>(window).choose({foundation::URL::fileURL(file)});
            // After a refused choice the panel is still open, and cancelling it ends the modal
            // session so that the click can return.
            if (!picked) {
                dynamic_cast<appkit::OpenPanel&>(window).cancel();
            }
        });
        button(pane, "selectFFmpeg").performClick();
        return picked;
    }
};

TEST_F(AdvancedPaneTest, EverySwitchShowsAndStoresItsSetting) {
    struct Case {
        const char* outlet;
        // A pointer to the setting itself, so one loop can write it, read it and ask for its
        // default.
        QZPreferenceProperty<bool>* property;
    };
    const Case cases[] = {
        {"_automatedModeButton", &QZPrefs::runInAutomatedMode},
        {"_chunkedDownloadsEnabledButton", &QZPrefs::areChunkedDownloadsEnabled},
        {"_keepFilesOfFailedDownloadsButton", &QZPrefs::keepsFilesOfFailedDownloads},
        {"_keepOriginalDownloadFilesButton", &QZPrefs::keepOriginalDownloadFiles},
        {"_useNativeHLSDownloadEngineButton", &QZPrefs::usesNativeM3U8Downloads},
        {"_useTSContainerForLiveStreamsButton", &QZPrefs::usesTSForLiveStreams},
        {"_interruptLiveStreamsOnLowDiskSpaceButton", &QZPrefs::interruptLiveStreamsOnLowDiskSpace},
    };
    // Every setting is moved off its default before the pane is made, so a box that merely showed
    // the default would fail. With a default of true, false is stored, the box must be unchecked,
    // and the click must store true again.
    for (const auto& c : cases) {
        *c.property = !c.property->defaultValue();
    }
    auto pane = loaded<Pane>();
    for (const auto& c : cases) {
        auto& box = button(*pane, c.outlet);
        EXPECT_EQ(isChecked(box), !c.property->defaultValue()) << c.outlet;
        box.performClick();
        EXPECT_EQ(c.property->get(), c.property->defaultValue()) << c.outlet;
    }
    // None of these switches may ask for the owner's authentication.
    EXPECT_EQ(authenticator->asked.load(), 0);
}

TEST_F(AdvancedPaneTest, ForcedPostprocessingMapsItsThreeItemsToTheTwoSettings) {
    // The expected item for each pair of settings: 0 for neither, 1 for disabled post-processing,
    // 2 for a forced re-encode. When both are set, disabling wins and item 1 is shown.
    struct Case {
        bool disable, reencode;
        long shown;
    };
    for (const Case c :
         {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 1}}) {
        QZPrefs::disableHLSAndDASHPostprocessing = c.disable;
        QZPrefs::forceHLSAndDASHReencode = c.reencode;
        auto pane = loaded<Pane>();
        EXPECT_EQ(
            control<appkit::PopUpButton>(*pane, "_forcedPostprocessingPopUpButton").indexOfSelectedItem(),
            c.shown);
    }
    // The last row above left both settings true, so each choice has something to clear. Item 2
    // gives disable false and re-encode true, item 1 swaps them, and item 0 leaves both false.
    auto pane = loaded<Pane>();
    auto& popUp = control<appkit::PopUpButton>(*pane, "_forcedPostprocessingPopUpButton");
    for (long index : {2L, 1L, 0L}) {
        // The title is taken from the menu item at that index, so the test does not depend on the
        // wording. It has to be chosen before the click opens the menu.
        presenter->chooseMenuItem(popUp.item(static_cast<std::size_t>(index))->title());
        popUp.performClick();
        EXPECT_EQ(QZPrefs::disableHLSAndDASHPostprocessing.get(), index == 1) << index;
        EXPECT_EQ(QZPrefs::forceHLSAndDASHReencode.get(), index == 2) << index;
    }
}

TEST_F(AdvancedPaneTest, TheAdultSiteSwitchChangesOnlyAfterTheOwnerAuthenticated) {
    auto pane = loaded<Pane>();
    auto& box = button(*pane, "_disableAdultSitesButton");

    authenticator->answer = {true, std::nullopt};
    clickAdultSites(*pane);
    EXPECT_EQ(authenticator->lastReason, "toggle adult sites");
    EXPECT_TRUE(QZPrefs::disableAdultSites.get());
    EXPECT_TRUE(isChecked(box));
    EXPECT_TRUE(presenter->alerts().empty());
    // Loading again shows that the checked box comes from the stored setting and is not just left
    // over from the click.
    pane->loadPreferences();
    EXPECT_TRUE(isChecked(box));

    // Cancelled: the box springs back and the error is shown.
    authenticator->answer = {
        false, localauthentication::makeError(LAError::userCancel, "Authentication was cancelled.")};
    // The setting is on by now, so this click tries to turn it off; on refusal both the setting
    // and the box must stay on.
    clickAdultSites(*pane);
    EXPECT_TRUE(QZPrefs::disableAdultSites.get());
    EXPECT_TRUE(isChecked(box));
    // The whole list is compared, so exactly one alert has appeared since the test began.
    ASSERT_EQ(presenter->alertMessages(), std::vector<std::string>{"Authentication was cancelled."});

    // A refusal without an error still is a refusal.
    authenticator->answer = {false, std::nullopt};
    // Here only the success flag tells the pane that the change was refused, as there is no error
    // to go by.
    clickAdultSites(*pane);
    EXPECT_TRUE(QZPrefs::disableAdultSites.get());
    EXPECT_TRUE(isChecked(box));
}

TEST_F(AdvancedPaneTest, WithoutPolkitTheSwitchFailsClosed) {
    // Replaces the scripted authenticator from SetUp with the real one, pointed at a program that
    // does not exist. The clickAdultSites helper cannot serve here, because it waits for the
    // scripted one to be asked.
    localauthentication::OwnerAuthenticator::install(
        std::make_shared<localauthentication::PolkitOwnerAuthenticator>("/nonexistent/pkcheck"));
    auto pane = loaded<Pane>();
    button(*pane, "_disableAdultSitesButton").performClick();
    ASSERT_TRUE(waitFor([&] { return !presenter->alerts().empty(); }));
    EXPECT_FALSE(QZPrefs::disableAdultSites.get());
    EXPECT_FALSE(isChecked(button(*pane, "_disableAdultSitesButton")));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the rest free.
    EXPECT_EQ(presenter->alerts().at(0).alert.messageText.rfind("Authentication is not available", 0), 0u);
}

TEST_F(AdvancedPaneTest, PkcheckExitStatusesMapToTheirErrors) {
    using Polkit = localauthentication::PolkitOwnerAuthenticator;
    // The mapping is a static function, so it can be checked without running pkcheck.
    EXPECT_TRUE(Polkit::answerForExitStatus(0, {}).success);
    // Each of these statuses must refuse with an error code of its own, so a cancelled prompt can
    // be told from a failed one.
    const std::pair<int, LAError> refusals[] = {{1, LAError::authenticationFailed},
                                                {2, LAError::notInteractive},
                                                {3, LAError::userCancel},
                                                {127, LAError::passcodeNotSet}};
    for (const auto& [status, code] : refusals) {
        const auto answer = Polkit::answerForExitStatus(status, "diagnostic");
        EXPECT_FALSE(answer.success) << status;
        // Must stop the test here, since the next line reads the error.
        ASSERT_TRUE(answer.error) << status;
        EXPECT_EQ(answer.error->code, static_cast<long>(code)) << status;
    }
    const auto arguments = Polkit::arguments();
    // The size is asserted first because entries 1 and 3 are read below.
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(arguments[1], Polkit::kActionIdentifier);
    // pid,start-time,uid: a recycled pid cannot pass for this process.
    EXPECT_EQ(std::count(arguments[3].begin(), arguments[3].end(), ','), 2);
}

TEST_F(AdvancedPaneTest, TheFFmpegPanelEnablesFoldersAndFilesNamedExactlyFfmpeg) {
    testsupport::TemporaryFolder folder("ffmpeg");
    // The last two names differ from the accepted one only in case or by an extension, which shows
    // that the comparison is exact.
    for (const char* name : {"ffmpeg", "FFmpeg", "ffmpeg.exe"}) {
        testsupport::writeFile(folder / name, "#!/bin/sh\n");
    }
    auto pane = loaded<Pane>();
    appkit::OpenPanel panel;
    // Folders have to stay enabled whatever their name, or the user could not walk down to the
    // file.
    EXPECT_TRUE(pane->panelShouldEnable(panel, foundation::URL::fileURL(folder.path(), true)));
    EXPECT_TRUE(pane->panelShouldEnable(panel, foundation::URL::fileURL(folder / "ffmpeg")));
    EXPECT_FALSE(pane->panelShouldEnable(panel, foundation::URL::fileURL(folder / "FFmpeg")));
    EXPECT_FALSE(pane->panelShouldEnable(panel, foundation::URL::fileURL(folder / "ffmpeg.exe")));

    // The same rule must hold inside the panel: it refuses the file, the helper cancels, and
    // nothing is stored.
    EXPECT_FALSE(choose(*pane, folder / "FFmpeg"));
    EXPECT_FALSE(QZPrefs::customFFmpegPath.get());
}

TEST_F(AdvancedPaneTest, AQuarantinedFFmpegIsRefusedAndAPlainOneIsStored) {
    // Two folders are needed because both files must be named exactly ffmpeg to be selectable.
    testsupport::TemporaryFolder quarantined("quarantined");
    testsupport::TemporaryFolder plain("plain");
    testsupport::writeFile(quarantined / "ffmpeg", "#!/bin/sh\n");
    testsupport::writeFile(plain / "ffmpeg", "#!/bin/sh\n");
    // Not every file system takes extended attributes. Without the mark there is nothing to
    // refuse, so the test is skipped instead of failing.
    try {
        foundation::FileManager::defaultManager().setExtendedAttribute(
            quarantined / "ffmpeg", "com.apple.quarantine", foundation::Data{'0'});
    } catch (const foundation::Error& error) {
        GTEST_SKIP() << "no extended attributes here: " << error.description;
    }
    auto pane = loaded<Pane>();
    auto& path = control<appkit::PathControl>(*pane, "_customFFmpegToolPathControl");

    // The panel accepts the file, since its name is right. The refusal comes afterwards from the
    // pane, with one alert and neither the setting nor the path control changed.
    ASSERT_TRUE(choose(*pane, quarantined / "ffmpeg"));
    EXPECT_EQ(presenter->countAlerts(kQuarantineAlert), 1);
    EXPECT_FALSE(QZPrefs::customFFmpegPath.get());
    EXPECT_FALSE(path.url());

    ASSERT_TRUE(choose(*pane, plain / "ffmpeg"));
    EXPECT_EQ(QZPrefs::customFFmpegPath.get(), std::optional<std::string>((plain / "ffmpeg").string()));
    // The path control must follow the stored setting, both here and after the reset below.
    EXPECT_EQ(path.url(), foundation::URL::fileURL(plain / "ffmpeg"));

    button(*pane, "resetFFmpeg").performClick();
    EXPECT_FALSE(QZPrefs::customFFmpegPath.get());
    EXPECT_FALSE(path.url());
}

TEST_F(AdvancedPaneTest, AFileThatCannotBeExaminedIsReportedAndNotStored) {
    testsupport::TemporaryFolder folder("gone");
    testsupport::writeFile(folder / "ffmpeg", "x");
    auto pane = loaded<Pane>();
    // The pane is put in a window so that its error has somewhere to appear as a sheet; the kind
    // of the alert is checked below.
    appkit::Window window({0, 0, 600, 400});
    window.setContentViewController(pane);
    presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& panel) {
        // The file is chosen while it still exists and removed before the handler returns, so it
        // is gone by the time the pane examines the choice.
        dynamic_cast<appkit::OpenPanel&>(panel).choose({foundation::URL::fileURL(folder / "ffmpeg")});
        std::filesystem::remove(folder / "ffmpeg");
    });
    button(*pane, "selectFFmpeg").performClick();
    // Runs what the click left on the main queue before the alerts are counted.
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts().at(0).kind, appkit::ScriptedPresenter::Presentation::Kind::alertSheet);
    EXPECT_FALSE(QZPrefs::customFFmpegPath.get());
}

TEST_F(AdvancedPaneTest, ResetRestoresItsSettingsButLeavesTheAdultSiteAndLiveStreamSwitches) {
    // The settings down to the FFmpeg path get the opposite of what the reset must restore, which
    // is why two of them are set to false. The last three must come through the reset as they are
    // set here.
    QZPrefs::keepsFilesOfFailedDownloads = true;
    QZPrefs::keepOriginalDownloadFiles = true;
    QZPrefs::usesNativeM3U8Downloads = false;
    QZPrefs::areChunkedDownloadsEnabled = false;
    QZPrefs::forceHLSAndDASHReencode = true;
    QZPrefs::disableHLSAndDASHPostprocessing = true;
    QZPrefs::runInAutomatedMode = true;
    QZPrefs::customFFmpegPath = std::optional<std::string>("/opt/ffmpeg");
    QZPrefs::disableAdultSites = true;
    QZPrefs::usesTSForLiveStreams = false;
    QZPrefs::interruptLiveStreamsOnLowDiskSpace = true;
    auto pane = loaded<Pane>();
    EXPECT_TRUE(pane->supportsReset());
    pane->resetPreferences();
    EXPECT_FALSE(QZPrefs::keepsFilesOfFailedDownloads.get());
    EXPECT_FALSE(QZPrefs::keepOriginalDownloadFiles.get());
    EXPECT_TRUE(QZPrefs::usesNativeM3U8Downloads.get());
    EXPECT_TRUE(QZPrefs::areChunkedDownloadsEnabled.get());
    EXPECT_FALSE(QZPrefs::forceHLSAndDASHReencode.get());
    EXPECT_FALSE(QZPrefs::disableHLSAndDASHPostprocessing.get());
    EXPECT_FALSE(QZPrefs::runInAutomatedMode.get());
    EXPECT_FALSE(QZPrefs::customFFmpegPath.get());
    // The reset has to refresh the control too, not just clear the stored path.
    EXPECT_FALSE(control<appkit::PathControl>(*pane, "_customFFmpegToolPathControl").url());
    // Restoring this one would turn the switch off without the owner's authentication that a click
    // on its box requires.
    EXPECT_TRUE(QZPrefs::disableAdultSites.get());
    EXPECT_FALSE(QZPrefs::usesTSForLiveStreams.get());
    EXPECT_TRUE(QZPrefs::interruptLiveStreamsOnLowDiskSpace.get());
}

} // namespace
