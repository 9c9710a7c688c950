#pragma once
// The main window's queue controller: the queue controller base with the
// main window's own reactions to the queue (filled in by the main-queue
// behaviour: the drop zone, the Touch Bar and Dock badge, the end of a
// download and of the queue, links that could not be handled). Each override
// runs the base behaviour. It also follows link processing from creation on.
//
//     auto queue = QZQueueManagerBase::create<QZMainWindowQueueManager>();
#include "app/src/ui/util/progress/QZProgressObservers.h"
#include "app/src/ui/util/queue/QZQueueManagerBase.h"

#include <memory>
#include <vector>

class QZMainWindowQueueManager : public QZQueueManagerBase, public QZLinkProcessingProgressObserver {
public:
    ~QZMainWindowQueueManager() override = default;

    // QZQueueManagerBase.
    void updateStatisticsLabel() override;
    void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>& downloader,
                                     const QZDownloader::Progress& progress) override;
    void downloaderDidBegin(const std::shared_ptr<QZDownloader>& downloader) override;
    void downloaderDidFinish(const std::shared_ptr<QZDownloader>& downloader) override;
    void queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) override;
    void queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) override;

    // QZLinkProcessingProgressObserver.
    void linkProcessingDidBegin() override {}
    void linkProcessingDidEnd(const std::vector<QZDownloadsController::ProcessedURL>&) override {}

protected:
    friend class QZQueueManagerBase;
    QZMainWindowQueueManager() = default;
    void _init(std::shared_ptr<QZProgressManager> progressManager) override;
};
