#pragma once
// The one object through which the engine's queue reports to the
// application. It is the engine's delegate and fans every callback out to
// four lists of weakly held observers: the observers of one download (found
// by the downloader's uuid, one hash lookup whatever the queue's length), of
// the overall progress, of the queue's contents and of link processing. Each
// list is walked in registration order on a snapshot taken when the event
// arrives, so an observer freed without unregistering simply drops out.
//
// Three effects are its own: on every state change it sets the Dock tile's
// progress and plays the finish or failure sound; on progress of a running
// download it checks the free disk space (at most every 5 seconds for all
// downloads together) and ends a live recording when space runs out.
//
// Main thread only: the engine calls its delegate there, and so does
// everything that registers.
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"
#include "interfaces/KestroCore.h"
#include "interfaces/QZCore/QZWeakArray.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QZProgressManager final : public QZDownloadsControllerDelegate,
                                public std::enable_shared_from_this<QZProgressManager> {
public:
    // What the manager reaches outside itself. shared() uses the real ones;
    // tests hand in their own engine and record the effects.
    struct Environment {
        // The queue whose delegate the manager becomes and whose progressValue
        // it reads (the callbacks' own controller argument is not used).
        std::shared_ptr<QZDownloadsController> engine;
        // The engine's overall progress, not clamped (engine->progressValue()
        // by default; the benchmark replaces it to time the routing alone).
        std::function<double()> overallProgress;
        // The application delegate has been published; before that the Dock
        // tile is left alone.
        std::function<bool()> isApplicationDelegatePublished;
        // Sets the Dock tile's progress (not clamped).
        std::function<void(double)> setDockProgress;
        std::function<bool()> isApplicationActive;
        // AlertAudioPlay(_:)
        std::function<void(const std::string&)> playSound;
        // checkDiskSpaceForItem(at:title:allowCacheAge:) of the disk-space
        // checker: folder, title, cache age in seconds; 2 means the space is
        // too low to go on.
        std::function<int(const foundation::URL&, const std::string&, double)> checkDiskSpace;
        // The current time (the main run loop's clock by default).
        std::function<foundation::Date()> now;

        // The real effects over `engine` (QZDownloadsController::shared() when null).
        static Environment standard(std::shared_ptr<QZDownloadsController> engine = nullptr);
    };

    // The disk-space checker's answer that ends a live recording.
    static constexpr int kDiskSpaceCriticallyLow = 2;
    // The shortest time between two free-space checks.
    static constexpr double kDiskSpaceCheckInterval = 5.0;
    static constexpr const char* kDefaultFinishSound = "Finished";
    static constexpr const char* kDefaultFailureSound = "Finished_fail";
    // The application's preference for the failure sound's name.
    static constexpr const char* kFailureSoundKey = QZPrefKeys::failureSoundKey;

    // QZProgressManager.shared: made on first use over the real environment;
    // it becomes the delegate of QZDownloadsController::shared().
    static std::shared_ptr<QZProgressManager> shared();
    // A manager of its own (tests, benchmarks); it becomes the delegate of
    // the environment's engine. Filled gaps use the standard effects.
    static std::shared_ptr<QZProgressManager> make(Environment environment);
    // Makes `manager` the one shared() answers from now on (tests that
    // exercise views registering through shared()); null forgets it.
    static void setSharedForTesting(std::shared_ptr<QZProgressManager> manager);

    // The application delegate calls this once it has published itself, so
    // state changes start moving the Dock tile.
    static void noteApplicationDelegatePublished(bool published = true);
    [[nodiscard]] static bool isApplicationDelegatePublished();

    // Registration. A download's observer is appended under its uuid; callers
    // remove before they add. Removing the last one drops the uuid's entry.
    void addDownloaderProgressObserver(const std::shared_ptr<QZDownloaderProgressObserver>& observer,
                                       const QZDownloader& downloader);
    void removeDownloaderProgressObserver(const QZDownloaderProgressObserver* observer,
                                          const QZDownloader& downloader);
    // Appends unless present; a new observer is told the current overall
    // progress at once.
    void addOverallProgressObserver(const std::shared_ptr<QZOverallProgressObserver>& observer);
    void removeOverallProgressObserver(const QZOverallProgressObserver* observer);
    // Queue-state observers are never removed by a call: a freed one drops out.
    void addQueueStateObserver(const std::shared_ptr<QZQueueStateObserver>& observer);
    void addLinkProcessingProgressObserver(const std::shared_ptr<QZLinkProcessingProgressObserver>& observer);
    void removeLinkProcessingProgressObserver(const QZLinkProcessingProgressObserver* observer);

    // QZDownloadsControllerDelegate.
    void downloadsControllerDownloaderDidBegin(QZDownloadsController&,
                                               const std::shared_ptr<QZDownloader>& downloader) override;
    void downloadsControllerDownloaderDidFinish(QZDownloadsController&,
                                                const std::shared_ptr<QZDownloader>& downloader) override;
    void downloadsControllerDidUpdateMetadata(QZDownloadsController&,
                                              const std::shared_ptr<QZDownloader>& downloader,
                                              const QZDownloader::Metadata& metadata) override;
    void downloadsControllerDidUpdateProgress(QZDownloadsController&,
                                              const std::shared_ptr<QZDownloader>& downloader,
                                              const QZDownloader::Progress& progress) override;
    void downloadsControllerDidUpdateState(QZDownloadsController&,
                                           const std::shared_ptr<QZDownloader>& downloader,
                                           QZDownloader::State state) override;
    void downloadsControllerDidAddDownloader(QZDownloadsController&,
                                             const std::shared_ptr<QZDownloader>& downloader) override;
    void downloadsControllerDidRemoveDownloader(QZDownloadsController&,
                                                const std::shared_ptr<QZDownloader>& downloader) override;
    void downloadsControllerWillStartProcessingLinks(QZDownloadsController&) override;
    void downloadsControllerDidEndProcessingLinks(QZDownloadsController&,
                                                  const std::vector<QZProcessedURL>& failedLinks) override;

    // The engine's overall progress, clamped to 0...1.
    [[nodiscard]] double clampedOverallProgress() const;
    [[nodiscard]] const std::shared_ptr<QZDownloadsController>& engine() const { return _env.engine; }

    // For tests: how many uuids have a list, and the time of the last check.
    [[nodiscard]] std::size_t numberOfObservedDownloads() const {
        return _downloaderProgressObservers.size();
    }
    [[nodiscard]] std::size_t numberOfObservers(const QZDownloader& downloader) const;
    // Entries of the download's list, freed observers included.
    [[nodiscard]] std::size_t numberOfObserversListedFor(const QZDownloader& downloader) const;
    [[nodiscard]] foundation::Date lastDiskSpaceCheck() const { return _lastDiskSpaceCheck; }

    QZProgressManager(const QZProgressManager&) = delete;
    QZProgressManager& operator=(const QZProgressManager&) = delete;
    ~QZProgressManager() override;

private:
    explicit QZProgressManager(Environment environment);

    [[nodiscard]] std::vector<std::shared_ptr<QZDownloaderProgressObserver>>
    _snapshotOfObservers(const QZDownloader& downloader) const;
    void _overallFanOut();
    void _playSoundIfNeeded(const QZDownloader& downloader, QZDownloader::State state);
    void _checkDiskSpace(QZDownloader& downloader);

    Environment _env;
    std::unordered_map<std::string, QZWeakArray<QZDownloaderProgressObserver>> _downloaderProgressObservers;
    QZWeakArray<QZLinkProcessingProgressObserver> _linkProcessingProgressObservers;
    QZWeakArray<QZOverallProgressObserver> _overallProgressObservers;
    QZWeakArray<QZQueueStateObserver> _queueStateObservers;
    foundation::Date _lastDiskSpaceCheck = foundation::Date::distantPast();
};
