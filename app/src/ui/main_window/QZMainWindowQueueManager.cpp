/*
 * Turns the callbacks for links, downloads and queue changes into what the main window shows and
 * what the system is told. _init registers the observers, and awakeFromNib later prepares the
 * views, so the view helpers check that their outlets exist. The engine's list of downloaders is
 * the source for the drop zone, the badge and the Touch Bar, which are worked out afresh instead
 * of being counted along. Adding a download shows the queue at once, while removing one waits
 * briefly and asks the engine again. Each start may add a power assertion to _powerAssertions,
 * tied to its download by a weak pointer, and removal, termination or destruction stops it.
 */
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/main_window/QZTextPopover+QueueResetting.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZDockTile.h"
#include "interfaces/QZCoreUI/QZTextPopover.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/SegmentedControl.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <any>

namespace {

using State = QZDownloader::State;

// Processing counts as running, so the Touch Bar keeps its pause image and its second segment
// enabled until a download has left that state too.
bool isRunning(State state) {
    return state == State::downloading || state == State::processing;
}

// The download as announcements and the help alert name it: its title, or
// its link while the engine has found none.
std::string displayTitle(const QZDownloader& downloader) {
    auto title = downloader.metadata().title;
    return title && !title->empty() ? *title : downloader.url().absoluteString();
}

// The downloader an assertion was taken for, while it exists.
std::shared_ptr<QZDownloader> representedDownloader(const QZPowerAssertion& assertion) {
    // The pointer form of any_cast gives null instead of throwing when the assertion carries
    // nothing or another type. The caller then gets a null pointer, the same as for a downloader
    // that no longer exists.
    if (const auto* weak = std::any_cast<std::weak_ptr<QZDownloader>>(&assertion.representedObject())) {
        return weak->lock();
    }
    return nullptr;
}

} // namespace

// ---- life -------------------------------------------------------------------------------

void QZMainWindowQueueManager::_init(std::shared_ptr<QZProgressManager> progressManager) {
    QZQueueManagerBase::_init(progressManager);
    // `this->` is needed because the parameter of the same name hides the accessor.
    this->progressManager()->addLinkProcessingProgressObserver(_self());
    // Held weakly so that the observer block does not keep the manager alive; with a strong
    // pointer the destructor, which gives the assertions back, might not run.
    std::weak_ptr<QZMainWindowQueueManager> weak = _self();
    _willTerminateObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::Application::willTerminateNotification, nullptr, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_cancelPowerAssertions();
            }
        });
}

// Must not use _self(), directly or through a helper: shared_from_this() throws once the last
// owner is gone. _cancelPowerAssertions gets by without it.
QZMainWindowQueueManager::~QZMainWindowQueueManager() {
    _cancelPowerAssertions();
}

// Works only while a shared_ptr owns the object, which is why the observers are registered in
// _init and not in the constructor.
std::shared_ptr<QZMainWindowQueueManager> QZMainWindowQueueManager::_self() {
    return std::static_pointer_cast<QZMainWindowQueueManager>(shared_from_this());
}

void QZMainWindowQueueManager::awakeFromNib() {
    // A second pass would pin another click control over the loading indicator. The flag is set
    // before the work, so a nested call returns here too.
    if (_didWakeFromNib) {
        return;
    }
    _didWakeFromNib = true;
    QZQueueManagerBase::awakeFromNib();

    if (collectionView) {
        // The column limit exists only on a grid layout; with another layout the cast gives null
        // and the layout is left as it is.
        if (auto grid = std::dynamic_pointer_cast<appkit::CollectionViewGridLayout>(
                collectionView->collectionViewLayout())) {
            grid->setMaximumNumberOfColumns(kMaximumNumberOfColumns);
        }
    }
    _updateTouchBarControls();
    // A restored queue may still be on its way in.
    if (engine()->isProcessingLinks()) {
        _setLoadingIndicatorShown(true);
    }
    if (auto container = _windowLoadingIndicatorView.lock()) {
        container->setMaskedCorners(QZView::minXMinYCorner);
        // A control that draws nothing over the whole indicator, so a click
        // anywhere on it explains the wait.
        _loadingIndicatorControl = std::make_shared<appkit::Control>();
        _loadingIndicatorControl->setTargetAction(_self(), kShowLoadingPopoverAction,
                                                  &QZMainWindowQueueManager::_showLoadingPopover);
        pinViewOnAllSides(*container, _loadingIndicatorControl);
    }
    // The drop zone gets the keyboard focus first; _showTableView moves it to the collection view
    // once there are downloads.
    _makeFirstResponder(_canvas.get());
}

// ---- drop zone and queue ------------------------------------------------------------------

appkit::ScrollView* QZMainWindowQueueManager::_scrollView() const {
    return collectionView ? appkit::enclosingScrollView(*collectionView) : nullptr;
}

void QZMainWindowQueueManager::_setDropZoneMode(HMDropZoneView::Mode mode) {
    if (_canvas) {
        _canvas->setMode(mode);
    }
}

void QZMainWindowQueueManager::_makeFirstResponder(appkit::Responder* responder) {
    if (window && responder) {
        window->makeFirstResponder(responder);
    }
}

void QZMainWindowQueueManager::_showTableView() {
    // Without a drop zone the method does nothing at all, so the scroll view is neither shown nor
    // hidden.
    if (!_canvas) {
        return;
    }
    auto* scrollView = _scrollView();
    if (engine()->numberOfDownloaders() == 0) {
        _setDropZoneMode(kEmptyQueueMode);
        if (scrollView) {
            QZViewAnimation::of(*scrollView)->hideWithFadeOut();
        }
        return;
    }
    _setDropZoneMode(kQueueShownMode);
    // This runs for each added download, so a queue already in full view is not faded in again.
    // The alpha test catches a view that is not hidden but still partly transparent, say at 0.4 in
    // the middle of a fade.
    if (scrollView && (scrollView->isHidden() || scrollView->alphaValue() != 1.0)) {
        QZViewAnimation::of(*scrollView)->showWithFadeIn();
    }
    _makeFirstResponder(collectionView.get());
}

void QZMainWindowQueueManager::queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) {
    // Without a collection view there is nothing to show or to announce from, and the base class
    // alone handles the addition.
    if (!collectionView) {
        QZQueueManagerBase::queueDidAddDownloader(downloader);
        return;
    }
    _showTableView();
    QZQueueManagerBase::queueDidAddDownloader(downloader);
    if (downloader) {
        accessibility::Accessibility::shared().postAnnouncement(
            collectionView->accessibilityIdentifier(),
            Localized("Download %@ was added to the queue.", displayTitle(*downloader)));
    }
    _updateTouchBarControls();
}

void QZMainWindowQueueManager::queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) {
    QZQueueManagerBase::queueDidRemoveDownloader(downloader);
    // A removed download no longer keeps the computer awake, whether or not
    // it finished first.
    if (downloader) {
        _releasePowerAssertions(*downloader);
    }
    // The strong pointer keeps the manager alive until the delayed block has run.
    auto self = _self();
    foundation::DispatchQueue::main().after(kDropZoneDelay, [self] {
        // The count is read again after the delay because the queue may have filled meanwhile. If
        // the last download goes at 0 s and a new one comes at 0.1 s, the block at 0.25 s finds
        // one downloader and leaves the queue on screen.
        if (self->engine()->numberOfDownloaders() != 0) {
            return;
        }
        self->_setDropZoneMode(kEmptyQueueMode);
        if (auto* scrollView = self->_scrollView()) {
            QZViewAnimation::of(*scrollView)->hideWithFadeOut();
        }
        self->_makeFirstResponder(self->_canvas.get());
    });
}

// ---- link processing indicator ---------------------------------------------------------------

void QZMainWindowQueueManager::_setLoadingIndicatorShown(bool shown) {
    // Each of the three outlets is weak and locked separately, so a missing one skips its own part
    // and the others still change.
    if (auto container = _windowLoadingIndicatorView.lock()) {
        if (shown) {
            QZViewAnimation::of(*container)->showWithFadeIn();
        } else {
            QZViewAnimation::of(*container)->hideWithFadeOut();
        }
    }
    if (auto spinner = _loadingIndicatorView.lock()) {
        if (shown) {
            spinner->startAnimation();
        } else {
            spinner->stopAnimation();
        }
    }
    if (auto label = _loadingIndicatorLabel.lock()) {
        if (shown) {
            QZViewAnimation::of(*label)->startPulsating();
        } else {
            QZViewAnimation::of(*label)->stopPulsating();
        }
    }
}

void QZMainWindowQueueManager::linkProcessingDidBegin() {
    _setLoadingIndicatorShown(true);
}

void QZMainWindowQueueManager::linkProcessingDidEnd(const std::vector<ProcessedURL>& failed) {
    // Hidden before the failed links are handled, because that step can block in a modal alert and
    // the spinner would go on turning behind it.
    _setLoadingIndicatorShown(false);
    if (quitWhenDoneRun.enabled) {
        // Counted before the check is scheduled, since exitStatus() is 0 only with no failures:
        // two unhandled links add 2 and make the run end with 1.
        quitWhenDoneRun.failures += failed.size();
        // Links that brought no download end no download either.
        scheduleEndOfQueueCheck();
    }
    _handleFailedLinks(failed);
    // Read after the failed links are handled: a modal alert has been answered by now, and the
    // queue may have changed while it was up. With a sheet this runs while the question is still
    // open.
    if (engine()->numberOfDownloaders() > 0) {
        _showTableView();
        return;
    }
    _setDropZoneMode(kEmptyQueueMode);
    if (auto* scrollView = _scrollView()) {
        QZViewAnimation::of(*scrollView)->showWithFadeIn();
    }
}

void QZMainWindowQueueManager::_showLoadingPopover(appkit::Control&) {
    if (auto container = _windowLoadingIndicatorView.lock()) {
        showQueueResettingPopover(container);
    }
}

// ---- downloads ---------------------------------------------------------------------------------

void QZMainWindowQueueManager::_updateDockProgress() {
    // Until the application delegate is published the Dock progress is left untouched. The value
    // is the engine's overall progress and not that of the download whose callback led here.
    if (QZProgressManager::isApplicationDelegatePublished()) {
        QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(engine()->progressValue());
    }
}

// `downloader` must not be null here: it is dereferenced at once, whereas the added and removed
// callbacks accept null.
void QZMainWindowQueueManager::downloaderDidBegin(const std::shared_ptr<QZDownloader>& downloader) {
    accessibility::Accessibility::shared().postAnnouncement(
        accessibility::kApplicationElement, Localized("Download of %@ did begin.", displayTitle(*downloader)),
        accessibility::AnnouncementPriority::high);
    _sortDownloaders(true);
    updateStatisticsLabel();
    _updateTouchBarControls();
    _updateDockProgress();
    // A download that begins again takes another assertion; its finish
    // releases them all.
    if (auto assertion = QZPowerAssertion::make(kPowerAssertionNamePrefix + downloader->description(), 0)) {
        // The weak pointer keeps the assertion from holding a removed download in memory. Its type
        // must stay exactly std::weak_ptr<QZDownloader>, because representedDownloader's any_cast
        // matches no other type and the assertion could then not be found for release.
        assertion->setRepresentedObject(std::weak_ptr<QZDownloader>(downloader));
        _powerAssertions.push_back(std::move(assertion));
    }
}

void QZMainWindowQueueManager::downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>&,
                                                           const QZDownloader::Progress&) {
    // A progress update can change the order only when the queue is sorted by progress, so other
    // sortings are spared the work. The Dock progress follows each update whatever the sorting.
    if (storedSorting() == QueueSorting::progress) {
        _performCoalescedProgressSort();
    }
    _updateDockProgress();
}

// ---- statistics, Dock badge and Touch Bar ----------------------------------------------------------

void QZMainWindowQueueManager::updateStatisticsLabel() {
    QZQueueManagerBase::updateStatisticsLabel();
    const auto downloaders = engine()->downloaders();
    const auto finished = std::count_if(downloaders.begin(), downloaders.end(),
                                        [](const auto& d) { return d->state() == State::finished; });
    // The finished downloads are counted anew each time, so a removed or restarted one cannot
    // leave the badge too high. With none finished the label is empty and not "0"; three finished
    // give "3".
    QZDockTile::shared().setBadgeLabel(finished == 0 ? std::string() : std::to_string(finished));
}

void QZMainWindowQueueManager::_updateTouchBarControls() {
    auto bar = QZTouchBarController::shared()->touchBar();
    // One copy of the list serves all the counts below, so they describe the same moment.
    const auto downloaders = engine()->downloaders();
    auto count = [&](auto predicate) {
        return std::count_if(downloaders.begin(), downloaders.end(), predicate);
    };

    if (auto item = bar->item(QZTouchBarController::clear)) {
        if (auto button = std::dynamic_pointer_cast<appkit::Button>(item->view())) {
            button->setEnabled(count([](const auto& d) { return d->state() == State::finished; }) > 0);
        }
    }
    if (auto item = bar->item(QZTouchBarController::startPauseStop)) {
        if (auto control = std::dynamic_pointer_cast<appkit::SegmentedControl>(item->view())) {
            const auto waiting = count([](const auto& d) { return d->state() == State::waitingToStart; });
            const auto running = count([](const auto& d) { return isRunning(d->state()); });
            // Segment 0 starts or pauses, segment 1 stops. With two waiting and none running,
            // segment 0 is enabled with the play image and segment 1 is off. One running download
            // enables both and brings the pause image. With neither, both are off.
            control->setEnabled(running > 0 || waiting > 0, 0);
            control->setImageName(
                running > 0 ? QZTouchBarController::kPauseImage : QZTouchBarController::kPlayImage, 0);
            control->setEnabled(running > 0, 1);
        }
    }
}

// ---- power assertions --------------------------------------------------------------------------------

void QZMainWindowQueueManager::_releasePowerAssertions(const QZDownloader& downloader) {
    // Sorts the assertions into two lists by comparing addresses. One whose downloader is gone
    // yields null, which equals no downloader, so it goes to `kept` and stays until
    // _cancelPowerAssertions. A download begun twice has two assertions, and both land in
    // `released`.
    std::vector<std::shared_ptr<QZPowerAssertion>> kept;
    std::vector<std::shared_ptr<QZPowerAssertion>> released;
    for (auto& assertion : _powerAssertions) {
        (representedDownloader(*assertion).get() == &downloader ? released : kept).push_back(assertion);
    }
    if (released.empty()) {
        return;
    }
    for (const auto& assertion : released) {
        assertion->stop();
    }
    _powerAssertions = std::move(kept);
}

// May run twice, at termination and again in the destructor. Clearing the list makes the second
// run do nothing, so no assertion is stopped twice.
void QZMainWindowQueueManager::_cancelPowerAssertions() {
    for (const auto& assertion : _powerAssertions) {
        assertion->stop();
    }
    _powerAssertions.clear();
}

// ---- one-time help ------------------------------------------------------------------------------------

void QZMainWindowQueueManager::_showSupportButtonHelpPopover(
    const std::shared_ptr<QZDownloader>& downloader) {
    if (QZPrefKeys::didShowSupportButtonHelpPopover.read()) {
        return;
    }
    // Recorded before the alert opens and not after it closes: runModal() keeps handling events,
    // so another failure can arrive while the alert is up and must already find the flag set.
    QZPreferences::shared()->perform([] { QZPrefKeys::didShowSupportButtonHelpPopover.write(true); });

    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("Oops, seems like we've hit a bump :( Kestro failed to download %@. But do not "
                  "give up, it's super easy to report this and have us fix this in the next "
                  "update. Just click on the support button and follow on-screen instructions.",
                  displayTitle(*downloader)));
    alert->setInformativeText(Localized("This message will only be displayed once."));
    addOKButton(*alert);
    (void)alert->runModal();

    // Comes after runModal() so that the popover points at the button once the alert is out of the
    // way. Without the button outlet the alert alone has to do, and it is not repeated.
    if (_supportButton) {
        QZTextPopover::make(Localized("This is the support button."), _supportButton,
                            _supportButton->bounds(), appkit::RectEdge::minY)
            ->show();
    }
}
