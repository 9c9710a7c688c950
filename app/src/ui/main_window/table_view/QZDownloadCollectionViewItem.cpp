#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"

QZDownloadCollectionViewItem::QZDownloadCollectionViewItem(std::shared_ptr<QZProgressManager> progressManager)
    : _progressManager(progressManager ? std::move(progressManager) : QZProgressManager::shared()) {}

QZDownloadCollectionViewItem::~QZDownloadCollectionViewItem() {
    if (_downloader) {
        _progressManager->removeDownloaderProgressObserver(this, *_downloader);
    }
}

void QZDownloadCollectionViewItem::setDownloader(std::shared_ptr<QZDownloader> downloader) {
    if (_downloader) {
        _progressManager->removeDownloaderProgressObserver(this, *_downloader);
    }
    _downloader = std::move(downloader);
    if (_downloader) {
        auto self = std::dynamic_pointer_cast<QZDownloadCollectionViewItem>(shared_from_this());
        _progressManager->addDownloaderProgressObserver(self, *_downloader);
    }
    refresh();
}

void QZDownloadCollectionViewItem::refresh() {
    ++_refreshCount;
    if (isViewLoaded()) {
        view()->setNeedsDisplay(true);
    }
}

void QZDownloadCollectionViewItem::prepareForReuse() {
    appkit::CollectionViewItem::prepareForReuse();
}
