// The one-time migration from the earlier edition's folders.
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/utils/SandboxMigration.h"

#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZSystemInfo.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kPerformed = "Sandbox migration performed.";

class SandboxMigrationTest : public ::testing::Test {
protected:
    // Every test starts from the default edition and an empty old home folder.
    void SetUp() override {
        QZAppSetup::resetForTesting();
        oldHome = std::make_unique<testsupport::TemporaryFolder>("old-home");
    }
    // The edition is global state, and one test changes it.
    void TearDown() override { QZAppSetup::resetForTesting(); }

    // Builds a new object for each call. The old folder's path depends on the edition, so a test
    // that changes the edition must do so before it asks for paths or writes old files.
    [[nodiscard]] SandboxMigration migration() const { return SandboxMigration(oldHome->path()); }
    // The file sits one folder down, so finding it at the destination shows that the copy includes
    // subfolders.
    void writeOldFolder() const {
        testsupport::writeFile(migration().legacyApplicationSupportFolder() / "Queue" / "saved.json", "{}");
    }
    // Takes any value as the root, so that a test can also write a property list that is not a
    // dictionary.
    void writeOldPreferences(const foundation::Value& root) const {
        testsupport::writeFile(migration().legacyPreferencesFile(), foundation::plist::writeXML(root));
    }

    std::unique_ptr<testsupport::TemporaryFolder> oldHome;
};

TEST_F(SandboxMigrationTest, TheEarlierEditionLivedUnderTheHomeFolderOfTheEnvironment) {
    const SandboxMigration real;
    // Tests run with a private HOME, unlike the user database's.
    const std::filesystem::path home = std::getenv("HOME");
    // If the two were equal, the checks below could not tell which of them the default constructor
    // had used.
    ASSERT_NE(home, foundation::currentUser().home);
    EXPECT_EQ(real.legacyApplicationSupportFolder(),
              home / "Library" / "Application Support" / "com.brackwell.Kestro-3");
    EXPECT_EQ(real.legacyPreferencesFile(),
              home / "Library" / "Preferences" / "com.brackwell.Kestro-3.plist");
    EXPECT_EQ(SandboxMigration::migratedApplicationSupportFolder(),
              applicationSupportDirectory() / QZAppSetup::bundleIdentifier());
}

TEST_F(SandboxMigrationTest, CopiesTheFolderAndEveryPreferenceOnce) {
    writeOldFolder();
    writeOldPreferences(foundation::Dictionary{{"QZShowIconInDock", false}, {"QZSomethingOld", "kept"}});
    // The opposite of the value in the old file, so that an import is visible as a change to
    // false.
    QZPrefs::showIconInDock = true;
    foundation::log::Capture log;

    migration().performIfNecessary();

    const auto copied = SandboxMigration::migratedApplicationSupportFolder() / "Queue" / "saved.json";
    EXPECT_EQ(testsupport::readFile(copied), "{}");
    // Copied, not moved.
    EXPECT_TRUE(std::filesystem::exists(migration().legacyApplicationSupportFolder()));
    EXPECT_FALSE(QZPrefs::showIconInDock);
    // A key is carried over whether or not the application still has a preference for it.
    EXPECT_EQ(foundation::UserDefaults::standard().string("QZSomethingOld"), "kept");
    EXPECT_TRUE(QZPrefKeys::didPerformSandboxMigration.read());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kPerformed}));
    // The guard is on disk at once.
    foundation::UserDefaults::resetSharedForTesting();
    EXPECT_TRUE(foundation::UserDefaults::standard().boolean("QZDidPerformSandboxMigration"));

    // Never again, even with new things in the old places.
    writeOldPreferences(foundation::Dictionary{{"QZShowIconInDock", true}});
    log.clear();
    migration().performIfNecessary();
    EXPECT_FALSE(QZPrefs::showIconInDock);
    EXPECT_TRUE(log.lines().empty());
}

// The folder is tried first and the preferences second, and a failure of the first does not stop
// the second. The guard is set even though both failed, so a later launch does not try again.
TEST_F(SandboxMigrationTest, WithNothingToMigrateItLogsBothFailuresAndClaimsNothing) {
    foundation::log::Capture log;
    migration().performIfNecessary();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The rest of the line, with the system's reason, is left unchecked.
    EXPECT_EQ(lines[0].rfind("Failed to migrate " + migration().legacyApplicationSupportFolder().string() +
                                 " to file://",
                             0),
              0u);
    EXPECT_EQ(lines[1].rfind("Failed to migrate file://", 0), 0u);
    EXPECT_NE(lines[1].find("com.brackwell.Kestro-3.plist to file://"), std::string::npos);
    // Nothing came over, so the migration is not reported as performed.
    EXPECT_FALSE(log.contains(kPerformed));
    EXPECT_TRUE(QZPrefKeys::didPerformSandboxMigration.read());
}

TEST_F(SandboxMigrationTest, APreferencesFileThatIsNotADictionaryImportsNothing) {
    // Valid property list content with an array at its root, so the reading succeeds and the
    // conversion to a dictionary is what fails.
    writeOldPreferences(foundation::Array{"QZShowIconInDock", false});
    QZPrefs::showIconInDock = true;
    foundation::log::Capture log;
    migration().performIfNecessary();
    EXPECT_TRUE(log.contains("Failed to cast Array<Any> to [String : Any] - "));
    EXPECT_TRUE(QZPrefs::showIconInDock);
    // No old folder was written either, so neither half of the migration brought anything over.
    EXPECT_FALSE(log.contains(kPerformed));
    EXPECT_TRUE(QZPrefKeys::didPerformSandboxMigration.read());
}

// The folder is copied as a whole or not at all. An existing destination is not merged into, so
// mine.txt keeps its text and no Queue folder appears beside it.
TEST_F(SandboxMigrationTest, AnExistingDestinationIsLeftAloneAndTheFailureLogged) {
    writeOldFolder();
    testsupport::writeFile(SandboxMigration::migratedApplicationSupportFolder() / "mine.txt", "newer");
    writeOldPreferences(foundation::Dictionary{{"QZSomethingOld", "kept"}});
    foundation::log::Capture log;
    migration().performIfNecessary();
    EXPECT_EQ(testsupport::readFile(SandboxMigration::migratedApplicationSupportFolder() / "mine.txt"),
              "newer");
    EXPECT_FALSE(std::filesystem::exists(SandboxMigration::migratedApplicationSupportFolder() / "Queue"));
    EXPECT_TRUE(log.contains("Failed to migrate "));
    // The preferences still came over, so this one did migrate something.
    EXPECT_TRUE(log.contains(kPerformed));
}

// This edition's old folder carries its own bundle identifier instead of the fixed name used by
// the default one. Its preferences file is ignored even when present, and a successful copy logs
// nothing, not even the usual line; the guard is set all the same.
TEST_F(SandboxMigrationTest, TheAppvatEditionCopiesItsOwnFolderAndNoPreferences) {
    QZAppSetup::setEdition(QZAppSetup::Edition::appvat);
    const auto folder = migration().legacyApplicationSupportFolder();
    EXPECT_EQ(folder.filename(), QZAppSetup::bundleIdentifier());
    writeOldFolder();
    writeOldPreferences(foundation::Dictionary{{"QZSomethingOld", "kept"}});
    foundation::log::Capture log;
    migration().performIfNecessary();
    EXPECT_TRUE(std::filesystem::exists(SandboxMigration::migratedApplicationSupportFolder() / "Queue"));
    // The optional is empty, meaning that the key is absent.
    EXPECT_FALSE(foundation::UserDefaults::standard().string("QZSomethingOld"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(QZPrefKeys::didPerformSandboxMigration.read());
}

} // namespace
