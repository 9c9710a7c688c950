#pragma once
// The thin progress bar of a download tile. It draws itself: a translucent
// track, a bar whose length walks towards the download's progress on a
// 0.01-second main-queue timer (a decrease shows at once), a colour for
// running, done, failed and cancelled, and moving stripes for live
// recordings. On newer systems the tile puts it inside glass; there it stops
// drawing once the download has ended and tints the glass instead.
//
// The tile is its only user: it calls setProgress(_:), sets the two flags and
// isIndeterminate, and after a flag change redraws and calls _updateTahoe().
// Main thread only.
#include "platform/appkit/Color.h"
#include "platform/appkit/View.h"
#include "platform/foundation/RunLoop.h"

#include <memory>

class QZDownloadProgressView final : public appkit::View {
public:
    // The bar's animation tick and the two step sizes per tick.
    static constexpr double kAnimationInterval = 0.01;
    static constexpr double kSlowAnimationStep = 0.002;
    static constexpr double kFastAnimationStep = 0.02;
    // A gap above this runs at the fast step.
    static constexpr double kFastAnimationGap = 0.2;
    // Values up to this show at once, without animation.
    static constexpr double kAnimationThreshold = 0.005;
    // The shortest bar, drawn also for 0 and negative values.
    static constexpr double kMinimumBarWidth = 8;
    static constexpr double kIndeterminatePhaseStep = 0.25;

    QZDownloadProgressView();
    explicit QZDownloadProgressView(appkit::Rect frame);
    ~QZDownloadProgressView() override;

    [[nodiscard]] bool isOpaque() const { return false; }

    // State flags, driven by the tile.
    [[nodiscard]] bool isDisplayingCancelledState() const { return _isDisplayingCancelledState; }
    void setDisplayingCancelledState(bool cancelled) { _isDisplayingCancelledState = cancelled; }
    [[nodiscard]] bool isDisplayingErrorState() const { return _isDisplayingErrorState; }
    void setDisplayingErrorState(bool error) { _isDisplayingErrorState = error; }
    // Stripes instead of a bar; starts or stops the stripe timer.
    [[nodiscard]] bool isIndeterminate() const { return _isIndeterminate; }
    void setIndeterminate(bool indeterminate);

    // The value last given (1.0 or more means done) and the one shown now.
    [[nodiscard]] double progressValue() const { return _progressValue; }
    [[nodiscard]] double animatedProgress() const { return _animatedProgress; }
    [[nodiscard]] double animationStep() const { return _animationStep; }
    void setProgress(double value);

    // Re-evaluates the glass colouring (newer systems only).
    void _updateTahoe();
    [[nodiscard]] bool doesNotDraw() const { return _doNotDraw; }
    void setNeedsDisplay() { appkit::View::setNeedsDisplay(true); }

    void draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) override;

    // Timers, while they run.
    [[nodiscard]] const std::shared_ptr<foundation::Timer>& animationTimer() const { return _animationTimer; }
    [[nodiscard]] const std::shared_ptr<foundation::Timer>& indeterminateTimer() const {
        return _indeterminateTimer;
    }
    [[nodiscard]] double indeterminateLineWidth() const { return _indeterminateLineWidth; }
    [[nodiscard]] double indeterminatePhase() const { return _indeterminatePhase; }
    // The stripe timer's tick.
    void _animateIndeterminate();

    // The colours, each made once and shared by all bars.
    [[nodiscard]] static const appkit::Color& progressColor();
    [[nodiscard]] static const appkit::Color& doneColor();
    [[nodiscard]] static const appkit::Color& errorColor();
    [[nodiscard]] static const appkit::Color& cancelledColor();
    [[nodiscard]] static const appkit::Color& stripeColor();
    // The asset colour of the stripes on newer systems, and the value this
    // application gives it.
    static constexpr const char* kAccentColorName = "AccentColor";

private:
    void _startAnimation();
    void _animationTick();

    bool _isDisplayingCancelledState = false;
    bool _isDisplayingErrorState = false;
    bool _isIndeterminate = false;
    double _progressValue = 0;
    double _animatedProgress = 0;
    double _animationStep = kSlowAnimationStep;
    std::shared_ptr<foundation::Timer> _animationTimer;
    bool _doNotDraw = false;
    double _indeterminateLineWidth;
    double _indeterminatePhase = 0;
    std::shared_ptr<foundation::Timer> _indeterminateTimer;
};
