/*
 * Routes the engine's delegate callbacks to weakly held observers and adds the sound, Dock and
 * disk-space effects. Whatever reaches outside goes through the functions in _env, which make()
 * completes before the manager exists and becomes the engine's delegate. Callbacks that can move
 * the overall progress first send one clamped value to the overall observers, then walk a snapshot
 * of the narrower list. The observer lists, the shared instance and the time of the last disk
 * check have no lock, so calls must stay on the main thread.
 */
#include "app/src/ui/util/progress/QZProgressManager.h"

#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/util/sound/AlertSound.h"
#include "interfaces/Hushmark/DiskSpaceChecker.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// A function-local static is initialised on first use, so the flag can be set or read at any point
// of start-up. It begins false, which keeps the Dock tile untouched until the delegate is noted.
std::atomic<bool>& delegatePublished() {
    static std::atomic<bool> published{false};
    return published;
}

// Returns a reference so that shared() can fill the slot and setSharedForTesting() can replace it.
// The slot is an owning pointer, so the manager in it lives until it is replaced or the program
// ends.
std::shared_ptr<QZProgressManager>& sharedManager() {
    static std::shared_ptr<QZProgressManager> manager;
    return manager;
}

} // namespace

// ---- environment -------------------------------------------------------------

QZProgressManager::Environment
QZProgressManager::Environment::standard(std::shared_ptr<QZDownloadsController> engine) {
    Environment env;
    env.engine = engine ? std::move(engine) : QZDownloadsController::shared();
    // The progress function may be copied into another environment, so it holds the engine weakly
    // and never prolongs its life. Once the engine is gone it reports 0.
    std::weak_ptr<QZDownloadsController> weakEngine = env.engine;
    env.overallProgress = [weakEngine] {
        auto e = weakEngine.lock();
        return e ? e->progressValue() : 0.0;
    };
    // Asks for the flag at each call, so an environment built before the delegate was published
    // still notices the change.
    env.isApplicationDelegatePublished = [] { return QZProgressManager::isApplicationDelegatePublished(); };
    env.setDockProgress = [](double value) {
        QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(value);
    };
    env.isApplicationActive = [] { return appkit::Application::shared()->isActive(); };
    env.playSound = [](const std::string& name) { AlertAudioPlay(name); };
    // The checker is a value kept for the manager's life (it remembers what it told the user).
    auto checker = std::make_shared<DiskSpaceChecker>();
    // Copies of this function share the one checker through the pointer; capturing it by value
    // would give each copy a memory of its own.
    env.checkDiskSpace = [checker](const foundation::URL& folder, const std::string& title, double cacheAge) {
        return static_cast<int>(checker->checkDiskSpaceForItem(folder, title, cacheAge));
    };
    env.now = [] { return foundation::RunLoop::main().now(); };
    return env;
}

// ---- the one instance --------------------------------------------------------

std::shared_ptr<QZProgressManager> QZProgressManager::shared() {
    auto& manager = sharedManager();
    // Also true after setSharedForTesting(nullptr): the next call then builds a new manager, which
    // takes over as delegate of the shared engine.
    if (!manager) {
        manager = make(Environment::standard());
    }
    return manager;
}

std::shared_ptr<QZProgressManager> QZProgressManager::make(Environment environment) {
    Environment standardEnv;
    // With every field supplied no standard environment is built, so a test that fills them all
    // creates no disk-space checker and does not touch the shared engine.
    bool needsStandard = !environment.engine || !environment.overallProgress ||
                         !environment.isApplicationDelegatePublished || !environment.setDockProgress ||
                         !environment.isApplicationActive || !environment.playSound ||
                         !environment.checkDiskSpace || !environment.now;
    if (needsStandard) {
        // Handing over the caller's engine matters: if only overallProgress is missing, its
        // default must read that engine and not the shared one.
        standardEnv = Environment::standard(environment.engine);
        if (!environment.engine) {
            environment.engine = standardEnv.engine;
        }
        if (!environment.overallProgress) {
            environment.overallProgress = standardEnv.overallProgress;
        }
        if (!environment.isApplicationDelegatePublished) {
            environment.isApplicationDelegatePublished = standardEnv.isApplicationDelegatePublished;
        }
        if (!environment.setDockProgress) {
            environment.setDockProgress = standardEnv.setDockProgress;
        }
        if (!environment.isApplicationActive) {
            environment.isApplicationActive = standardEnv.isApplicationActive;
        }
        if (!environment.playSound) {
            environment.playSound = standardEnv.playSound;
        }
        if (!environment.checkDiskSpace) {
            environment.checkDiskSpace = standardEnv.checkDiskSpace;
        }
        if (!environment.now) {
            environment.now = standardEnv.now;
        }
    }
    // The constructor is private, so std::make_shared cannot reach it. The delegate is set
    // afterwards because setDelegate needs a shared pointer that already owns the manager.
    auto manager = std::shared_ptr<QZProgressManager>(new QZProgressManager(std::move(environment)));
    // From now on it receives every callback of its queue.
    manager->_env.engine->setDelegate(manager);
    return manager;
}

// Changes only which manager shared() returns; no engine's delegate is touched, since make() has
// already set that.
void QZProgressManager::setSharedForTesting(std::shared_ptr<QZProgressManager> manager) {
    sharedManager() = std::move(manager);
}

void QZProgressManager::noteApplicationDelegatePublished(bool published) {
    delegatePublished() = published;
}

bool QZProgressManager::isApplicationDelegatePublished() {
    return delegatePublished();
}

QZProgressManager::QZProgressManager(Environment environment) : _env(std::move(environment)) {}

QZProgressManager::~QZProgressManager() = default;

// ---- registration --------------------------------------------------------------

void QZProgressManager::addDownloaderProgressObserver(
    const std::shared_ptr<QZDownloaderProgressObserver>& observer, const QZDownloader& downloader) {
    if (!observer) {
        return;
    }
    // A new uuid gets a list holding only this observer.
    _downloaderProgressObservers[downloader.uuid()].add(observer);
}

void QZProgressManager::removeDownloaderProgressObserver(const QZDownloaderProgressObserver* observer,
                                                         const QZDownloader& downloader) {
    auto it = _downloaderProgressObservers.find(downloader.uuid());
    // Looks the uuid up with find, so removing an observer that was never added leaves no empty
    // list behind.
    if (it == _downloaderProgressObservers.end() || !it->second.contains(observer)) {
        return;
    }
    it->second.remove(observer);
    // Dropping the emptied list keeps the map from growing with every download that was once
    // observed.
    if (it->second.empty()) {
        _downloaderProgressObservers.erase(it);
    }
}

void QZProgressManager::addOverallProgressObserver(
    const std::shared_ptr<QZOverallProgressObserver>& observer) {
    // A repeated registration stops here, so it brings neither a second entry nor a second
    // immediate progress call.
    if (!observer || _overallProgressObservers.contains(observer.get())) {
        return;
    }
    _overallProgressObservers.add(observer);
    // So the menu-bar item is right before the first callback arrives.
    observer->overallProgressDidUpdate(clampedOverallProgress());
}

void QZProgressManager::removeOverallProgressObserver(const QZOverallProgressObserver* observer) {
    _overallProgressObservers.remove(observer);
}

void QZProgressManager::addQueueStateObserver(const std::shared_ptr<QZQueueStateObserver>& observer) {
    _queueStateObservers.add(observer);
}

void QZProgressManager::addLinkProcessingProgressObserver(
    const std::shared_ptr<QZLinkProcessingProgressObserver>& observer) {
    _linkProcessingProgressObservers.add(observer);
}

void QZProgressManager::removeLinkProcessingProgressObserver(
    const QZLinkProcessingProgressObserver* observer) {
    _linkProcessingProgressObservers.remove(observer);
}

std::size_t QZProgressManager::numberOfObservers(const QZDownloader& downloader) const {
    // Uses find because operator[] would insert a list for a uuid that is merely being asked
    // about.
    auto it = _downloaderProgressObservers.find(downloader.uuid());
    return it == _downloaderProgressObservers.end() ? 0 : it->second.count();
}

std::size_t QZProgressManager::numberOfObserversListedFor(const QZDownloader& downloader) const {
    auto it = _downloaderProgressObservers.find(downloader.uuid());
    return it == _downloaderProgressObservers.end() ? 0 : it->second.storageCount();
}

// ---- fan-out -------------------------------------------------------------------

std::vector<std::shared_ptr<QZDownloaderProgressObserver>>
QZProgressManager::_snapshotOfObservers(const QZDownloader& downloader) const {
    auto it = _downloaderProgressObservers.find(downloader.uuid());
    if (it == _downloaderProgressObservers.end()) {
        return {};
    }
    // The copy holds strong pointers, so observers stay alive during the walk, and a callback may
    // unregister or even erase this map entry without disturbing the loop.
    return it->second.snapshot();
}

double QZProgressManager::clampedOverallProgress() const {
    double value = _env.overallProgress();
    // NaN needs its own test because std::clamp would hand it back unchanged. The rest is clamped:
    // 1.2 becomes 1 and -0.1 becomes 0.
    if (std::isnan(value)) {
        return 0;
    }
    return std::clamp(value, 0.0, 1.0);
}

void QZProgressManager::_overallFanOut() {
    // Read once before the loop, so all observers of this round get the same number even if one of
    // them changes the queue.
    double value = clampedOverallProgress();
    for (const auto& observer : _overallProgressObservers.snapshot()) {
        observer->overallProgressDidUpdate(value);
    }
}

// ---- engine callbacks ------------------------------------------------------------

void QZProgressManager::downloadsControllerDownloaderDidBegin(
    QZDownloadsController&, const std::shared_ptr<QZDownloader>& downloader) {
    _overallFanOut();
    for (const auto& observer : _snapshotOfObservers(*downloader)) {
        observer->downloaderDidBegin(downloader);
    }
}

void QZProgressManager::downloadsControllerDownloaderDidFinish(
    QZDownloadsController&, const std::shared_ptr<QZDownloader>& downloader) {
    _overallFanOut();
    for (const auto& observer : _snapshotOfObservers(*downloader)) {
        observer->downloaderDidFinish(downloader);
    }
    // This snapshot is taken after the downloader's own observers have run, so it reflects any
    // registration they made.
    for (const auto& observer : _queueStateObservers.snapshot()) {
        observer->queueDidFinishDownload(downloader);
    }
}

void QZProgressManager::downloadsControllerDidUpdateMetadata(QZDownloadsController&,
                                                             const std::shared_ptr<QZDownloader>& downloader,
                                                             const QZDownloader::Metadata& metadata) {
    // There is no overall round here, as new metadata is not treated as a change of progress.
    for (const auto& observer : _snapshotOfObservers(*downloader)) {
        observer->downloaderDidUpdateMetadata(downloader, metadata);
    }
}

void QZProgressManager::downloadsControllerDidUpdateProgress(QZDownloadsController&,
                                                             const std::shared_ptr<QZDownloader>& downloader,
                                                             const QZDownloader::Progress& progress) {
    _overallFanOut();
    for (const auto& observer : _snapshotOfObservers(*downloader)) {
        observer->downloaderDidUpdateProgress(downloader, progress);
    }
    // Comes last because it may stop the downloader; by then the observers have received this
    // progress.
    _checkDiskSpace(*downloader);
}

void QZProgressManager::downloadsControllerDidUpdateState(QZDownloadsController&,
                                                          const std::shared_ptr<QZDownloader>& downloader,
                                                          QZDownloader::State state) {
    _overallFanOut();
    // Asked on every state change. Publishing the delegate does not itself move the tile; the next
    // state change does. With an overall value of 1.3 the observers hear 1 while the Dock is given
    // 1.3.
    if (_env.isApplicationDelegatePublished()) {
        // Read again now, and not clamped: the Dock decides what a value means.
        _env.setDockProgress(_env.overallProgress());
    }
    _playSoundIfNeeded(*downloader, state);
    for (const auto& observer : _snapshotOfObservers(*downloader)) {
        observer->downloaderDidUpdateState(downloader, state);
    }
}

void QZProgressManager::downloadsControllerDidAddDownloader(QZDownloadsController&,
                                                            const std::shared_ptr<QZDownloader>& downloader) {
    _overallFanOut();
    for (const auto& observer : _queueStateObservers.snapshot()) {
        observer->queueDidAddDownloader(downloader);
    }
}

void QZProgressManager::downloadsControllerDidRemoveDownloader(
    QZDownloadsController&, const std::shared_ptr<QZDownloader>& downloader) {
    // The observer list under the downloader's uuid is left in place; its observers still have to
    // unregister themselves.
    _overallFanOut();
    for (const auto& observer : _queueStateObservers.snapshot()) {
        observer->queueDidRemoveDownloader(downloader);
    }
}

void QZProgressManager::downloadsControllerWillStartProcessingLinks(QZDownloadsController&) {
    for (const auto& observer : _linkProcessingProgressObservers.snapshot()) {
        observer->linkProcessingDidBegin();
    }
}

void QZProgressManager::downloadsControllerDidEndProcessingLinks(
    QZDownloadsController&, const std::vector<QZProcessedURL>& failedLinks) {
    for (const auto& observer : _linkProcessingProgressObservers.snapshot()) {
        observer->linkProcessingDidEnd(failedLinks);
    }
}

// ---- own effects -------------------------------------------------------------------

void QZProgressManager::_playSoundIfNeeded(const QZDownloader& downloader, QZDownloader::State state) {
    // A failed download also ends in the finished state, so the error below, not the state, tells
    // success from failure.
    if (state != QZDownloader::State::finished || !QZPrefs::playsSoundWhenDone) {
        return;
    }
    auto error = downloader.error();
    if (!error) {
        std::optional<std::string> name = QZPrefs::soundName;
        _env.playSound(name.value_or(kDefaultFinishSound));
        return;
    }
    // These three errors sound even while the application is active. Any other error is silent in
    // an active application and heard when it is in the background.
    bool alwaysAudible = error->code == QZError::ErrorType::tryAgain ||
                         error->code == QZError::ErrorType::cancelled ||
                         error->code == QZError::ErrorType::retried;
    // Other failures are shown in the window in front of the user; only a
    // user who looks elsewhere needs to hear them.
    if (!alwaysAudible && _env.isApplicationActive()) {
        return;
    }
    auto failure = QZPreferences::shared()->string(kFailureSoundKey);
    _env.playSound(failure.value_or(kDefaultFailureSound));
}

void QZProgressManager::_checkDiskSpace(QZDownloader& downloader) {
    // Progress can arrive for a download that is no longer running, or for one that writes no
    // file; neither uses up the shared interval.
    if (downloader.state() != QZDownloader::State::downloading || !downloader.producesFile()) {
        return;
    }
    // Without a file there is no volume to ask; the timestamp is left alone so
    // the next download that has one is checked at once.
    auto fileURL = downloader.fileURL();
    if (!fileURL) {
        return;
    }
    foundation::Date now = _env.now();
    // The timestamp serves all downloads: after a check at 100 s, progress at 104.9 s from any of
    // them is skipped and progress at 105 s checks again. It starts in the distant past, so the
    // first check always passes.
    if (now.timeIntervalSince(_lastDiskSpaceCheck) < kDiskSpaceCheckInterval) {
        return;
    }
    // Stored before the check runs, so progress that arrives during it finds the interval already
    // started.
    _lastDiskSpaceCheck = now;
    foundation::URL folder = fileURL->deletingLastPathComponent();
    // Falls back to the file's name when the metadata has no title yet.
    std::string title = downloader.metadata().title.value_or(fileURL->lastPathComponent());
    // A cache age of 0 is passed because the interval above already limits how often the question
    // is asked.
    int result = _env.checkDiskSpace(folder, title, 0);
    if (result != kDiskSpaceCriticallyLow) {
        return;
    }
    auto quality = downloader.selectedQuality();
    // Only a live stream is stopped. An ordinary download, or one with no selected quality, goes
    // on from here even when the answer is 2.
    if (quality && quality->isLiveStream) {
        downloader.stop();
    }
}
