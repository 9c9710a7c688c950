/*
 * Draws a download's progress bar and moves it with two repeating timers. setProgress() stores the
 * target, and one timer lets the drawn value climb to it; setIndeterminate() starts the other,
 * which shifts a stripe pattern. Where the tile uses glass, _updateTahoe() shows a finished or
 * failed download by tinting the enclosing glass and sets a flag that makes draw() paint nothing.
 * Both timers hold the view weakly, and the destructor stops them.
 */
#include "app/src/ui/main_window/table_view/QZDownloadProgressView.h"

#include "app/src/ui/main_window/table_view/QZTileAppearance.h"
#include "app/src/ui/main_window/table_view/QZTintableGlassEffectView.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/VisualEffectView.h"

#include <algorithm>
#include <cmath>

namespace {

// Width of a stripe and also of the gap after it. The view reads it once, at construction, and
// derives the stripe timer's interval from it.
double stripeWidth() {
    return QZTileAppearance::usesGlass() ? 24 : 10;
}

// NSIntegralRect: the smallest whole-point rectangle that holds `r`; an empty
// rectangle becomes the zero rectangle.
appkit::Rect integral(appkit::Rect r) {
    if (r.width() <= 0 || r.height() <= 0) {
        return {};
    }
    // Edges move outward: y 1.5 with height 17 reaches 18.5, so the result runs from 1 to 19 and
    // is 18 high.
    double minX = std::floor(r.minX());
    double minY = std::floor(r.minY());
    double maxX = std::ceil(r.maxX());
    double maxY = std::ceil(r.maxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// The nearest enclosing glass, found as the kit's enclosingView(ofType:) does.
appkit::GlassEffectView* enclosingGlass(const appkit::View& view) {
    for (auto* v = view.superview(); v; v = v->superview()) {
        if (auto* glass = dynamic_cast<appkit::GlassEffectView*>(v)) {
            return glass;
        }
    }
    return nullptr;
}

void setGlassTint(appkit::GlassEffectView* glass, std::optional<appkit::Color> tint) {
    // The cast gives null for a missing glass and for glass of another class, and the tint is then
    // skipped.
    if (auto* tintable = dynamic_cast<QZTintableGlassEffectView*>(glass)) {
        tintable->setTintColor(std::move(tint));
    }
}

} // namespace

// ---- colours -------------------------------------------------------------------

const appkit::Color& QZDownloadProgressView::progressColor() {
    static const appkit::Color color = appkit::Color::controlAccentColor();
    return color;
}

const appkit::Color& QZDownloadProgressView::doneColor() {
    static const appkit::Color color(0, 0.49, 0, 1);
    return color;
}

const appkit::Color& QZDownloadProgressView::errorColor() {
    static const appkit::Color color(0.819, 0.051, 0.049, 1);
    return color;
}

const appkit::Color& QZDownloadProgressView::cancelledColor() {
    // A colour literal: single-precision fractions of 255.
    static const appkit::Color color(double(243.0f / 255.0f), double(175.0f / 255.0f), double(34.0f / 255.0f),
                                     1);
    return color;
}

const appkit::Color& QZDownloadProgressView::stripeColor() {
    if (!QZTileAppearance::usesGlass()) {
        static const appkit::Color white = appkit::Color::white();
        return white;
    }
    // Runs once, on first use; the name is registered before it is looked up.
    static const appkit::Color accent = [] {
        appkit::Color::registerNamed(kAccentColorName, appkit::Color(0.0, 0.478, 1.0, 1.0, kAccentColorName));
        return appkit::Color::named(kAccentColorName);
    }();
    return accent;
}

// ---- life ----------------------------------------------------------------------

QZDownloadProgressView::QZDownloadProgressView() : _indeterminateLineWidth(stripeWidth()) {}

QZDownloadProgressView::QZDownloadProgressView(appkit::Rect frame)
    : appkit::View(frame), _indeterminateLineWidth(stripeWidth()) {}

QZDownloadProgressView::~QZDownloadProgressView() {
    // The run loop keeps scheduled timers alive; they must not outlive the bar.
    if (_animationTimer) {
        _animationTimer->invalidate();
    }
    if (_indeterminateTimer) {
        _indeterminateTimer->invalidate();
    }
}

// ---- value and animation -------------------------------------------------------

void QZDownloadProgressView::setProgress(double value) {
    // The bar climbs only towards a value above the threshold, not below what is drawn, and while
    // the view is in a window. Otherwise it jumps, so a restart from 0.8 to 0.1 does not run
    // backwards.
    if (value > kAnimationThreshold && !(_animatedProgress > value) && window() != nullptr) {
        // A running timer is kept, since its ticks read the new target from _progressValue.
        if (!_animationTimer) {
            if (_animatedProgress < 0) {
                _animatedProgress = 0;
            }
            _startAnimation();
        }
    } else {
        // A timer still running needs no stop here: its next tick finds the target reached and
        // ends it.
        _animatedProgress = value;
    }
    if (_animatedProgress < value) {
        // The step is chosen again when a new value lies ahead, so a bar that has fallen far
        // behind catches up faster.
        _animationStep =
            value - _animatedProgress > kFastAnimationGap ? kFastAnimationStep : kSlowAnimationStep;
    }
    // Must be stored before _updateTahoe(), which reads it to tell whether the download is
    // finished.
    _progressValue = value;
    setNeedsDisplay();
    _updateTahoe();
}

void QZDownloadProgressView::_startAnimation() {
    std::weak_ptr<appkit::View> weak = weak_from_this();
    _animationTimer =
        foundation::Timer::scheduledTimer(kAnimationInterval, true, [weak](foundation::Timer& timer) {
            auto view = std::static_pointer_cast<QZDownloadProgressView>(weak.lock());
            if (!view) {
                timer.invalidate();
                return;
            }
            view->_animationTick();
        });
}

void QZDownloadProgressView::_animationTick() {
    // Capped at the target: from 0.48 with a step of 0.05 and a target of 0.5, the bar stops at
    // 0.5.
    _animatedProgress = std::min(_animatedProgress + _animationStep, _progressValue);
    setNeedsDisplay();
    if (_animatedProgress >= _progressValue) {
        // Clearing the field lets the next setProgress() start a new timer, while the local
        // pointer keeps this one alive until it is invalidated.
        auto timer = std::move(_animationTimer);
        _animationTimer.reset();
        if (timer) {
            timer->invalidate();
        }
    }
}

void QZDownloadProgressView::setIndeterminate(bool indeterminate) {
    _isIndeterminate = indeterminate;
    if (indeterminate) {
        if (!_indeterminateTimer) {
            std::weak_ptr<appkit::View> weak = weak_from_this();
            // The interval follows the stripe width: 10 points give 20 ticks a second, 24 points
            // give 48.
            _indeterminateTimer = foundation::Timer::scheduledTimer(
                1.0 / (2 * _indeterminateLineWidth), true, [weak](foundation::Timer& timer) {
                    auto view = std::static_pointer_cast<QZDownloadProgressView>(weak.lock());
                    if (!view) {
                        timer.invalidate();
                        return;
                    }
                    view->_animateIndeterminate();
                });
        }
    } else if (_indeterminateTimer) {
        auto timer = std::move(_indeterminateTimer);
        _indeterminateTimer.reset();
        timer->invalidate();
    }
    _updateTahoe();
}

void QZDownloadProgressView::_animateIndeterminate() {
    _indeterminatePhase += kIndeterminatePhaseStep;
    // One stripe and one gap make a full period, 20 points at width 10, so going back to 0 there
    // repeats the same picture.
    if (_indeterminatePhase >= 2 * _indeterminateLineWidth) {
        _indeterminatePhase = 0;
    }
    setNeedsDisplay();
}

// ---- glass ---------------------------------------------------------------------

void QZDownloadProgressView::_updateTahoe() {
    if (!QZTileAppearance::usesGlass()) {
        return;
    }
    auto* glass = enclosingGlass(*this);
    // Errors are tested before completion, so a download that failed at full progress gets the
    // error or cancelled tint, not the done tint.
    if (_isDisplayingErrorState) {
        _doNotDraw = true;
        if (glass) {
            const auto& color = _isDisplayingCancelledState ? cancelledColor() : errorColor();
            setGlassTint(glass, color.withAlphaComponent(0.3));
        }
    } else if (_progressValue >= 1.0) {
        _doNotDraw = true;
        if (glass) {
            setGlassTint(glass, doneColor().withAlphaComponent(0.3));
        }
    } else if (_doNotDraw) {
        if (glass) {
            setGlassTint(glass, std::nullopt);
        }
        _doNotDraw = false;
    }
}

// ---- drawing -------------------------------------------------------------------

void QZDownloadProgressView::draw(appkit::GraphicsContext& context, appkit::Rect) {
    if (_doNotDraw) {
        return;
    }
    const auto b = bounds();
    if (!QZTileAppearance::usesGlass()) {
        // One point wider than the view at both ends, which puts the outline's short sides outside
        // the bounds.
        appkit::Rect track{-1, 0.5, b.width() + 2, b.height() - 1};
        context.fillRect(track, appkit::Color(0, 0, 0, 0.25));
        context.strokeRect(track, appkit::Color(1, 1, 1, 0.5), 0.5);
    }
    // The minimum width keeps a bar visible at the start. A view 3 points high or less leaves no
    // height, so integral() returns the zero rectangle and drawing ends below.
    auto bar = integral({0, 1.5, std::max(b.width() * _animatedProgress, kMinimumBarWidth), b.height() - 3});
    if (bar.width() == 0) {
        return;
    }
    if (!_isIndeterminate) {
        const appkit::Color* color = &progressColor();
        // The cancelled colour needs the error flag as well. The done colour follows the target,
        // not the drawn value, so the bar can take it while still growing.
        if (_isDisplayingErrorState && _isDisplayingCancelledState) {
            color = &cancelledColor();
        } else if (_isDisplayingErrorState) {
            color = &errorColor();
        } else if (_progressValue >= 1.0) {
            color = &doneColor();
        }
        context.fillRect(bar, *color);
        return;
    }
    const double w = _indeterminateLineWidth;
    const auto& stripes = stripeColor();
    // Stripes fill the whole width, whatever the progress. At width 10, phase 0 puts them at -10,
    // 10, 30 and phase 15 at 5, 25; starting one width early lets them slide in from the left
    // edge.
    for (double x = _indeterminatePhase - w; x < frame().width() + w; x += 2 * w) {
        context.fillRect({x, bar.minY(), w, bar.height()}, stripes);
    }
}
