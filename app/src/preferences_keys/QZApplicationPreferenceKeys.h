#pragma once
// The application's own preference keys on the kit's store, beside those the
// engine and the kits declare (interfaces/KestroCore/KestroCorePreferences.h).
//
// Four typed accessors, in namespace QZPrefs like every typed preference:
//     if (QZPrefs::showIconInDock) ...
//     QZPrefs::putComputerToSleepWhenDone = true;
//     QZPrefs::failureSound = QZSoundName{"Basso"};
//     QZPrefs::successfulSound = QZSoundName{};   // the default sound
// Every other key is a constant in namespace QZPrefKeys with the default
// each reader passes:
//     if (QZPrefKeys::disableGrid.read()) ...
//     QZPreferences::shared()->boolean(QZPrefKeys::disableGrid.key, QZPrefKeys::disableGrid.defaultValue);
//     QZPrefKeys::didShowSupportButtonHelpPopover.write(true);
//
// The Safari extension's settings are not here: they live in their own file
// (app/src/safari_preferences).
#include "app/src/preferences_keys/QZSoundName.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZPreferences.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// MARK: - Key constants

// A Boolean key and the default every reader passes.
struct QZBooleanPreferenceKey {
    const char* key;
    bool defaultValue;

    [[nodiscard]] bool read() const { return QZPreferences::shared()->boolean(key, defaultValue); }
    void write(bool value) const { QZPreferences::shared()->setBoolean(value, key); }
    void remove() const { QZPreferences::shared()->removeValue(key); }
};

// A Boolean key whose default is worked out at each read.
struct QZComputedBooleanPreferenceKey {
    const char* key;
    bool (*defaultValue)();

    [[nodiscard]] bool read() const { return QZPreferences::shared()->boolean(key, defaultValue()); }
    void write(bool value) const { QZPreferences::shared()->setBoolean(value, key); }
    void remove() const { QZPreferences::shared()->removeValue(key); }
};

// An integer key and the default every reader passes.
struct QZIntegerPreferenceKey {
    const char* key;
    std::int64_t defaultValue;

    [[nodiscard]] std::int64_t read() const { return QZPreferences::shared()->integer(key, defaultValue); }
    void write(std::int64_t value) const { QZPreferences::shared()->setInteger(value, key); }
    void remove() const { QZPreferences::shared()->removeValue(key); }
};

// A string key that is unset until written.
struct QZStringPreferenceKey {
    const char* key;

    [[nodiscard]] std::optional<std::string> read() const { return QZPreferences::shared()->string(key); }
    // No value removes the key.
    void write(const std::optional<std::string>& value) const {
        QZPreferences::shared()->setValue(value ? std::optional<foundation::Value>(*value) : std::nullopt,
                                          key);
    }
    void remove() const { QZPreferences::shared()->removeValue(key); }
};

namespace QZPrefKeys {

// The menu-bar item is shown.
inline constexpr QZBooleanPreferenceKey showKestroInMenuBar{"QZShowKestroInMenuBar", true};
// Queue tiles show no preview image and use the low row height.
inline constexpr QZBooleanPreferenceKey disableThumbnails{"QZDisableThumbnails", false};
// The queue shows one column instead of a grid.
inline constexpr QZBooleanPreferenceKey disableGrid{"QZDisableGrid", false};
// Queue order: 0 the engine's queue order, 1 by name, 2 by progress.
inline constexpr QZIntegerPreferenceKey queueSorting{"QZQueueSorting", 0};
// 0 ascending, 1 descending.
inline constexpr QZIntegerPreferenceKey queueSortingDirection{"QZQueueSortingDirection", 0};
// A flag is drawn on the Dock tile's progress; by default when the user's
// locale is Russian.
[[nodiscard]] bool showSolidarityWithUkraineDefault();
inline constexpr QZComputedBooleanPreferenceKey showSolidarityWithUkraine{"QZShowSolidarityWithUkraine",
                                                                          &showSolidarityWithUkraineDefault};
// One-time notices and migrations: set once they ran.
inline constexpr QZBooleanPreferenceKey didWarnAboutNoMorphelPresets{"QZDidWarnAboutNoMorphelPresets", false};
inline constexpr QZBooleanPreferenceKey didShowSupportedSitesHelp{"QZDidShowSupportedSitesHelp", false};
inline constexpr QZBooleanPreferenceKey didShowSupportButtonHelpPopover{"QZDidShowSupportButtonHelpPopover",
                                                                        false};
inline constexpr QZBooleanPreferenceKey didPerformSandboxMigration{"QZDidPerformSandboxMigration", false};
inline constexpr QZBooleanPreferenceKey didInformAboutAdlock{"QZDidInformAboutAdlock", false};
// The onboarding window was shown.
inline constexpr QZBooleanPreferenceKey kestro4FirstLaunch{"QZKestro4FirstLaunch", false};
// Guided extraction: no supported-site banner; the playlist question skipped
// and its remembered answer (true: as a playlist); the first-run flag.
inline constexpr QZBooleanPreferenceKey dontShowUGEWarning{"BWDontShowUGEWarning", false};
inline constexpr QZBooleanPreferenceKey suppressPlaylistPromptInUserGuidedExtraction{
    "QZSuppressPlaylistPromptInUserGuidedExtraction", false};
inline constexpr QZBooleanPreferenceKey automaticPlaylistInUserGuidedExtraction{
    "QZAutomaticPlaylistInUserGuidedExtraction", false};
inline constexpr QZBooleanPreferenceKey guidedExtractionFirstRun{"QZGuidedExtractionFirstRun_D3_b2", false};
// The downloader debugger's last input.
inline constexpr QZStringPreferenceKey downloaderDebuggerLastSource{
    "QZDownloaderDebuggerWindowController.lastSource"};
inline constexpr QZStringPreferenceKey downloaderDebuggerLastURL{
    "QZDownloaderDebuggerWindowController.lastURL"};

// A site's one-time warning was shown (Boolean, default false):
// "QZDidShow" + site name + ("_" + version when the version is not 1) + "Warning".
[[nodiscard]] std::string didShowSiteWarning(std::string_view siteName, int version = 1);
inline constexpr bool didShowSiteWarningDefault = false;

} // namespace QZPrefKeys

// MARK: - Typed accessors

namespace QZPrefKeys {
// Where the failure sound's name is stored (unset: the default sound).
inline constexpr const char* failureSoundKey = "QZFailureSound";
} // namespace QZPrefKeys

namespace QZPrefs {

// The Dock icon is shown; off, the application lives in the menu bar alone.
inline QZPreferenceProperty<bool> showIconInDock{"QZShowIconInDock", true};
// Put the computer to sleep when every download has finished.
inline QZPreferenceProperty<bool> putComputerToSleepWhenDone{"QZPutComputerToSleep", false};
// The finish sound, kept in the engine's soundName.
inline QZSoundNamePreference successfulSound{soundName};
// The failure sound; the default sound is "Finished_fail".
inline QZPreferenceProperty<QZSoundName> failureSound{QZPrefKeys::failureSoundKey, QZSoundName{}};

} // namespace QZPrefs

// MARK: - Notifications

// Posted with no object and no user info through the default centre after
// the setting changed.
inline constexpr const char* qualitySelectionPreferenceDidChange = "QZQualitySelectionPreferenceDidChange";
// After "QZQueueSorting" or "QZQueueSortingDirection".
inline constexpr const char* QueueOrderingDidChange = "QZQueueOrderingDidChange";
// After "QZDisableGrid".
inline constexpr const char* gridDisabledDidChange = "QZGridDisabledDidChange";
// After "QZDisableThumbnails".
inline constexpr const char* thumbnailsDisabledDidChange = "QZThumbnailsDisabledDidChange";
