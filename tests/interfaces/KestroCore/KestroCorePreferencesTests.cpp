/*
 * Checks the engine's preferences from the stored record up to the typed accessors. A table of
 * keys and encoded defaults is compared with the registered properties, and later tests write
 * through the typed properties and read back values, notifications, files or the readable
 * dictionary. All of them share one preferences store and one notification centre, so a value
 * written in a test stays until it is reset or overwritten. Notifications are delivered on the
 * main thread, which is why the threading test has to run the main loop itself.
 */
#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "interfaces/KestroCore/SuppressedActionsLogManager.h"
#include "interfaces/KestroCore/UIRequestManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <thread>

namespace {

using foundation::Value;

// Every engine key with the value a fresh domain reads (encoded as stored;
// none for optional preferences without a value).
struct DefaultRow {
    const char* key;
    // An empty value means that nothing is stored and the preference reads as absent, which
    // differs from a stored false or zero.
    std::optional<Value> value;
};

// Values appear in their stored form: enums as integers, the size limit as a dictionary of width
// and height, title lists as arrays. Keys are looked up literally, so each must be spelled exactly
// as it is registered. The download folder has no row, because its default depends on the user; a
// separate test covers it.
const std::vector<DefaultRow>& defaultTable() {
    static const std::vector<DefaultRow> rows = {
        // The settings dump's option table.
        {"QZAreChunkedDownloadsEnabled", Value(true)},
        {"QZAutomaticallyStartsDownloads", Value(true)},
        {"QZAutomaticallyRemoveCompletedDownloads", Value(false)},
        {"QZCustomFFmpegPath", std::nullopt},
        {"QZDisableHLSAndDASHPostprocessing", Value(false)},
        {"QZDownloadsSubtitles", Value(true)},
        {"QZDownloadSubtitlesOnly", Value(false)},
        {"QZDownloadThrottle", std::nullopt},
        {"QZForceHLSAndDASHReencode", Value(false)},
        {"QZInterruptLiveStreamsOnLowDiskSpace", Value(false)},
        {"QZKeepsFilesOfFailedDownloads", Value(false)},
        {"QZKeepOriginalSubtitlesFormat", Value(false)},
        {"QZMaximumNumberOfConnectionsPerDownload", Value(4)},
        {"QZMaxNumberOfConcurrentDownloads", Value(3)},
        {"QZProxy", std::nullopt},
        {"QZQuitWhenDone", Value(false)},
        {"QZRunInAutomatedMode", Value(false)},
        {"QZSkipDuplicateDownloads", Value(false)},
        {"QZSubtitleDownloadMode", Value(0)},
        {"QZUsesNativeM3U8Downloads", Value(true)},
        {"QZUsesTSForLiveStreams", Value(true)},
        // The rest of the engine's properties.
        {"QZKeepOriginalDownloadFiles", Value(false)},
        {"QZNumberOfSuccessfulDownloads", Value(0)},
        {"QZQualitySelectionPreference", Value(0)},
        {"QZCustomSizeLimit", Value(foundation::Dictionary{{"width", 1920}, {"height", 1080}})},
        {"QZPreferMP4Downloads", Value(true)},
        {"QZForceMP4Downloads", Value(false)},
        {"QZAllowHEVCInMP4", Value(false)},
        {"QZWriteCoverImage", Value(true)},
        {"QZPostprocessingPreference", Value(0)},
        {"QZAudioFormatPreference", Value(0)},
        {"QZMorphelPreset", std::nullopt},
        {"QZPreferredMorphelInstallation", Value(0)},
        {"QZStitchMultiPartDownloadsWithMorphel", Value(false)},
        {"QZStitchingMorphelPreset", std::nullopt},
        {"QZMorphelShouldRemoveOriginalAfterConversion", Value(false)},
        {"QZOptimizeBandwidthDuringMorphelPostprocessing", Value(false)},
        {"QZCustomPostprocssingShellScript", Value(QZPrefs::defaultCustomPostprocessingShellScript)},
        {"QZAddsFileToiTunesWhenDone", Value(false)},
        {"QZITunesMediaKind", Value(0)},
        {"QZITunesGenre", std::nullopt},
        {"QZAutomaticSubtitleSelectionTitles", Value(foundation::Array{Value("en")})},
        {"QZAutomaticAudioSelectionTitles", Value(foundation::Array{})},
        {"QZFileNameFormat", Value("<__playlist_info_full__> - <__title__>")},
        {"QZAskForDestination", Value(false)},
        {"QZSortFilesByHost", Value(false)},
        {"QZSortFilesByPlaylist", Value(false)},
        {"QZWriteMetadataIntoExternalFile", Value(false)},
        {"QZSaveThumbnails", Value(false)},
        {"QZPostsNotificationWhenDone", Value(true)},
        {"QZPlaysSoundWhenDone", Value(true)},
        {"QZSoundName", std::nullopt},
        {"QZWarnWhenClosingUGEWithResults", Value(true)},
        {"QZAutomaticallyOpenUnsupportedLinksInUGE", Value(false)},
        {"QZInformedAboutLittleSnitchAndHandsOff", Value(false)},
        {"QZDisableAdultSites", Value(false)},
        {"QZUserConfirmedAgeOver18", Value(false)},
        {"QZSynchronizeHistory", Value(false)},
        {"QZDisableTopDownloadsButton", Value(false)},
        {"QZSendAnonymousStatistics", Value(false)},
        {"QZLastLaunchDidCrash", Value(false)},
        {"QZNumberOfConsecutiveCrashes", Value(0)},
        {"QZLastEmailAddressUsed", std::nullopt},
        {"QZLastReportSentDate", std::nullopt},
        {"QZDropZoneDidProcessAnyContent", Value(false)},
    };
    return rows;
}

// Counts deliveries of one notification for as long as it lives. The handler keeps a pointer to
// this object, so a copy would not receive counts of its own.
class NotificationCounter {
public:
    explicit NotificationCounter(const char* name)
        : _token(foundation::NotificationCenter::defaultCenter().addObserver(
              name, nullptr, [this](const foundation::Notification&) { ++count; })) {}
    int count = 0;

private:
    foundation::NotificationCenter::Token _token;
};

} // namespace

// Depends on a domain in which none of these keys has been written.
TEST(KestroCorePreferences, FreshDomainReadsEveryDefault) {
    for (const auto& row : defaultTable()) {
        const auto* property = QZReflectablePreferences::registeredProperty(row.key);
        // A key that is not registered gives null, so the test stops here before the pointer is
        // used.
        ASSERT_NE(property, nullptr) << row.key;
        EXPECT_EQ(property->currentValue(), row.value) << row.key;
        // The current value and the declared default are compared separately: a leftover stored
        // value would break the first, a changed default both.
        EXPECT_EQ(property->encodedDefaultValue(), row.value) << row.key;
        EXPECT_TRUE(property->isDefault()) << row.key;
    }
    // The typed views of a few of them, as callers use them.
    EXPECT_EQ(QZPrefs::maxNumberOfConcurrentDownloads.get(), 3);
    // The table holds 0 for these enums; the typed accessors must turn that into the named case.
    EXPECT_EQ(QZPrefs::subtitleDownloadMode.get(), QZPrefs::SubtitleDownloadMode::single);
    EXPECT_EQ(QZPrefs::postprocessingPreference.get(), QZPostprocessingPreference::none);
    EXPECT_EQ(QZPrefs::customSizeLimit.get(), (QZPrefs::SizeLimit{1920, 1080}));
    EXPECT_FALSE(QZPrefs::proxy.get());
    EXPECT_FALSE(QZPrefs::downloadThrottle.get());
}

TEST(KestroCorePreferences, DownloadFolderFollowsTheUsersDownloadsUntilChosen) {
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), QZPrefs::defaultDownloadsFolderURL());
    EXPECT_EQ(QZPrefs::defaultDownloadsFolderURL().filePath(), foundation::folders::downloads());

    auto chosen = foundation::URL::fileURL("/media/disk/Videos", true);
    QZPrefs::downloadFolderURL = chosen;
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), chosen);
    // Resetting removes the choice instead of storing today's default, so the preference follows
    // the user's downloads folder again.
    QZPrefs::downloadFolderURL.reset();
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), QZPrefs::defaultDownloadsFolderURL());
}

TEST(KestroCorePreferences, ValueTypesRoundTripAndUnreadableValuesReadAsDefault) {
    QZPrefs::customSizeLimit = QZPrefs::SizeLimit{640, 360};
    QZPrefs::morphelPreset = QZMorphelPreset{"Phone", QZMorphelPreset::audio};
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::custom;
    QZPrefs::lastReportSentDate = foundation::Date(1800000000);
    EXPECT_EQ(QZPrefs::customSizeLimit.get(), (QZPrefs::SizeLimit{640, 360}));
    EXPECT_EQ(QZPrefs::morphelPreset.get(), (QZMorphelPreset{"Phone", QZMorphelPreset::audio}));
    EXPECT_EQ(QZPrefs::qualitySelectionPreference.get(), QZQualitySelectionPreference::custom);
    EXPECT_EQ(QZPrefs::lastReportSentDate.get(), foundation::Date(1800000000));

    auto prefs = QZPreferences::shared();
    // Writes past the typed properties to plant records they cannot decode: a string where a
    // dictionary belongs, and a preset without its kind.
    prefs->setValue(Value("not a size"), "QZCustomSizeLimit");
    prefs->setValue(Value(foundation::Dictionary{{"name", "no kind"}}), "QZMorphelPreset");
    // The bad record replaces the 640 by 360 stored earlier, and reading it gives a
    // default-constructed limit, neither an error nor the old value.
    EXPECT_EQ(QZPrefs::customSizeLimit.get(), QZPrefs::SizeLimit{});
    // An optional preference that cannot be decoded reads as absent; the name alone does not make
    // a preset.
    EXPECT_FALSE(QZPrefs::morphelPreset.get());
}

// The counts are read straight after each assignment without running the main loop, so on the main
// thread the notification must be delivered before the assignment returns.
TEST(KestroCorePreferences, PostprocessingChangesAreAnnouncedOncePerChange) {
    NotificationCounter postprocessing(PostprocessingOptionsDidChange);
    NotificationCounter parental(ParentalControlsOptionsDidChange);

    QZPrefs::postprocessingPreference = QZPostprocessingPreference::mp4;
    EXPECT_EQ(postprocessing.count, 1);
    QZPrefs::postprocessingPreference = QZPostprocessingPreference::mp4; // unchanged
    EXPECT_EQ(postprocessing.count, 1);
    // Six assignments, each to a value that differs from the current one, take the count from 1 to
    // 7. Setting the preset and clearing it again count as two changes.
    QZPrefs::audioFormatPreference = AudioFormatPreference::mp3;
    QZPrefs::morphelPreset = QZMorphelPreset{"Video HD", QZMorphelPreset::video};
    QZPrefs::morphelPreset = std::nullopt;
    QZPrefs::stitchMultiPartDownloadsWithMorphel = true;
    QZPrefs::stitchingMorphelPreset = QZMorphelPreset{"Join", QZMorphelPreset::video};
    QZPrefs::preferredMorphelInstallation = QZMorphelIntegration::InstallationType::website;
    EXPECT_EQ(postprocessing.count, 7);
    // A reset counts as a change here because the stored value was mp4 and not the default.
    QZPrefs::postprocessingPreference.reset();
    EXPECT_EQ(postprocessing.count, 8);

    // These two belong to the other group: the parental count goes to 2 while the postprocessing
    // count stays at 8.
    QZPrefs::disableAdultSites = true;
    QZPrefs::userConfirmedAgeOver18 = true;
    EXPECT_EQ(parental.count, 2);

    // Preferences outside both groups announce nothing.
    QZPrefs::maxNumberOfConcurrentDownloads = 5;
    QZPrefs::fileNameFormat = "<__title__>";
    EXPECT_EQ(postprocessing.count, 8);
    EXPECT_EQ(parental.count, 2);
}

TEST(KestroCorePreferences, ChangesMadeOffTheMainThreadAreAnnouncedOnIt) {
    std::thread::id deliveredOn;
    int count = 0;
    // The returned token is kept in a variable so that the observer outlives the statement and is
    // still there when the loop runs.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        PostprocessingOptionsDidChange, nullptr, [&](const foundation::Notification&) {
            deliveredOn = std::this_thread::get_id();
            ++count;
        });
    std::thread worker([] { QZPrefs::postprocessingPreference = QZPostprocessingPreference::audio; });
    worker.join();
    // The worker has ended, yet nothing has been delivered: the notification is waiting on the
    // main queue. As the handler runs on this thread, the plain counter needs no lock.
    EXPECT_EQ(count, 0);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST(KestroCorePreferences, ProxyPasswordStaysOutOfThePreferencesFile) {
    QZProxyConfiguration proxy;
    proxy.kind = QZProxyConfiguration::socks5;
    proxy.host = {"proxy.example", 1080};
    // The password comes first and the user name second, as the description checked below shows
    // with "user: alice".
    proxy.credentials = QZProxyConfiguration::Credentials{"s3cr3t-pa55", "alice"};
    QZPrefs::proxy = proxy;
    // The next checks read the file itself and not the preference, so the test goes on only if
    // perform reports success.
    ASSERT_TRUE(QZPreferences::shared()->perform([] {}));

    EXPECT_EQ(QZPrefs::proxy.get(), proxy);
    auto preferencesText = testsupport::readFile(foundation::UserDefaults::standard().file());
    // Finding the host first shows that the proxy record is in the file; without that, the missing
    // password would prove nothing.
    EXPECT_NE(preferencesText.find("proxy.example"), std::string::npos);
    EXPECT_EQ(preferencesText.find("s3cr3t-pa55"), std::string::npos);
    EXPECT_EQ(proxy.description().find("s3cr3t-pa55"), std::string::npos);
    EXPECT_EQ(proxy.description(), "socks5://proxy.example:1080 (user: alice)");
    // The dictionary uses the same description as the proxy itself, so the user name appears there
    // but the password does not.
    EXPECT_EQ(std::get<std::string>(QZPrefs::corePreferencesDictionaryRepresentation().at("proxy").storage()),
              "socks5://proxy.example:1080 (user: alice)");

    struct stat info {};
    ASSERT_EQ(::stat(QZProxyPreferenceProperty::credentialsFile().c_str(), &info), 0);
    // The mask removes the file type bits; what remains must let only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Without credentials the file goes; without a proxy the record goes.
    proxy.credentials.reset();
    // Storing the proxy again without credentials must delete the file written before, otherwise
    // the old password would stay on disk.
    QZPrefs::proxy = proxy;
    EXPECT_FALSE(std::filesystem::exists(QZProxyPreferenceProperty::credentialsFile()));
    EXPECT_EQ(QZPrefs::proxy.get(), proxy);
    QZPrefs::proxy = std::nullopt;
    // Assigning no proxy removes the key altogether, so the preference counts as default again and
    // not as an empty proxy.
    EXPECT_FALSE(QZPreferences::shared()->hasValue("QZProxy"));
    EXPECT_TRUE(QZPrefs::proxy.isDefault());
}

TEST(KestroCorePreferences, ProxyAddressForURLLoadingCarriesNoCredentials) {
    struct Case {
        // A plain integer, so that a row can use 0, which yields no address.
        std::uint8_t kind;
        std::string host;
        std::int64_t port;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {QZProxyConfiguration::http, "proxy.example", 3128, "http://proxy.example:3128"},
        {QZProxyConfiguration::socks5, "10.0.0.1", 1080, "socks5h://10.0.0.1:1080"},
        {QZProxyConfiguration::http, "::1", 8080, "http://[::1]:8080"},
        {0, "proxy.example", 3128, std::nullopt},
        {QZProxyConfiguration::http, "", 3128, std::nullopt},
        {QZProxyConfiguration::http, "proxy.example", 70000, std::nullopt},
    };
    for (const auto& c : cases) {
        QZProxyConfiguration proxy;
        proxy.kind = c.kind;
        proxy.host = {c.host, c.port};
        // Set in every row, so each expected address also shows that user and password are left
        // out.
        proxy.credentials = QZProxyConfiguration::Credentials{"pw", "user"};
        EXPECT_EQ(proxy.proxyURLString(), c.expected) << c.host;
    }
}

TEST(KestroCorePreferences, ProxyWhoseCredentialsFileIsGoneIsUsedWithoutThem) {
    QZProxyConfiguration proxy;
    proxy.host = {"proxy.example", 3128};
    proxy.credentials = QZProxyConfiguration::Credentials{"pw", "bob"};
    QZPrefs::proxy = proxy;
    // Deletes the file behind the preference's back. The record in the preferences is still there,
    // so the host must survive and only the credentials are missing.
    std::filesystem::remove(QZProxyPreferenceProperty::credentialsFile());
    auto read = QZPrefs::proxy.get();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->credentials);
    EXPECT_EQ(read->host, proxy.host);
}

TEST(KestroCorePreferences, ResetWarningsShowsTheEngineWarningsAgain) {
    QZPrefs::warnWhenClosingUGEWithResults = false;
    QZPrefs::informedAboutLittleSnitchAndHandsOff = true;
    QZPrefs::runInAutomatedMode = true;
    // Both warnings were moved away from their defaults above, one to false and one to true, so a
    // reset that simply set everything to true would fail.
    QZPrefs::resetWarnings();
    EXPECT_TRUE(QZPrefs::warnWhenClosingUGEWithResults);
    EXPECT_FALSE(QZPrefs::informedAboutLittleSnitchAndHandsOff);
    EXPECT_TRUE(QZPrefs::runInAutomatedMode); // not a warning
}

TEST(KestroCorePreferences, AgeConfirmationAsksOnceAndNeverInAutomatedMode) {
    auto provider = KestroCoreUIProvider::shared();
    UIRequestManager::shared()->setFeedbackProvider(provider);
    std::vector<std::string> asked;
    // The presenter refers to this variable, so changing it later changes the next answer: 1001
    // declines and 1000 confirms.
    int answer = 1001;
    provider->setAlertPresenter([&](const QZUIAlertRequest& request) {
        asked.push_back(request.message);
        return QZUIAlertResponse{answer, false, true};
    });

    QZPrefs::runInAutomatedMode = true;
    // In automated mode the answer is no without any question, and nothing is stored, so the
    // question can still be asked later.
    EXPECT_FALSE(QZPrefs::confirmUser18YearsOrOlder("Clip"));
    EXPECT_TRUE(asked.empty());

    QZPrefs::runInAutomatedMode = false;
    // A refusal is not remembered, which is why the next call asks again.
    EXPECT_FALSE(QZPrefs::confirmUser18YearsOrOlder("Clip")); // declined
    answer = 1000;
    EXPECT_TRUE(QZPrefs::confirmUser18YearsOrOlder(std::nullopt));
    EXPECT_TRUE(QZPrefs::userConfirmedAgeOver18);
    // Answered from the stored confirmation. Of the four calls only two reached the presenter, one
    // declined and one confirmed.
    EXPECT_TRUE(QZPrefs::confirmUser18YearsOrOlder("Again")); // not asked again
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("\"Clip\""), std::string::npos);
    // Without a title the general question is used, while the first one quotes "Clip".
    EXPECT_EQ(asked[1], "Are you 18 years or older?");

    // The presenter holds references to local variables of this test and the provider is shared,
    // so it has to be removed before they go out of scope.
    provider->setAlertPresenter(nullptr);
    SuppressedActionsLogManager::resetSharedForTesting();
}

TEST(KestroCorePreferences, DictionaryNamesEnginePreferencesWithReadableValues) {
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::upTo720p;
    // The script's text may contain private values such as this token, so the dictionary is
    // expected to say only "custom".
    QZPrefs::customPostprocssingShellScript = "#!/bin/sh\nTOKEN=abc\n";
    auto dictionary = QZPrefs::corePreferencesDictionaryRepresentation();
    // Throws if the name is missing or the value is not text, so every use also checks that enums,
    // sizes and absent values were turned into strings. Numbers and booleans keep their own type
    // and are compared directly below.
    auto text = [&](const char* name) { return std::get<std::string>(dictionary.at(name).storage()); };
    EXPECT_EQ(text("qualitySelectionPreference"), "upTo720p");
    EXPECT_EQ(text("postprocessingPreference"), "none");
    EXPECT_EQ(text("subtitleDownloadMode"), "single");
    EXPECT_EQ(text("customFFmpegPath"), "nil");
    EXPECT_EQ(text("customSizeLimit"), "(width: 1920, height: 1080)");
    EXPECT_EQ(text("customPostprocssingShellScript"), "custom");
    EXPECT_EQ(dictionary.at("maxNumberOfConcurrentDownloads"), Value(3));
    EXPECT_EQ(dictionary.at("areChunkedDownloadsEnabled"), Value(true));
}

TEST(KestroCorePreferences, CaseNamesCoverEveryQuality) {
    std::vector<std::string> names;
    for (auto quality : QZPrefs::allQualitySelectionPreferences) {
        names.push_back(QZPrefs::caseName(quality));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"best", "upTo4K", "upTo1080p", "upTo720p", "upTo480p",
                                               "upTo360p", "upTo240p", "upTo144p", "worst", "custom"}));
    // The position in the list is not the raw value: the tenth entry, custom, is stored as -2, so
    // an index must not be cast to this enum.
    EXPECT_EQ(static_cast<int>(QZPrefs::allQualitySelectionPreferences[9]), -2);
}
