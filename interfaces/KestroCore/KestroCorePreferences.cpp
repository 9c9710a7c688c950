/*
 * Turns the engine's preference values into stored records and back, keeps the proxy's login apart
 * from its record, asks the age question and renders the settings as text for dumps. The encode
 * and decode pairs serve the properties declared in the header; a decode that meets a missing or
 * out-of-range field yields nothing rather than a half-filled value. A proxy is spread over two
 * places, the preferences record and a credentials file, joined only by a flag in the record, so
 * both must be changed through the proxy property. The dump reads the live properties and prints
 * enumerations through the caseName overloads.
 */
#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "interfaces/KestroCore/UIRequestManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <utility>

namespace fs = std::filesystem;

// MARK: - Value types

std::string QZProxyConfiguration::description() const {
    std::string scheme = kind == http ? "http" : kind == socks5 ? "socks5" : "kind" + std::to_string(kind);
    std::string text = scheme + "://" + host.host + ":" + std::to_string(host.port);
    if (credentials) {
        text += " (user: " + credentials->user + ")";
    }
    return text;
}

std::optional<std::string> QZProxyConfiguration::proxyURLString() const {
    // "socks5h" differs from the "socks5" of description() on purpose: the h leaves name lookup to
    // the proxy, whereas plain "socks5" would have a curl-style loader resolve names locally.
    const char* scheme = kind == http ? "http" : kind == socks5 ? "socks5h" : nullptr;
    if (!scheme || host.host.empty() || host.port <= 0 || host.port > 65535) {
        return std::nullopt;
    }
    // An IPv6 literal needs its brackets back in a URL.
    bool ipv6 = host.host.find(':') != std::string::npos && host.host.front() != '[';
    return std::string(scheme) + "://" + (ipv6 ? "[" + host.host + "]" : host.host) + ":" +
           std::to_string(host.port);
}

std::string QZPrefs::SizeLimit::description() const {
    return "(width: " + std::to_string(width) + ", height: " + std::to_string(height) + ")";
}

foundation::Value QZPreferenceCoding<QZMorphelPreset>::encode(const QZMorphelPreset& preset) {
    return foundation::Dictionary{{"name", preset.name}, {"kind", static_cast<int>(preset.kind)}};
}

// Name and kind must both be present. The range check comes before the cast because narrowing to
// eight bits wraps: 256 would turn into kind 0 and -1 into kind 255.
std::optional<QZMorphelPreset> QZPreferenceCoding<QZMorphelPreset>::decode(const foundation::Value& value) {
    auto name = value["name"].string();
    auto kind = value["kind"].asInteger();
    if (!name || !kind || *kind < 0 || *kind > 255) {
        return std::nullopt;
    }
    return QZMorphelPreset{*name, static_cast<std::uint8_t>(*kind)};
}

foundation::Value QZPreferenceCoding<QZPrefs::SizeLimit>::encode(const QZPrefs::SizeLimit& limit) {
    return foundation::Dictionary{{"width", static_cast<long long>(limit.width)},
                                  {"height", static_cast<long long>(limit.height)}};
}

// One missing side discards the whole limit, so a stored width is never paired with a default
// height. The numbers themselves are not checked: zero or a negative value comes back as stored.
std::optional<QZPrefs::SizeLimit>
QZPreferenceCoding<QZPrefs::SizeLimit>::decode(const foundation::Value& value) {
    auto width = value["width"].asInteger();
    auto height = value["height"].asInteger();
    if (!width || !height) {
        return std::nullopt;
    }
    return QZPrefs::SizeLimit{*width, *height};
}

// Neither user nor password is written here. Only hasCredentials records that a login exists, and
// it is this flag that later makes the proxy property open the credentials file.
foundation::Value QZPreferenceCoding<QZProxyConfiguration>::encode(const QZProxyConfiguration& proxy) {
    return foundation::Dictionary{{"kind", static_cast<int>(proxy.kind)},
                                  {"host", proxy.host.host},
                                  {"port", static_cast<long long>(proxy.host.port)},
                                  {"hasCredentials", proxy.credentials.has_value()}};
}

std::optional<QZProxyConfiguration>
QZPreferenceCoding<QZProxyConfiguration>::decode(const foundation::Value& value) {
    auto host = value["host"].string();
    auto port = value["port"].asInteger();
    auto kind = value["kind"].asInteger();
    // The kind only has to fit its eight bits; it need not be http or socks5. A record with kind 7
    // therefore survives a decode and encode unchanged, and proxyURLString() is what turns it
    // down.
    if (!host || !port || !kind || *kind < 0 || *kind > 255) {
        return std::nullopt;
    }
    QZProxyConfiguration proxy;
    proxy.host = {*host, *port};
    proxy.kind = static_cast<std::uint8_t>(*kind);
    // A record without the flag counts as one without a login.
    if (value["hasCredentials"].asBool().value_or(false)) {
        // A placeholder; the property fills it from the credentials file.
        proxy.credentials = QZProxyConfiguration::Credentials{};
    }
    return proxy;
}

// MARK: - Notifications

void QZPostPreferenceNotification(const char* name) {
    // The closure owns a copy of the name, so a post that waits in the main queue does not depend
    // on the caller's pointer still being valid.
    std::string notification = name;
    auto post = [notification] { foundation::NotificationCenter::defaultCenter().post(notification); };
    // On the main thread the observers have run by the time this returns. From another thread they
    // run later, and see whatever value the preference has at that moment.
    if (foundation::RunLoop::main().isMainThread()) {
        post();
    } else {
        foundation::DispatchQueue::main().async(post);
    }
}

// MARK: - Proxy

fs::path QZProxyPreferenceProperty::credentialsFile() {
    return foundation::folders::applicationSupport() / "Kestro" / "ProxyCredentials.json";
}

// Joins the record with its login. The credentials file is opened only when the record's flag says
// there is one, and each failure to read it still returns the proxy, just without credentials.
std::optional<QZProxyConfiguration> QZProxyPreferenceProperty::get() const {
    auto proxy = _property.get();
    if (!proxy || !proxy->credentials) {
        return proxy;
    }
    // The placeholder has to go before the file is read. Otherwise the early return and the catch
    // below would hand out a login with an empty user and an empty password.
    proxy->credentials.reset();
    auto bytes = foundation::FileManager::defaultManager().contents(credentialsFile());
    if (!bytes) {
        return proxy;
    }
    try {
        auto json = foundation::parseJSON(*bytes);
        // Both fields must be strings, or neither is used. Valid JSON of another shape leaves the
        // proxy without a login and logs nothing; the message below is for errors thrown while
        // parsing.
        if (json.is_object() && json.contains("user") && json["user"].is_string() &&
            json.contains("password") && json["password"].is_string()) {
            // Credentials declares password before user, and this initialiser follows that order.
            // Both are strings, so swapping them would compile and silently exchange the two.
            proxy->credentials = QZProxyConfiguration::Credentials{json["password"].get<std::string>(),
                                                                   json["user"].get<std::string>()};
        }
    } catch (const foundation::Error&) {
        QZLog("The stored proxy credentials could not be read; the proxy is used without them.");
    }
    return proxy;
}

// Writes the credentials file first and the record last, so that the flag in the record reflects
// how the file write went. Passing none, as reset() does, clears both places.
void QZProxyPreferenceProperty::set(const std::optional<QZProxyConfiguration>& proxy) {
    // A working copy, since a failed write below drops the login from what is stored.
    auto record = proxy;
    std::error_code ec;
    if (record && record->credentials) {
        foundation::JSON json = {{"user", record->credentials->user},
                                 {"password", record->credentials->password}};
        try {
            // The error_code overload keeps a failure to create the folder from throwing; an
            // existing folder is no error.
            fs::create_directories(credentialsFile().parent_path(), ec);
            foundation::FileManager::defaultManager().writeAtomically(credentialsFile(),
                                                                      foundation::serializeJSON(json), 0600);
        } catch (const foundation::Error& error) {
            QZLog("The proxy credentials could not be stored (" + error.description +
                  "); the proxy is stored without them.");
            // With the login gone from the copy, the next step also removes a file left from an
            // earlier proxy, and the record is stored with hasCredentials false.
            record->credentials.reset();
        }
    }
    // Reached for no proxy, for a proxy without a login and after a failed write. Removing a file
    // that does not exist is not an error, so no check is needed first.
    if (!record || !record->credentials) {
        fs::remove(credentialsFile(), ec);
    }
    _property.set(record);
}

// MARK: - Operations

foundation::URL QZPrefs::defaultDownloadsFolderURL() {
    return foundation::URL::fileURL(foundation::folders::downloads(), true);
}

// Going back to the defaults is enough: the first property defaults to true (warn) and the second
// to false (not informed yet). The age confirmation is left as it is.
void QZPrefs::resetWarnings() {
    warnWhenClosingUGEWithResults.reset();
    informedAboutLittleSnitchAndHandsOff.reset();
}

// A stored confirmation answers at once without an alert. A refusal is not stored, so the next
// call asks again.
bool QZPrefs::confirmUser18YearsOrOlder(const std::optional<std::string>& downloadName) {
    if (userConfirmedAgeOver18) {
        return true;
    }
    QZUIAlertRequest request;
    request.message = downloadName ? Localized("\"%@\" may contain adult content. Are you 18 years or older?",
                                               *downloadName)
                                   : Localized("Are you 18 years or older?");
    request.informativeText =
        Localized("Adult content is only available to users who are 18 years or older.");
    request.buttons = {Localized("I Am 18 or Older"), Localized("Cancel")};
    request.defaultResponse = 1001;
    auto response = UIRequestManager::shared()->runAlert(request);
    // Both tests are needed: wasShown separates a real answer from an alert nobody saw, and any
    // response other than 1000 counts as no.
    if (response.wasShown && response.response == 1000) {
        // Storing the answer also posts ParentalControlsOptionsDidChange when the stored value
        // changes, so on the main thread observers react before the caller gets its result.
        userConfirmedAgeOver18 = true;
        return true;
    }
    return false;
}

// An enumeration with a fixed underlying type can hold any 64-bit number, hence the text after the
// switch: a value of 9 prints as "unknown(9)". The other caseName overloads follow the same
// pattern.
std::string QZPrefs::caseName(QZPostprocessingPreference value) {
    switch (value) {
    case QZPostprocessingPreference::none:
        return "none";
    case QZPostprocessingPreference::mp4:
        return "mp4";
    case QZPostprocessingPreference::audio:
        return "audio";
    case QZPostprocessingPreference::morphel:
        return "morphel";
    case QZPostprocessingPreference::customScript:
        return "customScript";
    }
    return "unknown(" + std::to_string(static_cast<std::int64_t>(value)) + ")";
}

std::string QZPrefs::localizedName(QZQualitySelectionPreference value) {
    switch (value) {
    case QZQualitySelectionPreference::best:
        return Localized("Best Quality");
    case QZQualitySelectionPreference::upTo4K:
        return Localized("Up to 4K");
    case QZQualitySelectionPreference::upTo1080p:
        return Localized("Up to 1080p");
    case QZQualitySelectionPreference::upTo720p:
        return Localized("Up to 720p");
    case QZQualitySelectionPreference::upTo480p:
        return Localized("Up to 480p");
    case QZQualitySelectionPreference::upTo360p:
        return Localized("Up to 360p");
    case QZQualitySelectionPreference::upTo240p:
        return Localized("Up to 240p");
    case QZQualitySelectionPreference::upTo144p:
        return Localized("Up to 144p");
    case QZQualitySelectionPreference::worst:
        return Localized("Worst Quality");
    case QZQualitySelectionPreference::custom:
        return Localized("Custom Size");
    }
    // A value outside the list has no translated title, so the menu text falls back to the
    // untranslated "unknown(...)" form.
    return caseName(value);
}

// The number in the unknown form is the raw value, which is not always the height: upTo4K is 4000,
// so a value of 2160 matches no case and prints as "unknown(2160)".
std::string QZPrefs::caseName(QZQualitySelectionPreference value) {
    switch (value) {
    case QZQualitySelectionPreference::best:
        return "best";
    case QZQualitySelectionPreference::upTo4K:
        return "upTo4K";
    case QZQualitySelectionPreference::upTo1080p:
        return "upTo1080p";
    case QZQualitySelectionPreference::upTo720p:
        return "upTo720p";
    case QZQualitySelectionPreference::upTo480p:
        return "upTo480p";
    case QZQualitySelectionPreference::upTo360p:
        return "upTo360p";
    case QZQualitySelectionPreference::upTo240p:
        return "upTo240p";
    case QZQualitySelectionPreference::upTo144p:
        return "upTo144p";
    case QZQualitySelectionPreference::worst:
        return "worst";
    case QZQualitySelectionPreference::custom:
        return "custom";
    }
    return "unknown(" + std::to_string(static_cast<std::int64_t>(value)) + ")";
}

std::string QZPrefs::caseName(AudioFormatPreference value) {
    switch (value) {
    case AudioFormatPreference::m4a:
        return "m4a";
    case AudioFormatPreference::mp3:
        return "mp3";
    case AudioFormatPreference::original:
        return "original";
    }
    return "unknown(" + std::to_string(static_cast<std::int64_t>(value)) + ")";
}

std::string QZPrefs::caseName(SubtitleDownloadMode value) {
    switch (value) {
    case SubtitleDownloadMode::single:
        return "single";
    case SubtitleDownloadMode::multiple:
        return "multiple";
    }
    return "unknown(" + std::to_string(static_cast<std::int64_t>(value)) + ")";
}

namespace {

using Entry = std::pair<const char*, std::function<foundation::Value()>>;

// An absent value becomes the text "nil" instead of being left out, so its key still shows up in
// the dump.
foundation::Value text(const std::optional<std::string>& value) {
    return value ? foundation::Value(*value) : "nil";
}

foundation::Value text(const std::optional<QZMorphelPreset>& preset) {
    return preset ? foundation::Value(preset->description()) : "nil";
}

// An empty list stays an empty array; "nil" is only for absent optionals.
foundation::Value strings(const std::vector<std::string>& list) {
    foundation::Array array;
    for (const auto& s : list) {
        array.emplace_back(s);
    }
    return array;
}

} // namespace

// The table is written by hand: a new property appears in the dump only once it has an entry here,
// and some, such as userConfirmedAgeOver18 and lastEmailAddressUsed, have none. The names are the
// bare property names, without the "QZ" of the stored keys.
foundation::Dictionary QZPrefs::corePreferencesDictionaryRepresentation() {
    using foundation::Value;
    const std::vector<Entry> entries = {
        {"areChunkedDownloadsEnabled", [] { return Value(areChunkedDownloadsEnabled.get()); }},
        {"automaticallyStartsDownloads", [] { return Value(automaticallyStartsDownloads.get()); }},
        {"automaticallyRemoveCompletedDownloads",
         [] { return Value(automaticallyRemoveCompletedDownloads.get()); }},
        {"downloadThrottle",
         [] {
             auto throttle = downloadThrottle.get();
             return throttle ? Value(static_cast<long long>(*throttle)) : Value("nil");
         }},
        {"maximumNumberOfConnectionsPerDownload",
         [] { return Value(static_cast<long long>(maximumNumberOfConnectionsPerDownload.get())); }},
        {"maxNumberOfConcurrentDownloads",
         [] { return Value(static_cast<long long>(maxNumberOfConcurrentDownloads.get())); }},
        {"proxy",
         [] {
             // Reading the proxy may open the credentials file. The description leaves out the
             // password but does contain the user name.
             auto p = proxy.get();
             return p ? Value(p->description()) : Value("nil");
         }},
        {"quitWhenDone", [] { return Value(quitWhenDone.get()); }},
        {"runInAutomatedMode", [] { return Value(runInAutomatedMode.get()); }},
        {"skipDuplicateDownloads", [] { return Value(skipDuplicateDownloads.get()); }},
        {"usesNativeM3U8Downloads", [] { return Value(usesNativeM3U8Downloads.get()); }},
        {"usesTSForLiveStreams", [] { return Value(usesTSForLiveStreams.get()); }},
        {"interruptLiveStreamsOnLowDiskSpace",
         [] { return Value(interruptLiveStreamsOnLowDiskSpace.get()); }},
        {"keepsFilesOfFailedDownloads", [] { return Value(keepsFilesOfFailedDownloads.get()); }},
        {"keepOriginalDownloadFiles", [] { return Value(keepOriginalDownloadFiles.get()); }},
        {"qualitySelectionPreference", [] { return Value(caseName(qualitySelectionPreference.get())); }},
        {"customSizeLimit", [] { return Value(customSizeLimit.get().description()); }},
        {"preferMP4Downloads", [] { return Value(preferMP4Downloads.get()); }},
        {"forceMP4Downloads", [] { return Value(forceMP4Downloads.get()); }},
        {"allowHEVCInMP4", [] { return Value(allowHEVCInMP4.get()); }},
        {"writeCoverImage", [] { return Value(writeCoverImage.get()); }},
        {"postprocessingPreference", [] { return Value(caseName(postprocessingPreference.get())); }},
        {"audioFormatPreference", [] { return Value(caseName(audioFormatPreference.get())); }},
        {"morphelPreset", [] { return text(morphelPreset.get()); }},
        {"preferredMorphelInstallation",
         [] { return Value(QZMorphelIntegration::caseName(preferredMorphelInstallation.get())); }},
        {"stitchMultiPartDownloadsWithMorphel",
         [] { return Value(stitchMultiPartDownloadsWithMorphel.get()); }},
        {"stitchingMorphelPreset", [] { return text(stitchingMorphelPreset.get()); }},
        {"morphelShouldRemoveOriginalAfterConversion",
         [] { return Value(morphelShouldRemoveOriginalAfterConversion.get()); }},
        {"optimizeBandwidthDuringMorphelPostprocessing",
         [] { return Value(optimizeBandwidthDuringMorphelPostprocessing.get()); }},
        // The script may hold anything the user put there; reports only say
        // whether it was changed.
        {"customPostprocssingShellScript",
         [] {
             return Value(customPostprocssingShellScript.isDefault() ? std::string("default")
                                                                     : std::string("custom"));
         }},
        {"disableHLSAndDASHPostprocessing", [] { return Value(disableHLSAndDASHPostprocessing.get()); }},
        {"forceHLSAndDASHReencode", [] { return Value(forceHLSAndDASHReencode.get()); }},
        {"customFFmpegPath", [] { return text(customFFmpegPath.get()); }},
        {"addsFileToiTunesWhenDone", [] { return Value(addsFileToiTunesWhenDone.get()); }},
        {"iTunesMediaKind", [] { return Value(static_cast<long long>(iTunesMediaKind.get())); }},
        {"iTunesGenre", [] { return text(iTunesGenre.get()); }},
        {"downloadsSubtitles", [] { return Value(downloadsSubtitles.get()); }},
        {"downloadSubtitlesOnly", [] { return Value(downloadSubtitlesOnly.get()); }},
        {"keepOriginalSubtitlesFormat", [] { return Value(keepOriginalSubtitlesFormat.get()); }},
        {"subtitleDownloadMode", [] { return Value(caseName(subtitleDownloadMode.get())); }},
        {"automaticSubtitleSelectionTitles", [] { return strings(automaticSubtitleSelectionTitles.get()); }},
        {"automaticAudioSelectionTitles", [] { return strings(automaticAudioSelectionTitles.get()); }},
        {"downloadFolderURL", [] { return Value(downloadFolderURL.get().absoluteString()); }},
        {"fileNameFormat", [] { return Value(fileNameFormat.get()); }},
        {"askForDestination", [] { return Value(askForDestination.get()); }},
        {"sortFilesByHost", [] { return Value(sortFilesByHost.get()); }},
        {"sortFilesByPlaylist", [] { return Value(sortFilesByPlaylist.get()); }},
        {"writeMetadataIntoExternalFile", [] { return Value(writeMetadataIntoExternalFile.get()); }},
        {"saveThumbnails", [] { return Value(saveThumbnails.get()); }},
        {"postsNotificationWhenDone", [] { return Value(postsNotificationWhenDone.get()); }},
        {"playsSoundWhenDone", [] { return Value(playsSoundWhenDone.get()); }},
        {"soundName", [] { return text(soundName.get()); }},
        {"warnWhenClosingUGEWithResults", [] { return Value(warnWhenClosingUGEWithResults.get()); }},
        {"automaticallyOpenUnsupportedLinksInUGE",
         [] { return Value(automaticallyOpenUnsupportedLinksInUGE.get()); }},
        {"disableAdultSites", [] { return Value(disableAdultSites.get()); }},
        {"synchronizeHistory", [] { return Value(synchronizeHistory.get()); }},
        {"disableTopDownloadsButton", [] { return Value(disableTopDownloadsButton.get()); }},
        {"sendAnonymousStatistics", [] { return Value(sendAnonymousStatistics.get()); }},
    };
    foundation::Dictionary dictionary;
    // The closures run only here, so each value is read while the dictionary is being filled, not
    // when the table is built.
    for (const auto& [name, value] : entries) {
        dictionary.emplace(name, value());
    }
    return dictionary;
}
