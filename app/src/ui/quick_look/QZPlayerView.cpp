/*
 * Shows and hides the title bar with a single one-shot timer that each pointer movement restarts.
 * The view must be owned by a shared_ptr before awakeFromNib or mouseMoved runs, because the
 * timer's callback holds a weak pointer to it.
 */
#include "app/src/ui/quick_look/QZPlayerView.h"

#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Window.h"

QZPlayerView::~QZPlayerView() {
    if (_timer) {
        _timer->invalidate();
    }
}

void QZPlayerView::_scheduleHide(double delay) {
    // Cancelling the pending timer lets the latest movement decide: movements at 0 and 1.0 seconds
    // hide the bar at 2.5, not at 1.5.
    if (_timer) {
        _timer->invalidate();
    }
    // The run loop keeps the timer alive; the view may be gone when it fires.
    std::weak_ptr<QZPlayerView> weak = std::static_pointer_cast<QZPlayerView>(shared_from_this());
    _timer = foundation::Timer::scheduledTimer(delay, false, [weak](foundation::Timer&) {
        if (auto view = weak.lock()) {
            view->_hideTitleBar();
        }
    });
}

void QZPlayerView::awakeFromNib() {
    _scheduleHide(kInitialTitleBarDelay);
}

void QZPlayerView::_hideTitleBar() {
    if (auto bar = titleBarView()) {
        QZViewAnimation::of(*bar)->hideWithFadeOut();
    }
}

void QZPlayerView::mouseMoved(const appkit::Event&) {
    if (auto bar = titleBarView()) {
        bar->setHidden(false);
    }
    _scheduleHide(kTitleBarDelay);
}

void QZPlayerView::mouseDragged(const appkit::Event& event) {
    if (auto* w = window()) {
        w->performDrag(event);
    }
}

void QZPlayerView::updateTrackingAreas() {
    // The rectangle is a copy of the current bounds, so it has to be rebuilt after a resize.
    _trackingArea = std::make_shared<TrackingArea>(TrackingArea{bounds(), TrackingArea::kOptions, this});
}
