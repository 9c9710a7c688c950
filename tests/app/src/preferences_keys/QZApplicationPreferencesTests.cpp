/*
 * Pins the two reports that QZApplicationPreferences makes of the current settings: the fenced
 * text block and the dictionary. In the text, eleven settings always appear, and further options
 * are listed only when they differ from their usual value. Tests change settings through QZPrefs
 * or QZPrefKeys, ask for a report and mostly compare it whole, so order, spacing and line ends
 * count too. The settings, the options provider and the installed instance are process-wide, so a
 * test depends on earlier changes having been undone.
 */
#include "app/src/preferences_keys/QZApplicationPreferences.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::Value;

// The fence, the fingerprint line and the eleven labelled settings at their
// usual values, up to and including the hyphens.
std::string header(const std::vector<std::string>& eleven) {
    // The digest is worked out from the running program's own state item, so the expected text
    // stays right when the binaries change.
    auto fingerprint = QZBasicApplicationStateProvider::createBinaryMD5sApplicationStateItem().value;
    std::string text =
        "```\n==================== " + md5Digest(fingerprint) + " ==========================\n";
    for (const auto& line : eleven) {
        text += line + "\n";
    }
    // The text stops just after the hyphen line. Callers append the options and the closing fence
    // themselves.
    return text + "-----\n";
}

// The order is that of the report. The email line has index 4, and a later test replaces it by
// that position.
const std::vector<std::string> usualEleven = {
    "audioFormat: m4a",
    "customSizeLimit: (width: 1920, height: 1080)",
    "fileNameFormat: <__playlist_info_full__> - <__title__>",
    "forceMP4Downloads: false",
    "lastEmailAddressUsed: nil",
    "morphelPreset: nil",
    "postprocessingPreference: none",
    "preferMP4Downloads: true",
    "qualitySelectionPreference: best",
    "stitchMultiPartDownloadsWithMorphel: false",
    "stitchingMorphelPreset: nil",
};

// Each call asks the shared instance for a new report, so a test has to change its settings first.
std::string dump() {
    return QZApplicationPreferences::shared()->shortenedLogString();
}

// Undoes the process-wide changes that tests here make to the options provider and the proxy.
class QZApplicationPreferencesTest : public testing::Test {
protected:
    void TearDown() override {
        // Without a provider the user-guided options are reported as "nil" again, as the
        // dictionary test expects at its start.
        QZApplicationPreferences::setUserGuidedExtractionOptionsProvider(nullptr);
        QZPrefs::proxy.reset();
    }
};

TEST_F(QZApplicationPreferencesTest, WithEverythingAtItsDefaultTheOptionsPartIsOneEmptyLine) {
    auto text = dump();
    // With no options the hyphen line is followed directly by a newline and the fence, which
    // leaves one empty line between them.
    EXPECT_EQ(text, header(usualEleven) + "\n```");
    // No line may end in a space, which a setting printed with an empty value would cause.
    EXPECT_EQ(text.find(" \n"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    // The fingerprint line: 20 and 26 equals signs around a 32-digit digest.
    auto second = text.substr(4, text.find('\n', 4) - 4);
    // Index 4 skips the three backticks and their newline. The line then measures 20 + 1 + 32 + 1
    // + 26 = 80 characters.
    EXPECT_EQ(second.size(), 20 + 1 + 32 + 1 + 26);
}

TEST_F(QZApplicationPreferencesTest, TheElevenSettingsAreWrittenAsTheEnginePrintsThem) {
    using namespace QZPrefs;
    audioFormatPreference = AudioFormatPreference::mp3;
    customSizeLimit = SizeLimit{1280, 720};
    fileNameFormat = std::string("<__title__>");
    forceMP4Downloads = true;
    lastEmailAddressUsed = std::optional<std::string>("me@example.com");
    // A preset is printed as its name followed by its kind in brackets, so this one becomes "HD
    // 1080p (video)".
    morphelPreset = std::optional<QZMorphelPreset>(QZMorphelPreset{"HD 1080p", QZMorphelPreset::video});
    postprocessingPreference = QZPostprocessingPreference::audio;
    preferMP4Downloads = false;
    qualitySelectionPreference = QZQualitySelectionPreference::upTo720p;
    stitchMultiPartDownloadsWithMorphel = true;
    stitchingMorphelPreset = std::optional<QZMorphelPreset>(QZMorphelPreset{"Voice", QZMorphelPreset::audio});

    // All eleven differ from their usual values, yet the options part stays empty: these settings
    // are reported in the fixed part only.
    EXPECT_EQ(dump(), header({
                          "audioFormat: mp3",
                          "customSizeLimit: (width: 1280, height: 720)",
                          "fileNameFormat: <__title__>",
                          "forceMP4Downloads: true",
                          "lastEmailAddressUsed: me@example.com",
                          "morphelPreset: HD 1080p (video)",
                          "postprocessingPreference: audio",
                          "preferMP4Downloads: false",
                          "qualitySelectionPreference: upTo720p",
                          "stitchMultiPartDownloadsWithMorphel: true",
                          "stitchingMorphelPreset: Voice (audio)",
                      }) + "\n```");
}

TEST_F(QZApplicationPreferencesTest, EveryOptionThatDiffersIsListedInTableOrder) {
    using namespace QZPrefs;
    areChunkedDownloadsEnabled = false;
    automaticallyStartsDownloads = false;
    automaticallyRemoveCompletedDownloads = true;
    customFFmpegPath = std::optional<std::string>("/opt/ffmpeg/bin/ffmpeg");
    disableHLSAndDASHPostprocessing = true;
    downloadsSubtitles = false;
    downloadSubtitlesOnly = true;
    // An optional number is printed bare, without any mark that it was optional.
    downloadThrottle = std::optional<std::int64_t>(250000);
    forceHLSAndDASHReencode = true;
    interruptLiveStreamsOnLowDiskSpace = true;
    keepsFilesOfFailedDownloads = true;
    keepOriginalSubtitlesFormat = true;
    maximumNumberOfConnectionsPerDownload = 8;
    maxNumberOfConcurrentDownloads = 4;
    QZProxyConfiguration configuration;
    // The password comes first in this structure and the user name second. Only "alice" may appear
    // in the report.
    configuration.credentials = QZProxyConfiguration::Credentials{"hunter2", "alice"};
    configuration.host = {"proxy.example", 8080};
    proxy = std::optional<QZProxyConfiguration>(configuration);
    putComputerToSleepWhenDone = true;
    quitWhenDone = true;
    runInAutomatedMode = true;
    showIconInDock = false;
    skipDuplicateDownloads = true;
    subtitleDownloadMode = SubtitleDownloadMode::multiple;
    usesNativeM3U8Downloads = false;
    usesTSForLiveStreams = false;

    auto text = dump();
    // Each option ends its own line, so the fence follows the last one directly, without the empty
    // line seen when there are no options. The eleven fixed lines keep their usual values, since
    // none of them was changed.
    EXPECT_EQ(text, header(usualEleven) + "areChunkedDownloadsEnabled: false\n"
                                          "automaticallyStartsDownloads: false\n"
                                          "automaticallyRemoveCompletedDownloads: true\n"
                                          "customFFmpegPath: /opt/ffmpeg/bin/ffmpeg\n"
                                          "disableHLSAndDASHPostprocessing: true\n"
                                          "downloadsSubtitles: false\n"
                                          "downloadSubtitlesOnly: true\n"
                                          "downloadThrottle: 250000\n"
                                          "forceHLSAndDASHReencode: true\n"
                                          "interruptLiveStreamsOnLowDiskSpace: true\n"
                                          "keepsFilesOfFailedDownloads: true\n"
                                          "keepOriginalSubtitlesFormat: true\n"
                                          "maximumNumberOfConnectionsPerDownload: 8\n"
                                          "maxNumberOfConcurrentDownloads: 4\n"
                                          "proxy: http://proxy.example:8080 (user: alice)\n"
                                          "putComputerToSleepWhenDone: true\n"
                                          "quitWhenDone: true\n"
                                          "runInAutomatedMode: true\n"
                                          "showIconInDock: false\n"
                                          "skipDuplicateDownloads: true\n"
                                          "subtitleDownloadMode: multiple\n"
                                          "usesNativeM3U8Downloads: false\n"
                                          "usesTSForLiveStreams: false\n"
                                          "```");
    // The whole text is searched, so the password may not turn up in another line either.
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
}

TEST_F(QZApplicationPreferencesTest, OnlyTheRowsThatDifferAreListed) {
    // One change to the settings and the options text it should produce, starting from an empty
    // store.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string options; // between the hyphens and the closing fence
    };
    // The cases sit on both sides of "usual": 3 concurrent downloads list nothing, while 4 list
    // one row. An optional setting is judged by whether it has a value, not by what the value is.
    const std::vector<Case> cases = {
        {"three downloads at once is usual", [] { QZPrefs::maxNumberOfConcurrentDownloads = 3; }, ""},
        {"four is not", [] { QZPrefs::maxNumberOfConcurrentDownloads = 4; },
         "maxNumberOfConcurrentDownloads: 4"},
        {"a custom FFmpeg path",
         [] { QZPrefs::customFFmpegPath = std::optional<std::string>("/usr/local/bin/ffmpeg"); },
         "customFFmpegPath: /usr/local/bin/ffmpeg"},
        {"an unset FFmpeg path", [] { QZPrefs::customFFmpegPath.reset(); }, ""},
        {"two rows keep table order",
         [] {
             // The two are set in the reverse of table order, so the expected order cannot come
             // from the order of assignment.
             QZPrefs::usesTSForLiveStreams = false;
             QZPrefs::automaticallyStartsDownloads = false;
         },
         "automaticallyStartsDownloads: false\nusesTSForLiveStreams: false"},
        {"a zero throttle is still a value",
         [] { QZPrefs::downloadThrottle = std::optional<std::int64_t>(0); }, "downloadThrottle: 0"},
    };
    for (const auto& c : cases) {
        // Empties the store before each case. Otherwise the 4 concurrent downloads of the second
        // case would still be listed in the report for the FFmpeg path.
        QZPreferences::shared()->perform([] {
            for (const auto& entry : foundation::UserDefaults::standard().dictionaryRepresentation()) {
                QZPreferences::shared()->removeValue(entry.first);
            }
        });
        c.change();
        // The options text has no newline of its own at the end; the one added here ends the last
        // row, or forms the empty line when there is none.
        EXPECT_EQ(dump(), header(usualEleven) + c.options + "\n```") << c.what;
    }
}

TEST_F(QZApplicationPreferencesTest, TheEmailAddressCarriesHowLongAgoTheLastReportWent) {
    // The virtual clock starts at 2027-01-15 08:00:00 UTC.
    auto now = foundation::RunLoop::main().now();
    // The age is given in seconds before the current virtual time; no value means that no report
    // was sent.
    struct Case {
        std::optional<std::string> address;
        std::optional<double> secondsAgo;
        std::string text;
    };
    // Without an address the age is not shown at all. Below an hour the form is minutes and
    // seconds, so 90 gives 01:30; from there hours are added, so 3 * 3600 + 5 * 60 + 9 gives
    // 3:05:09. At 86399 seconds it is still an age, and at 86400 it turns into the date itself.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "nil"},
        {std::nullopt, 90, "nil"},
        {"me@example.com", std::nullopt, "me@example.com"},
        {"me@example.com", 90, "me@example.com (01:30)"},
        {"me@example.com", 3 * 3600 + 5 * 60 + 9, "me@example.com (3:05:09)"},
        {"me@example.com", 86399, "me@example.com (23:59:59)"},
        {"me@example.com", 86400, "me@example.com (2027-01-14 08:00:00 +0000)"},
        {"me@example.com", 2 * 86400, "me@example.com (2027-01-13 08:00:00 +0000)"},
    };
    for (const auto& c : cases) {
        QZPrefs::lastEmailAddressUsed = c.address;
        // The date is written in every case, as no value if there is none, so the previous case's
        // date does not remain.
        QZPrefs::lastReportSentDate = c.secondsAgo ? std::optional(now.addingTimeInterval(-*c.secondsAgo))
                                                   : std::optional<foundation::Date>();
        // A copy is changed, so the shared list keeps its "nil" line for the other tests.
        auto eleven = usualEleven;
        eleven[4] = "lastEmailAddressUsed: " + c.text;
        EXPECT_EQ(dump(), header(eleven) + "\n```") << c.text;
        // The dictionary must hold the same text as the report, age included, rather than the bare
        // address.
        EXPECT_EQ(QZApplicationPreferences::shared()->dictionaryRepresentation()["lastEmailAddressUsed"],
                  Value(c.text));
    }
}

TEST_F(QZApplicationPreferencesTest, DatesAreDescribedInUTC) {
    EXPECT_EQ(QZApplicationPreferences::dateDescription(foundation::Date(1738324800)),
              "2025-01-31 12:00:00 +0000");
    // Fractions of a second are dropped, not rounded: 0.75 still prints as second 00.
    EXPECT_EQ(QZApplicationPreferences::dateDescription(foundation::Date(0.75)), "1970-01-01 00:00:00 +0000");
}

TEST_F(QZApplicationPreferencesTest, TheDictionaryHoldsTheElevenEntriesOverTheEnginesOwn) {
    auto dictionary = QZApplicationPreferences::shared()->dictionaryRepresentation();
    // Settings without a value appear as the text "nil", so their keys are present in any case.
    // The FFmpeg path goes by customFFmpegBinary here, unlike its name in the text report.
    const foundation::Dictionary expected = {
        {"customFFmpegBinary", "nil"},
        {"didWarnAboutNoMorphelPresets", false},
        {"disableGrid", false},
        {"disableThumbnails", false},
        {"lastEmailAddressUsed", "nil"},
        {"putComputerToSleepWhenDone", false},
        {"queueSorting", "queueOrder"},
        {"queueSortingDirection", "ascending"},
        {"showKestroInMenuBar", true},
        {"showIconInDock", true},
        {"userGuidedExtractionOptions", "nil"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(dictionary[key], value) << key;
    }
    // Only the presence of the engine's keys is checked, because an application entry may replace
    // the engine's value under the same key.
    for (const auto& [key, value] : QZPrefs::corePreferencesDictionaryRepresentation()) {
        EXPECT_TRUE(dictionary.contains(key)) << key;
    }

    QZPrefs::customFFmpegPath = std::optional<std::string>("/opt/ffmpeg");
    QZPrefKeys::disableGrid.write(true);
    QZPrefKeys::didWarnAboutNoMorphelPresets.write(true);
    QZPrefKeys::showKestroInMenuBar.write(false);
    QZPrefs::putComputerToSleepWhenDone = true;
    // The provider's value is passed through as it is, a dictionary inside the dictionary, and not
    // turned into text.
    QZApplicationPreferences::setUserGuidedExtractionOptionsProvider([] {
        return Value(foundation::Dictionary{{"isMuted", true}});
    });
    // The dictionary is a snapshot: it has to be asked for again to show the changes made above.
    dictionary = QZApplicationPreferences::shared()->dictionaryRepresentation();
    EXPECT_EQ(dictionary["customFFmpegBinary"], Value("/opt/ffmpeg"));
    EXPECT_EQ(dictionary["disableGrid"], Value(true));
    EXPECT_EQ(dictionary["didWarnAboutNoMorphelPresets"], Value(true));
    EXPECT_EQ(dictionary["showKestroInMenuBar"], Value(false));
    EXPECT_EQ(dictionary["putComputerToSleepWhenDone"], Value(true));
    EXPECT_EQ(dictionary["userGuidedExtractionOptions"], Value(foundation::Dictionary{{"isMuted", true}}));
}

TEST_F(QZApplicationPreferencesTest, QueueSortingIsGivenByCaseName) {
    // One raw number is written to both keys, and each must translate it by its own table.
    struct Case {
        std::int64_t stored;
        const char* sorting;
        const char* direction;
    };
    // Zero and one are known to both keys, two to the sorting only, so there the direction falls
    // back to "ascending" while the sorting reads "progress". Numbers outside both tables, such as
    // 7 and -1, give the names for zero.
    for (const auto& c : std::vector<Case>{{0, "queueOrder", "ascending"},
                                           {1, "name", "descending"},
                                           {2, "progress", "ascending"},
                                           {7, "queueOrder", "ascending"},
                                           {-1, "queueOrder", "ascending"}}) {
        // The raw integers are written directly, as the keys accept numbers that have no case.
        QZPrefKeys::queueSorting.write(c.stored);
        QZPrefKeys::queueSortingDirection.write(c.stored);
        auto dictionary = QZApplicationPreferences::shared()->dictionaryRepresentation();
        EXPECT_EQ(dictionary["queueSorting"], Value(c.sorting)) << c.stored;
        EXPECT_EQ(dictionary["queueSortingDirection"], Value(c.direction)) << c.stored;
    }
}

TEST_F(QZApplicationPreferencesTest, InstallingMakesTheKitReadTheApplicationsDictionary) {
    QZApplicationPreferences::install();
    auto installed = QZReflectablePreferences::installed();
    // The installed object must be the shared instance itself. The assertion stops the test before
    // a null result could be used.
    ASSERT_EQ(installed, QZApplicationPreferences::shared());
    // The lookup goes through the installed base interface, so getting queueSorting shows that the
    // application's own dictionary answers.
    EXPECT_EQ(installed->dictionaryRepresentation()["queueSorting"], Value("queueOrder"));
    // The installation is process-wide, so it is taken back for the tests that follow.
    QZReflectablePreferences::install(nullptr);
}

} // namespace
