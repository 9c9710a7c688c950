#pragma once
// The four observer protocols through which the queue views, the download
// tiles, the menu-bar item and the history window learn about the engine's
// queue. The progress manager holds every observer weakly and calls it on the
// main thread; every operation has an empty default body, so a conformer
// overrides only what it needs.
#include "interfaces/KestroCore.h"

#include <memory>
#include <vector>

// Events of one download, delivered to the observers registered for its uuid.
class QZDownloaderProgressObserver {
public:
    virtual ~QZDownloaderProgressObserver() = default;
    virtual void downloaderDidBegin(const std::shared_ptr<QZDownloader>&) {}
    virtual void downloaderDidFinish(const std::shared_ptr<QZDownloader>&) {}
    // downloader(_:didUpdateMetadata:)
    virtual void downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>&,
                                             const QZDownloader::Metadata&) {}
    // downloader(_:didUpdateProgress:)
    virtual void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>&,
                                             const QZDownloader::Progress&) {}
    // downloader(_:didUpdateState:)
    virtual void downloaderDidUpdateState(const std::shared_ptr<QZDownloader>&, QZDownloader::State) {}
};

// The queue's overall progress, always within 0...1.
class QZOverallProgressObserver {
public:
    virtual ~QZOverallProgressObserver() = default;
    virtual void overallProgressDidUpdate(double) {}
};

// The queue's contents.
class QZQueueStateObserver {
public:
    virtual ~QZQueueStateObserver() = default;
    virtual void queueDidAddDownloader(const std::shared_ptr<QZDownloader>&) {}
    virtual void queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>&) {}
    // After the downloader finished, with or without an error; called after
    // that downloader's own observers.
    virtual void queueDidFinishDownload(const std::shared_ptr<QZDownloader>&) {}
};

// The engine working through links handed to it.
class QZLinkProcessingProgressObserver {
public:
    virtual ~QZLinkProcessingProgressObserver() = default;
    virtual void linkProcessingDidBegin() {}
    // linkProcessingDidEnd(failingToProcess:): the links the engine could not
    // turn into downloads.
    virtual void linkProcessingDidEnd(const std::vector<QZDownloadsController::ProcessedURL>&) {}
};
