/*
 * Settings are written and read through two layers, the keyed store QZPreferences and the typed
 * QZPreferenceProperty on top of it, and a registry lists the properties. A write changes the
 * store in memory, is announced at once to subscribers and then by notification, and reaches the
 * preferences file later, or immediately through perform. Reads go back to the store each time and
 * fall back to a default when the key is unset or holds another kind of value. Tests that look at
 * the file or at a reloaded domain therefore depend on when the write was made.
 */
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The numbers are what gets stored, so changing one would change the meaning of values already
// written.
enum class QueueOrder { queueOrder = 0, name = 1, progress = 2 };

} // namespace

// Declared the way every component declares its typed preferences.
namespace QZPrefs {
// Each property ties a key to a type and a default, and registers itself when it is constructed.
// The default is not written to the store.
inline QZPreferenceProperty<bool> testShowsIcon{"QZTestShowsIcon", true};
inline QZPreferenceProperty<int> testMaxDownloads{"QZTestMaxDownloads", 3};
inline QZPreferenceProperty<double> testRatio{"QZTestRatio", 0.5};
inline QZPreferenceProperty<std::string> testTemplate{"QZTestTemplate", "%(title)s"};
// No value is the default here, and it is represented by an absent key.
inline QZPreferenceProperty<std::optional<std::string>> testSound{"QZTestSound", std::nullopt};
inline QZPreferenceProperty<std::optional<foundation::URL>> testFolder{"QZTestFolder", std::nullopt};
inline QZPreferenceProperty<std::vector<std::string>> testLanguages{"QZTestLanguages", {"en"}};
inline QZPreferenceProperty<QueueOrder> testOrder{"QZTestOrder", QueueOrder::queueOrder};
// A plain variable outside the store. It feeds the computed default below, and a test that changes
// it has to set it back.
inline bool testLocaleIsRussian = false;
// Takes a function instead of a value, so the default can change while the program runs.
inline QZPreferenceProperty<bool> testSolidarity{"QZTestSolidarity",
                                                 QZComputedDefault<bool>([] { return testLocaleIsRussian; })};
} // namespace QZPrefs

namespace {

// The file behind the standard domain, found by the bundle identifier. Tests read it to see what
// has really been written to disk.
std::filesystem::path preferencesFile() {
    return foundation::folders::preferencesFile(foundation::Bundle::main().bundleIdentifier);
}

// The default comes with each call and is not remembered: the same unset key gives true, then
// false.
TEST(QZPreferences, UnsetKeysGiveTheDefaultPassed) {
    auto prefs = QZPreferences::shared();
    EXPECT_TRUE(prefs->boolean("QZShowIconInDock", true));
    EXPECT_FALSE(prefs->boolean("QZShowIconInDock", false));
    EXPECT_EQ(prefs->integer("QZQueueSorting", 7), 7);
    EXPECT_EQ(prefs->value("QZFailureSound"), std::nullopt);
    EXPECT_FALSE(prefs->hasValue("QZFailureSound"));
}

// Covers the typed setters and the general one, with a negative number and an array among the
// values.
TEST(QZPreferences, WrittenValuesReadBack) {
    auto prefs = QZPreferences::shared();
    prefs->setBoolean(false, "QZShowIconInDock");
    prefs->setInteger(-42, "QZQueueSorting");
    prefs->setValue(foundation::Value("Glass"), "QZFailureSound");
    prefs->setValue(foundation::Value(foundation::Array{"a", "b"}), "QZList");

    EXPECT_FALSE(prefs->boolean("QZShowIconInDock", true));
    EXPECT_EQ(prefs->integer("QZQueueSorting", 0), -42);
    EXPECT_EQ(prefs->string("QZFailureSound"), "Glass");
    EXPECT_EQ(prefs->value("QZList"), foundation::Value(foundation::Array{"a", "b"}));
}

TEST(QZPreferences, AStoredValueOfAnotherKindReadsAsTheDefault) {
    auto prefs = QZPreferences::shared();
    // A dictionary has no sensible reading as a boolean, number or string, so each typed read
    // falls back instead of converting.
    prefs->setValue(foundation::Value(foundation::Dictionary{{"a", 1}}), "QZOdd");
    EXPECT_TRUE(prefs->boolean("QZOdd", true));
    EXPECT_EQ(prefs->integer("QZOdd", 5), 5);
    EXPECT_EQ(prefs->string("QZOdd"), std::nullopt);
}

TEST(QZPreferences, NoValueRemovesTheKey) {
    auto prefs = QZPreferences::shared();
    prefs->setValue(foundation::Value("Glass"), "QZFailureSound");
    prefs->setValue(std::nullopt, "QZFailureSound");
    EXPECT_FALSE(prefs->hasValue("QZFailureSound"));

    prefs->setValue(foundation::Value("Glass"), "QZFailureSound");
    prefs->setValue(foundation::Value(), "QZFailureSound"); // a null Value too
    EXPECT_FALSE(prefs->hasValue("QZFailureSound"));
    // Looks past QZPreferences into the defaults below, to show that the key is gone there and not
    // merely hidden.
    EXPECT_FALSE(foundation::UserDefaults::standard().object("QZFailureSound").has_value());
}

// Contrasts a plain write, which waits for a turn of the run loop, with perform, which saves
// before it returns.
TEST(QZPreferences, PlainWritesPersistOnTheNextTurnPerformWritesAtOnce) {
    auto prefs = QZPreferences::shared();
    prefs->setBoolean(true, "QZPlainWrite");
    // The loop has not turned since the write, so the value exists only in memory.
    EXPECT_EQ(testsupport::readFile(preferencesFile()).find("QZPlainWrite"), std::string::npos);

    bool ran = false;
    // Runs the block on the spot, then saves. The result reports whether that succeeded.
    EXPECT_TRUE(prefs->perform([&] {
        prefs->setBoolean(true, "QZDidPerformSandboxMigration");
        ran = true;
    }));
    EXPECT_TRUE(ran);
    const auto text = testsupport::readFile(preferencesFile());
    EXPECT_NE(text.find("QZDidPerformSandboxMigration"), std::string::npos);
    // Saving writes the whole domain, so the earlier plain write goes to disk along with the one
    // from the block.
    EXPECT_NE(text.find("QZPlainWrite"), std::string::npos);
}

// The exception passes through to the caller, but only after the values set so far have been
// saved. perform is no transaction: nothing is rolled back.
TEST(QZPreferences, PerformWritesEvenWhenTheBlockThrows) {
    auto prefs = QZPreferences::shared();
    EXPECT_THROW(prefs->perform([&] {
        prefs->setInteger(9, "QZHalfDone");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_NE(testsupport::readFile(preferencesFile()).find("QZHalfDone"), std::string::npos);
}

TEST(QZPreferences, ValuesSurviveAFreshReadOfTheDomain) {
    auto prefs = QZPreferences::shared();
    // Has to be perform. The next line discards the values in memory, and a plain write might not
    // have reached the file yet.
    prefs->perform([&] { prefs->setInteger(4, "QZQueueSorting"); });
    foundation::UserDefaults::resetSharedForTesting();
    // The pointer was obtained before the reset and still works, because the read goes to the
    // newly loaded defaults.
    EXPECT_EQ(prefs->integer("QZQueueSorting", 0), 4);
}

// Fixes the order of announcements for a write: subscribers as they joined, then the notification.
TEST(QZPreferences, ChangesAreAnnouncedToSubscribersInOrderThenByNotification) {
    auto prefs = QZPreferences::shared();
    std::vector<std::string> calls;
    // The returned handle is the subscription. It must be kept, since destroying it ends the
    // calls.
    auto first =
        prefs->changeObservation().subscribe([&](const std::string& key) { calls.push_back("1:" + key); });
    auto second =
        prefs->changeObservation().subscribe([&](const std::string& key) { calls.push_back("2:" + key); });
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        QZPreferences::didChangeNotification, nullptr, [&](const foundation::Notification& n) {
            // The key travels as a std::string inside a std::any, and the cast throws for any
            // other type, so the poster must put in exactly that.
            calls.push_back("n:" +
                            std::any_cast<std::string>(n.userInfo.at(QZPreferences::kChangedKeyUserInfoKey)));
        });

    prefs->setBoolean(true, "QZA");
    // Removing a key is announced too, even though this test never gave it a value.
    prefs->setValue(std::nullopt, "QZB");
    // A write through a typed property takes the same route and is announced under its key.
    QZPrefs::testMaxDownloads = 5;
    // Compared without running the loop, so the announcements must have been made during the
    // writes themselves.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:QZA", "2:QZA", "n:QZA", "1:QZB", "2:QZB", "n:QZB",
                                               "1:QZTestMaxDownloads", "2:QZTestMaxDownloads",
                                               "n:QZTestMaxDownloads"}));

    calls.clear();
    // Ends only the first subscription. The second and the notification go on.
    first.reset();
    prefs->setInteger(1, "QZC");
    EXPECT_EQ(calls, (std::vector<std::string>{"2:QZC", "n:QZC"}));
}

TEST(QZPreferences, ASubscriberCancelledDuringAWalkIsNotCalled) {
    auto prefs = QZPreferences::shared();
    // Declared before the first subscription because that one's callback refers to it, so it is
    // also destroyed after it.
    std::unique_ptr<QZPreferences::ChangeObservation::Subscription> second;
    int secondCalls = 0;
    // Subscribers are called in the order they joined, so this one runs first and cancels the
    // other in the middle of the same announcement.
    auto first = prefs->changeObservation().subscribe([&](const std::string&) { second.reset(); });
    second = prefs->changeObservation().subscribe([&](const std::string&) { ++secondCalls; });
    prefs->setBoolean(true, "QZA");
    // Zero, because a cancellation counts at once. A walk over a copied list that did not check
    // again would still call the second one.
    EXPECT_EQ(secondCalls, 0);
}

// Takes properties of several types through their whole life: default, written value and, for one
// of them, reset.
TEST(QZPreferenceProperty, ReadsGiveTheDefaultUntilWrittenAndAfterReset) {
    EXPECT_TRUE(QZPrefs::testShowsIcon);
    EXPECT_EQ(QZPrefs::testMaxDownloads.get(), 3);
    EXPECT_DOUBLE_EQ(QZPrefs::testRatio.get(), 0.5);
    EXPECT_EQ(QZPrefs::testTemplate.get(), "%(title)s");
    EXPECT_EQ(QZPrefs::testSound.get(), std::nullopt);
    EXPECT_EQ(QZPrefs::testLanguages.get(), std::vector<std::string>{"en"});
    EXPECT_TRUE(QZPrefs::testShowsIcon.isDefault());

    QZPrefs::testShowsIcon = false;
    QZPrefs::testMaxDownloads = 4;
    QZPrefs::testRatio = 0.25;
    QZPrefs::testTemplate = std::string("%(id)s");
    QZPrefs::testSound = std::optional<std::string>("Glass");
    QZPrefs::testLanguages = std::vector<std::string>{"de", "fr"};
    EXPECT_FALSE(QZPrefs::testShowsIcon);
    // isDefault follows the stored value, so it turns false with the write.
    EXPECT_FALSE(QZPrefs::testShowsIcon.isDefault());
    EXPECT_EQ(QZPrefs::testMaxDownloads, 4);
    EXPECT_DOUBLE_EQ(QZPrefs::testRatio, 0.25);
    EXPECT_EQ(QZPrefs::testTemplate.get(), "%(id)s");
    EXPECT_EQ(QZPrefs::testSound.get(), "Glass");
    EXPECT_EQ(QZPrefs::testLanguages.get(), (std::vector<std::string>{"de", "fr"}));
    // Stored under the key, in the store's own kinds.
    EXPECT_EQ(QZPreferences::shared()->value("QZTestShowsIcon"), foundation::Value(false));
    EXPECT_EQ(QZPreferences::shared()->value("QZTestLanguages"),
              foundation::Value(foundation::Array{"de", "fr"}));

    // Removes the key instead of writing the default into it, so a later change of the default
    // would take effect.
    QZPrefs::testShowsIcon.reset();
    EXPECT_TRUE(QZPrefs::testShowsIcon);
    EXPECT_FALSE(QZPreferences::shared()->hasValue("QZTestShowsIcon"));
}

TEST(QZPreferenceProperty, AnOptionalWithoutValueLeavesTheKeyUnset) {
    QZPrefs::testSound = std::optional<std::string>("Glass");
    // Assigning no value does the same as a reset: the key disappears and the property counts as
    // default again.
    QZPrefs::testSound = std::nullopt;
    EXPECT_FALSE(QZPreferences::shared()->hasValue("QZTestSound"));
    EXPECT_TRUE(QZPrefs::testSound.isDefault());
}

TEST(QZPreferenceProperty, URLsAreStoredAsTheirAbsoluteString) {
    auto folder = foundation::URL::fileURL("/tmp/Downloads", true);
    QZPrefs::testFolder = std::optional<foundation::URL>(folder);
    // The store holds plain text, and the URL is parsed again on reading.
    EXPECT_EQ(QZPreferences::shared()->string("QZTestFolder"), folder.absoluteString());
    EXPECT_EQ(QZPrefs::testFolder.get(), folder);

    // Text that does not parse as a URL reads as the default, here no value, and raises no error.
    QZPreferences::shared()->setValue(foundation::Value("not a url"), "QZTestFolder");
    EXPECT_EQ(QZPrefs::testFolder.get(), std::nullopt);
}

TEST(QZPreferenceProperty, EnumerationsAreStoredAsTheirRawValue) {
    QZPrefs::testOrder = QueueOrder::progress;
    // progress has the number 2, and the store sees only this integer.
    EXPECT_EQ(QZPreferences::shared()->value("QZTestOrder"), foundation::Value(2));
    EXPECT_EQ(QZPrefs::testOrder.get(), QueueOrder::progress);

    // Written past the property, the number 1 is turned back into name.
    QZPreferences::shared()->setInteger(1, "QZTestOrder");
    EXPECT_EQ(QZPrefs::testOrder.get(), QueueOrder::name);
    // A string is not matched against the enumerator names, so the read gives the default.
    QZPreferences::shared()->setValue(foundation::Value("one"), "QZTestOrder");
    EXPECT_EQ(QZPrefs::testOrder.get(), QueueOrder::queueOrder);
}

TEST(QZPreferenceProperty, AStoredValueOfTheWrongKindReadsAsTheDefault) {
    // One member that is not a string spoils the whole list. The result is the default and not a
    // shortened list with just "a".
    QZPreferences::shared()->setValue(foundation::Value(foundation::Array{"a", 1}), "QZTestLanguages");
    EXPECT_EQ(QZPrefs::testLanguages.get(), std::vector<std::string>{"en"});
    // The number is not turned into the text "7".
    QZPreferences::shared()->setValue(foundation::Value(7), "QZTestTemplate");
    EXPECT_EQ(QZPrefs::testTemplate.get(), "%(title)s");
}

// Shows when the function behind a default is asked and when a stored value takes its place.
TEST(QZPreferenceProperty, AComputedDefaultIsWorkedOutAtEachRead) {
    QZPrefs::testLocaleIsRussian = false;
    EXPECT_FALSE(QZPrefs::testSolidarity);
    // Nothing is written here, yet the next read differs, because the function runs again.
    QZPrefs::testLocaleIsRussian = true;
    EXPECT_TRUE(QZPrefs::testSolidarity);
    // The function would still say true, but a stored value comes first, even when it is false.
    QZPrefs::testSolidarity = false;
    EXPECT_FALSE(QZPrefs::testSolidarity);
    // The variable is not part of the preferences, so clearing the domain would not restore it.
    QZPrefs::testLocaleIsRussian = false;
}

TEST(QZPreferenceProperty, ReadsGoToTheStoreEveryTime) {
    QZPrefs::testMaxDownloads = 8;
    // Writes below both layers. A property that kept its own copy would still answer 8.
    foundation::UserDefaults::standard().set(foundation::Value(2), "QZTestMaxDownloads");
    EXPECT_EQ(QZPrefs::testMaxDownloads, 2);
    // A fresh domain, as the next test sees it.
    std::filesystem::remove(preferencesFile());
    // The values are held in memory as well, so deleting the file is not enough. With both gone,
    // the read falls back to the default of 3.
    foundation::UserDefaults::resetSharedForTesting();
    EXPECT_EQ(QZPrefs::testMaxDownloads, 3);
}

TEST(QZReflectablePreferences, ListsRegisteredPropertiesWithTheirCurrentValues) {
    QZPrefs::testMaxDownloads = 4;
    // The registry returns the property object itself, so the addresses can be compared.
    EXPECT_EQ(QZReflectablePreferences::registeredProperty("QZTestMaxDownloads"), &QZPrefs::testMaxDownloads);
    EXPECT_EQ(QZReflectablePreferences::registeredProperty("QZNoSuchKey"), nullptr);

    const auto entries = QZReflectablePreferences::registeredEntries();
    // Gives end() for an unknown key, which is why the results are checked before they are
    // dereferenced.
    auto find = [&](const std::string& key) {
        return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == key; });
    };
    ASSERT_NE(find("QZTestMaxDownloads"), entries.end());
    EXPECT_EQ(find("QZTestMaxDownloads")->value, foundation::Value(4));
    EXPECT_FALSE(find("QZTestMaxDownloads")->isDefault);
    ASSERT_NE(find("QZTestShowsIcon"), entries.end());
    // Properties that were never written are listed too, with their default as the value and
    // isDefault set.
    EXPECT_EQ(find("QZTestShowsIcon")->value, foundation::Value(true));
    EXPECT_TRUE(find("QZTestShowsIcon")->isDefault);
    // Sorted by key, so the listing does not depend on the order in which the properties were
    // constructed.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));

    const auto dictionary = QZReflectablePreferences::installed()->dictionaryRepresentation();
    EXPECT_EQ(dictionary.at("QZTestMaxDownloads"), foundation::Value(4));
    // A property without a value is not left out of the dictionary but appears as the text "nil".
    EXPECT_EQ(dictionary.at("QZTestSound"), foundation::Value("nil"));
}

TEST(QZReflectablePreferences, PropertiesMadeLaterRegisterAndLeaveWhenDestroyed) {
    {
        // The block ends the property's life before the last check. The registry hands out the
        // address of the object, so the destructor has to remove the entry, or the lookup would
        // return a pointer to something that no longer exists.
        QZPreferenceProperty<int> scoped{"QZScopedKey", 1};
        EXPECT_EQ(QZReflectablePreferences::registeredProperty("QZScopedKey"), &scoped);
    }
    EXPECT_EQ(QZReflectablePreferences::registeredProperty("QZScopedKey"), nullptr);
}

} // namespace
