/*
 * Checks the shared BWUpdateProvider: a check for updates is counted, logged and remembered with
 * its sender, but starts no download, and the automatic settings go to the user defaults. It also
 * serves the support dialog as its update provider and supplies a notification category with an
 * install action. The shared objects outlive a single test, so the fixture resets them on both
 * sides of each.
 */
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/Updating.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class BWUpdateProviderTest : public testing::Test {
protected:
    void SetUp() override {
        BWUpdateProvider::resetSharedForTesting();
        HMSupportDialogWindowController::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }
    // The same resets again, so tests that run later in this process do not meet an updater
    // changed here.
    void TearDown() override { SetUp(); }
};

TEST_F(BWUpdateProviderTest, ACheckIsRecordedAndNothingIsDownloaded) {
    foundation::log::Capture log;
    auto updater = BWUpdateProvider::shared();
    EXPECT_EQ(BWUpdateProvider::shared(), updater);
    updater->checkForUpdates();
    // Only the address matters: the later check must replace the sender left by the one without an
    // argument.
    int sender = 0;
    updater->checkForUpdates(&sender);
    EXPECT_EQ(updater->checkCount(), 2);
    EXPECT_EQ(updater->lastCheckSender(), &sender);
    EXPECT_FALSE(updater->isCurrentlyDownloadingOrInstallingUpdate());
    EXPECT_TRUE(log.contains(BWUpdateProvider::kCheckLogLine));
}

TEST_F(BWUpdateProviderTest, IsTheSupportDialogsUpdateProvider) {
    auto dialog = HMSupportDialogWindowController::shared();
    dialog->setUpdateProvider(BWUpdateProvider::shared());
    dialog->checkForUpdates();
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), 1);
    // The dialog passes itself on as the sender, so the updater can tell where a check came from.
    EXPECT_EQ(BWUpdateProvider::shared()->lastCheckSender(), dialog.get());
}

TEST_F(BWUpdateProviderTest, TheBusyFlagIsSettableForTheQuitQuestion) {
    auto updater = BWUpdateProvider::shared();
    updater->setCurrentlyDownloadingOrInstallingUpdate(true);
    // Read through shared() again, to show that the flag belongs to the one shared object.
    EXPECT_TRUE(BWUpdateProvider::shared()->isCurrentlyDownloadingOrInstallingUpdate());
}

TEST_F(BWUpdateProviderTest, AutomaticSettingsPersistInTheUpdatersOwnKeys) {
    auto updater = BWUpdateProvider::shared();
    // With nothing stored, checks are on and downloads are off. Both are then set to the opposite,
    // so a fallback cannot be mistaken for a stored value.
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
    updater->setAutomaticallyChecksForUpdates(false);
    updater->setAutomaticallyDownloadsUpdates(true);
    auto& defaults = foundation::UserDefaults::standard();
    EXPECT_EQ(defaults.object("BWAutomaticallyChecksForUpdates"), foundation::Value(false));
    EXPECT_EQ(defaults.object("BWAutomaticallyDownloadsUpdates"), foundation::Value(true));
    // Drops the object and any value it remembers. The new one can answer false only from the
    // stored key, because its fallback is true.
    BWUpdateProvider::resetSharedForTesting();
    EXPECT_FALSE(BWUpdateProvider::shared()->automaticallyChecksForUpdates());
}

TEST_F(BWUpdateProviderTest, ItsNotificationCategoryCarriesTheInstallAction) {
    auto category = BWUpdateProvider::shared()->notificationsCategory();
    EXPECT_EQ(category.identifier, BWUpdateProvider::notificationsCategoryIdentifier);
    ASSERT_EQ(category.actions.size(), 1u);
    EXPECT_EQ(category.actions[0].identifier, BWUpdateProvider::updateNotificationInstallActionIdentifier);
    // STRNE compares the text, not the pointers. Categories are told apart by identifier, so this
    // one must not equal that of another category.
    EXPECT_STRNE(BWUpdateProvider::notificationsCategoryIdentifier, "com.brackwell.Kestro.download.success");
}

} // namespace
