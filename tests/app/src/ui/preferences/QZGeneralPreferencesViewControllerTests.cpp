// The General pane: what it shows, what each control stores, the
// connections warning, the speed limit and its range, the quality choice and
// its notification, the sound settings popover.
#include "PreferencePaneTestSupport.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/guided_extraction/WebSiteDataManagementViewController.h"
#include "app/src/ui/preferences/QZGeneralPreferencesViewController.h"
#include "app/src/ui/preferences/SoundSettingsView.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/MenuItem.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/Window.h"

using namespace panetest;
using Pane = QZGeneralPreferencesViewController;

namespace {

// Drives the General pane through its controls and checks the preferences behind them, then goes
// the other way and checks what the controls show for given preferences. Tests of the first
// display write the settings before loaded<Pane>(), because the pane fills its controls as it
// loads. The fixture's presenter answers alerts and pop-up menus, so an answer or a menu item has
// to be queued before the click or typing that needs it. The warning text below both selects the
// alert to answer and counts it, so it has to follow the pane's wording.
constexpr const char* kConnectionsWarning =
    "You have set the value to a fairly high number which can have a great negative impact on the downloads.";

class GeneralPaneTest : public PaneTest {};

TEST_F(GeneralPaneTest, LoadShowsTheStoredSettings) {
    QZPrefs::automaticallyRemoveCompletedDownloads = true;
    QZPrefs::automaticallyStartsDownloads = false;
    QZPrefs::customSizeLimit = QZPrefs::SizeLimit{1280, 720};
    QZPrefs::maxNumberOfConcurrentDownloads = 5;
    QZPrefs::maximumNumberOfConnectionsPerDownload = 2;
    QZPrefs::quitWhenDone = true;
    QZPrefs::postsNotificationWhenDone = false;
    QZPrefs::playsSoundWhenDone = false;
    QZPrefs::putComputerToSleepWhenDone = true;
    QZPrefs::preferMP4Downloads = false;
    QZPrefs::forceMP4Downloads = true;
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::upTo720p;
    // The limit is stored in bytes per second and shown in kB/s: 1999 / 1000 is 1.999, and the
    // field must show 1, where rounding would give 2.
    QZPrefs::downloadThrottle = std::optional<std::int64_t>(1999);
    auto pane = loaded<Pane>();

    EXPECT_TRUE(isChecked(button(*pane, "_automaticallyRemoveFinishedDownloadsButton")));
    EXPECT_FALSE(isChecked(button(*pane, "_automaticallyStartsDownloadsButton")));
    EXPECT_EQ(field(*pane, "_customWidthRestrictionsTextField").stringValue(), "1280");
    EXPECT_EQ(field(*pane, "_customHeightRestrictionsTextField").stringValue(), "720");
    EXPECT_EQ(field(*pane, "_maxNumberOfConcurrentDownloadsTextField").stringValue(), "5");
    EXPECT_EQ(field(*pane, "_maximumNumberOfConnectionsPerDownloadTextField").stringValue(), "2");
    EXPECT_TRUE(isChecked(button(*pane, "_quitWhenDoneButton")));
    EXPECT_FALSE(isChecked(button(*pane, "_postNotificationButton")));
    EXPECT_FALSE(isChecked(button(*pane, "_playSoundButton")));
    // The sound settings button has no setting of its own. It is hidden because playsSoundWhenDone
    // was stored as false.
    EXPECT_TRUE(button(*pane, "_soundSettingsButton").isHidden());
    EXPECT_TRUE(isChecked(button(*pane, "_putComputerToSleepButton")));
    EXPECT_FALSE(isChecked(button(*pane, "_preferMP4DownloadsButton")));
    EXPECT_TRUE(isChecked(button(*pane, "_forceMP4FormatButton")));
    EXPECT_EQ(control<appkit::PopUpButton>(*pane, "_qualityPreferencePopUpButton").selectedItem()->tag(),
              720);
    // The two size fields are filled even while their view is hidden, since the view's visibility
    // depends on the quality choice and not on the stored size.
    EXPECT_TRUE(pane->view()->viewWithIdentifier("_customSizeRestrictionsView")->isHidden());
    // A stored limit: its box is on and its field is shown, truncated to kB/s.
    EXPECT_TRUE(isChecked(button(*pane, "_perDownloadThrottleButton")));
    EXPECT_FALSE(field(*pane, "_perDownloadThrottleTextField").isHidden());
    EXPECT_EQ(field(*pane, "_perDownloadThrottleTextField").stringValue(), "1");
}

TEST_F(GeneralPaneTest, EveryCheckBoxStoresItsSetting) {
    struct Case {
        const char* outlet;
        std::function<bool()> stored;
    };
    // The last row reads its value by the raw key instead of through QZPrefs, so it also pins the
    // name under which the sleep setting is stored. Renaming that key would lose what users have
    // already saved.
    const Case cases[] = {
        {"_automaticallyRemoveFinishedDownloadsButton",
         [] { return QZPrefs::automaticallyRemoveCompletedDownloads.get(); }},
        {"_automaticallyStartsDownloadsButton", [] { return QZPrefs::automaticallyStartsDownloads.get(); }},
        {"_forceMP4FormatButton", [] { return QZPrefs::forceMP4Downloads.get(); }},
        {"_preferMP4DownloadsButton", [] { return QZPrefs::preferMP4Downloads.get(); }},
        {"_postNotificationButton", [] { return QZPrefs::postsNotificationWhenDone.get(); }},
        {"_playSoundButton", [] { return QZPrefs::playsSoundWhenDone.get(); }},
        {"_quitWhenDoneButton", [] { return QZPrefs::quitWhenDone.get(); }},
        {"_putComputerToSleepButton",
         [] { return QZPreferences::shared()->boolean("QZPutComputerToSleep", false); }},
    };
    auto pane = loaded<Pane>();
    for (const auto& c : cases) {
        auto& box = button(*pane, c.outlet);
        // The starting value is read, not assumed, so a row holds for a setting that starts on as
        // well as for one that starts off. Two clicks test both directions and leave the setting
        // as it was.
        const bool before = c.stored();
        box.performClick();
        EXPECT_EQ(c.stored(), !before) << c.outlet;
        EXPECT_EQ(isChecked(box), c.stored()) << c.outlet;
        box.performClick();
        EXPECT_EQ(c.stored(), before) << c.outlet;
    }
}

TEST_F(GeneralPaneTest, NumberFieldsStoreWhatIsTypedAndSizesKeepTheOtherDimension) {
    auto pane = loaded<Pane>();
    type(field(*pane, "_maxNumberOfConcurrentDownloadsTextField"), "7");
    EXPECT_EQ(QZPrefs::maxNumberOfConcurrentDownloads.get(), 7);
    type(field(*pane, "_customWidthRestrictionsTextField"), "640");
    // Width and height share one stored value, so an edit of one field has to write the other half
    // back unchanged. 1080 is the height in force before this test types anything; the next edit
    // must likewise keep the 640 just stored.
    EXPECT_EQ(QZPrefs::customSizeLimit.get(), (QZPrefs::SizeLimit{640, 1080}));
    type(field(*pane, "_customHeightRestrictionsTextField"), "360");
    EXPECT_EQ(QZPrefs::customSizeLimit.get(), (QZPrefs::SizeLimit{640, 360}));
}

TEST_F(GeneralPaneTest, ManyConnectionsAskFirstAndCancelPutsTheStoredNumberBack) {
    auto pane = loaded<Pane>();
    auto& connections = field(*pane, "_maximumNumberOfConnectionsPerDownloadTextField");
    type(connections, "8");
    // 8 is the highest number taken without a question; 9 is the first to raise the warning. The
    // stored 8 is also what Cancel has to bring back below.
    EXPECT_EQ(QZPrefs::maximumNumberOfConnectionsPerDownload.get(), 8);
    EXPECT_TRUE(presenter->alerts().empty());

    // Answers are numbered from 1000 in the order of the button titles. Cancel comes first in this
    // alert, so 1000 refuses and 1001 continues.
    presenter->answer(kConnectionsWarning, 1000); // Cancel
    type(connections, "9");
    ASSERT_EQ(presenter->countAlerts(kConnectionsWarning), 1);
    EXPECT_EQ(presenter->lastAlert()->alert.buttonTitles, (std::vector<std::string>{"Cancel", "Continue"}));
    EXPECT_EQ(QZPrefs::maximumNumberOfConnectionsPerDownload.get(), 8);
    // The field already held the typed 9 when the question came up, so refusing has to rewrite the
    // field as well as leave the setting alone.
    EXPECT_EQ(connections.stringValue(), "8");

    presenter->answer(kConnectionsWarning, 1001); // Continue
    type(connections, "12");
    EXPECT_EQ(QZPrefs::maximumNumberOfConnectionsPerDownload.get(), 12);
    EXPECT_EQ(connections.stringValue(), "12");
}

TEST_F(GeneralPaneTest, TheSpeedLimitSwitchesOnAtFiveMegabytesAndKeepsTypedValuesInRange) {
    // An earlier limit that differs from the 5'000'000 set on switching on. If the pane remembered
    // it, the field would show 42 after the second click instead of 5000.
    QZPrefs::downloadThrottle = std::optional<std::int64_t>(42'000);
    auto pane = loaded<Pane>();
    auto& box = button(*pane, "_perDownloadThrottleButton");
    auto& speed = field(*pane, "_perDownloadThrottleTextField");

    box.performClick(); // off
    EXPECT_FALSE(QZPrefs::downloadThrottle.get());
    // The main run loop is drained before the field is checked, so a hide that is finished by
    // queued work counts too.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(speed.isHidden());
    EXPECT_TRUE(HMAnalytics::shared()->hasReported("kestro.disable.download.throttle"));

    box.performClick(); // on again: the earlier number is not kept
    // 5'000'000 bytes per second is shown as 5000, which fixes the factor at 1000; with 1024 the
    // field would show 4882.
    EXPECT_EQ(QZPrefs::downloadThrottle.get(), std::optional<std::int64_t>(5'000'000));
    EXPECT_EQ(speed.stringValue(), "5000");
    EXPECT_FALSE(speed.isHidden());
    EXPECT_TRUE(HMAnalytics::shared()->hasReported("kestro.enable.download.throttle"));

    type(speed, "1500");
    EXPECT_EQ(QZPrefs::downloadThrottle.get(), std::optional<std::int64_t>(1'500'000));

    // Nothing, no number, or a number past the setting's range keeps the limit.
    for (const char* refused : {"0", "-20", "fast", "9223372036854776", "99999999999999999999"}) {
        type(speed, refused);
        EXPECT_EQ(QZPrefs::downloadThrottle.get(), std::optional<std::int64_t>(1'500'000)) << refused;
        EXPECT_EQ(speed.stringValue(), "1500") << refused;
    }
    // The largest number accepted: times 1000 it gives 9223372036854775000, which is 807 below the
    // 64-bit maximum.
    type(speed, "9223372036854775");
    EXPECT_EQ(QZPrefs::downloadThrottle.get(), std::optional<std::int64_t>(9'223'372'036'854'775'000));
}

TEST_F(GeneralPaneTest, QualityChoiceShowsTheCustomSizeOnlyForCustomAndIsAnnounced) {
    // Listening starts before the pane is loaded, so the count of one further down also proves
    // that loading announces nothing.
    NotificationRecorder recorder({qualitySelectionPreferenceDidChange});
    auto pane = loaded<Pane>();
    auto& quality = control<appkit::PopUpButton>(*pane, "_qualityPreferencePopUpButton");
    ASSERT_EQ(quality.numberOfItems(), 10u);
    std::vector<std::int64_t> tags;
    for (const auto& item : quality.itemArray()) {
        tags.push_back(item->tag());
    }
    // The pane selects and reads menu items by tag, so the tags and their order are pinned here.
    // The entry tagged -2 is Custom Size.
    EXPECT_EQ(tags, (std::vector<std::int64_t>{0, 4000, 1080, 720, 480, 360, 240, 144, -1, -2}));
    auto* size = pane->view()->viewWithIdentifier("_customSizeRestrictionsView");

    presenter->chooseMenuItem("Custom Size");
    quality.performClick();
    EXPECT_EQ(QZPrefs::qualitySelectionPreference.get(), QZQualitySelectionPreference::custom);
    EXPECT_FALSE(size->isHidden());
    EXPECT_EQ(recorder.posted.size(), 1u);

    presenter->chooseMenuItem("Up to 480p");
    quality.performClick();
    EXPECT_EQ(QZPrefs::qualitySelectionPreference.get(), QZQualitySelectionPreference::upTo480p);
    EXPECT_TRUE(size->isHidden());

    // A choice made elsewhere (the settings menu) shows at once.
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::custom;
    // A second setting is changed along with the quality: once the notification has been handled,
    // this check box has to show its stored value too.
    QZPrefs::preferMP4Downloads = false;
    // No run loop turn follows the post, so the pane has to refresh itself before post returns.
    foundation::NotificationCenter::defaultCenter().post(qualitySelectionPreferenceDidChange);
    EXPECT_EQ(quality.selectedItem()->tag(), -2);
    EXPECT_FALSE(size->isHidden());
    EXPECT_FALSE(isChecked(button(*pane, "_preferMP4DownloadsButton")));
}

TEST_F(GeneralPaneTest, TheSoundSettingsButtonFollowsThePlaySoundBoxAndOpensThePopover) {
    auto pane = loaded<Pane>();
    auto& play = button(*pane, "_playSoundButton");
    auto& settings = button(*pane, "_soundSettingsButton");
    EXPECT_FALSE(settings.isHidden());

    settings.performClick();
    auto popover = pane->soundSettingsPopover();
    // Stops the test here if there is no popover, because the checks below dereference it.
    ASSERT_TRUE(popover && popover->isShown());
    EXPECT_EQ(popover->behavior(), appkit::PopoverBehavior::transient);
    EXPECT_EQ(popover->preferredEdge(), appkit::RectEdge::maxY);
    EXPECT_EQ(popover->positioningView().get(), &settings);
    EXPECT_EQ(popover->contentViewController()->title(), "Sound Settings");
    // The title alone would not prove which controller is inside, so its type is checked as well.
    EXPECT_NE(std::dynamic_pointer_cast<SoundSettingsView>(popover->contentViewController()), nullptr);

    // The box starts on, so this click turns the sound off. The button must fade out exactly once.
    play.performClick();
    EXPECT_TRUE(settings.isHidden());
    EXPECT_EQ(QZViewAnimation::of(settings)->count(QZViewAnimation::Kind::fadeOut), 1);
    // Loading again works out the button's visibility from the stored setting, so it must not
    // bring the button back.
    pane->loadPreferences();
    EXPECT_TRUE(settings.isHidden());
}

TEST_F(GeneralPaneTest, ResetWarningsShowsTheGuidedExtractionPromptsAndTheEngineWarningsAgain) {
    // All three prompts are silenced first. The flags have opposite senses: the first two suppress
    // a prompt when true, the third when false, so a reset has to clear two and set one.
    QZPrefKeys::suppressPlaylistPromptInUserGuidedExtraction.write(true);
    QZPrefKeys::dontShowUGEWarning.write(true);
    QZPrefs::warnWhenClosingUGEWithResults = false;
    auto pane = loaded<Pane>();
    button(*pane, "resetWarnings").performClick();
    EXPECT_FALSE(QZPrefKeys::suppressPlaylistPromptInUserGuidedExtraction.read());
    EXPECT_FALSE(QZPrefKeys::dontShowUGEWarning.read());
    EXPECT_TRUE(QZPrefs::warnWhenClosingUGEWithResults.get());
}

TEST_F(GeneralPaneTest, WebsiteDataOpensAsASheetOfTheSettingsWindow) {
    auto pane = loaded<Pane>();
    appkit::Window window({0, 0, 600, 500});
    // The pane needs a window before the click, since the sheet is attached to the window that
    // holds the pane.
    window.setContentViewController(pane);
    button(*pane, "clearCookies").performClick();
    auto sheet = WebSiteDataManagementViewController::presented();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_NE(window.attachedSheet(), nullptr);
    // Dismissing has to detach the sheet from the window too, so neither is left holding on to the
    // other when the test ends.
    sheet->dismiss();
    EXPECT_EQ(window.attachedSheet(), nullptr);
}

} // namespace
