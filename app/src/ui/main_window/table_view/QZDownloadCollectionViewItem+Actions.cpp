// The tile's two buttons: the start button, whose meaning follows the
// download's state (start, resume, pause, stop a recording, reveal the file,
// retry, or explain a failure), and the stop button (cancel, stop or
// remove), with the alerts the start button can raise.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"

#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <string>

namespace {

using State = QZDownloader::State;

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void QZDownloadCollectionViewItem::startButtonAction(appkit::Control&) {
    auto downloader = _downloader;
    if (!downloader) {
        return;
    }
    switch (downloader->state()) {
    case State::preparing:
        return;
    case State::waitingToStart:
        downloader->start();
        break;
    case State::paused:
        downloader->resume();
        break;
    case State::downloading: {
        auto quality = downloader->selectedQuality();
        if (quality && quality->isLiveStream) {
            downloader->stop();
        } else {
            downloader->pause();
        }
        break;
    }
    case State::processing:
        downloader->pause();
        break;
    case State::finished: {
        const auto error = downloader->error();
        if (!error) {
            if (auto file = downloader->fileURL()) {
                appkit::Workspace::shared().activateFileViewerSelecting({*file});
            }
            break;
        }
        switch (error->code) {
        case QZError::ErrorType::downloadFailed:
        case QZError::ErrorType::cancelled:
        case QZError::ErrorType::retried:
            // The engine's restart may take a moment; it runs off the main
            // thread and checks again that nothing else restarted it first.
            foundation::DispatchQueue::global().async([downloader] {
                if (downloader->state() == State::finished) {
                    downloader->restart();
                }
            });
            break;
        case QZError::ErrorType::noDestination:
            _showDestinationUnavailableAlert();
            break;
        case QZError::ErrorType::needsGuidedExtraction:
            QZDownloadTileServices::openInGuidedExtraction(downloader->url());
            break;
        default:
            if (!foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({12, 0, 0}) &&
                _isYouTubeHost(downloader->url().host())) {
                _showYouTubeRequiresNewerSystemAlert();
                return;
            }
            QZDownloadTileServices::reportFailure(downloader);
            break;
        }
        break;
    }
    }
    updateStartButtonImage();
    updateDownloaderProgressAndState();
}

void QZDownloadCollectionViewItem::stopButtonAction(appkit::Control&) {
    auto downloader = _downloader;
    if (!downloader) {
        return;
    }
    switch (downloader->state()) {
    case State::preparing:
        _engine()->cancelProcessing(downloader);
        break;
    case State::waitingToStart:
    case State::finished:
        _engine()->removeDownloaders({downloader});
        break;
    case State::paused:
    case State::downloading:
    case State::processing:
        downloader->stop();
        break;
    }
}

bool QZDownloadCollectionViewItem::_isYouTubeHost(const std::optional<std::string>& host) {
    if (!host) {
        return false;
    }
    for (const char* domain : kYouTubeDomains) {
        if (endsWith(*host, domain)) {
            return true;
        }
    }
    return false;
}

void QZDownloadCollectionViewItem::_showDestinationUnavailableAlert() {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("The destination folder is unavailable."));
    alert->setInformativeText(
        Localized("If the destination is on an external disk, make sure it is connected. "
                  "Alternatively, try reselecting the destination in Settings."));
    addOKButton(*alert);
    alert->addButton(Localized("Get Support..."));
    alert->addButton(Localized("Open Settings..."));
    switch (alert->runModal()) {
    case appkit::alertSecondButtonReturn:
        HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
        break;
    case appkit::alertThirdButtonReturn:
        if (auto settings = QZPreferencePanesWindowController::shared()) {
            settings->selectPane(kDestinationPaneIdentifier);
            settings->showWindow();
        }
        break;
    default:
        break;
    }
}

void QZDownloadCollectionViewItem::_showYouTubeRequiresNewerSystemAlert() {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("YouTube downloads require macOS 12 or later."));
    alert->setInformativeText(
        Localized("Unfortunately, Kestro needs to execute certain JavaScript which is not "
                  "available in earlier versions of macOS."));
    addOKButton(*alert);
    alert->runModal();
}
