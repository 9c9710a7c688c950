/*
 * Exercises the Safari preferences against property list files in the group container folders:
 * which file is used, what counts as a valid value, and when changes reach the disk. A read goes
 * through a copy held in memory for the whole process, so a file changed from outside shows up
 * only after resetForTesting. Changes take the other way, from defaults() to the file through
 * synchronize(). The main bundle's identifier decides whether an earlier file is copied, and as it
 * is global too, the fixture puts it back after each test.
 */
#include "app/src/safari_preferences/SafariPreferences.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Keys = SafariPreferences::Keys;
using foundation::Value;

fs::path container(const std::string& group) {
    return foundation::folders::groupContainer(group);
}
fs::path currentFile() {
    return container("K3XW8TQ2LN.com.brackwell.Kestro.Safari") / "SafariExtensionPreferences.plist";
}
// Same file name as currentFile, but in the group without the prefix. This is the source of the
// one-time copy.
fs::path earlierFile() {
    return container("com.brackwell.Kestro.Safari") / "SafariExtensionPreferences.plist";
}

void writePlist(const fs::path& file, const Value& value) {
    testsupport::writeFile(file, foundation::plist::writeXML(value));
}

Value readPlist(const fs::path& file) {
    return foundation::plist::readFile(file);
}

// Returns the values in the order of allKeys, which the expected vectors below rely on. After a
// reset the first call also loads the file and, in the application, copies the earlier one.
std::vector<bool> allValues() {
    std::vector<bool> values;
    for (auto key : SafariPreferences::allKeys) {
        values.push_back(SafariPreferences::readValue(key));
    }
    return values;
}

// In the order of allKeys, so kDefaults[i] belongs to keys[i] in the first test.
const std::vector<bool> kDefaults = {false, true, true, false};

class SafariPreferencesTest : public testing::Test {
protected:
    void SetUp() override { SafariPreferences::resetForTesting(); }
    void TearDown() override {
        // Drops what this test loaded, so that it can't reach another suite in the same process.
        SafariPreferences::resetForTesting();
        foundation::Bundle::main().bundleIdentifier = _bundleIdentifier;
    }
    // Initialized when the fixture is constructed, before the test body runs, so it holds the
    // identifier from before any change. TearDown depends on that.
    std::string _bundleIdentifier = foundation::Bundle::main().bundleIdentifier;
};

TEST_F(SafariPreferencesTest, KeysAndTheirDefaults) {
    // Spelled out as literals because these strings are the keys stored in files; a renamed key
    // would no longer find values saved under the old name.
    const std::vector<std::string> keys = {
        "CloseTabAfterSendingLink", "QZSafariHidePostprocessingContextualMenuOptions",
        "QZSafariSendLinksWithoutActivation", "QZSafariPassCookiesToKestro"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(SafariPreferences::rawValue(SafariPreferences::allKeys[i]), keys[i]);
        EXPECT_EQ(SafariPreferences::defaultValue(SafariPreferences::allKeys[i]), kDefaults[i]) << keys[i];
    }
}

TEST_F(SafariPreferencesTest, WithoutAnyFileTheDefaultsApplyAndTheFirstChangeWritesJustThatKey) {
    EXPECT_EQ(SafariPreferences::defaultsURL().path(), currentFile().string());
    EXPECT_EQ(allValues(), kDefaults);
    // Reading alone must leave the disk untouched.
    EXPECT_FALSE(fs::exists(currentFile()));

    SafariPreferences::defaults()["QZSafariPassCookiesToKestro"] = true;
    SafariPreferences::synchronize();
    // Compares the whole dictionary, so a default written along with the changed key would fail
    // here.
    EXPECT_EQ(readPlist(currentFile()), Value(foundation::Dictionary{{"QZSafariPassCookiesToKestro", true}}));
    EXPECT_TRUE(SafariPreferences::readValue(Keys::passCookiesToKestro));

    // Another process reads what was written.
    SafariPreferences::resetForTesting();
    EXPECT_EQ(allValues(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(SafariPreferencesTest, TheApplicationCopiesTheEarlierGroupsFileOnce) {
    // Both values are the opposite of their defaults, so they can only come from the file. The two
    // keys left out fall back to true and false.
    writePlist(earlierFile(), foundation::Dictionary{{"CloseTabAfterSendingLink", true},
                                                     {"QZSafariSendLinksWithoutActivation", false}});
    EXPECT_EQ(allValues(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(readPlist(currentFile()), readPlist(earlierFile()));

    // Later runs find their own file and leave the earlier one alone.
    writePlist(earlierFile(), foundation::Dictionary{{"QZSafariPassCookiesToKestro", true}});
    // Without this reset the values in memory would satisfy the next check whatever the files
    // hold. Had the earlier file been copied again, the result would be false, true, true, true.
    SafariPreferences::resetForTesting();
    EXPECT_EQ(allValues(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(SafariPreferencesTest, OnlyTheApplicationMigrates) {
    writePlist(earlierFile(), foundation::Dictionary{{"CloseTabAfterSendingLink", true}});
    // Neither the extension's identifier nor an empty one counts as the application, so the
    // earlier file stays unused.
    for (const char* identifier : {"com.brackwell.Kestro.Kestro-Extension", ""}) {
        SafariPreferences::resetForTesting();
        foundation::Bundle::main().bundleIdentifier = identifier;
        EXPECT_EQ(allValues(), kDefaults) << identifier;
        EXPECT_FALSE(fs::exists(currentFile())) << identifier;
    }
}

TEST_F(SafariPreferencesTest, NoEarlierFileMeansDefaults) {
    // The folder exists but holds no file, which must not lead to a copy.
    fs::create_directories(container("com.brackwell.Kestro.Safari"));
    EXPECT_EQ(allValues(), kDefaults);
    EXPECT_FALSE(fs::exists(currentFile()));
}

TEST_F(SafariPreferencesTest, ValuesThatAreNotBooleansReadAsDefaultsAndOtherKeysSurviveAWrite) {
    // A string, a number and a date are not converted: 0 reads as the default true, not as false.
    // Only the last known key holds a real boolean, and it overrides its default false.
    writePlist(currentFile(), foundation::Dictionary{
                                  {"CloseTabAfterSendingLink", "yes"},
                                  {"QZSafariHidePostprocessingContextualMenuOptions", 0},
                                  {"QZSafariSendLinksWithoutActivation", foundation::Date(1e9)},
                                  {"QZSafariPassCookiesToKestro", true},
                                  {"SomethingElse", "kept"},
                              });
    EXPECT_EQ(allValues(), (std::vector<bool>{false, true, true, true}));

    SafariPreferences::defaults()["CloseTabAfterSendingLink"] = true;
    SafariPreferences::synchronize();
    auto written = readPlist(currentFile());
    // A write saves the dictionary as it was loaded plus the change, so keys unknown to the
    // preferences stay in the file.
    EXPECT_EQ(written["SomethingElse"], Value("kept"));
    EXPECT_EQ(written["CloseTabAfterSendingLink"], Value(true));
}

TEST_F(SafariPreferencesTest, AFileThatIsNotADictionaryReadsAsDefaults) {
    // Three ways to have no dictionary: a valid list with an array at its root, text that does not
    // parse, and an empty file.
    for (const std::string& bytes : {foundation::plist::writeXML(Value(foundation::Array{true, false})),
                                     std::string("not a plist"), std::string()}) {
        SafariPreferences::resetForTesting();
        testsupport::writeFile(currentFile(), bytes);
        EXPECT_EQ(allValues(), kDefaults);
        EXPECT_TRUE(SafariPreferences::defaults().empty());
    }
}

TEST_F(SafariPreferencesTest, BinaryFilesAreRead) {
    auto bytes =
        foundation::plist::writeBinary(Value(foundation::Dictionary{{"QZSafariPassCookiesToKestro", true}}));
    // Built from iterators because binary data can contain zero bytes, at which a C string would
    // end.
    testsupport::writeFile(currentFile(), std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(SafariPreferences::readValue(Keys::passCookiesToKestro));
}

TEST_F(SafariPreferencesTest, TheFileIsReadOncePerProcess) {
    EXPECT_FALSE(SafariPreferences::readValue(Keys::closeTabAfterSendingLink));
    writePlist(currentFile(), foundation::Dictionary{{"CloseTabAfterSendingLink", true}});
    // The first read found no file, and that result is kept as well, so the new file goes
    // unnoticed until the reset.
    EXPECT_FALSE(SafariPreferences::readValue(Keys::closeTabAfterSendingLink));
    SafariPreferences::resetForTesting();
    EXPECT_TRUE(SafariPreferences::readValue(Keys::closeTabAfterSendingLink));
}

TEST_F(SafariPreferencesTest, AFailedWriteSaysSoOnStandardOutputAndKeepsTheValueInMemory) {
    // The container's place is taken by a file, so nothing can be written.
    auto place = container("K3XW8TQ2LN.com.brackwell.Kestro.Safari");
    testsupport::writeFile(place, "in the way");
    SafariPreferences::defaults()["QZSafariSendLinksWithoutActivation"] = false;
    testing::internal::CaptureStdout();
    SafariPreferences::synchronize();
    auto output = testing::internal::GetCapturedStdout();
    // With position 0, rfind can match only at the start, so this tests the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(output.rfind("Failed to write Safari Extension defaults: ", 0), 0u) << output;
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    // The default is true, so false shows that the unsaved change is still held in memory.
    EXPECT_FALSE(SafariPreferences::readValue(Keys::sendLinksWithoutActivation));
}

} // namespace
