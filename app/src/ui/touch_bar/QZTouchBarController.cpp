/*
 * Builds the Touch Bar's items on request and carries out what their controls ask for. touchBar()
 * creates the bar with this controller as its delegate; the bar then calls makeItemForIdentifier()
 * for an item, and the item's control calls back into an action method here. Start, pause and stop
 * go to the downloaders of engine(), the post-processing choice and the clearing go to the
 * installed functions, and the history goes through QZQueueServices. The controller must already
 * be owned by a shared_ptr when the bar or its segmented controls are made, because they are given
 * shared_from_this().
 */
#include "app/src/ui/touch_bar/QZTouchBarController.h"

#include "app/src/ui/util/progress/QZQueueServices.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Button.h"

namespace {

// Handed out by reference so that shared() can fill the one static pointer and
// resetSharedForTesting() can empty it.
std::shared_ptr<QZTouchBarController>& sharedController() {
    static std::shared_ptr<QZTouchBarController> controller;
    return controller;
}

// Post-processing counts as running, so pause and stop reach a download in that phase too.
bool isRunning(QZDownloader::State state) {
    return state == QZDownloader::State::downloading || state == QZDownloader::State::processing;
}

} // namespace

std::shared_ptr<QZTouchBarController> QZTouchBarController::shared() {
    auto& controller = sharedController();
    if (!controller) {
        controller = std::make_shared<QZTouchBarController>();
    }
    return controller;
}

void QZTouchBarController::resetSharedForTesting() {
    sharedController().reset();
}

std::shared_ptr<QZDownloadsController> QZTouchBarController::engine() const {
    // The shared queue is looked up on each call and not stored in _engine, which stays null
    // unless a test sets it.
    return _engine ? _engine : QZDownloadsController::shared();
}

std::shared_ptr<QZTouchBar> QZTouchBarController::touchBar() {
    if (!_touchBar) {
        _touchBar = std::make_shared<QZTouchBar>();
        // The controller owns the bar, so the bar's way back has to be weak; two strong pointers
        // would keep both alive for good.
        _touchBar->setDelegate(std::weak_ptr<QZTouchBarDelegate>(shared_from_this()));
        // makeItemForIdentifier() does not know the flexible space, so item() returns null for it;
        // the other four identifiers have items.
        _touchBar->setDefaultItemIdentifiers({startPauseStop, QZTouchBar::kFlexibleSpaceIdentifier,
                                              postprocessing, QZTouchBar::kFlexibleSpaceIdentifier, clear,
                                              history});
    }
    return _touchBar;
}

std::shared_ptr<QZTouchBarItem> QZTouchBarController::makeItemForIdentifier(QZTouchBar&,
                                                                            const std::string& identifier) {
    if (identifier == clear) {
        return _makeButtonItem(clear, kClearImage, kClearAction, Localized("Remove Finished Downloads"),
                               &QZTouchBarController::_clear);
    }
    if (identifier == startPauseStop) {
        return _makeStartPauseStopItem();
    }
    if (identifier == postprocessing) {
        return _makePostprocessingItem();
    }
    if (identifier == history) {
        return _makeButtonItem(history, kHistoryImage, kShowHistoryAction, Localized("Show History"),
                               &QZTouchBarController::_showHistory);
    }
    return nullptr;
}

std::shared_ptr<QZTouchBarItem>
QZTouchBarController::_makeButtonItem(const char* identifier, const char* imageName, const char* actionName,
                                      const std::string& title, void (QZTouchBarController::*action)()) {
    auto button = appkit::Button::withImage(imageName);
    // The bar keeps the button and the controller keeps the bar, so a strong pointer in the
    // closure would close a cycle. Once the controller is gone, a press does nothing.
    std::weak_ptr<QZTouchBarController> weak = weak_from_this();
    button->setTarget(weak);
    button->setAction(actionName, [weak, action](appkit::Control&) {
        // The locked pointer also keeps the controller alive until the action has returned.
        if (auto self = weak.lock()) {
            ((*self).*action)();
        }
    });
    // The button shows only an image, so assistive technology reads this.
    button->setAccessibilityLabel(title);
    auto item = std::make_shared<QZTouchBarItem>(identifier);
    item->setView(button);
    return item;
}

std::shared_ptr<QZTouchBarItem> QZTouchBarController::_makeStartPauseStopItem() {
    // The order of the images fixes the meaning of the segments for _startPauseOrStop(): 0 is
    // start or pause, 1 is stop. With momentary tracking they act as two push buttons and neither
    // stays selected.
    auto control = appkit::SegmentedControl::withImages({kPlayImage, kStopImage},
                                                        appkit::SegmentSwitchTracking::momentary);
    control->setTargetAction(shared_from_this(), kStartPauseOrStopAction,
                             &QZTouchBarController::_startPauseOrStop);
    control->setAccessibilityElement(true);
    control->setAccessibilityLabel(Localized("Start") + ", " + Localized("Stop"));
    // Where the window system gives each segment a view of its own, the two
    // segments are read out on their own.
    const auto& segments = control->subviews();
    // With any other number of subviews, only the joint label set above describes the control.
    if (segments.size() == 2) {
        segments[0]->setAccessibilityElement(true);
        segments[0]->setAccessibilityLabel(Localized("Start"));
        segments[1]->setAccessibilityElement(true);
        segments[1]->setAccessibilityLabel(Localized("Stop"));
    }
    auto item = std::make_shared<QZTouchBarItem>(startPauseStop);
    item->setView(control);
    return item;
}

std::shared_ptr<QZTouchBarItem> QZTouchBarController::_makePostprocessingItem() {
    // The position of a label is the raw value of its preference: None 0, MP4 1, Audio 2 and, when
    // present, Morphel 3. The optional segment has to come last, or the others would shift and a
    // press would store the wrong choice.
    std::vector<std::string> labels{Localized("None"), Localized("MP4"), Localized("Audio")};
    // The converter's segment only where it has presets to use.
    if (!QZMorphelIntegration::shared()->availablePresets().empty()) {
        labels.emplace_back("Morphel");
    }
    auto control = appkit::SegmentedControl::withLabels(labels, appkit::SegmentSwitchTracking::selectOne);
    control->setTargetAction(shared_from_this(), kChangePostprocessingAction,
                             &QZTouchBarController::_changePostprocessing);
    // A stored choice without its segment (the converter while it has none)
    // shows the first segment.
    const auto raw =
        static_cast<long>(static_cast<QZPostprocessingPreference>(QZPrefs::postprocessingPreference));
    // With three segments a stored 2 selects Audio, while a stored 3 is out of range and selects
    // segment 0.
    control->setSelectedSegment(raw >= 0 && raw < static_cast<long>(control->segmentCount()) ? raw : 0);

    auto item = std::make_shared<QZTouchBarItem>(postprocessing);
    item->setView(control);
    return item;
}

void QZTouchBarController::_startPauseOrStop(appkit::SegmentedControl& sender) {
    auto queue = engine();
    // The loops run over a copy of the list, so a pause, start or stop that changes the queue's
    // own list does not disturb them.
    const auto downloaders = queue->downloaders();
    if (sender.selectedSegment() == 0) {
        // A press either pauses or starts, never both. With two downloads running and one waiting,
        // and the queue reporting some in progress, the two are paused and the waiting one is left
        // alone.
        if (queue->numberOfDownloadersInProgress() > 0) {
            for (const auto& downloader : downloaders) {
                if (isRunning(downloader->state())) {
                    downloader->pause();
                }
            }
            return;
        }
        for (const auto& downloader : downloaders) {
            if (downloader->state() == QZDownloader::State::waitingToStart) {
                downloader->start();
                // Leaving after the first start keeps the press to one download, the earliest
                // waiting one in list order.
                return;
            }
        }
        return;
    }
    for (const auto& downloader : downloaders) {
        if (isRunning(downloader->state())) {
            downloader->stop();
        }
    }
}

void QZTouchBarController::_changePostprocessing(appkit::SegmentedControl& sender) {
    const auto segment = sender.selectedSegment();
    // A negative index means that no segment is selected. The function is tested as well because
    // calling an empty std::function throws.
    if (segment < 0 || !setPostprocessingOption) {
        return;
    }
    // The cast relies on the label order set in _makePostprocessingItem().
    setPostprocessingOption(static_cast<QZPostprocessingPreference>(segment));
}

void QZTouchBarController::_clear() {
    // Empty until it is installed at launch; a press before that is ignored instead of throwing.
    if (clearFinishedDownloads) {
        clearFinishedDownloads();
    }
}

void QZTouchBarController::_showHistory() {
    QZQueueServices::run(QZQueueServices::showHistory);
}
