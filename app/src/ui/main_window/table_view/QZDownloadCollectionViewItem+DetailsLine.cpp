// The details line under a tile's title: where the media comes from, its
// format and what post-processing will turn it into, its picture size, its
// duration, its size, and for a live recording with a stop date how long it
// will still record. Pieces are joined by " – "; the post-processing target
// follows " → ".
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZTime.h"

#include "platform/foundation/RunLoop.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using State = QZDownloader::State;
using Format = QZVideoQuality::Format;

// These are plain C strings, so an expression that starts with one needs a std::string directly to
// its right; joining one to another literal with + would not compile.
constexpr const char* kSeparator = " \u2013 ";
constexpr const char* kTargetArrow = " \u2192 ";

// Treats a missing URL, a URL without a host and an empty host alike, so detailsLine can test one
// optional and move on to its next source.
std::optional<std::string> hostOf(const std::optional<foundation::URL>& url) {
    if (!url) {
        return std::nullopt;
    }
    auto host = url->host();
    if (!host || host->empty()) {
        return std::nullopt;
    }
    return host;
}

// The platform's byte-count formatter in its file style: decimal units,
// whole kilobytes, one decimal for megabytes and two beyond.
std::string fileStyleByteCount(std::int64_t bytes) {
    // Small counts are returned as whole bytes, with a singular for exactly 1, so the loop below
    // can start in kilobytes.
    if (bytes < 1000) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    static constexpr std::array<const char*, 5> kUnits{"KB", "MB", "GB", "TB", "PB"};
    // Runs parallel to kUnits and is read with the same index, so a unit added to one array needs
    // an entry in the other.
    static constexpr std::array<int, 5> kDecimals{0, 1, 2, 2, 2};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // 1,234,567 bytes start as 1234.567 KB, are divided once to 1.234567 and print as "1.2 MB".
    // The second condition keeps the index inside both arrays: the largest 64-bit count stops at
    // about 9223.37 PB instead of running past the end.
    while (value >= 1000.0 && unit + 1 < kUnits.size()) {
        value /= 1000.0;
        ++unit;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.*f %s", kDecimals[unit], value, kUnits[unit]);
    return text;
}

// Any other preference gives the source format back, which makes detailsLine see an unchanged
// format and leave out the arrow.
std::string audioTarget(const std::string& formatText) {
    switch (QZPrefs::audioFormatPreference.get()) {
    case AudioFormatPreference::m4a:
        return "M4A";
    case AudioFormatPreference::mp3:
        return "MP3";
    default:
        return formatText;
    }
}

// A preset set on the download itself wins over the one in the preferences; with neither, the line
// says that no preset is selected.
std::string presetTarget(const QZDownloader& downloader) {
    if (auto preset = downloader.morphelPreset()) {
        return preset->name;
    }
    if (auto preset = QZPrefs::morphelPreset.get()) {
        return preset->name;
    }
    return Localized("No Preset Selected");
}

// An empty result means there is no target to show. followPreference is resolved through the
// global preference, so a download following a preference of mp4 gives the same "MP4" as one set
// to mp4 directly.
std::optional<std::string> postprocessingTarget(const QZDownloader& downloader,
                                                const std::string& formatText) {
    using Option = QZDownloader::PostProcessingOption;
    switch (downloader.postprocessingOption()) {
    case Option::mp4:
        return std::string("MP4");
    case Option::audio:
        return audioTarget(formatText);
    case Option::morphel:
        return presetTarget(downloader);
    case Option::followPreference:
        switch (QZPrefs::postprocessingPreference.get()) {
        case QZPostprocessingPreference::mp4:
            return std::string("MP4");
        case QZPostprocessingPreference::audio:
            return audioTarget(formatText);
        case QZPostprocessingPreference::morphel:
            return presetTarget(downloader);
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

} // namespace

// Takes the current time as an argument instead of reading a clock, so the remaining recording
// time depends on the arguments alone.
std::string QZDownloadCollectionViewItem::detailsLine(const QZDownloader& downloader, foundation::Date now) {
    std::string line;
    // The referring page's host is preferred to the host that serves the media; the localized
    // "unknown" keeps the line from starting with a separator.
    if (auto host = hostOf(downloader.refererURL())) {
        line = *host;
    } else if (auto mediaHost = hostOf(downloader.url())) {
        line = *mediaHost;
    } else {
        line = Localized("unknown");
    }

    const auto quality = downloader.selectedQuality();
    // Until a quality is selected, the format is derived from the file name's extension.
    const Format format =
        quality ? quality->format : QZVideoQuality::formatFromString(downloader.fileNamePathExtension());
    const auto raw = static_cast<int>(format);
    // A format value outside 1 to 21 leaves out the target as well as the format, because the
    // arrow needs a source text before it.
    if (raw >= 1 && raw <= 21) {
        const std::string formatText = QZVideoQuality::stringValue(format);
        line += kSeparator + formatText;
        auto target = postprocessingTarget(downloader, formatText);
        // Compares the displayed texts, so an MP4 source that is to become MP4 shows the format
        // once.
        if (target && *target != formatText) {
            line += kTargetArrow + *target;
        }
    }

    if (quality && quality->width >= 1) {
        line += kSeparator + std::to_string(quality->width) + "x" + std::to_string(quality->height);
    }

    const auto metadata = downloader.metadata();
    if (metadata.duration) {
        line += kSeparator + QZTime::timeString(*metadata.duration, true, false, 100);
    }

    const auto state = downloader.state();
    if (state != State::waitingToStart && !downloader.error()) {
        const auto size = downloader.sizeInformation();
        // An expected count of -1 means the total is unknown. The bytes received then stand in for
        // it, but only once the download has finished, since before that they would pass for a
        // total.
        if (size.expectedByteCount != -1) {
            line += kSeparator + size.totalSizeString();
        } else if (state == State::finished && size.byteCount >= 1) {
            line += kSeparator + fileStyleByteCount(size.byteCount);
        }
    }

    // The stop date matters only while the download is running; in other states the remaining time
    // is left out even if a date is set.
    if (auto stop = downloader.automaticStopDate();
        stop && (state == State::downloading || state == State::processing)) {
        line += kSeparator + Localized("will stop recording in %@",
                                       QZTime::localizedTimeString(stop->timeIntervalSince(now)));
    }
    return line;
}

// Returns early without a downloader or before loadView has made the label; otherwise the
// remaining time is measured against the main run loop's clock.
void QZDownloadCollectionViewItem::reloadDetailsLabel() {
    if (!_downloader || !_detailsLabel) {
        return;
    }
    _detailsLabel->setStringValue(detailsLine(*_downloader, foundation::RunLoop::main().now()));
}
