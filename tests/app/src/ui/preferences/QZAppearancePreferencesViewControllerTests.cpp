// The Appearance pane: its keys and notifications, the rule that the Dock
// icon and the menu-bar item are never both hidden, and the solidarity flag.
#include "PreferencePaneTestSupport.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/preferences/QZAppearancePreferencesViewController.h"

#include "platform/appkit/MenuItem.h"
#include "platform/appkit/PopUpButton.h"

using namespace panetest;
using Pane = QZAppearancePreferencesViewController;

namespace {

class AppearancePaneTest : public PaneTest {
protected:
    // Recording all three names in each test lets an unwanted notification show up as well as a
    // missing one.
    static std::vector<std::string> allNotifications() {
        return {QueueOrderingDidChange, gridDisabledDidChange, thumbnailsDisabledDidChange};
    }
};

TEST_F(AppearancePaneTest, SortingPopUpsStoreTheirIndexAndAnnounceTheOrdering) {
    // With 7 stored the pop-up falls back to item 0, but loading must not write that back: the key
    // still reads 7 below.
    QZPrefKeys::queueSorting.write(7); // unknown: shown as queue order
    QZPrefKeys::queueSortingDirection.write(1);
    auto pane = loaded<Pane>();
    auto& sorting = control<appkit::PopUpButton>(*pane, "_queueSortingPopUpButton");
    auto& direction = control<appkit::PopUpButton>(*pane, "_queueSortingDirectionPopUpButton");
    EXPECT_EQ(sorting.indexOfSelectedItem(), 0);
    EXPECT_EQ(direction.indexOfSelectedItem(), 1);
    EXPECT_EQ(QZPrefKeys::queueSorting.read(), 7);

    // Made after the pane has loaded, so only notifications caused by the clicks are recorded.
    NotificationRecorder recorder(allNotifications());
    presenter->chooseMenuItem("Progress");
    sorting.performClick();
    EXPECT_EQ(QZPrefKeys::queueSorting.read(), 2);
    // The direction starts at 1, so Ascending is a real change to 0 and Descending then brings it
    // back to 1.
    presenter->chooseMenuItem("Ascending");
    direction.performClick();
    EXPECT_EQ(QZPrefKeys::queueSortingDirection.read(), 0);
    presenter->chooseMenuItem("Descending");
    direction.performClick();
    EXPECT_EQ(QZPrefKeys::queueSortingDirection.read(), 1);
    // Three choices, three notifications: the list must hold the ordering name three times and no
    // other.
    EXPECT_EQ(recorder.posted, std::vector<std::string>(3, QueueOrderingDidChange));
}

TEST_F(AppearancePaneTest, GridAndThumbnailBoxesPostOnlyTheirOwnNotification) {
    auto pane = loaded<Pane>();
    NotificationRecorder recorder(allNotifications());
    button(*pane, "_disableGridButton").performClick();
    EXPECT_TRUE(QZPrefKeys::disableGrid.read());
    EXPECT_EQ(recorder.posted, std::vector<std::string>{gridDisabledDidChange});
    // Emptied so that the next comparison covers the second click alone.
    recorder.posted.clear();
    button(*pane, "_disableThumbnailsButton").performClick();
    EXPECT_TRUE(QZPrefKeys::disableThumbnails.read());
    EXPECT_EQ(recorder.posted, std::vector<std::string>{thumbnailsDisabledDidChange});
}

TEST_F(AppearancePaneTest, TheDockIconAndTheMenuBarItemAreNeverBothHidden) {
    auto pane = loaded<Pane>();
    auto& dock = button(*pane, "_showIconInDockButton");
    auto& menuBar = button(*pane, "_showKestroInMenuBarButton");
    EXPECT_TRUE(isChecked(dock));
    EXPECT_TRUE(isChecked(menuBar));

    menuBar.performClick(); // hidden: the Dock icon stays
    EXPECT_FALSE(QZPrefKeys::showKestroInMenuBar.read());
    EXPECT_FALSE(QZStatusBarItem::shared()->statusBarItem());

    // The menu-bar item was hidden just before, so this click has to write that setting back to
    // true as well as hide the Dock icon. It also locks the menu-bar box, as that item is now the
    // only one left.
    dock.performClick(); // hiding the Dock icon brings the menu-bar item back
    EXPECT_FALSE(QZPrefs::showIconInDock.get());
    EXPECT_TRUE(QZPrefKeys::showKestroInMenuBar.read());
    EXPECT_TRUE(QZStatusBarItem::shared()->statusBarItem());
    EXPECT_TRUE(isChecked(menuBar));
    EXPECT_FALSE(menuBar.isEnabled());
    EXPECT_EQ(appkit::Application::shared()->activationPolicy(), appkit::ActivationPolicy::accessory);

    menuBar.performClick(); // disabled: nothing happens
    EXPECT_TRUE(QZPrefKeys::showKestroInMenuBar.read());
    pane->loadPreferences();
    // The lock must follow from the stored settings on every load, not only from the click on the
    // Dock box.
    EXPECT_FALSE(button(*pane, "_showKestroInMenuBarButton").isEnabled());

    dock.performClick(); // shown again: the menu-bar box is free again, unchanged
    EXPECT_TRUE(QZPrefs::showIconInDock.get());
    EXPECT_TRUE(menuBar.isEnabled());
    // Showing the Dock icon lifts the lock but does not bring back the earlier choice: the
    // menu-bar item had been hidden by hand and now stays shown.
    EXPECT_TRUE(isChecked(menuBar));
    EXPECT_EQ(appkit::Application::shared()->activationPolicy(), appkit::ActivationPolicy::regular);
    // Runs work still queued on the main loop before TearDown drops the shared objects.
    foundation::RunLoop::main().runUntilIdle();
}

TEST_F(AppearancePaneTest, TheSolidarityFlagIsStoredAndDrawnOnTheDockIconAtOnce) {
    auto pane = loaded<Pane>();
    auto& flag = button(*pane, "_showSolidarityWithUkraineButton");
    // The default is computed, so the test compares with the function and afterwards works from
    // the state it found, whichever that is.
    EXPECT_EQ(isChecked(flag), QZPrefKeys::showSolidarityWithUkraineDefault());
    // Fetched before the click, so the same object has to pick up the change without being made
    // again.
    auto dock = QZKestroDockProgress::kestroDockIconProgress();
    const bool before = isChecked(flag);
    flag.performClick();
    EXPECT_EQ(QZPrefKeys::showSolidarityWithUkraine.read(), !before);
    EXPECT_EQ(dock->showFlag(), !before);
    flag.performClick();
    EXPECT_EQ(dock->showFlag(), before);

    button(*pane, "showMoreInformationAboutUkraine").performClick();
    ASSERT_EQ(workspace->openedURLs().size(), 1u);
    const std::string opened = workspace->openedURLs()[0].absoluteString();
    // The expected ending is 20 characters long, so only the end of the address is compared and
    // the part before it is left open.
    EXPECT_EQ(opened.substr(opened.size() - 20), "/let-there-be-peace/");
}

} // namespace
