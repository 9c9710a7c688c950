#pragma once
// The tile of one download in a queue view. It follows its downloader as one
// of that download's progress observers: whenever its downloader is set it
// leaves the previous downloader's list and joins the new one's, and it
// leaves when it is freed. Every refresh re-reads the downloader; the tile
// keeps no copy of its state.
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"

#include "platform/appkit/CollectionView.h"

#include <memory>
#include <string>

class QZDownloadCollectionViewItem : public appkit::CollectionViewItem, public QZDownloaderProgressObserver {
public:
    static constexpr const char* reuseIdentifier = "QZDownloadCollectionViewItem";

    // Make with std::make_shared; a null manager means QZProgressManager::shared().
    explicit QZDownloadCollectionViewItem(std::shared_ptr<QZProgressManager> progressManager = nullptr);
    ~QZDownloadCollectionViewItem() override;

    [[nodiscard]] const std::shared_ptr<QZDownloader>& downloader() const { return _downloader; }
    // Leaves the previous downloader's observers, joins the new one's, refreshes.
    virtual void setDownloader(std::shared_ptr<QZDownloader> downloader);

    // Re-reads the downloader into the tile's views.
    virtual void refresh();
    // How often the tile refreshed (tests and benchmarks).
    [[nodiscard]] std::size_t refreshCount() const { return _refreshCount; }

    // QZDownloaderProgressObserver.
    void downloaderDidBegin(const std::shared_ptr<QZDownloader>&) override { refresh(); }
    void downloaderDidFinish(const std::shared_ptr<QZDownloader>&) override { refresh(); }
    void downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>&,
                                     const QZDownloader::Metadata&) override {
        refresh();
    }
    void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>&,
                                     const QZDownloader::Progress&) override {
        refresh();
    }
    void downloaderDidUpdateState(const std::shared_ptr<QZDownloader>&, QZDownloader::State) override {
        refresh();
    }

    void prepareForReuse() override;

protected:
    [[nodiscard]] const std::shared_ptr<QZProgressManager>& progressManager() const {
        return _progressManager;
    }

private:
    std::shared_ptr<QZProgressManager> _progressManager;
    std::shared_ptr<QZDownloader> _downloader;
    std::size_t _refreshCount = 0;
};
