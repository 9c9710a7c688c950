// Retry of a failed download from the context menu: the engine prepares it
// again off the main thread while the tile's spinner turns, then the tile
// shows the outcome (and starts the download when the queue starts
// downloads by itself).
//
// Everything Retry itself changes on the downloader (clearing the selected
// quality, the start) happens on the main thread, where the tile and its
// menus read and write those members too; only the engine's blocking
// preparation runs elsewhere, on one serial queue, and a download is never
// prepared twice at once.
#include "app/src/ui/main_window/table_view/QZDownloadContextMenu.h"

#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/foundation/RunLoop.h"

#include <memory>
#include <set>

namespace {

using State = QZDownloader::State;

foundation::DispatchQueue& preparationQueue() {
    static const std::shared_ptr<foundation::DispatchQueue> queue =
        foundation::DispatchQueue::makeSerial("com.brackwell.Kestro.retry");
    return *queue;
}

// Downloads being prepared again (main thread only).
std::set<const QZDownloader*>& preparing() {
    static std::set<const QZDownloader*> downloads;
    return downloads;
}

void showOutcome(QZDownloadCollectionViewItem& tile, QZDownloader& downloader) {
    if (const auto& spinner = tile.activityIndicator()) {
        spinner->stopAnimation();
        spinner->setHidden(true);
    }
    if (const auto& start = tile.startButton()) {
        QZViewAnimation::of(*start)->showWithFadeIn();
    }
    tile.reloadTitle();
    tile.updateDownloaderProgressAndState();
    if (downloader.state() == State::waitingToStart && QZPrefs::automaticallyStartsDownloads.get() &&
        downloader.state() == State::waitingToStart) {
        downloader.start();
    }
    tile.updateStartButtonImage();
    tile.updateDownloaderProgressAndState();
    tile.reloadTitle();
    if (tile.isShowingMouseOverlay()) {
        tile._reloadQualitiesPopUpButton();
    }
    tile._updateAccessibility(true);
}

} // namespace

void QZDownloadContextMenu::reloadConfiguration(QZDownloadCollectionViewItem& tile) {
    const auto downloader = tile.downloader();
    if (!downloader || downloader->state() != State::finished || !downloader->error() ||
        preparing().count(downloader.get())) {
        return;
    }
    preparing().insert(downloader.get());

    if (const auto& start = tile.startButton()) {
        QZViewAnimation::of(*start)->hideWithFadeOut();
    }
    if (const auto& spinner = tile.activityIndicator()) {
        spinner->setHidden(false);
        spinner->startAnimation();
    }
    downloader->setSelectedQuality(nullptr);

    std::weak_ptr<QZDownloadCollectionViewItem> weak =
        std::static_pointer_cast<QZDownloadCollectionViewItem>(tile.shared_from_this());
    preparationQueue().async([downloader, weak] {
        (void)downloader->prepare(nullptr);
        foundation::onMain([downloader, weak] {
            preparing().erase(downloader.get());
            auto t = weak.lock();
            // Tiles are reused: a tile that shows another download by now keeps its own display.
            if (t && t->downloader() == downloader) {
                showOutcome(*t, *downloader);
            }
        });
    });
}
