// What a download tile shows in each state of its downloader: the status
// text and bar value, the status line, the start button's symbol and title,
// and the hover overlay's post-processing title. Pure functions of the
// downloader (and of the preferences they name), so fronts without a tile
// can show the same texts.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using State = QZDownloader::State;

// A download with no quality selected yet counts as not live, so it gets the ordinary progress
// text and a pause button.
bool isLive(const QZDownloader& downloader) {
    auto quality = downloader.selectedQuality();
    return quality && quality->isLiveStream;
}

// Promises an automatic start only if the preference allows it and the download is not marked for
// manual start; if either fails, the text asks for a click.
std::string waitingText(const QZDownloader& downloader) {
    if (QZPrefs::automaticallyStartsDownloads &&
        downloader.priority() != QZDownloader::Priority::manualStart) {
        return Localized("Waiting to start...");
    }
    return Localized("Click on the start button to start the download...");
}

// Other preferences get the generic word "Audio", because no source format is passed in here,
// unlike in the details line.
std::string audioText() {
    switch (QZPrefs::audioFormatPreference.get()) {
    case AudioFormatPreference::m4a:
        return "M4A";
    case AudioFormatPreference::mp3:
        return "MP3";
    default:
        return Localized("Audio");
    }
}

} // namespace

QZDownloadCollectionViewItem::Progress QZDownloadCollectionViewItem::progress() const {
    // Without a downloader the result is a default Progress, so callers need no null check of
    // their own.
    return _downloader ? progress(*_downloader) : Progress{};
}

QZDownloadCollectionViewItem::Progress
QZDownloadCollectionViewItem::progress(const QZDownloader& downloader) {
    const auto state = downloader.state();
    const auto error = downloader.error();
    const auto engineProgress = downloader.progress();
    const double fraction = engineProgress.fraction;

    // The order of these tests matters. Success is settled first, and an error is reported only
    // for a finished or waiting download, so a paused download with an error still reads as
    // paused.
    if (state == State::finished && !error) {
        return {Localized("Finished."), 1.0};
    }
    if (error && (state == State::finished || state == State::waitingToStart)) {
        return {Localized("Error: %@", error->text), fraction};
    }
    if (state == State::paused) {
        return {Localized("Paused."), fraction};
    }
    if (state == State::waitingToStart) {
        return {waitingText(downloader), fraction};
    }
    // Preparing, downloading or the later running phase.
    if (isLive(downloader)) {
        // A live stream has no end to measure against, so the value is a fixed half; while
        // downloading, updateDownloaderProgressAndState also makes the bar indeterminate.
        return {Localized("Recording live stream..."), 0.5};
    }
    if (downloader.sizeInformation().expectedByteCount != -1) {
        // NaN has to be caught before clamping, since std::clamp would hand it through and
        // converting NaN to an integer is undefined.
        const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
        // The cast truncates: a fraction of 0.999 gives 99, so 100% appears only when the fraction
        // reaches 1.
        const auto percent = static_cast<long long>(clamped * 100);
        return {std::to_string(percent) + "% - " + engineProgress.text, clamped};
    }
    // With an unknown size, a fraction above 0 and up to 1 is used as it is. Zero, negative,
    // larger and NaN values fail the test and get the stub value.
    return {engineProgress.text, fraction > 0 && fraction <= 1 ? fraction : kMinimumStubValue};
}

// Puts two special cases before the text of progress(): preparing, and a cancelled download, which
// would otherwise read as an error.
std::string QZDownloadCollectionViewItem::statusText(const QZDownloader& downloader) {
    const auto state = downloader.state();
    if (state == State::preparing) {
        return Localized("Preparing...");
    }
    const auto error = downloader.error();
    if (state == State::finished && error && error->code == QZError::ErrorType::cancelled) {
        return Localized("Cancelled.");
    }
    return progress(downloader).text;
}

std::optional<QZDownloadCollectionViewItem::StartButtonAppearance>
QZDownloadCollectionViewItem::startButtonAppearance(const QZDownloader& downloader) {
    // An empty result stands for preparing, when there is nothing to click; updateStartButtonImage
    // then shows the spinner in the button's place.
    switch (downloader.state()) {
    case State::preparing:
        return std::nullopt;
    case State::waitingToStart:
        return StartButtonAppearance{"play", Localized("Start")};
    case State::paused:
        return StartButtonAppearance{"play", Localized("Resume")};
    case State::downloading:
        // A live recording offers stop instead of pause, but only while downloading; in the
        // processing state it gets the pause button like any other download.
        if (isLive(downloader)) {
            return StartButtonAppearance{"stop", Localized("Stop Recording")};
        }
        return StartButtonAppearance{"pause", Localized("Pause")};
    case State::processing:
        return StartButtonAppearance{"pause", Localized("Pause")};
    case State::finished:
        // Only the finished state goes on below, where the error decides between showing the file,
        // retrying and reporting.
        break;
    }
    const auto error = downloader.error();
    if (!error) {
        return StartButtonAppearance{"magnifyingglass", Localized("Show in Finder")};
    }
    // Failed, cancelled and retried downloads can be started again from the button; any other
    // error code leads to the report title.
    switch (error->code) {
    case QZError::ErrorType::downloadFailed:
    case QZError::ErrorType::cancelled:
    case QZError::ErrorType::retried:
        return StartButtonAppearance{"exclamationmark.arrow.triangle.2.circlepath", Localized("Retry")};
    default:
        return StartButtonAppearance{"exclamationmark.triangle", Localized("Report Issue")};
    }
}

std::string QZDownloadCollectionViewItem::postprocessingChoiceTitle(const QZDownloader& downloader) {
    using Option = QZDownloader::PostProcessingOption;
    // A download that follows the preference is titled with what the preference currently means,
    // so its title matches that of a download with the same choice set directly. Values without a
    // case of their own read "Custom".
    switch (downloader.postprocessingOption()) {
    case Option::followPreference:
        switch (QZPrefs::postprocessingPreference.get()) {
        case QZPostprocessingPreference::none:
            return Localized("No Postprocessing");
        case QZPostprocessingPreference::mp4:
            return "MP4";
        case QZPostprocessingPreference::audio:
            return audioText();
        case QZPostprocessingPreference::morphel:
            return Localized("Send to Morphel");
        default:
            return Localized("Custom");
        }
    case Option::none:
        return Localized("No Postprocessing");
    case Option::mp4:
        return "MP4";
    case Option::audio:
        return audioText();
    case Option::morphel:
        return Localized("Send to Morphel");
    default:
        return Localized("Custom");
    }
}
