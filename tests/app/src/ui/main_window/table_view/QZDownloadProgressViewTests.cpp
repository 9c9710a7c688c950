// The tile's progress bar: how the shown value walks towards the given one
// on the main-queue timer, the stripes of live recordings, its colours and
// the glass colouring of newer systems.
#include "app/src/ui/main_window/table_view/QZDownloadProgressView.h"

#include "app/src/ui/main_window/table_view/QZTintableGlassEffectView.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Op = appkit::GraphicsOperation;

// The operating system version lives in one process-wide object, and tests pick the look they want
// by writing to it. SetUp keeps the value it found and TearDown puts it back, otherwise a test
// that sets 15 or 26 would change the drawing in the tests after it.
class ProgressViewTest : public testing::Test {
protected:
    void SetUp() override {
        saved = foundation::ProcessInfo::processInfo().operatingSystemVersion;
        window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 300, 100});
        bar = std::make_shared<QZDownloadProgressView>(appkit::Rect{0, 0, 200, 7});
    }
    void TearDown() override { foundation::ProcessInfo::processInfo().operatingSystemVersion = saved; }
    // SetUp leaves the bar outside the window. Tests of the animation must call this before
    // setProgress, because a bar without a window takes its value at once and starts no timer.
    void onScreen() { window->setContentView(bar); }
    static void tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            // A hair over the interval, so rounding of the clock never skips a tick.
            foundation::RunLoop::main().advance(QZDownloadProgressView::kAnimationInterval + 1e-7);
        }
    }
    // A new context per call means the list holds the operations of one drawing pass only, so
    // tests may check its exact size.
    std::vector<Op> drawing() {
        appkit::GraphicsContext context;
        bar->draw(context, bar->bounds());
        return context.operations();
    }
    // The bar's own fill (the last operation, after the track).
    Op barFill() {
        auto ops = drawing();
        EXPECT_FALSE(ops.empty());
        // EXPECT_FALSE records the failure but doesn't stop the function, and back() on an empty
        // vector is undefined. The default Op lets the caller go on and fail its own comparison.
        return ops.empty() ? Op{} : ops.back();
    }

    foundation::OperatingSystemVersion saved;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<QZDownloadProgressView> bar;
};

TEST_F(ProgressViewTest, OffScreenValuesShowAtOnce) {
    bar->setProgress(0.7);
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0.7);
    EXPECT_EQ(bar->animationTimer(), nullptr);
}

// The step depends on the gap between shown and given value. From 0 to 0.1 the gap is under a
// fifth, so the step is 0.002 and five ticks reach 0.010. From 0.010 to 0.6 the gap is 0.59, so
// the step becomes 0.02: one tick gives 0.030, 28 more add 0.56 and give 0.590. A full further
// step would overshoot to 0.610, so the last one is cut to land on 0.6.
TEST_F(ProgressViewTest, SmallStepsCrawlAndABigJumpRunsFasterButNothingJumps) {
    onScreen();
    bar->setProgress(0.1);
    ASSERT_TRUE(bar->animationTimer());
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0);
    EXPECT_DOUBLE_EQ(bar->animationStep(), 0.002);
    tick(5);
    EXPECT_NEAR(bar->animatedProgress(), 0.010, 1e-9);

    // 0.6 arrives: the remaining gap exceeds a fifth, so it runs at 0.02 per tick.
    auto timer = bar->animationTimer();
    bar->setProgress(0.6);
    // A value that arrives during the animation changes the step of the running timer instead of
    // starting another. The copy held here also lets the test see, after the bar has dropped its
    // timer, that the timer was invalidated.
    EXPECT_EQ(bar->animationTimer(), timer);
    EXPECT_NEAR(bar->animatedProgress(), 0.010, 1e-9);
    EXPECT_DOUBLE_EQ(bar->animationStep(), 0.02);
    tick();
    EXPECT_NEAR(bar->animatedProgress(), 0.030, 1e-9);
    tick(28);
    EXPECT_NEAR(bar->animatedProgress(), 0.590, 1e-9);
    EXPECT_TRUE(bar->animationTimer());
    // The last tick stops exactly on the value and ends the timer.
    tick();
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0.6);
    EXPECT_EQ(bar->animationTimer(), nullptr);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(ProgressViewTest, ADecreaseAndTinyValuesShowAtOnce) {
    onScreen();
    bar->setProgress(0.5);
    // Enough ticks at either speed: the gap of 0.5 takes 25 ticks at 0.02 and would take 250 at
    // 0.002.
    tick(300);
    ASSERT_DOUBLE_EQ(bar->animatedProgress(), 0.5);
    bar->setProgress(0.2);
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0.2);
    bar->setProgress(0.004);
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0.004);
    // A negative value is kept as given, not raised to 0. Only the drawing turns it into a visible
    // stub, which the next test covers.
    bar->setProgress(-32893893.0);
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), -32893893.0);
    // From a negative stub the animation starts at 0.
    bar->setProgress(0.05);
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0);
    tick();
    EXPECT_DOUBLE_EQ(bar->animatedProgress(), 0.002);
}

TEST_F(ProgressViewTest, ZeroAndNegativeValuesDrawTheMinimumStubOverTheTrack) {
    // Version 15 selects the look with a track, which gives three operations: track fill, track
    // outline, then the bar. On version 26 the track is left out.
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {15, 0, 0};
    for (double value : {0.0, -1.0, -32893893.0}) {
        SCOPED_TRACE(value);
        bar->setProgress(value);
        auto ops = drawing();
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(ops[0].kind, Op::Kind::fillRect);
        // The track is one point wider than the 200-point bounds on both sides, so the left and
        // right edges of its outline fall outside the view. Vertically it is inset by half a
        // point: 7 less 1 gives 6.
        EXPECT_EQ(ops[0].rect, (appkit::Rect{-1, 0.5, 202, 6}));
        EXPECT_EQ(ops[0].color, appkit::Color(0, 0, 0, 0.25));
        EXPECT_EQ(ops[1].kind, Op::Kind::strokeRect);
        EXPECT_EQ(ops[1].lineWidth, 0.5);
        EXPECT_EQ(ops[1].color, appkit::Color(1, 1, 1, 0.5));
        // 8 points wide, from y 1.5 over the height less 3, made whole points.
        EXPECT_EQ(ops[2].rect, (appkit::Rect{0, 1, 8, 5}));
        EXPECT_EQ(ops[2].color, QZDownloadProgressView::progressColor());
    }
    bar->setProgress(0.5);
    // Above the minimum, the width is the fraction of the bounds: 0.5 of 200 is 100.
    EXPECT_EQ(barFill().rect, (appkit::Rect{0, 1, 100, 5}));
}

// All cases share one bar, so both flags are set anew for each of them, and before the value.
// Failure wins over completion: 1.0 alone is green, 1.0 with the error flag is red. Cancelled
// needs no full bar, as 0.3 shows.
TEST_F(ProgressViewTest, ColoursTellDoneFailedAndCancelledApart) {
    struct Case {
        const char* name;
        bool error, cancelled;
        double value;
        appkit::Color color;
    };
    // Spelled out in numbers instead of read from the class, so that a changed cancelled colour
    // fails here.
    const appkit::Color amber(243.0f / 255.0f, 175.0f / 255.0f, 34.0f / 255.0f, 1);
    for (const Case& c :
         {Case{"running", false, false, 0.5, QZDownloadProgressView::progressColor()},
          Case{"done", false, false, 1.0, appkit::Color(0, 0.49, 0, 1)},
          Case{"failed", true, false, 1.0, appkit::Color(0.819, 0.051, 0.049, 1)},
          Case{"cancelled", true, true, 0.3, amber},
          // The cancelled flag counts only with the error flag.
          Case{"cancelled flag alone", false, true, 0.3, QZDownloadProgressView::progressColor()}}) {
        SCOPED_TRACE(c.name);
        bar->setDisplayingErrorState(c.error);
        bar->setDisplayingCancelledState(c.cancelled);
        bar->setProgress(c.value);
        EXPECT_EQ(barFill().color, c.color);
    }
}

TEST_F(ProgressViewTest, StripesMoveAQuarterPointPerTickAcrossTheWholeWidth) {
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {15, 0, 0};
    // A narrow bar of 50 points keeps the list of stripes short enough to write out in full.
    bar = std::make_shared<QZDownloadProgressView>(appkit::Rect{0, 0, 50, 7});
    bar->setIndeterminate(true);
    auto timer = bar->indeterminateTimer();
    ASSERT_TRUE(timer);
    // Switching on what is already on must keep the running timer; a second one would move the
    // stripes as well.
    bar->setIndeterminate(true);
    EXPECT_EQ(bar->indeterminateTimer(), timer);
    EXPECT_DOUBLE_EQ(timer->timeInterval(), 1.0 / 20);

    auto stripes = [&] {
        std::vector<double> xs;
        for (const auto& op : drawing()) {
            // The track is also a fillRect, but a translucent black one, so the colour test leaves
            // just the white stripes.
            if (op.kind == Op::Kind::fillRect && op.color == appkit::Color::white()) {
                xs.push_back(op.rect.minX());
                EXPECT_EQ(op.rect.width(), 10);
            }
        }
        return xs;
    };
    // Stripes are 10 wide and start every 20 points. The one at -10 lies wholly outside at phase 0
    // and slides in from the left as the phase grows; without it that edge would stay empty until
    // the wrap.
    EXPECT_EQ(stripes(), (std::vector<double>{-10, 10, 30, 50}));
    foundation::RunLoop::main().advance(1.0 / 20);
    EXPECT_DOUBLE_EQ(bar->indeterminatePhase(), 0.25);
    EXPECT_EQ(stripes(), (std::vector<double>{-9.75, 10.25, 30.25, 50.25}));
    // The pattern repeats after 2 x 10 points, which takes 80 ticks: four seconds.
    foundation::RunLoop::main().advance(79.0 / 20 + 0.001);
    // One tick before and 79 here make 80 steps of 0.25, which is 20 points, so the phase wraps to
    // 0. A quarter is exact in binary, so the sum gathers no rounding error.
    EXPECT_DOUBLE_EQ(bar->indeterminatePhase(), 0);

    bar->setIndeterminate(false);
    EXPECT_EQ(bar->indeterminateTimer(), nullptr);
    EXPECT_FALSE(timer->isValid());
}

// The bar has to sit somewhere inside the glass view's content for its colour to reach the glass.
// While the download runs the bar paints itself and the glass has no tint; once it has ended the
// bar paints nothing and the tint carries the state.
TEST_F(ProgressViewTest, OnGlassAnEndedDownloadTintsTheGlassInsteadOfDrawing) {
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {26, 0, 0};
    auto glass = std::make_shared<QZTintableGlassEffectView>(appkit::Rect{0, 0, 200, 28});
    auto content = std::make_shared<appkit::View>();
    glass->setContentView(content);
    bar = std::make_shared<QZDownloadProgressView>(appkit::Rect{0, 0, 200, 28});
    content->addSubview(bar);
    EXPECT_DOUBLE_EQ(bar->indeterminateLineWidth(), 24);

    bar->setProgress(0.5);
    auto ops = drawing();
    ASSERT_EQ(ops.size(), 1u); // no track on glass
    EXPECT_EQ(ops[0].color, QZDownloadProgressView::progressColor());
    EXPECT_EQ(glass->tintColor(), std::nullopt);

    bar->setProgress(1.0);
    EXPECT_TRUE(bar->doesNotDraw());
    EXPECT_TRUE(drawing().empty());
    // The same green as the drawn bar for a finished download, at an alpha of 0.3.
    EXPECT_EQ(glass->tintColor(), appkit::Color(0, 0.49, 0, 0.3));

    bar->setDisplayingErrorState(true);
    bar->setDisplayingCancelledState(true);
    // The flags change here without a new progress value, so the test asks for the recolouring
    // itself. Further down setProgress follows the flags and no such call is made.
    bar->_updateTahoe();
    EXPECT_EQ(glass->tintColor(), QZDownloadProgressView::cancelledColor().withAlphaComponent(0.3));

    // A restarted download runs again: the tint goes and the bar draws.
    bar->setDisplayingErrorState(false);
    bar->setDisplayingCancelledState(false);
    bar->setProgress(0.1);
    EXPECT_FALSE(bar->doesNotDraw());
    EXPECT_EQ(glass->tintColor(), std::nullopt);
    EXPECT_EQ(drawing().size(), 1u);

    bar->setIndeterminate(true);
    EXPECT_DOUBLE_EQ(bar->indeterminateTimer()->timeInterval(), 1.0 / 48);
    // The accent colour is looked up by name, so the name is compared and not its components.
    EXPECT_EQ(drawing().front().color.name(), QZDownloadProgressView::kAccentColorName);
}

} // namespace
