/*
 * Pins how application preferences are kept in the store: the text of their keys, their defaults,
 * and the raw values behind sound names. Values are mostly written through the typed keys and
 * properties, then read back both through them and raw from QZPreferences::shared(), so a change
 * to either side shows. Checks of defaults depend on a store in which nothing has been saved under
 * those keys. The last test covers the transformers that turn a value into an empty or not-empty
 * flag.
 */
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/preferences_keys/QZValueTransformers.h"

#include "interfaces/QZCore/QZPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using foundation::Value;

// Reads past the typed keys and their defaults. No value here means nothing is stored, even where
// the typed key would answer with a default.
std::optional<Value> stored(const std::string& key) {
    return QZPreferences::shared()->value(key);
}

TEST(QZApplicationPreferenceKeys, EveryKeyReadsItsDefaultInAFreshDomainAndStoresUnderItsText) {
    // Function objects hide whether a row is a key constant or a property, so one loop can test
    // both kinds.
    struct BooleanRow {
        const char* key;
        bool defaultValue;
        std::function<bool()> read;
        std::function<void(bool)> write;
    };
    // The key is copied into both functions, so the row does not depend on the argument's
    // lifetime.
    auto constant = [](const QZBooleanPreferenceKey& k) {
        return std::make_pair(std::function<bool()>([k] { return k.read(); }),
                              std::function<void(bool)>([k](bool v) { k.write(v); }));
    };
    // The property is captured by reference, because the write must go through the real object. It
    // has to outlive the rows, which the QZPrefs globals do.
    auto property = [](QZPreferenceProperty<bool>& p) {
        return std::make_pair(std::function<bool()>([&p] { return p.get(); }),
                              std::function<void(bool)>([&p](bool v) { p = v; }));
    };
    std::vector<BooleanRow> rows;
    auto add = [&](const char* key, bool defaultValue, auto accessors) {
        rows.push_back({key, defaultValue, accessors.first, accessors.second});
    };
    add("QZShowIconInDock", true, property(QZPrefs::showIconInDock));
    add("QZShowKestroInMenuBar", true, constant(QZPrefKeys::showKestroInMenuBar));
    add("QZPutComputerToSleep", false, property(QZPrefs::putComputerToSleepWhenDone));
    add("QZDisableThumbnails", false, constant(QZPrefKeys::disableThumbnails));
    add("QZDisableGrid", false, constant(QZPrefKeys::disableGrid));
    add("QZDidWarnAboutNoMorphelPresets", false, constant(QZPrefKeys::didWarnAboutNoMorphelPresets));
    add("QZDidShowSupportedSitesHelp", false, constant(QZPrefKeys::didShowSupportedSitesHelp));
    add("QZDidShowSupportButtonHelpPopover", false, constant(QZPrefKeys::didShowSupportButtonHelpPopover));
    add("QZDidPerformSandboxMigration", false, constant(QZPrefKeys::didPerformSandboxMigration));
    add("QZDidInformAboutAdlock", false, constant(QZPrefKeys::didInformAboutAdlock));
    add("QZKestro4FirstLaunch", false, constant(QZPrefKeys::kestro4FirstLaunch));
    // The prefix differs from the neighbouring keys. A saved value is found only under its exact
    // text, so this spelling has to stay.
    add("BWDontShowUGEWarning", false, constant(QZPrefKeys::dontShowUGEWarning));
    add("QZSuppressPlaylistPromptInUserGuidedExtraction", false,
        constant(QZPrefKeys::suppressPlaylistPromptInUserGuidedExtraction));
    add("QZAutomaticPlaylistInUserGuidedExtraction", false,
        constant(QZPrefKeys::automaticPlaylistInUserGuidedExtraction));
    add("QZGuidedExtractionFirstRun_D3_b2", false, constant(QZPrefKeys::guidedExtractionFirstRun));

    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.read(), row.defaultValue);
        // Reading a default must not store it; the key stays absent until something is written.
        EXPECT_EQ(stored(row.key), std::nullopt);
        // The opposite of the default is written, so the following read cannot succeed by falling
        // back. For QZShowIconInDock, default true, false must be stored and read.
        row.write(!row.defaultValue);
        EXPECT_EQ(stored(row.key), Value(!row.defaultValue));
        EXPECT_EQ(row.read(), !row.defaultValue);
        // Removing the value brings the default back, and leaves the key unset for later tests.
        QZPreferences::shared()->removeValue(row.key);
        EXPECT_EQ(row.read(), row.defaultValue);
    }

    struct IntegerRow {
        // Refers to the key constant itself, so the test can compare its text as well as read and
        // write through it.
        const QZIntegerPreferenceKey& constant;
        const char* key;
        std::int64_t defaultValue;
    };
    for (const auto& row : {IntegerRow{QZPrefKeys::queueSorting, "QZQueueSorting", 0},
                            IntegerRow{QZPrefKeys::queueSortingDirection, "QZQueueSortingDirection", 0}}) {
        SCOPED_TRACE(row.key);
        EXPECT_STREQ(row.constant.key, row.key);
        EXPECT_EQ(row.constant.read(), row.defaultValue);
        // Two differs from the default of zero, so finding it in the store proves that the write
        // arrived under this key.
        row.constant.write(2);
        EXPECT_EQ(stored(row.key), Value(2));
    }

    for (const auto& [constant, key] :
         {std::pair{QZPrefKeys::downloaderDebuggerLastSource,
                    "QZDownloaderDebuggerWindowController.lastSource"},
          std::pair{QZPrefKeys::downloaderDebuggerLastURL, "QZDownloaderDebuggerWindowController.lastURL"}}) {
        SCOPED_TRACE(key);
        EXPECT_STREQ(constant.key, key);
        EXPECT_EQ(constant.read(), std::nullopt);
        constant.write("text");
        EXPECT_EQ(stored(key), Value("text"));
        // Writing no value removes the entry rather than storing an empty string.
        constant.write(std::nullopt);
        EXPECT_EQ(stored(key), std::nullopt);
    }
}

TEST(QZApplicationPreferenceKeys, SolidarityFlagDefaultsToWhetherTheLocaleIsRussian) {
    EXPECT_STREQ(QZPrefKeys::showSolidarityWithUkraine.key, "QZShowSolidarityWithUkraine");
    std::optional<std::string> saved;
    // The text is copied at once, because setenv may invalidate the pointer that getenv returned.
    if (const char* lang = std::getenv("LANG")) {
        saved = lang;
    }
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they have to be out of the way for LANG
    // to decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_TRUE(QZPrefKeys::showSolidarityWithUkraine.read());
    // The default is worked out at each read: changing LANG is enough to turn the answer from true
    // to false while nothing is stored.
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_FALSE(QZPrefKeys::showSolidarityWithUkraine.read());
    // A stored value outranks the locale, so the flag reads true although LANG is still English.
    QZPrefKeys::showSolidarityWithUkraine.write(true);
    EXPECT_TRUE(QZPrefKeys::showSolidarityWithUkraine.read());
    // LANG is put back, or unset if it was not set before, because the environment is shared by
    // the whole process.
    saved ? setenv("LANG", saved->c_str(), 1) : unsetenv("LANG");
}

TEST(QZApplicationPreferenceKeys, SiteWarningKeysCarryTheVersionOnlyWhenItIsNotOne) {
    EXPECT_EQ(QZPrefKeys::didShowSiteWarning("YouTube"), "QZDidShowYouTubeWarning");
    // Version one gives the same key as no version, so both forms share one stored flag. Version 3
    // of Vimeo becomes Vimeo_3 inside the key.
    EXPECT_EQ(QZPrefKeys::didShowSiteWarning("YouTube", 1), "QZDidShowYouTubeWarning");
    EXPECT_EQ(QZPrefKeys::didShowSiteWarning("Vimeo", 3), "QZDidShowVimeo_3Warning");
    EXPECT_FALSE(QZPrefKeys::didShowSiteWarningDefault);
}

TEST(QZApplicationPreferenceKeys, NotificationNames) {
    // The text is compared, not the pointers: posters and observers that spell a name differently
    // would not meet.
    EXPECT_STREQ(qualitySelectionPreferenceDidChange, "QZQualitySelectionPreferenceDidChange");
    EXPECT_STREQ(QueueOrderingDidChange, "QZQueueOrderingDidChange");
    EXPECT_STREQ(gridDisabledDidChange, "QZGridDisabledDidChange");
    EXPECT_STREQ(thumbnailsDisabledDidChange, "QZThumbnailsDisabledDidChange");
}

// MARK: - Sounds

TEST(QZSoundName, EqualityIdentityAndHashing) {
    // Three distinct states: the default sound, a name that is empty, and a real name. The empty
    // name is not the default.
    QZSoundName standard;
    QZSoundName empty{""};
    QZSoundName glass{"Glass"};

    EXPECT_EQ(standard, QZSoundName{});
    EXPECT_EQ(glass, QZSoundName{"Glass"});
    EXPECT_NE(standard, empty);
    // Names are compared with case.
    EXPECT_NE(glass, QZSoundName{"glass"});

    EXPECT_EQ(standard.id(), "__Default__");
    EXPECT_EQ(empty.id(), "");
    EXPECT_EQ(glass.id(), "Glass");
    EXPECT_TRUE(standard.isDefaultSound());
    EXPECT_FALSE(empty.isDefaultSound());

    // A leading byte separates the states: 0 alone for the default, 1 followed by the name
    // otherwise. The empty name therefore hashes different bytes from the default.
    EXPECT_EQ(standard.hashBytes(), std::string(1, '\0'));
    EXPECT_EQ(empty.hashBytes(), std::string(1, '\1'));
    // One marker byte plus five letters gives the length of 6.
    EXPECT_EQ(glass.hashBytes(), std::string("\1Glass", 6));
    // Four elements go in and the two equal Glass entries collapse, which needs equality and hash
    // to agree.
    std::unordered_set<QZSoundName> set{standard, empty, glass, QZSoundName{"Glass"}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(QZSoundName, AFreshDomainHasDefaultSoundsAndNoStoredName) {
    // The default sound has an identifier to show, but that text is not written to the store.
    EXPECT_EQ(QZPrefs::failureSound.get().id(), "__Default__");
    EXPECT_EQ(QZPrefs::successfulSound.get().id(), "__Default__");
    EXPECT_EQ(stored("QZFailureSound"), std::nullopt);
    EXPECT_EQ(stored("QZSoundName"), std::nullopt);
}

TEST(QZSoundName, TheFailureSoundStoresItsNameAndTheDefaultAsNoValue) {
    QZPrefs::failureSound = QZSoundName{"Basso"};
    EXPECT_EQ(stored("QZFailureSound"), Value("Basso"));
    EXPECT_EQ(QZPrefs::failureSound.get(), QZSoundName{"Basso"});

    // The default is kept as the absence of a value, so assigning it removes the name stored
    // above.
    QZPrefs::failureSound = QZSoundName{};
    EXPECT_EQ(stored("QZFailureSound"), std::nullopt);
    EXPECT_EQ(QZPrefs::failureSound.get(), QZSoundName{});

    // Something that is not a name reads as the default sound.
    QZPreferences::shared()->setInteger(3, "QZFailureSound");
    // The integer written just before does not raise an error on reading; it falls back to the
    // default sound.
    EXPECT_EQ(QZPrefs::failureSound.get(), QZSoundName{});
}

TEST(QZSoundName, TheFinishSoundIsTheEnginesSoundName) {
    // Two properties of different types share one key. A write through either is therefore seen by
    // the other, which the following steps check in both directions.
    EXPECT_EQ(QZPrefs::successfulSound.key(), QZPrefs::soundName.key());
    QZPrefs::successfulSound = QZSoundName{"Glass"};
    EXPECT_EQ(QZPrefs::soundName.get(), std::optional<std::string>("Glass"));
    EXPECT_EQ(stored("QZSoundName"), Value("Glass"));

    QZPrefs::soundName = std::optional<std::string>("Hero");
    EXPECT_EQ(QZPrefs::successfulSound.get(), QZSoundName{"Hero"});

    // No stored value means the default sound here as well, so the engine's key is cleared.
    QZPrefs::successfulSound = QZSoundName{};
    EXPECT_EQ(stored("QZSoundName"), std::nullopt);
}

// MARK: - Transformers

TEST(QZValueTransformers, EmptyAndNotEmpty) {
    struct Case {
        const char* what;
        std::optional<Value> value;
        bool isEmpty;
        bool isNotEmpty;
    };
    // Only an array with elements counts as not empty. Strings and dictionaries count as empty
    // whatever they hold: "text" gives true for empty and false for not empty.
    const std::vector<Case> cases = {
        {"no value", std::nullopt, true, false},
        {"empty array", Value(foundation::Array{}), true, false},
        {"one element", Value(foundation::Array{"x"}), false, true},
        {"two elements", Value(foundation::Array{1, 2}), false, true},
        {"string", Value("text"), true, false},
        {"empty string", Value(""), true, false},
        {"dictionary", Value(foundation::Dictionary{{"a", 1}}), true, false},
        {"null", Value(), true, false},
    };
    const auto* isEmpty = QZValueTransformer::named("QZIsEmptyTransformer");
    const auto* isNotEmpty = QZValueTransformer::named("QZIsNotEmptyTransformer");
    // The lookup gives a null pointer for an unknown name, so both results are checked before the
    // loop uses them.
    ASSERT_NE(isEmpty, nullptr);
    ASSERT_NE(isNotEmpty, nullptr);
    for (const auto& c : cases) {
        EXPECT_EQ(isEmpty->transformedValue(c.value), Value(c.isEmpty)) << c.what;
        EXPECT_EQ(isNotEmpty->transformedValue(c.value), Value(c.isNotEmpty)) << c.what;
    }
    // A transformer name from the platform is not found here; the lookup knows its own names only.
    EXPECT_EQ(QZValueTransformer::named("NSNegateBoolean"), nullptr);
    EXPECT_FALSE(QZIsEmptyTransformer::allowsReverseTransformation());
}

} // namespace
