/*
 * Starts at most one download: with a non-empty queue and nothing in progress, it walks the
 * downloaders in order, starts the first that waits and leaves later waiting ones alone.
 */
#include "app/src/QZStartCommand.h"

#include "interfaces/KestroCore/QZDownloadsController.h"

foundation::Value QZStartCommand::performDefaultImplementation() {
    auto engine = QZDownloadsController::shared();
    const auto downloaders = engine->downloaders();
    if (downloaders.empty()) {
        return kEmptyQueue;
    }
    if (engine->numberOfDownloadersInProgress() >= 1) {
        return kNothingStarted;
    }
    for (const auto& downloader : downloaders) {
        if (downloader->state() == QZDownloader::State::waitingToStart) {
            downloader->start();
            return kStarted;
        }
    }
    return kNothingStarted;
}
