// The Experimental, Updates and History panes.
#include "PreferencePaneTestSupport.h"

#include "app/src/ui/preferences/QZExperimentalFeaturesViewController.h"
#include "app/src/ui/preferences/QZHistoryPreferencesViewController.h"
#include "app/src/ui/preferences/QZUpdatesViewController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

using namespace panetest;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own while each
// still starts and ends with the shared reset.
class OtherPanesTest : public PaneTest {};

TEST_F(OtherPanesTest, ExperimentalOptionsAreMadeOnceAndWriteTheirSetting) {
    auto pane = loaded<QZExperimentalFeaturesViewController>();
    const auto first = pane->controllers();
    ASSERT_EQ(first.size(), 10u);
    // A second load must reuse the option controllers. The lists hold shared pointers, so the
    // comparison is by object and equal-looking new controllers would fail it; the subview count
    // catches rows added twice.
    pane->loadPreferences();
    EXPECT_EQ(pane->controllers(), first);
    EXPECT_EQ(pane->stackView()->arrangedSubviews().size(), 10u);

    // Positions 4 and 7 depend on the order in which the pane lists its options. The names are
    // checked below, so a reordering fails there instead of testing the wrong switch.
    auto cover = std::dynamic_pointer_cast<HMBooleanOptionViewController>(first[4]);
    auto hevc = std::dynamic_pointer_cast<HMBooleanOptionViewController>(first[7]);
    ASSERT_TRUE(cover && hevc);
    EXPECT_EQ(cover->name(), "Write Cover Image");
    EXPECT_EQ(hevc->name(), "Allow HEVC in MP4");
    EXPECT_TRUE(isChecked(*cover->checkBox()));
    EXPECT_FALSE(isChecked(*hevc->checkBox()));
    // The two options start with opposite values, and each click must change its own setting and
    // leave the other alone.
    hevc->checkBox()->performClick();
    EXPECT_TRUE(QZPrefs::allowHEVCInMP4.get());
    EXPECT_TRUE(QZPrefs::writeCoverImage.get());
    cover->checkBox()->performClick();
    EXPECT_FALSE(QZPrefs::writeCoverImage.get());
    // A change made elsewhere shows at the next load.
    QZPrefs::allowHEVCInMP4 = false;
    pane->loadPreferences();
    EXPECT_FALSE(isChecked(*hevc->checkBox()));
}

TEST_F(OtherPanesTest, UpdatesShowsAndSetsTheUpdaterSettingsIndependently) {
    auto updater = BWUpdateProvider::shared();
    // The updater is set before the pane loads and with different values, so two boxes wired to
    // each other's setting would show up at once.
    updater->setAutomaticallyChecksForUpdates(true);
    updater->setAutomaticallyDownloadsUpdates(false);
    auto pane = loaded<QZUpdatesViewController>();
    auto& checks = button(*pane, "_checkForUpdatesButton");
    auto& downloads = button(*pane, "_automaticallyDownloadUpdatesButton");
    EXPECT_TRUE(isChecked(checks));
    EXPECT_FALSE(isChecked(downloads));
    downloads.performClick();
    EXPECT_TRUE(updater->automaticallyDownloadsUpdates());
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    checks.performClick();
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    EXPECT_TRUE(isChecked(downloads));

    auto& now = button(*pane, "checkForUpdates");
    now.performClick();
    EXPECT_EQ(updater->checkCount(), 1);
    // The sender is compared by address: the updater must be handed the clicked button itself.
    EXPECT_EQ(updater->lastCheckSender(), &now);

    // The click above left this box off, so after the change made directly on the updater only a
    // fresh load can show it checked.
    updater->setAutomaticallyChecksForUpdates(true);
    pane->loadPreferences();
    EXPECT_TRUE(isChecked(checks));
}

TEST_F(OtherPanesTest, HistorySyncIsShownAndStoredAndClearingAsksFirst) {
    constexpr const char* kClear = "Do you really want to clear all history?";
    QZPrefs::synchronizeHistory = true;
    auto pane = loaded<QZHistoryPreferencesViewController>("QZHistoryPreferencesViewController",
                                                           &foundation::Bundle::main());
    EXPECT_EQ(pane->paneName(), "History");
    auto& sync = button(*pane, "_syncButton");
    EXPECT_TRUE(isChecked(sync));
    sync.performClick();
    EXPECT_FALSE(QZPrefs::synchronizeHistory.get());

    // This reference belongs to the current shared object and must not be used once that object is
    // reset at the end of the test.
    auto& history = UGECore::shared()->historyController();
    history.add({"A page", "https://example.com/a"});
    history.save();

    // Answers count from 1000 in the order of the button titles, so with Cancel and Clear, 1000
    // cancels and 1001 clears. The answer has to be set before the click that raises the alert.
    presenter->answer(kClear, 1000); // Cancel
    button(*pane, "clearUserGuidedExtractionHistory").performClick();
    EXPECT_EQ(history.items().size(), 1u);
    const auto* alert = presenter->findAlert(kClear);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alert.informativeText, "This action cannot be undone.");
    EXPECT_EQ(alert->alert.buttonTitles, (std::vector<std::string>{"Cancel", "Clear"}));
    // One flag for each title, in the same order: only Clear is marked destructive.
    EXPECT_EQ(alert->alert.destructive, (std::vector<bool>{false, true}));

    presenter->answer(kClear, 1001);
    button(*pane, "clearUserGuidedExtractionHistory").performClick();
    EXPECT_TRUE(history.items().empty());
    UGECore::resetSharedForTesting(); // the file is empty too
    // The shared object is fetched anew, so the empty list comes from what was stored and not from
    // the list cleared in memory.
    EXPECT_TRUE(UGECore::shared()->historyController().items().empty());
}

} // namespace
