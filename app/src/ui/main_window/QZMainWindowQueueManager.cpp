#include "app/src/ui/main_window/QZMainWindowQueueManager.h"

void QZMainWindowQueueManager::_init(std::shared_ptr<QZProgressManager> progressManager) {
    QZQueueManagerBase::_init(progressManager);
    this->progressManager()->addLinkProcessingProgressObserver(
        std::dynamic_pointer_cast<QZMainWindowQueueManager>(shared_from_this()));
}

void QZMainWindowQueueManager::updateStatisticsLabel() {
    QZQueueManagerBase::updateStatisticsLabel();
}

void QZMainWindowQueueManager::downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>& downloader,
                                                           const QZDownloader::Progress& progress) {
    QZQueueManagerBase::downloaderDidUpdateProgress(downloader, progress);
}

void QZMainWindowQueueManager::downloaderDidBegin(const std::shared_ptr<QZDownloader>& downloader) {
    QZQueueManagerBase::downloaderDidBegin(downloader);
}

void QZMainWindowQueueManager::downloaderDidFinish(const std::shared_ptr<QZDownloader>& downloader) {
    QZQueueManagerBase::downloaderDidFinish(downloader);
}

void QZMainWindowQueueManager::queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) {
    QZQueueManagerBase::queueDidAddDownloader(downloader);
}

void QZMainWindowQueueManager::queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) {
    QZQueueManagerBase::queueDidRemoveDownloader(downloader);
}
