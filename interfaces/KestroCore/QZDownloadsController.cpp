/*
 * Keeps the ordered queue of downloads and the links still to be turned into downloads, saves both
 * to disk and decides which waiting download starts next. Links go through a serial background
 * queue, where each is matched to a downloader that replaces it in the queue. State changes come
 * back through _deliverState, which tells the delegate on the main thread and asks for a save and
 * a scheduling pass; both requests are folded, so a burst of changes costs one of each. One lock
 * guards the two lists and the folding flags, another the progress totals. Neither is held while a
 * downloader's own methods or the delegate run, and new code must keep to that to avoid deadlocks.
 */
#include "interfaces/KestroCore/QZDownloadsController.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/KestroCore/QZCompletionJournal.h"
#include "interfaces/KestroCore/QZCookieStore.h"
#include "interfaces/KestroCore/QZEngineSettings.h"
#include "interfaces/KestroCore/QZLinkCommand.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/KestroCore/QZQueueStore.h"
#include "interfaces/KestroCore/QZTransferWorker.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// Decides what retryAll() starts again. Cancelled is in the list, so a retry also brings back
// downloads the user stopped. A finished download without an error is left alone, and an error
// type not named here is refused until it is added.
bool isRetriable(const std::optional<QZError>& error) {
    if (!error) {
        return false;
    }
    switch (error->code) {
    case QZError::ErrorType::unknown:
    case QZError::ErrorType::networkError:
    case QZError::ErrorType::httpError:
    case QZError::ErrorType::downloadFailed:
    case QZError::ErrorType::fileSystemError:
    case QZError::ErrorType::tryAgain:
    case QZError::ErrorType::noDestination:
    case QZError::ErrorType::cancelled:
    case QZError::ErrorType::retried:
    case QZError::ErrorType::notEnoughSpace:
        return true;
    default:
        return false;
    }
}

// Borrows the size formatting: expectedByteCount stays at -1, so totalSizeString() formats
// byteCount instead of a total. The cast cuts off fractions, 1536.9 becoming 1536.
std::string speedText(double bytesPerSecond) {
    QZDownloader::SizeInformation s;
    s.byteCount = static_cast<std::int64_t>(bytesPerSecond);
    return s.totalSizeString() + "/s";
}

} // namespace

// ---- life --------------------------------------------------------------

std::shared_ptr<QZDownloadsController> QZDownloadsController::shared() {
    // The mutex makes the first call the only one that creates the controller, even when several
    // threads ask at once. The static pointer then keeps it alive until the process exits.
    static std::mutex mutex;
    static std::shared_ptr<QZDownloadsController> controller;
    std::lock_guard lock(mutex);
    if (!controller) {
        controller = make(Configuration{QZPathUtilities::applicationSupportDirectory()});
    }
    return controller;
}

std::shared_ptr<QZDownloadsController> QZDownloadsController::make(Configuration configuration) {
    // Built in two steps because _setUp() needs weak_from_this(), which stays empty until a
    // shared_ptr owns the object. Called from the constructor, it would subscribe with a pointer
    // that can never be locked.
    auto controller =
        std::shared_ptr<QZDownloadsController>(new QZDownloadsController(std::move(configuration)));
    controller->_setUp();
    return controller;
}

// The stores read _configuration.storageFolder, so _configuration has to be declared before them
// in the class: members are initialised in order of declaration, not in the order written here.
// The links queue is serial, which makes links come out in the order they were entered.
QZDownloadsController::QZDownloadsController(Configuration configuration)
    : _configuration(std::move(configuration)), _transfers(std::make_unique<QZTransferWorker>()),
      _store(std::make_unique<QZQueueStore>(_configuration.storageFolder / "Queue.jsonl")),
      _cookieStore(std::make_unique<QZCookieStore>(_configuration.storageFolder / "LinkCookies.json")),
      _completions(std::make_unique<QZCompletionJournal>(_configuration.storageFolder / "Completions.jsonl")),
      _processing(foundation::DispatchQueue::makeSerial("com.brackwell.KestroCore.links")) {}

void QZDownloadsController::_setUp() {
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    qzsettings::refreshProxy();
    // The callback holds the controller weakly, so the subscription does not keep it alive. One
    // key may pass more than one of the tests below: they are checked in turn, and only the last
    // one returns early.
    _preferenceSubscription =
        QZPreferences::shared()->changeObservation().subscribe([weak](const QZPreferences::Key& key) {
            if (key == QZPrefs::proxy.key()) {
                qzsettings::refreshProxy();
            }
            if (key == QZPrefs::downloadThrottle.key()) {
                if (auto self = weak.lock()) {
                    self->_applySpeedLimit();
                }
            }
            if (!qzsettings::affectsScheduling(key)) {
                return;
            }
            if (auto self = weak.lock()) {
                self->_scheduleSoon();
            }
        });
}

// Hands the current limit to the direct-file downloads in the queue, whatever their state; other
// kinds of downloader are passed over.
void QZDownloadsController::_applySpeedLimit() {
    const auto limit = qzsettings::throttleBytesPerSecond();
    for (const auto& downloader : downloaders()) {
        if (auto direct = std::dynamic_pointer_cast<HTTPDirectDownloader>(downloader)) {
            direct->applySpeedLimit(limit);
        }
    }
}

QZDownloadsController::~QZDownloadsController() {
    _preferenceSubscription.reset();
    std::vector<std::shared_ptr<QZDownloader>> downloaders;
    {
        // The list is swapped out under the lock and worked through afterwards, so that _detach()
        // runs without the queue's lock held.
        std::lock_guard lock(_mutex);
        downloaders.swap(_downloaders);
    }
    for (const auto& d : downloaders) {
        d->_detach();
    }
    // Running transfers are abandoned with their partial files in place, as
    // after a crash: the saved queue continues them next time.
    _transfers.reset();
}

std::filesystem::path QZDownloadsController::queueFilePath() const {
    return _store->file();
}

// ---- delivery ------------------------------------------------------------

void QZDownloadsController::_deliver(
    std::function<void(QZDownloadsControllerDelegate&, QZDownloadsController&)> call) {
    // Held weakly, so a waiting call does not keep the controller alive and is dropped once it is
    // gone. The delegate is looked up when the call runs, not when it is queued: one set in the
    // meantime gets the report, and one that has gone away is skipped.
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak, call = std::move(call)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (auto delegate = self->_delegate.lock()) {
            call(*delegate, *self);
        }
    });
}

// Call this without the downloader's lock held, because error() below takes it. The state travels
// by value, so the delegate hears of each change as it happened even if the download has moved on
// by the time the main thread gets there.
void QZDownloadsController::_deliverState(const std::shared_ptr<QZDownloader>& downloader,
                                          QZDownloader::State state) {
    _deliver([downloader, state](QZDownloadsControllerDelegate& d, QZDownloadsController& c) {
        d.downloadsControllerDidUpdateState(c, downloader, state);
    });
    // Queued after the general state report, so the delegate hears of the new state first and of
    // the beginning or end second.
    if (state == QZDownloader::State::downloading) {
        _deliver([downloader](QZDownloadsControllerDelegate& d, QZDownloadsController& c) {
            d.downloadsControllerDownloaderDidBegin(c, downloader);
        });
    } else if (state == QZDownloader::State::finished) {
        _deliver([downloader](QZDownloadsControllerDelegate& d, QZDownloadsController& c) {
            d.downloadsControllerDownloaderDidFinish(c, downloader);
        });
        // Failed and cancelled downloads carry an error and stay in the queue, where they can
        // still be restarted.
        if (!downloader->error() && qzsettings::automaticallyRemoveCompletedDownloads()) {
            _removeFinishedSoon(downloader);
        }
    }
    // A state change can free a slot or add a candidate, so it asks for a scheduling pass as well
    // as a save.
    _queueDidChange();
    _scheduleSoon();
}

// The progress is read when the main thread gets here, not when the report was queued. Reports
// folded into this one are therefore covered by the newest numbers.
void QZDownloadsController::_deliverProgress(const std::shared_ptr<QZDownloader>& downloader) {
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak, downloader] {
        // Cleared first: a report that arrives while the delegate runs is a new one.
        downloader->_progressDelivered();
        // Looked up only after the pending mark is cleared; otherwise a downloader that outlives
        // its controller would keep the mark and fold all later reports into one that never comes.
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (auto delegate = self->_delegate.lock()) {
            delegate->downloadsControllerDidUpdateProgress(*self, downloader, downloader->progress());
        }
    });
}

void QZDownloadsController::_deliverMetadata(const std::shared_ptr<QZDownloader>& downloader,
                                             QZDownloader::Metadata metadata) {
    _deliver([downloader, metadata = std::move(metadata)](QZDownloadsControllerDelegate& d,
                                                          QZDownloadsController& c) {
        d.downloadsControllerDidUpdateMetadata(c, downloader, metadata);
    });
}

void QZDownloadsController::_removeFinishedSoon(const std::shared_ptr<QZDownloader>& downloader) {
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    // After the finish callbacks, which are already on their way.
    foundation::DispatchQueue::main().async([weak, downloader] {
        if (auto self = weak.lock()) {
            self->removeDownloaders({downloader});
        }
    });
}

// ---- saving --------------------------------------------------------------

void QZDownloadsController::_queueDidChange() {
    {
        // The first change starts the delay and later ones ride along without extending it, so
        // steady activity cannot put off the save for ever.
        std::lock_guard lock(_mutex);
        if (_saveQueued) {
            return;
        }
        _saveQueued = true;
    }
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    foundation::DispatchQueue::main().after(_configuration.saveDelay, [weak] {
        if (auto self = weak.lock()) {
            {
                // Cleared before the lists are read, so a change made while the save runs queues
                // another save and is not lost. The lock is released first because
                // saveUnfinishedDownloads() takes it again.
                std::lock_guard lock(self->_mutex);
                self->_saveQueued = false;
            }
            self->saveUnfinishedDownloads();
        }
    });
}

bool QZDownloadsController::saveUnfinishedDownloads() {
    // One look at both lists: a link becomes its download under the same
    // lock, so the file holds each exactly once.
    std::vector<std::shared_ptr<QZDownloader>> queue;
    std::vector<PendingLink> pending;
    {
        std::lock_guard lock(_mutex);
        queue = _downloaders;
        pending.assign(_pendingLinks.begin(), _pendingLinks.end());
    }
    foundation::Array records;
    std::set<std::string> uuids;
    for (const auto& d : queue) {
        // A finished download with an error is still written, so it can be retried after the next
        // start.
        if (d->state() == QZDownloader::State::finished && !d->error()) {
            continue; // done: the history keeps it
        }
        records.emplace_back(d->dictionaryRepresentation());
        uuids.insert(d->uuid());
    }
    for (const auto& link : pending) {
        if (auto record = _recordOfPendingLink(link)) {
            records.emplace_back(std::move(*record));
            uuids.insert(link.uuid);
        }
    }
    try {
        // The cookies and completion entries are trimmed only after the file has been written. If
        // saving fails they stay as they were, because the earlier queue file may still name their
        // uuids.
        _store->save(records);
    } catch (const foundation::Error& e) {
        QZLog("Could not save the download queue: " + e.description);
        return false;
    }
    // The set holds just the uuids written above, so a download that finished without an error
    // loses its stored cookies here.
    _cookieStore->keepOnly(uuids);
    _completions->keepOnly(uuids);
    return true;
}

std::optional<foundation::Dictionary>
QZDownloadsController::_recordOfPendingLink(const PendingLink& pending) const {
    // A command is kept as the link it carries; its cookies stay in the
    // cookie store, never in the queue file.
    foundation::URL target = pending.link;
    auto option = pending.postprocessing;
    if (auto command = QZLinkCommand::parse(pending.link)) {
        // A command without a link cannot become a download, so nothing is saved for it.
        if (!command->link) {
            return std::nullopt;
        }
        target = *command->link;
        // A choice made with the link wins over the command's own. With MP4 chosen, a command
        // asking for audio is still saved as 2; with followPreference it is saved as 3.
        if (command->postprocessing && option == QZDownloader::PostProcessingOption::followPreference) {
            option = *command->postprocessing;
        }
    }
    // The "pendingLink" key is what tells these records from saved downloads when the file is
    // loaded, so a downloader's own record must not use it.
    foundation::Dictionary record{{"pendingLink", target.absoluteString()},
                                  {"uuid", pending.uuid},
                                  {"postprocessingOption", static_cast<long long>(option)}};
    if (pending.customDestination) {
        record["customDestinationFolderURL"] = pending.customDestination->absoluteString();
    }
    return record;
}

std::optional<QZDownloadsController::PendingLink>
QZDownloadsController::_pendingLinkFromRecord(const foundation::Dictionary& record) {
    // Answers null both for an absent key and for a value that is not text, so a damaged record is
    // handled like an incomplete one.
    const auto string = [&](const char* key) -> const std::string* {
        auto it = record.find(key);
        return it != record.end() ? it->second.string() : nullptr;
    };
    const auto* link = string("pendingLink");
    const auto* uuid = string("uuid");
    if (!link || !uuid || uuid->empty()) {
        return std::nullopt;
    }
    auto url = foundation::URL::make(*link);
    if (!url) {
        return std::nullopt;
    }
    PendingLink pending{*uuid, *url, std::nullopt, QZDownloader::PostProcessingOption::followPreference};
    if (auto it = record.find("postprocessingOption"); it != record.end() && it->second.isInteger()) {
        const auto raw = it->second.asInteger().value_or(-1);
        // The range check has to come before the cast, since the file may hold any number. The
        // valid ones are 0 to 5: a 6 leaves followPreference in place, and the link itself is
        // still kept. A new last option means changing the bound.
        if (raw >= 0 && raw <= static_cast<std::int64_t>(QZDownloader::PostProcessingOption::custom)) {
            pending.postprocessing = static_cast<QZDownloader::PostProcessingOption>(raw);
        }
    }
    if (const auto* folder = string("customDestinationFolderURL")) {
        // A folder that does not parse leaves the destination empty, and the link is kept without
        // one.
        pending.customDestination = foundation::URL::make(*folder);
    }
    return pending;
}

// Loads the saved queue, corrects states that cannot outlive the process and hands the downloads
// to addDownloaders() and the links to the processing queue. The results are collected in local
// lists first, so an error halfway through the file adds nothing to the live queue.
void QZDownloadsController::restorePreviousSessionOrResetQueue() {
    // The request is used up here, so a later call loads normally.
    if (resetQueueOnLoad) {
        resetQueueOnLoad = false;
        _store->remove();
        _cookieStore->removeAll();
        QZLog("The download queue was reset.");
        return;
    }
    std::vector<std::shared_ptr<QZDownloader>> restored;
    std::vector<PendingLink> pendingLinks;
    std::size_t skipped = 0;
    std::size_t finishedMeanwhile = 0;
    std::optional<std::size_t> unreadable;
    try {
        unreadable = _store->load([&](const foundation::Dictionary& record) {
            if (record.count("pendingLink")) {
                auto pending = _pendingLinkFromRecord(record);
                if (!pending) {
                    ++skipped;
                } else if (_completions->finishedFile(pending->uuid)) {
                    // It became a download that finished before the queue was saved again.
                    ++finishedMeanwhile;
                } else {
                    pendingLinks.push_back(std::move(*pending));
                }
                return;
            }
            auto downloader = QZDownloader::fromDictionary(record);
            if (!downloader) {
                ++skipped;
                return;
            }
            // The fields are set directly because no controller is attached yet and there is
            // nobody to report to. The guard is declared after the downloader and released before
            // it; the object itself lives on in the restored list after the pointer is moved
            // there.
            std::lock_guard lock(downloader->_mutex);
            switch (downloader->_state) {
            case QZDownloader::State::downloading:
                // Cut off by a quit, crash or kill: it continues from its partial file.
                downloader->_state = QZDownloader::State::waitingToStart;
                // Marks it as asked for, so it continues even when automatic starting is off or
                // its priority is manualStart.
                downloader->_startRequested = true;
                break;
            case QZDownloader::State::processing:
                // A conversion cannot be picked up halfway. The error keeps the entry in the saved
                // queue, but retryAll() passes over it because isRetriable() does not list
                // postprocessingFailed.
                downloader->_state = QZDownloader::State::finished;
                downloader->_error =
                    QZError(QZError::ErrorType::postprocessingFailed,
                            Localized("Kestro quit while the file was converted. The downloaded "
                                      "file was kept unconverted."));
                break;
            default:
                break;
            }
            restored.push_back(std::move(downloader));
        });
        for (const auto& d : restored) {
            // Renamed into place after the queue was last saved: finished.
            if (auto direct = std::dynamic_pointer_cast<HTTPDirectDownloader>(d)) {
                direct->_adoptFinishedFile(*_completions);
            }
        }
    } catch (const foundation::Error& e) {
        // The unreadable file is moved away before anything else can save, as the next save would
        // otherwise write an empty queue over it.
        const auto aside = _store->moveAside();
        QZLog("Could not read the download queue " + _store->file().string() + " (" + e.description +
              "); it was moved to " + aside.string() + " and the queue starts empty.");
        return;
    }
    if (!unreadable) {
        return;
    }
    skipped += *unreadable;
    if (skipped > 0) {
        QZLog("Skipped " + std::to_string(skipped) + " unreadable entries of the saved download queue.");
    }
    // Done before the downloads are added, because addDownloaders() at once starts preparing those
    // in state preparing, and they may need their cookies for it.
    for (const auto& d : restored) {
        if (auto direct = std::dynamic_pointer_cast<HTTPDirectDownloader>(d)) {
            direct->setCookieHeader(_cookieStore->cookies(d->uuid()));
        }
    }
    addDownloaders(restored);
    if (finishedMeanwhile > 0) {
        QZLog(std::to_string(finishedMeanwhile) +
              " downloads of the saved queue had finished before Kestro stopped.");
        // Writes the queue again without the links that turned out to be finished, so they are not
        // counted again next time.
        _queueDidChange();
    }
    if (!pendingLinks.empty()) {
        {
            // The links go back on the pending list before they are processed, so a save made in
            // between still writes them.
            std::lock_guard lock(_mutex);
            _pendingLinks.insert(_pendingLinks.end(), pendingLinks.begin(), pendingLinks.end());
        }
        _processPendingLinks(std::move(pendingLinks));
    }
}

// ---- queue operations --------------------------------------------------

void QZDownloadsController::addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) {
    auto self = shared_from_this();
    std::vector<std::shared_ptr<QZDownloader>> added;
    {
        std::lock_guard lock(_mutex);
        std::set<const QZDownloader*> present;
        for (const auto& d : _downloaders) {
            present.insert(d.get());
        }
        for (const auto& d : downloaders) {
            if (!d || present.count(d.get())) {
                continue;
            }
            present.insert(d.get());
            _downloaders.push_back(d);
            added.push_back(d);
        }
    }
    // Runs without the queue's lock, since these calls take the downloader's lock or queue work
    // that looks at the list. Attaching comes before the report, so the downloader already has its
    // controller when the delegate hears of it.
    for (const auto& d : added) {
        _noteProgressContribution(*d, true);
        d->_attach(self);
        _deliver([d](QZDownloadsControllerDelegate& delegate, QZDownloadsController& c) {
            delegate.downloadsControllerDidAddDownloader(c, d);
        });
    }
    // A second loop, so that every addition has been announced before the first preparation can
    // report a change.
    for (const auto& d : added) {
        if (d->state() == QZDownloader::State::preparing) {
            _prepareInBackground(d);
        }
    }
    if (!added.empty()) {
        _queueDidChange();
        _scheduleSoon();
    }
}

void QZDownloadsController::removeDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) {
    std::vector<std::shared_ptr<QZDownloader>> removed;
    {
        std::lock_guard lock(_mutex);
        for (const auto& d : downloaders) {
            // A download named twice is found only the first time, and one that is not in the
            // queue is ignored, so the steps below run once for each removal.
            auto it = std::find(_downloaders.begin(), _downloaders.end(), d);
            if (it != _downloaders.end()) {
                _downloaders.erase(it);
                removed.push_back(d);
            }
        }
    }
    for (const auto& d : removed) {
        _noteProgressContribution(*d, false);
        // The transfer is stopped first, so nothing is still writing when the partial data is
        // dealt with. It is told to keep that data because _discardPartialData() decides whether
        // it goes or stays as a visible file.
        if (d->state() != QZDownloader::State::finished) {
            d->_cancelTransfer(true);
        }
        d->_discardPartialData();
        d->_detach();
        _cookieStore->remove(d->uuid());
        // The closure holds the download, so it is still alive when the delegate is told, even if
        // the queue had the last reference.
        _deliver([d](QZDownloadsControllerDelegate& delegate, QZDownloadsController& c) {
            delegate.downloadsControllerDidRemoveDownloader(c, d);
        });
    }
    if (!removed.empty()) {
        _queueDidChange();
        _scheduleSoon();
    }
}

void QZDownloadsController::cancelProcessing(const std::shared_ptr<QZDownloader>& downloader) {
    // Limited to the preparing state; a download that has moved past it is not stopped by this
    // call.
    if (downloader && downloader->state() == QZDownloader::State::preparing) {
        downloader->stop();
    }
}

// Only marks the waiting downloads; the scheduler does the starting and keeps to the limit. With a
// limit of 3 and five waiting, three start and the other two keep their mark for the next free
// slot. Paused downloads are not touched.
void QZDownloadsController::startDownloads() {
    for (const auto& d : downloaders()) {
        if (d->state() == QZDownloader::State::waitingToStart) {
            d->_setStartRequested(true);
        }
    }
    _scheduleSoon();
}

void QZDownloadsController::pauseAllDownloaders() {
    for (const auto& d : downloaders()) {
        const auto s = d->state();
        if (s == QZDownloader::State::downloading || s == QZDownloader::State::waitingToStart) {
            d->pause();
        }
    }
}

void QZDownloadsController::retryAll() {
    for (const auto& d : downloaders()) {
        if (d->state() == QZDownloader::State::finished && isRetriable(d->error())) {
            d->restart();
        }
    }
}

// The argument is not needed: a pass looks at the whole queue and finds the download by its own
// start request.
void QZDownloadsController::_downloaderRequestsStart(const std::shared_ptr<QZDownloader>&) {
    _scheduleSoon();
}

void QZDownloadsController::_prepareInBackground(const std::shared_ptr<QZDownloader>& downloader) {
    // prepare() blocks, so it must stay off the main thread. The closure owns the downloader,
    // which therefore outlives a removal from the queue while it is being prepared.
    foundation::DispatchQueue::global().async([downloader] { downloader->prepare(nullptr); });
}

// ---- scheduling ----------------------------------------------------------

void QZDownloadsController::_scheduleSoon() {
    {
        std::lock_guard lock(_mutex);
        // Any number of requests before the pass runs lead to a single pass. It runs on the main
        // thread, where _beginTransfer() has to be called.
        if (_scheduleQueued) {
            return;
        }
        _scheduleQueued = true;
    }
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) {
            {
                std::lock_guard lock(self->_mutex);
                // Cleared before the pass, so a change that comes while it runs, such as a start
                // that fails at once, brings another pass.
                self->_scheduleQueued = false;
            }
            self->_schedule();
        }
    });
}

// Fills the free slots from a snapshot of the queue. Only downloads in state downloading take a
// slot; one being post-processed does not. Nothing is stopped here: after the limit is lowered,
// running downloads go on and new ones wait until the count has dropped below it.
void QZDownloadsController::_schedule() {
    const int limit = qzsettings::maxConcurrentDownloads();
    const bool automatic = qzsettings::automaticallyStartsDownloads();
    const auto queue = downloaders();
    int running = 0;
    struct Candidate {
        std::shared_ptr<QZDownloader> downloader;
        bool requested;
        int priority;
    };
    std::vector<Candidate> candidates;
    for (const auto& d : queue) {
        const auto s = d->state();
        if (s == QZDownloader::State::downloading) {
            ++running;
        } else if (s == QZDownloader::State::waitingToStart) {
            const bool requested = d->_isStartRequested();
            const auto priority = d->priority();
            // A start request overrides both the automatic setting and manualStart; without one,
            // both can hold a download back.
            if (requested || (automatic && priority != QZDownloader::Priority::manualStart)) {
                candidates.push_back({d, requested, static_cast<int>(priority)});
            }
        }
    }
    // What the user asked to start goes first, then by priority; the queue's
    // order decides among equals.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.requested != b.requested) {
            return a.requested;
        }
        return a.priority > b.priority;
    });
    for (const auto& c : candidates) {
        if (running >= limit) {
            break;
        }
        // The request is used up before the start, so it counts for one attempt and does not come
        // back when the download later returns to waiting.
        c.downloader->_setStartRequested(false);
        c.downloader->_beginTransfer();
        // The state is read again because a start can fail at once. In that case the slot stays
        // free and the next candidate gets it in the same pass.
        if (c.downloader->state() == QZDownloader::State::downloading) {
            ++running;
        }
    }
}

// ---- link processing -----------------------------------------------------

void QZDownloadsController::processLinks(const std::vector<foundation::URL>& links,
                                         std::optional<foundation::URL> customDestination,
                                         QZDownloader::PostProcessingOption customPostprocessing) {
    std::vector<PendingLink> batch;
    batch.reserve(links.size());
    for (const auto& link : links) {
        // Each entry gets a uuid of its own, so the same link given twice makes two separate
        // entries.
        batch.push_back({foundation::makeUUIDString(), link, customDestination, customPostprocessing});
    }
    {
        // The links are listed before their cookies are stored: a save drops cookies whose uuid it
        // does not find in the queue, so the other order could lose them.
        std::lock_guard lock(_mutex);
        _pendingLinks.insert(_pendingLinks.end(), batch.begin(), batch.end());
    }
    for (const auto& pending : batch) {
        // Kept under the uuid the download will have, while the link waits.
        if (auto command = QZLinkCommand::parse(pending.link); command && command->link && command->cookies) {
            _cookieStore->setCookies(pending.uuid, *command->cookies);
        }
    }
    _queueDidChange();
    _processPendingLinks(std::move(batch));
}

void QZDownloadsController::_processPendingLinks(std::vector<PendingLink> links) {
    {
        std::lock_guard lock(_mutex);
        // A count and not a flag, because a second batch can be entered while the first still
        // runs. With two open, isProcessingLinks() stays true until both have ended.
        ++_processingBatches;
    }
    _deliver([](QZDownloadsControllerDelegate& d, QZDownloadsController& c) {
        d.downloadsControllerWillStartProcessingLinks(c);
    });
    std::weak_ptr<QZDownloadsController> weak = weak_from_this();
    _processing->async([weak, links = std::move(links)] {
        std::vector<QZProcessedURL> failed;
        for (const auto& link : links) {
            // Locked anew for each link, so the controller can go away between two links. The rest
            // of the batch is then left alone, and links already saved are picked up from the
            // queue file next time.
            auto self = weak.lock();
            if (!self) {
                return;
            }
            self->_processOneLink(link, failed);
        }
        foundation::DispatchQueue::main().async([weak, failed] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            {
                std::lock_guard lock(self->_mutex);
                // Lowered before the delegate is called, so a delegate that asks
                // isProcessingLinks() when the last batch ends gets false.
                --self->_processingBatches;
            }
            if (auto delegate = self->_delegate.lock()) {
                delegate->downloadsControllerDidEndProcessingLinks(*self, failed);
            }
        });
    });
}

// The caller must hold _mutex. An uuid that is no longer listed is ignored.
void QZDownloadsController::_forgetPendingLink(const std::string& uuid) {
    // Links are worked through in order: the one asked for is nearly always first.
    const auto it = std::find_if(_pendingLinks.begin(), _pendingLinks.end(),
                                 [&](const PendingLink& p) { return p.uuid == uuid; });
    if (it != _pendingLinks.end()) {
        _pendingLinks.erase(it);
    }
}

// Turns one link into a queued download and prepares it, on the links queue. Each way out takes
// the link off the pending list, so it is not processed again after the next start. Links that no
// downloader accepts go into the failed list; skipped duplicates do not.
void QZDownloadsController::_processOneLink(const PendingLink& pending, std::vector<QZProcessedURL>& failed) {
    const auto& customDestination = pending.customDestination;
    foundation::URL target = pending.link;
    std::optional<std::string> cookies;
    auto option = pending.postprocessing;
    // Gives the link up. Cookies are captured by reference, so the test sees their value when this
    // is called. The lock is released before _queueDidChange(), which takes the same one.
    const auto drop = [&] {
        {
            std::lock_guard lock(_mutex);
            _forgetPendingLink(pending.uuid);
        }
        if (cookies) {
            _cookieStore->remove(pending.uuid);
        }
        _queueDidChange();
    };
    if (auto command = QZLinkCommand::parse(pending.link)) {
        if (!command->link) {
            drop();
            // The link goes into the failed list in redacted form, since the raw command may carry
            // cookies.
            failed.push_back({QZLinkCommand::redacted(pending.link), customDestination, option});
            return;
        }
        target = *command->link;
        cookies = command->cookies;
        if (command->postprocessing && option == QZDownloader::PostProcessingOption::followPreference) {
            option = *command->postprocessing;
        }
    } else {
        // A link restored from the queue keeps its cookies in the store.
        cookies = _cookieStore->cookies(pending.uuid);
    }

    if (qzsettings::skipDuplicateDownloads() &&
        QZCompletedDownloadsController::shared()->shouldSkipDownload(target)) {
        QZLog("Skipping " + target.absoluteString() + ": it was downloaded before.");
        drop();
        return;
    }

    std::shared_ptr<QZDownloader> downloader;
    // The first match wins: a built-in site, then the custom integrations, then a plain file. The
    // direct-file test comes last, so it never takes a link that a site or an integration claims.
    if (const auto* cls = QZDownloader::downloaderClass(target)) {
        downloader = cls->make(target, QZDownloadQualities::empty());
    }
    if (!downloader) {
        downloader = CustomIntegrationRegistry::shared()->downloader(target);
    }
    if (!downloader && QZPathUtilities::isDirectFile(target, cookies)) {
        downloader = HTTPDirectDownloader::make(target);
    }
    if (!downloader) {
        drop();
        failed.push_back({target, customDestination, option});
        return;
    }
    // The link's uuid: whatever it left behind (partial file, cookies, a
    // finished file) is the download's.
    downloader->_uuid = pending.uuid;
    // The uuid and these choices are set before the download joins the queue. uuid() returns its
    // member without a lock, so it must not change once other threads can see the object.
    downloader->setPostprocessingOption(option);
    if (customDestination) {
        downloader->setCustomDestinationFolderURL(customDestination);
    }
    // Only direct-file downloads take the cookie header. For any other kind the stored cookies
    // have no further use and are removed.
    if (cookies) {
        if (auto direct = std::dynamic_pointer_cast<HTTPDirectDownloader>(downloader)) {
            direct->setCookieHeader(cookies);
        } else {
            _cookieStore->remove(pending.uuid);
        }
    }
    // Added while still being prepared (state 0), so the queue shows it at
    // once; the link leaves the queue in the same step.
    {
        std::lock_guard lock(_mutex);
        _downloaders.push_back(downloader);
        _forgetPendingLink(pending.uuid);
    }
    _noteProgressContribution(*downloader, true);
    downloader->_attach(shared_from_this());
    _deliver([downloader](QZDownloadsControllerDelegate& d, QZDownloadsController& c) {
        d.downloadsControllerDidAddDownloader(c, downloader);
    });
    _queueDidChange();
    // Blocks the links queue until this download is prepared, so the next link of the batch waits
    // for it.
    downloader->prepare(nullptr);
}

// ---- queries ---------------------------------------------------------------

std::vector<std::shared_ptr<QZDownloader>> QZDownloadsController::downloaders() const {
    std::lock_guard lock(_mutex);
    return _downloaders;
}

std::size_t QZDownloadsController::numberOfDownloaders() const {
    std::lock_guard lock(_mutex);
    return _downloaders.size();
}

std::size_t QZDownloadsController::numberOfDownloadersInProgress() const {
    std::size_t n = 0;
    for (const auto& d : downloaders()) {
        const auto s = d->state();
        // Post-processing counts as in progress here, while the scheduler does not count it
        // against the limit.
        n += (s == QZDownloader::State::downloading || s == QZDownloader::State::processing) ? 1 : 0;
    }
    return n;
}

std::size_t QZDownloadsController::numberOfDownloadersWaitingToStart() const {
    std::size_t n = 0;
    for (const auto& d : downloaders()) {
        // Counts state waitingToStart alone, so the number can be lower than the "waiting" of
        // downloaderStatistics(), which includes downloads being prepared.
        n += d->state() == QZDownloader::State::waitingToStart ? 1 : 0;
    }
    return n;
}

// The mean fraction of the unfinished downloads, taken from a running sum so that no download has
// to be visited. Fractions of 0.5 and 0.25 give 0.75 / 2 = 0.375; an empty set gives 0. A download
// that finishes leaves the mean, so the value can fall.
double QZDownloadsController::progressValue() const {
    std::lock_guard lock(_totalsMutex);
    const auto count = _progressContributions.size();
    return count == 0 ? 0.0 : _progressSum / static_cast<double>(count);
}

// Replaces the download's old share of the sum with its current one, or only removes it when the
// download is finished or leaves the queue. With shares 0.5 and 0.25, a move from 0.5 to 0.6 gives
// 0.75 - 0.5 + 0.6 = 0.85. Entries are keyed by address, so a download has to be taken out before
// it is destroyed, or its share would remain.
void QZDownloadsController::_noteProgressContribution(const QZDownloader& downloader, bool inQueue) {
    // The state and progress are read before _totalsMutex is taken, so the two locks are never
    // nested here. Callers must not hold the downloader's lock.
    const bool counts = inQueue && downloader.state() != QZDownloader::State::finished;
    double fraction = counts ? downloader.progress().fraction : 0.0;
    if (!std::isfinite(fraction)) {
        fraction = 0.0; // one NaN would poison the running sum for good
    }
    std::lock_guard lock(_totalsMutex);
    if (auto it = _progressContributions.find(&downloader); it != _progressContributions.end()) {
        _progressSum -= it->second;
        _progressContributions.erase(it);
    }
    if (counts) {
        _progressContributions.emplace(&downloader, fraction);
        _progressSum += fraction;
    }
    if (_progressContributions.empty()) {
        _progressSum = 0; // drops rounding left over from the additions
    }
}

bool QZDownloadsController::isProcessingLinks() const {
    std::lock_guard lock(_mutex);
    return _processingBatches > 0;
}

// Compares addresses, so only the very object in the queue is found; an equal link or uuid does
// not count.
std::optional<std::size_t> QZDownloadsController::index(const QZDownloader& downloader) const {
    std::lock_guard lock(_mutex);
    for (std::size_t i = 0; i < _downloaders.size(); ++i) {
        if (_downloaders[i].get() == &downloader) {
            return i;
        }
    }
    return std::nullopt;
}

// Puts each download in exactly one group and leaves empty groups out of the text. One
// downloading, one processing, one preparing, one finished and one failed read in English as "5
// downloads, 2 downloading, 1 waiting, 1 finished, 1 failed".
std::string QZDownloadsController::downloaderStatistics(bool includeSpeed) const {
    const auto queue = downloaders();
    std::size_t running = 0, waiting = 0, paused = 0, finished = 0, failed = 0;
    double speed = 0;
    for (const auto& d : queue) {
        switch (d->state()) {
        case QZDownloader::State::downloading:
        case QZDownloader::State::processing:
            ++running;
            speed += d->currentBytesPerSecond();
            break;
        case QZDownloader::State::preparing:
        case QZDownloader::State::waitingToStart:
            ++waiting;
            break;
        case QZDownloader::State::paused:
            ++paused;
            break;
        // Any error makes it a failure, so downloads the user stopped are counted as failed too.
        case QZDownloader::State::finished:
            (d->error() ? failed : finished) += 1;
            break;
        }
    }
    std::string text = queue.size() == 1 ? Localized("1 download") : Localized("%lu downloads", queue.size());
    if (running > 0) {
        text += Localized(", %lu downloading", running);
    }
    if (waiting > 0) {
        text += Localized(", %lu waiting", waiting);
    }
    if (paused > 0) {
        text += Localized(", %lu paused", paused);
    }
    if (finished > 0) {
        text += Localized(", %lu finished", finished);
    }
    if (failed > 0) {
        text += Localized(", %lu failed", failed);
    }
    // Left out when nothing runs; while something does, a speed of 0 is still shown.
    if (includeSpeed && running > 0) {
        text += ", " + speedText(speed);
    }
    return text;
}

std::vector<QZApplicationStateItem> QZDownloadsController::applicationStateItemsDescribingQueues() const {
    std::vector<QZApplicationStateItem> items;
    items.push_back({"Download Queue", false, downloaderStatistics(true)});
    // Without a worker the count is reported as 0.
    items.push_back({"Active Transfers", false, std::to_string(_transfers ? _transfers->activeCount() : 0)});
    items.push_back({"Link Processing", false, isProcessingLinks() ? "running" : "idle"});
    items.push_back({"Automatic Start", false,
                     std::string(qzsettings::automaticallyStartsDownloads() ? "on" : "off") + ", at most " +
                         std::to_string(qzsettings::maxConcurrentDownloads()) + " at once"});
    return items;
}
