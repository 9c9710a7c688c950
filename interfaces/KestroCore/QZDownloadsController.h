#pragma once
// The engine's queue: turns links into downloaders, runs them (at most the
// preferred number at once, in priority order), keeps the queue on disk so a
// crash or a kill loses nothing, and reports every change to one weakly held
// delegate, always on the main thread.
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "platform/foundation/URL.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QZDownloadsController;
class QZTransferWorker;
class QZQueueStore;
class QZCookieStore;
class QZCompletionJournal;

namespace foundation {
class DispatchQueue;
}

// QZDownloadsController.ProcessedURL: one link of a processLinks call as the
// engine understood it (for a kestro:// command, the link it carried; never
// its cookies).
struct QZProcessedURL {
    foundation::URL url;
    std::optional<foundation::URL> customDestination;
    QZDownloader::PostProcessingOption postprocessing = QZDownloader::PostProcessingOption::followPreference;
};

// The one delegate of the queue (the application's progress manager). Every
// call arrives on the main thread, in the order the events happened; the
// default bodies do nothing.
class QZDownloadsControllerDelegate {
public:
    virtual ~QZDownloadsControllerDelegate() = default;

    // downloadsController(_:downloaderDidBegin:)
    virtual void downloadsControllerDownloaderDidBegin(QZDownloadsController&,
                                                       const std::shared_ptr<QZDownloader>&) {}
    // downloadsController(_:downloaderDidFinish:): after the state callback with 5.
    virtual void downloadsControllerDownloaderDidFinish(QZDownloadsController&,
                                                        const std::shared_ptr<QZDownloader>&) {}
    // downloadsController(_:downloader:didUpdateMetadata:)
    virtual void downloadsControllerDidUpdateMetadata(QZDownloadsController&,
                                                      const std::shared_ptr<QZDownloader>&,
                                                      const QZDownloader::Metadata&) {}
    // downloadsController(_:downloader:didUpdateProgress:), at most a few times a second.
    virtual void downloadsControllerDidUpdateProgress(QZDownloadsController&,
                                                      const std::shared_ptr<QZDownloader>&,
                                                      const QZDownloader::Progress&) {}
    // downloadsController(_:downloader:didUpdateState:)
    virtual void downloadsControllerDidUpdateState(QZDownloadsController&,
                                                   const std::shared_ptr<QZDownloader>&,
                                                   QZDownloader::State) {}
    // downloadsController(_:didAddDownloader:)
    virtual void downloadsControllerDidAddDownloader(QZDownloadsController&,
                                                     const std::shared_ptr<QZDownloader>&) {}
    // downloadsController(_:didRemoveDownloader:)
    virtual void downloadsControllerDidRemoveDownloader(QZDownloadsController&,
                                                        const std::shared_ptr<QZDownloader>&) {}
    // downloadsControllerWillStartProcessingLinks(_:)
    virtual void downloadsControllerWillStartProcessingLinks(QZDownloadsController&) {}
    // downloadsControllerDidEndProcessingLinks(_:failedLinks:)
    virtual void downloadsControllerDidEndProcessingLinks(QZDownloadsController&,
                                                          const std::vector<QZProcessedURL>&) {}
};

class QZDownloadsController final : public std::enable_shared_from_this<QZDownloadsController> {
public:
    using ProcessedURL = QZProcessedURL;

    struct Configuration {
        // Where the queue file and the cookie file live.
        std::filesystem::path storageFolder;
        // Seconds between a change of the queue and its save.
        double saveDelay = 2.0;
    };

    // The process's queue, made on first use, stored in Application Support.
    static std::shared_ptr<QZDownloadsController> shared();
    // A queue of its own (tests, benchmarks).
    static std::shared_ptr<QZDownloadsController> make(Configuration configuration);
    // Set before restorePreviousSessionOrResetQueue(): start with an empty queue.
    static inline bool resetQueueOnLoad = false;

    // processLinks(_:customDestination:customPostprocessing:): returns at
    // once; the links are worked through in the background, in order. Until
    // a link has become a download (or failed), the queue keeps the link
    // itself: a save in between holds it, and a restore works it through.
    void processLinks(const std::vector<foundation::URL>& links,
                      std::optional<foundation::URL> customDestination = std::nullopt,
                      QZDownloader::PostProcessingOption customPostprocessing =
                          QZDownloader::PostProcessingOption::followPreference);
    void addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders);
    // Stops what still runs (dropping partial data) and removes them.
    void removeDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders);
    // Ends a download that is still being prepared, as cancelled.
    void cancelProcessing(const std::shared_ptr<QZDownloader>& downloader);
    // Starts every waiting download, as many at once as allowed.
    void startDownloads();
    void pauseAllDownloaders();
    // Restarts every download that failed with an error another try may cure.
    void retryAll();
    // Writes the queue now (the links still being worked through included);
    // false when the file could not be written.
    bool saveUnfinishedDownloads();
    void restorePreviousSessionOrResetQueue();

    [[nodiscard]] std::vector<std::shared_ptr<QZDownloader>> downloaders() const; // queue order
    [[nodiscard]] std::size_t numberOfDownloaders() const;
    [[nodiscard]] std::size_t numberOfDownloadersInProgress() const;     // states 3 and 4
    [[nodiscard]] std::size_t numberOfDownloadersWaitingToStart() const; // state 1
    // The unfinished downloads' mean fraction done (0 with none); callers clamp.
    [[nodiscard]] double progressValue() const;
    [[nodiscard]] bool isProcessingLinks() const;
    [[nodiscard]] std::optional<std::size_t> index(const QZDownloader& downloader) const;
    [[nodiscard]] std::optional<std::size_t> index(const std::shared_ptr<QZDownloader>& downloader) const {
        return downloader ? index(*downloader) : std::nullopt;
    }
    // "3 downloads, 1 downloading, 2 finished" (", 1.2 MB/s" with the speed).
    [[nodiscard]] std::string downloaderStatistics(bool includeSpeed) const;
    [[nodiscard]] std::vector<QZApplicationStateItem> applicationStateItemsDescribingQueues() const;

    // The application's delayed start is scheduled (it shows in the menus).
    [[nodiscard]] bool isDelayedStartPending() const { return _delayedStartPending; }
    void setDelayedStartPending(bool pending) { _delayedStartPending = pending; }

    [[nodiscard]] std::shared_ptr<QZDownloadsControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<QZDownloadsControllerDelegate>& delegate) { _delegate = delegate; }

    [[nodiscard]] const Configuration& configuration() const { return _configuration; }
    [[nodiscard]] std::filesystem::path queueFilePath() const;

    // Stops the worker; unlike a quit, nothing is saved (what a crash leaves).
    ~QZDownloadsController();
    QZDownloadsController(const QZDownloadsController&) = delete;
    QZDownloadsController& operator=(const QZDownloadsController&) = delete;

private:
    friend class QZDownloader;
    friend class HTTPDirectDownloader;
    explicit QZDownloadsController(Configuration configuration);
    void _setUp();
    // Hands a changed speed limit to the running transfers.
    void _applySpeedLimit();

    // From the downloaders (any thread).
    void _downloaderRequestsStart(const std::shared_ptr<QZDownloader>& downloader);
    void _deliverState(const std::shared_ptr<QZDownloader>& downloader, QZDownloader::State state);
    // Keeps the running total behind progressValue() current for one
    // downloader: `inQueue` false takes it out of the total.
    void _noteProgressContribution(const QZDownloader& downloader, bool inQueue);
    void _deliverProgress(const std::shared_ptr<QZDownloader>& downloader);
    void _deliverMetadata(const std::shared_ptr<QZDownloader>& downloader, QZDownloader::Metadata metadata);
    void _queueDidChange();
    [[nodiscard]] QZTransferWorker& _worker() { return *_transfers; }
    [[nodiscard]] QZCookieStore& _cookies() { return *_cookieStore; }

    void _scheduleSoon();
    void _schedule();
    void _prepareInBackground(const std::shared_ptr<QZDownloader>& downloader);
    // A link handed to processLinks that is not yet a download. The download
    // made from it takes its uuid, so its partial file, cookies and finished
    // file are found again whether a restore meets the link or the download.
    struct PendingLink {
        std::string uuid;
        foundation::URL link;
        std::optional<foundation::URL> customDestination;
        QZDownloader::PostProcessingOption postprocessing =
            QZDownloader::PostProcessingOption::followPreference;
    };
    void _processPendingLinks(std::vector<PendingLink> links);
    void _processOneLink(const PendingLink& pending, std::vector<QZProcessedURL>& failed);
    // Under _mutex.
    void _forgetPendingLink(const std::string& uuid);
    [[nodiscard]] std::optional<foundation::Dictionary>
    _recordOfPendingLink(const PendingLink& pending) const;
    [[nodiscard]] static std::optional<PendingLink>
    _pendingLinkFromRecord(const foundation::Dictionary& record);
    [[nodiscard]] QZCompletionJournal& _completionJournal() { return *_completions; }
    void _deliver(std::function<void(QZDownloadsControllerDelegate&, QZDownloadsController&)> call);
    void _removeFinishedSoon(const std::shared_ptr<QZDownloader>& downloader);

    Configuration _configuration;
    std::weak_ptr<QZDownloadsControllerDelegate> _delegate;
    mutable std::recursive_mutex _mutex;
    std::vector<std::shared_ptr<QZDownloader>> _downloaders;
    std::deque<PendingLink> _pendingLinks;
    int _processingBatches = 0;
    // The overall progress is read on every progress event, so it is kept as
    // a running sum over the unfinished downloaders instead of a walk over
    // the queue. Its own lock: taken after, never while holding, _mutex.
    mutable std::mutex _totalsMutex;
    std::unordered_map<const QZDownloader*, double> _progressContributions;
    double _progressSum = 0;
    bool _delayedStartPending = false;
    bool _scheduleQueued = false;
    bool _saveQueued = false;
    std::unique_ptr<QZTransferWorker> _transfers;
    std::unique_ptr<QZQueueStore> _store;
    std::unique_ptr<QZCookieStore> _cookieStore;
    std::unique_ptr<QZCompletionJournal> _completions;
    std::shared_ptr<foundation::DispatchQueue> _processing;
    std::unique_ptr<QZPreferences::ChangeObservation::Subscription> _preferenceSubscription;
};
