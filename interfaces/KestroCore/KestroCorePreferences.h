#pragma once
// The engine's typed preferences on the kit's store, in namespace QZPrefs:
//     if (QZPrefs::automaticallyStartsDownloads) ...
//     QZPrefs::postprocessingPreference = QZPostprocessingPreference::mp4;
// with their value types and the notifications that announce changes of the
// post-processing and parental-control settings. A few properties belong to
// the Hushmark kit by their meaning (crash bookkeeping, the last support
// e-mail, the drop zone and the custom FFmpeg path); they are declared here
// because the engine reads them too and the kit has no store of its own.
//
// Keys are the property names with "QZ" in front and the first letter
// capitalised ("QZMaxNumberOfConcurrentDownloads"). Main thread, like all
// preference traffic.
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Posted (no object, main thread) after a post-processing setting changes:
// postprocessingPreference, morphelPreset, audioFormatPreference,
// preferredMorphelInstallation, stitchMultiPartDownloadsWithMorphel and
// stitchingMorphelPreset.
inline constexpr const char* PostprocessingOptionsDidChange = "QZPostprocessingOptionsDidChange";
// Posted (no object, main thread) after disableAdultSites or
// userConfirmedAgeOver18 changes.
inline constexpr const char* ParentalControlsOptionsDidChange = "QZParentalControlsOptionsDidChange";

// What is done with a finished file when the download itself does not say.
enum class QZPostprocessingPreference : std::int64_t {
    none = 0,
    mp4 = 1,
    audio = 2,
    morphel = 3,
    customScript = 4,
};

// The preferred video quality: a height limit, the best or worst available,
// or a custom width and height (customSizeLimit). Raw values are stored.
enum class QZQualitySelectionPreference : std::int64_t {
    best = 0,
    upTo4K = 4000,
    upTo1080p = 1080,
    upTo720p = 720,
    upTo480p = 480,
    upTo360p = 360,
    upTo240p = 240,
    upTo144p = 144,
    worst = -1,
    custom = -2,
};

// The audio format of audio-only post-processing.
enum class AudioFormatPreference : std::int64_t {
    m4a = 0,
    mp3 = 1,
    original = 2, // keep the format the site delivers
};

// The kit's proxy record. The password never enters the preferences file:
// QZPrefs::proxy keeps the credentials in a file readable by the user alone.
struct QZProxyConfiguration {
    enum Kind : std::uint8_t {
        http = 1,
        socks5 = 2,
    };
    struct Credentials {
        std::string password;
        std::string user;
        bool operator==(const Credentials&) const = default;
    };
    struct Host {
        std::string host;
        std::int64_t port = 0;
        bool operator==(const Host&) const = default;
    };

    std::optional<Credentials> credentials;
    Host host;
    std::uint8_t kind = http;

    // "http://proxy.example:8080 (user: name)"; the password is never part of it.
    [[nodiscard]] std::string description() const;
    // The proxy as URL loading takes it ("http://host:port", "socks5h://host:port",
    // names resolved by the proxy), without credentials; none for an unknown kind.
    [[nodiscard]] std::optional<std::string> proxyURLString() const;
    bool operator==(const QZProxyConfiguration&) const = default;
};

namespace QZPrefs {

enum class SubtitleDownloadMode : std::int64_t {
    single = 0,
    multiple = 1,
};

// customSizeLimit: the largest video the custom quality takes.
struct SizeLimit {
    std::int64_t width = 1920;
    std::int64_t height = 1080;
    // "(width: 1920, height: 1080)"
    [[nodiscard]] std::string description() const;
    bool operator==(const SizeLimit&) const = default;
};

} // namespace QZPrefs

// MARK: - Storage of the engine's value types

template <> struct QZPreferenceCoding<QZMorphelPreset> {
    static foundation::Value encode(const QZMorphelPreset& preset);
    static std::optional<QZMorphelPreset> decode(const foundation::Value& value);
};

template <> struct QZPreferenceCoding<QZPrefs::SizeLimit> {
    static foundation::Value encode(const QZPrefs::SizeLimit& limit);
    static std::optional<QZPrefs::SizeLimit> decode(const foundation::Value& value);
};

template <> struct QZPreferenceCoding<foundation::Date> {
    static foundation::Value encode(foundation::Date date) { return date; }
    static std::optional<foundation::Date> decode(const foundation::Value& value) {
        if (auto d = value.date()) {
            return *d;
        }
        return std::nullopt;
    }
};

// The record without its credentials (those live in their own file).
template <> struct QZPreferenceCoding<QZProxyConfiguration> {
    static foundation::Value encode(const QZProxyConfiguration& proxy);
    static std::optional<QZProxyConfiguration> decode(const foundation::Value& value);
};

// MARK: - Property kinds

// Posts `name` on the default centre: at once on the main thread, through the
// main queue from elsewhere.
void QZPostPreferenceNotification(const char* name);

// A typed property whose changes are announced by a notification.
template <class T> class QZAnnouncedPreferenceProperty final {
public:
    QZAnnouncedPreferenceProperty(std::string key, T defaultValue, const char* notification)
        : _property(std::move(key), std::move(defaultValue)), _notification(notification) {}

    [[nodiscard]] T get() const { return _property.get(); }
    void set(const T& value) {
        auto before = _property.storedValue();
        _property.set(value);
        if (_property.storedValue() != before) {
            QZPostPreferenceNotification(_notification);
        }
    }
    void reset() {
        auto before = _property.storedValue();
        _property.reset();
        if (before) {
            QZPostPreferenceNotification(_notification);
        }
    }
    operator T() const { return get(); } // NOLINT: reads like a stored property on purpose
    QZAnnouncedPreferenceProperty& operator=(const T& value) {
        set(value);
        return *this;
    }
    [[nodiscard]] T defaultValue() const { return _property.defaultValue(); }
    [[nodiscard]] const std::string& key() const { return _property.key(); }
    [[nodiscard]] bool isDefault() const { return _property.isDefault(); }
    [[nodiscard]] const QZPreferencePropertyBase& property() const { return _property; }
    [[nodiscard]] const char* notificationName() const { return _notification; }

private:
    QZPreferenceProperty<T> _property;
    const char* _notification;
};

// The proxy: the record in the preferences, its credentials in
// credentialsFile() (mode 0600, replaced atomically, removed when the proxy
// has none).
class QZProxyPreferenceProperty final {
public:
    explicit QZProxyPreferenceProperty(std::string key) : _property(std::move(key), std::nullopt) {}

    [[nodiscard]] std::optional<QZProxyConfiguration> get() const;
    void set(const std::optional<QZProxyConfiguration>& proxy);
    void reset() { set(std::nullopt); }
    operator std::optional<QZProxyConfiguration>() const { return get(); } // NOLINT
    QZProxyPreferenceProperty& operator=(const std::optional<QZProxyConfiguration>& proxy) {
        set(proxy);
        return *this;
    }
    [[nodiscard]] const std::string& key() const { return _property.key(); }
    [[nodiscard]] bool isDefault() const { return !get().has_value(); }
    [[nodiscard]] const QZPreferencePropertyBase& property() const { return _property; }
    [[nodiscard]] static std::filesystem::path credentialsFile();

private:
    QZPreferenceProperty<std::optional<QZProxyConfiguration>> _property;
};

namespace QZPrefs {

// The user's Downloads folder: the download folder when none is chosen.
[[nodiscard]] foundation::URL defaultDownloadsFolderURL();
// The default file-name template.
inline constexpr const char* defaultFileNameFormat = "<__playlist_info_full__> - <__title__>";
inline constexpr const char* defaultCustomPostprocessingShellScript =
    "#!/bin/sh\n"
    "# Runs after every download that uses the custom script.\n"
    "# \"$1\" is the path of the downloaded file.\n";

// MARK: Downloading and the queue
inline QZPreferenceProperty<bool> areChunkedDownloadsEnabled{"QZAreChunkedDownloadsEnabled", true};
inline QZPreferenceProperty<bool> automaticallyStartsDownloads{"QZAutomaticallyStartsDownloads", true};
inline QZPreferenceProperty<bool> automaticallyRemoveCompletedDownloads{
    "QZAutomaticallyRemoveCompletedDownloads", false};
// Bytes per second for one download; none means no limit.
inline QZPreferenceProperty<std::optional<std::int64_t>> downloadThrottle{"QZDownloadThrottle", std::nullopt};
inline QZPreferenceProperty<std::int64_t> maximumNumberOfConnectionsPerDownload{
    "QZMaximumNumberOfConnectionsPerDownload", 4};
// A stored value below 1 counts as 1 for the scheduler.
inline QZPreferenceProperty<std::int64_t> maxNumberOfConcurrentDownloads{"QZMaxNumberOfConcurrentDownloads",
                                                                         3};
inline QZProxyPreferenceProperty proxy{"QZProxy"};
inline QZPreferenceProperty<bool> quitWhenDone{"QZQuitWhenDone", false};
inline QZPreferenceProperty<bool> runInAutomatedMode{"QZRunInAutomatedMode", false};
inline QZPreferenceProperty<bool> skipDuplicateDownloads{"QZSkipDuplicateDownloads", false};
inline QZPreferenceProperty<bool> usesNativeM3U8Downloads{"QZUsesNativeM3U8Downloads", true};
inline QZPreferenceProperty<bool> usesTSForLiveStreams{"QZUsesTSForLiveStreams", true};
inline QZPreferenceProperty<bool> interruptLiveStreamsOnLowDiskSpace{"QZInterruptLiveStreamsOnLowDiskSpace",
                                                                     false};
inline QZPreferenceProperty<bool> keepsFilesOfFailedDownloads{"QZKeepsFilesOfFailedDownloads", false};
inline QZPreferenceProperty<bool> keepOriginalDownloadFiles{"QZKeepOriginalDownloadFiles", false};
inline QZPreferenceProperty<std::int64_t> numberOfSuccessfulDownloads{"QZNumberOfSuccessfulDownloads", 0};

// MARK: Quality and formats
inline QZPreferenceProperty<QZQualitySelectionPreference> qualitySelectionPreference{
    "QZQualitySelectionPreference", QZQualitySelectionPreference::best};
inline QZPreferenceProperty<SizeLimit> customSizeLimit{"QZCustomSizeLimit", SizeLimit{}};
inline QZPreferenceProperty<bool> preferMP4Downloads{"QZPreferMP4Downloads", true};
inline QZPreferenceProperty<bool> forceMP4Downloads{"QZForceMP4Downloads", false};
inline QZPreferenceProperty<bool> allowHEVCInMP4{"QZAllowHEVCInMP4", false};
inline QZPreferenceProperty<bool> writeCoverImage{"QZWriteCoverImage", true};

// MARK: Post-processing
inline QZAnnouncedPreferenceProperty<QZPostprocessingPreference> postprocessingPreference{
    "QZPostprocessingPreference", QZPostprocessingPreference::none, PostprocessingOptionsDidChange};
inline QZAnnouncedPreferenceProperty<AudioFormatPreference> audioFormatPreference{
    "QZAudioFormatPreference", AudioFormatPreference::m4a, PostprocessingOptionsDidChange};
inline QZAnnouncedPreferenceProperty<std::optional<QZMorphelPreset>> morphelPreset{
    "QZMorphelPreset", std::nullopt, PostprocessingOptionsDidChange};
inline QZAnnouncedPreferenceProperty<QZMorphelIntegration::InstallationType> preferredMorphelInstallation{
    "QZPreferredMorphelInstallation", QZMorphelIntegration::InstallationType::appStore,
    PostprocessingOptionsDidChange};
inline QZAnnouncedPreferenceProperty<bool> stitchMultiPartDownloadsWithMorphel{
    "QZStitchMultiPartDownloadsWithMorphel", false, PostprocessingOptionsDidChange};
inline QZAnnouncedPreferenceProperty<std::optional<QZMorphelPreset>> stitchingMorphelPreset{
    "QZStitchingMorphelPreset", std::nullopt, PostprocessingOptionsDidChange};
inline QZPreferenceProperty<bool> morphelShouldRemoveOriginalAfterConversion{
    "QZMorphelShouldRemoveOriginalAfterConversion", false};
inline QZPreferenceProperty<bool> optimizeBandwidthDuringMorphelPostprocessing{
    "QZOptimizeBandwidthDuringMorphelPostprocessing", false};
// The shell script of the custom post-processing (the name is spelled so).
inline QZPreferenceProperty<std::string> customPostprocssingShellScript{
    "QZCustomPostprocssingShellScript", defaultCustomPostprocessingShellScript};
inline QZPreferenceProperty<bool> disableHLSAndDASHPostprocessing{"QZDisableHLSAndDASHPostprocessing", false};
inline QZPreferenceProperty<bool> forceHLSAndDASHReencode{"QZForceHLSAndDASHReencode", false};
// Hushmark kit: the path of an FFmpeg program to use instead of the one on PATH.
inline QZPreferenceProperty<std::optional<std::string>> customFFmpegPath{"QZCustomFFmpegPath", std::nullopt};
inline QZPreferenceProperty<bool> addsFileToiTunesWhenDone{"QZAddsFileToiTunesWhenDone", false};
// The raw value (0 to 5) of the Hushmark kit's media kind.
inline QZPreferenceProperty<std::int64_t> iTunesMediaKind{"QZITunesMediaKind", 0};
inline QZPreferenceProperty<std::optional<std::string>> iTunesGenre{"QZITunesGenre", std::nullopt};

// MARK: Subtitles and audio tracks
inline QZPreferenceProperty<bool> downloadsSubtitles{"QZDownloadsSubtitles", true};
inline QZPreferenceProperty<bool> downloadSubtitlesOnly{"QZDownloadSubtitlesOnly", false};
inline QZPreferenceProperty<bool> keepOriginalSubtitlesFormat{"QZKeepOriginalSubtitlesFormat", false};
inline QZPreferenceProperty<SubtitleDownloadMode> subtitleDownloadMode{"QZSubtitleDownloadMode",
                                                                       SubtitleDownloadMode::single};
inline QZPreferenceProperty<std::vector<std::string>> automaticSubtitleSelectionTitles{
    "QZAutomaticSubtitleSelectionTitles", std::vector<std::string>{"en"}};
inline QZPreferenceProperty<std::vector<std::string>> automaticAudioSelectionTitles{
    "QZAutomaticAudioSelectionTitles", std::vector<std::string>{}};

// MARK: Destination and file names
// The folder downloads go to; the user's Downloads folder while none is chosen.
inline QZPreferenceProperty<foundation::URL> downloadFolderURL{
    "QZDownloadFolderURL", QZComputedDefault<foundation::URL>([] { return defaultDownloadsFolderURL(); })};
inline QZPreferenceProperty<std::string> fileNameFormat{"QZFileNameFormat", defaultFileNameFormat};
inline QZPreferenceProperty<bool> askForDestination{"QZAskForDestination", false};
inline QZPreferenceProperty<bool> sortFilesByHost{"QZSortFilesByHost", false};
inline QZPreferenceProperty<bool> sortFilesByPlaylist{"QZSortFilesByPlaylist", false};
inline QZPreferenceProperty<bool> writeMetadataIntoExternalFile{"QZWriteMetadataIntoExternalFile", false};
inline QZPreferenceProperty<bool> saveThumbnails{"QZSaveThumbnails", false};

// MARK: When the queue is done
inline QZPreferenceProperty<bool> postsNotificationWhenDone{"QZPostsNotificationWhenDone", true};
inline QZPreferenceProperty<bool> playsSoundWhenDone{"QZPlaysSoundWhenDone", true};
// The finish sound; none plays the default sound.
inline QZPreferenceProperty<std::optional<std::string>> soundName{"QZSoundName", std::nullopt};

// MARK: Guided extraction, sites and warnings
inline QZPreferenceProperty<bool> warnWhenClosingUGEWithResults{"QZWarnWhenClosingUGEWithResults", true};
inline QZPreferenceProperty<bool> automaticallyOpenUnsupportedLinksInUGE{
    "QZAutomaticallyOpenUnsupportedLinksInUGE", false};
// Whether a page in the guided-extraction browser may open pop-up windows.
inline QZPreferenceProperty<bool> arePopupWindowsEnabledInUserGuidedExtraction{
    "QZArePopupWindowsEnabledInUserGuidedExtraction", false};
inline QZPreferenceProperty<bool> informedAboutLittleSnitchAndHandsOff{
    "QZInformedAboutLittleSnitchAndHandsOff", false};
inline QZAnnouncedPreferenceProperty<bool> disableAdultSites{"QZDisableAdultSites", false,
                                                             ParentalControlsOptionsDidChange};
inline QZAnnouncedPreferenceProperty<bool> userConfirmedAgeOver18{"QZUserConfirmedAgeOver18", false,
                                                                  ParentalControlsOptionsDidChange};

// MARK: History, privacy and statistics
inline QZPreferenceProperty<bool> synchronizeHistory{"QZSynchronizeHistory", false};
inline QZPreferenceProperty<bool> disableTopDownloadsButton{"QZDisableTopDownloadsButton", false};
inline QZPreferenceProperty<bool> sendAnonymousStatistics{"QZSendAnonymousStatistics", false};

// MARK: Hushmark kit: crash bookkeeping, support and the drop zone
inline QZPreferenceProperty<bool> lastLaunchDidCrash{"QZLastLaunchDidCrash", false};
inline QZPreferenceProperty<std::int64_t> numberOfConsecutiveCrashes{"QZNumberOfConsecutiveCrashes", 0};
inline QZPreferenceProperty<std::optional<std::string>> lastEmailAddressUsed{"QZLastEmailAddressUsed",
                                                                             std::nullopt};
inline QZPreferenceProperty<std::optional<foundation::Date>> lastReportSentDate{"QZLastReportSentDate",
                                                                                std::nullopt};
inline QZPreferenceProperty<bool> dropZoneDidProcessAnyContent{"QZDropZoneDidProcessAnyContent", false};

// MARK: Operations

// Shows the engine's one-time warnings again: the warning when closing the
// guided-extraction window with results, and the notice about network
// filters.
void resetWarnings();

// Asks, unless the user confirmed before, whether they are 18 or older
// (mentioning the download when a name is given); a confirmation is stored in
// userConfirmedAgeOver18. True when the user is (or now says they are) of
// age. In automated mode nobody is asked and the answer is false.
bool confirmUser18YearsOrOlder(const std::optional<std::string>& downloadName = std::nullopt);

// The engine's preferences by property name with their current values, for
// the settings dumps (enumerations by case name, optionals absent as "nil",
// the proxy as its description without the password).
[[nodiscard]] foundation::Dictionary corePreferencesDictionaryRepresentation();

// How the engine's types print (case names).
[[nodiscard]] std::string caseName(QZPostprocessingPreference value);
[[nodiscard]] std::string caseName(QZQualitySelectionPreference value);
[[nodiscard]] std::string caseName(AudioFormatPreference value);
[[nodiscard]] std::string caseName(SubtitleDownloadMode value);

// The title menus and pop-ups show for a quality choice ("Up to 1080p").
[[nodiscard]] std::string localizedName(QZQualitySelectionPreference value);

// The ten quality choices in the order menus list them.
inline constexpr std::array<QZQualitySelectionPreference, 10> allQualitySelectionPreferences = {
    QZQualitySelectionPreference::best,      QZQualitySelectionPreference::upTo4K,
    QZQualitySelectionPreference::upTo1080p, QZQualitySelectionPreference::upTo720p,
    QZQualitySelectionPreference::upTo480p,  QZQualitySelectionPreference::upTo360p,
    QZQualitySelectionPreference::upTo240p,  QZQualitySelectionPreference::upTo144p,
    QZQualitySelectionPreference::worst,     QZQualitySelectionPreference::custom,
};

} // namespace QZPrefs
