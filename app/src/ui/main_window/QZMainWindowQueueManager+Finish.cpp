// The end of a download and of the queue.
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"

#include "interfaces/KestroCore/QZCompletedDownloadsController.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/RunLoop.h"
#include "platform/power/PowerManagement.h"

#include <algorithm>
#include <cctype>

namespace {

using State = QZDownloader::State;
using Option = QZDownloader::PostProcessingOption;
using VideoKind = HMMediaAppsAppleScriptSupport::VideoKind;

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII bytes.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether the file goes to the media converter after the download.
bool goesToConverter(const QZDownloader& downloader) {
    // The download's own choice wins; the preference counts only under followPreference. With the
    // option audio the result is false even if the preference is morphel.
    const auto option = downloader.postprocessingOption();
    return option == Option::morphel ||
           (option == Option::followPreference &&
            static_cast<QZPostprocessingPreference>(QZPrefs::postprocessingPreference) ==
                QZPostprocessingPreference::morphel);
}

void terminateApplication() {
    appkit::Application::shared()->terminate();
}

} // namespace

// Handles what belongs to this one download first, then looks at the rest of the queue. The loop
// near the end returns as soon as another download is running or waiting, so work needed for each
// finish has to stay above it.
void QZMainWindowQueueManager::downloaderDidFinish(const std::shared_ptr<QZDownloader>& downloader) {
    _sortDownloaders(true);
    updateStatisticsLabel();
    _releasePowerAssertions(*downloader);

    const auto error = downloader->error();
    // Cancelling also sets an error, so it counts as a failure of the run, although it brings up
    // no help popover below.
    if (error && quitWhenDoneRun.enabled) {
        ++quitWhenDoneRun.failures;
    }
    if (error && error->code != QZError::ErrorType::cancelled) {
        _showSupportButtonHelpPopover(downloader);
    }
    if (applicationDelegate.scheduleNotification) {
        applicationDelegate.scheduleNotification(downloader);
    }
    // A failed download's file is partial or missing: the library gets only
    // what finished.
    if (QZPrefs::addsFileToiTunesWhenDone && !error) {
        if (auto file = downloader->fileURL()) {
            // Lowercasing lets a file ending in "MP4" pass the same test as "mp4".
            const auto extension = lowercased(file->pathExtension());
            if (extension == "mp4" || extension == "m4a") {
                _addFileToiTunes(downloader);
            }
        }
    }
    if (!error) {
        QZPrefs::numberOfSuccessfulDownloads = QZPrefs::numberOfSuccessfulDownloads + 1;
        // Testing for equality ties the request to the finish that reaches the count; higher
        // counts do not repeat it. The callback is looked up when the block runs, not here.
        if (QZPrefs::numberOfSuccessfulDownloads == kRatingRequestDownloadCount) {
            foundation::DispatchQueue::main().async([] {
                if (applicationDelegate.askForRatings) {
                    applicationDelegate.askForRatings();
                }
            });
        }
        (void)QZCompletedDownloadsController::shared()->addCompletedDownload(*downloader);
    }
    _updateTouchBarControls();

    for (const auto& queued : engine()->downloaders()) {
        const auto state = queued->state();
        if (state == State::downloading || state == State::waitingToStart) {
            if (QZProgressManager::isApplicationDelegatePublished()) {
                QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(engine()->progressValue());
            }
            return;
        }
    }
    QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(-1.0);
    auto self = _self();
    // The check reads the queue again after the delay, so a download added or restarted meanwhile
    // stops it.
    foundation::DispatchQueue::main().after(kEndOfQueueDelay,
                                            [self, downloader] { self->_endOfQueueCheck(downloader); });
}

void QZMainWindowQueueManager::scheduleEndOfQueueCheck() {
    auto self = _self();
    // No download is passed, so a quit that follows from this check does not wait for the
    // converter.
    foundation::DispatchQueue::main().after(kEndOfQueueDelay, [self] { self->_endOfQueueCheck(nullptr); });
}

// Ends the run only if every download is finished and no links are being processed; failures are
// then dealt with before sleep and quitting. An empty queue passes the loop without failures and
// goes on to those last two steps.
void QZMainWindowQueueManager::_endOfQueueCheck(const std::shared_ptr<QZDownloader>& downloader) {
    bool failures = false;
    for (const auto& queued : engine()->downloaders()) {
        if (queued->state() != State::finished) {
            return;
        }
        // The finished state covers failed downloads as well, so the error has to be asked for
        // separately.
        failures = failures || queued->error().has_value();
    }
    if (engine()->isProcessingLinks()) {
        return;
    }
    if (failures) {
        // A failure keeps the computer awake and the application running,
        // unless this run was asked to end with its queue.
        if (quitWhenDoneRun.enabled) {
            // Set before terminating, so the mark is already in place when termination begins. The
            // quitWhenDone preference has no say in this branch.
            quitWhenDoneRun.queueEnded = true;
            terminateApplication();
        }
        return;
    }
    if (QZPrefs::putComputerToSleepWhenDone) {
        // Where the system offers no way to sleep, nothing is done.
        (void)power::PowerManagement::shared().sleepSystem();
    }
    if ((QZPrefs::quitWhenDone || quitWhenDoneRun.enabled) && !engine()->isProcessingLinks()) {
        // Stays false when only the preference asks to quit, which keeps that case apart from a
        // run asked to end with its queue.
        quitWhenDoneRun.queueEnded = quitWhenDoneRun.enabled;
        if (downloader && goesToConverter(*downloader)) {
            // The converter takes the file first.
            foundation::DispatchQueue::main().after(kConverterQuitDelay, [] { terminateApplication(); });
        } else {
            terminateApplication();
        }
    }
}

// Later rules override earlier ones: a stored homeVideo with a show name becomes tvShow, and then
// music if the option is audio. Without a show name, homeVideo returns at once and stays homeVideo
// even for an audio format.
VideoKind QZMainWindowQueueManager::mediaKind(VideoKind stored, const std::optional<std::string>& showName,
                                              Option option, QZPostprocessingPreference globalPreference,
                                              std::optional<QZVideoQuality::Format> selectedFormat) {
    VideoKind kind = stored;
    if (showName && !showName->empty()) {
        kind = VideoKind::tvShow;
    } else if (kind == VideoKind::homeVideo) {
        return kind;
    }
    if (option == Option::audio ||
        (option == Option::followPreference && globalPreference == QZPostprocessingPreference::audio)) {
        kind = VideoKind::music;
    }
    // Applies whatever the option says, so picking an audio format is enough to get music.
    if (selectedFormat && QZVideoQuality::isAudioFormat(*selectedFormat)) {
        kind = VideoKind::music;
    }
    return kind;
}

// Fills in what the metadata lacks: a missing title becomes "Untitled" and an unset genre an empty
// string. Without a selected quality the format stays empty, and mediaKind then decides from the
// show name, option and preferences alone.
void QZMainWindowQueueManager::_addFileToiTunes(const std::shared_ptr<QZDownloader>& downloader) {
    auto file = downloader->fileURL();
    if (!file) {
        return;
    }
    const auto metadata = downloader->metadata();
    const std::string name = metadata.title.value_or("Untitled");
    const std::string genre = static_cast<std::optional<std::string>>(QZPrefs::iTunesGenre).value_or("");
    std::optional<QZVideoQuality::Format> format;
    if (auto quality = downloader->selectedQuality()) {
        format = quality->format;
    }
    const auto kind = mediaKind(static_cast<VideoKind>(static_cast<std::int64_t>(QZPrefs::iTunesMediaKind)),
                                metadata.showName, downloader->postprocessingOption(),
                                QZPrefs::postprocessingPreference, format);
    (void)HMMediaAppsAppleScriptSupport::addFile(*file, kind, kMusicLibraryPlaylist, name, genre,
                                                 metadata.showName);
}
