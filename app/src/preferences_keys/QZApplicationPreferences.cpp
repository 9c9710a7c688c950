/*
 * Describes the current settings in two forms: a short text block and a dictionary merged with the
 * core preferences. The text form prints a fixed set of settings, then walks a table of options
 * and adds those that differ from their usual value. The table stores getters rather than values,
 * so each report reads the preferences afresh. Both forms share the text for the last e-mail
 * address. A replaceable provider supplies the guided-extraction options to the dictionary alone.
 */
#include "app/src/preferences_keys/QZApplicationPreferences.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "interfaces/QZCore/QZTime.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// MARK: - Report options

// One row of the report's option list: a preference, and whether it has its
// usual value. The value is kept as the text the dump prints.
class Option {
public:
    // The table owns its rows through pointers to this base, so deleting them correctly needs a
    // virtual destructor.
    virtual ~Option() = default;
    [[nodiscard]] virtual bool isDefault() const = 0;
    [[nodiscard]] virtual const std::string& name() const = 0;
    [[nodiscard]] virtual std::string value() const = 0;
};

// The row templates choose among these overloads by value type; a row of a new type with a usual
// value needs its own overload here and an equality operator.
std::string optionText(bool value) {
    return value ? "true" : "false";
}
std::string optionText(std::int64_t value) {
    return std::to_string(value);
}
std::string optionText(QZPrefs::SubtitleDownloadMode value) {
    return QZPrefs::caseName(value);
}

// A preference with a usual value; listed when it differs.
template <class T> class DefaultValueOption final : public Option {
public:
    DefaultValueOption(std::string name, std::function<T()> keyPath, T defaultValue)
        : _name(std::move(name)), _keyPath(std::move(keyPath)), _defaultValue(std::move(defaultValue)) {}

    // The getter runs on each call, here and in value(), so a row holds no copy of the setting
    // that could go stale.
    [[nodiscard]] bool isDefault() const override { return _keyPath() == _defaultValue; }
    [[nodiscard]] const std::string& name() const override { return _name; }
    [[nodiscard]] std::string value() const override { return optionText(_keyPath()); }

private:
    std::string _name;
    std::function<T()> _keyPath;
    T _defaultValue;
};

// An optional preference; listed when it has a value.
template <class T> class NullableValueOption final : public Option {
public:
    NullableValueOption(std::string name, std::function<std::optional<T>()> keyPath)
        : _name(std::move(name)), _keyPath(std::move(keyPath)) {}

    // For an optional preference being set is what counts: whatever value is stored, the row is
    // listed.
    [[nodiscard]] bool isDefault() const override { return !_keyPath().has_value(); }
    [[nodiscard]] const std::string& name() const override { return _name; }
    // The proxy prints its description, which never holds the password.
    [[nodiscard]] std::string value() const override {
        return descriptionWithDefaultValue(_keyPath(), "nil");
    }

private:
    std::string _name;
    std::function<std::optional<T>()> _keyPath;
};

// T is deduced from both the getter and the usual value, so the two must have exactly the same
// type.
template <class T> std::unique_ptr<Option> row(std::string name, std::function<T()> keyPath, T defaultValue) {
    return std::make_unique<DefaultValueOption<T>>(std::move(name), std::move(keyPath),
                                                   std::move(defaultValue));
}
// T appears only inside the std::function type, and a lambda does not let the compiler deduce it,
// so callers that pass one name T explicitly.
template <class T>
std::unique_ptr<Option> nullableRow(std::string name, std::function<std::optional<T>()> keyPath) {
    return std::make_unique<NullableValueOption<T>>(std::move(name), std::move(keyPath));
}

std::function<bool()> boolean(const QZPreferenceProperty<bool>& property) {
    // The property is captured by reference and read later, so it must outlive the table. The
    // properties passed here are namespace-level objects; a temporary would leave the getter
    // dangling.
    return [&property] { return property.get(); };
}
std::function<std::int64_t()> integer(const QZPreferenceProperty<std::int64_t>& property) {
    return [&property] { return property.get(); };
}

// QZPreferences.options: built once, on first use.
const std::vector<std::unique_ptr<Option>>& options() {
    // Initialising a function-local static runs once even when several threads arrive together.
    // Building the table stores getters and usual values and reads no preference.
    static const auto table = [] {
        using namespace QZPrefs;
        std::vector<std::unique_ptr<Option>> rows;
        // Row order is the order in the report. The usual values are written out here separately
        // from the preferences' own declarations: showIconInDock, for example, is declared with
        // true and listed with true. Changing a declared default means changing its row too, or
        // the report lists an untouched setting.
        rows.push_back(row("areChunkedDownloadsEnabled", boolean(areChunkedDownloadsEnabled), true));
        rows.push_back(row("automaticallyStartsDownloads", boolean(automaticallyStartsDownloads), true));
        rows.push_back(row("automaticallyRemoveCompletedDownloads",
                           boolean(automaticallyRemoveCompletedDownloads), false));
        rows.push_back(nullableRow<std::string>("customFFmpegPath", [] { return customFFmpegPath.get(); }));
        rows.push_back(
            row("disableHLSAndDASHPostprocessing", boolean(disableHLSAndDASHPostprocessing), false));
        rows.push_back(row("downloadsSubtitles", boolean(downloadsSubtitles), true));
        rows.push_back(row("downloadSubtitlesOnly", boolean(downloadSubtitlesOnly), false));
        rows.push_back(nullableRow<std::int64_t>("downloadThrottle", [] { return downloadThrottle.get(); }));
        rows.push_back(row("forceHLSAndDASHReencode", boolean(forceHLSAndDASHReencode), false));
        rows.push_back(
            row("interruptLiveStreamsOnLowDiskSpace", boolean(interruptLiveStreamsOnLowDiskSpace), false));
        rows.push_back(row("keepsFilesOfFailedDownloads", boolean(keepsFilesOfFailedDownloads), false));
        rows.push_back(row("keepOriginalSubtitlesFormat", boolean(keepOriginalSubtitlesFormat), false));
        // The braces give the literal the getter's type; a plain 4 would be an int and the
        // deduction of T would fail.
        rows.push_back(row("maximumNumberOfConnectionsPerDownload",
                           integer(maximumNumberOfConnectionsPerDownload), std::int64_t{4}));
        rows.push_back(
            row("maxNumberOfConcurrentDownloads", integer(maxNumberOfConcurrentDownloads), std::int64_t{3}));
        rows.push_back(nullableRow<QZProxyConfiguration>("proxy", [] { return proxy.get(); }));
        rows.push_back(row("putComputerToSleepWhenDone", boolean(putComputerToSleepWhenDone), false));
        rows.push_back(row("quitWhenDone", boolean(quitWhenDone), false));
        rows.push_back(row("runInAutomatedMode", boolean(runInAutomatedMode), false));
        rows.push_back(row("showIconInDock", boolean(showIconInDock), true));
        rows.push_back(row("skipDuplicateDownloads", boolean(skipDuplicateDownloads), false));
        // The getter is a lambda, so the type is named explicitly, as with the nullable rows.
        rows.push_back(row<SubtitleDownloadMode>(
            "subtitleDownloadMode", [] { return subtitleDownloadMode.get(); }, SubtitleDownloadMode::single));
        rows.push_back(row("usesNativeM3U8Downloads", boolean(usesNativeM3U8Downloads), true));
        rows.push_back(row("usesTSForLiveStreams", boolean(usesTSForLiveStreams), true));
        return rows;
    }();
    return table;
}

// MARK: - Helpers

std::string presetText(const std::optional<QZMorphelPreset>& preset) {
    return preset ? preset->description() : "nil";
}

std::string queueSortingName(std::int64_t stored) {
    switch (stored) {
    case 1:
        return "name";
    case 2:
        return "progress";
    // Stored 0 and any unknown number, such as 7, both come out as queueOrder.
    default:
        return "queueOrder";
    }
}

std::string queueSortingDirectionName(std::int64_t stored) {
    // Only a stored 1 means descending; any other number reads as ascending.
    return stored == 1 ? "descending" : "ascending";
}

QZApplicationPreferences::OptionsProvider& optionsProvider() {
    // Created on the first call, so it can be set at any point during start-up. It is returned by
    // reference because the setter assigns through it, and it is empty until then.
    static QZApplicationPreferences::OptionsProvider provider;
    return provider;
}

} // namespace

std::shared_ptr<QZApplicationPreferences> QZApplicationPreferences::shared() {
    static auto instance = std::make_shared<QZApplicationPreferences>();
    return instance;
}

void QZApplicationPreferences::install() {
    // Hands over the same instance that shared() returns, so there is one object however it is
    // reached.
    QZReflectablePreferences::install(shared());
}

void QZApplicationPreferences::setUserGuidedExtractionOptionsProvider(OptionsProvider provider) {
    optionsProvider() = std::move(provider);
}

std::string QZApplicationPreferences::dateDescription(foundation::Date date) {
    // Rounds down rather than towards zero, which matters before 1970: -0.5 becomes -1, the last
    // second of 1969, where a plain cast would give 0.
    auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm utc{};
    // gmtime_r returns null when the year does not fit its field. The result is in UTC whatever
    // the user's time zone, which is why the text can end in a fixed +0000.
    if (!::gmtime_r(&seconds, &utc)) {
        return "nil";
    }
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Gives nil without an address, the bare address when no report date is stored, and otherwise the
// address with the time of the last report in brackets.
std::string QZApplicationPreferences::_lastEmailString() {
    auto address = QZPrefs::lastEmailAddressUsed.get();
    if (!address) {
        return "nil";
    }
    auto sent = QZPrefs::lastReportSentDate.get();
    if (!sent) {
        return *address;
    }
    auto age = foundation::RunLoop::main().now().timeIntervalSince(*sent);
    // 86400 seconds are one day. A report sent 7200 seconds ago is shown as an elapsed time, one
    // sent 172800 seconds ago as a full date.
    if (age < 86400) {
        return *address + " (" + QZTime::timeString(age, true, false, 100) + ")";
    }
    return *address + " (" + dateDescription(*sent) + ")";
}

std::string QZApplicationPreferences::shortenedLogString() const {
    using namespace QZPrefs;
    auto fingerprint = QZBasicApplicationStateProvider::createBinaryMD5sApplicationStateItem();
    std::string text = "```\n";
    // The heading carries a digest of the state item's value, not the value itself, between runs
    // of 20 and 26 equals signs.
    text += std::string(20, '=') + " " + md5Digest(fingerprint.value) + " " + std::string(26, '=') + "\n";
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    // The settings from here to the dashes are printed whatever their value; the table's rows
    // after them appear only when they differ.
    text += "audioFormat: " + caseName(audioFormatPreference.get()) + "\n";
    text += "customSizeLimit: " + customSizeLimit.get().description() + "\n";
    text += "fileNameFormat: " + fileNameFormat.get() + "\n";
    text += "forceMP4Downloads: " + flag(forceMP4Downloads.get()) + "\n";
    text += "lastEmailAddressUsed: " + _lastEmailString() + "\n";
    text += "morphelPreset: " + presetText(morphelPreset.get()) + "\n";
    text += "postprocessingPreference: " + caseName(postprocessingPreference.get()) + "\n";
    text += "preferMP4Downloads: " + flag(preferMP4Downloads.get()) + "\n";
    text += "qualitySelectionPreference: " + caseName(qualitySelectionPreference.get()) + "\n";
    text += "stitchMultiPartDownloadsWithMorphel: " + flag(stitchMultiPartDownloadsWithMorphel.get()) + "\n";
    text += "stitchingMorphelPreset: " + presetText(stitchingMorphelPreset.get()) + "\n";
    text += "-----\n";
    // Line breaks go between rows, not after them, because the closing fence brings its own. Two
    // rows give one line each; with no rows a blank line stands between the dashes and the fence.
    bool first = true;
    for (const auto& option : options()) {
        if (option->isDefault()) {
            continue;
        }
        if (!first) {
            text += "\n";
        }
        first = false;
        text += option->name() + ": " + option->value();
    }
    text += "\n```";
    return text;
}

foundation::Dictionary QZApplicationPreferences::dictionaryRepresentation() const {
    using foundation::Value;
    // This preference is customFFmpegBinary here but customFFmpegPath in the text report, so a
    // reader comparing the two forms must match them by hand.
    auto ffmpeg = QZPrefs::customFFmpegPath.get();
    std::optional<Value> ugeOptions;
    // The provider is called during this method, on the caller's thread, each time a dictionary is
    // built. With none installed the options stay empty.
    if (const auto& provider = optionsProvider()) {
        ugeOptions = provider();
    }
    // Booleans stay Booleans, while the sort settings are turned into names. A missing path, and
    // options that are absent or null, become the text nil, so their keys are present in every
    // case.
    foundation::Dictionary entries = {
        {"customFFmpegBinary", ffmpeg ? Value(*ffmpeg) : Value("nil")},
        {"didWarnAboutNoMorphelPresets", QZPrefKeys::didWarnAboutNoMorphelPresets.read()},
        {"disableGrid", QZPrefKeys::disableGrid.read()},
        {"disableThumbnails", QZPrefKeys::disableThumbnails.read()},
        {"lastEmailAddressUsed", _lastEmailString()},
        {"putComputerToSleepWhenDone", QZPrefs::putComputerToSleepWhenDone.get()},
        {"queueSorting", queueSortingName(QZPrefKeys::queueSorting.read())},
        {"queueSortingDirection", queueSortingDirectionName(QZPrefKeys::queueSortingDirection.read())},
        {"showKestroInMenuBar", QZPrefKeys::showKestroInMenuBar.read()},
        {"showIconInDock", QZPrefs::showIconInDock.get()},
        {"userGuidedExtractionOptions", ugeOptions && !ugeOptions->isNull() ? *ugeOptions : Value("nil")},
    };
    return merging(QZPrefs::corePreferencesDictionaryRepresentation(), entries);
}
