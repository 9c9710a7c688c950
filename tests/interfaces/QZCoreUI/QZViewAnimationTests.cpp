/*
 * Checks that a fade or text change puts the view in its end state before the call returns, while
 * completions wait for the main run loop. Each view has one QZViewAnimation, reached through of(),
 * which keeps the pulsating state and a history of what was asked. The last test covers QZView's
 * own drawing, read from the operations a graphics context has recorded.
 */
#include "QZCoreUITest.h"

#include "platform/appkit/TextField.h"
#include "platform/foundation/RunLoop.h"

namespace {

using QZViewAnimationTest = QZCoreUITest;

TEST_F(QZViewAnimationTest, FadesReachTheirEndAtOnceAndCompleteOnTheMainQueue) {
    auto view = std::make_shared<appkit::View>();
    auto animation = QZViewAnimation::of(*view);
    int completions = 0;
    animation->hideWithFadeOut([&] { ++completions; });
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->alphaValue(), 1) << "a plain unhide shows the view again";
    EXPECT_EQ(completions, 0) << "the completion runs after the caller returns";
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 1);

    // The view is still hidden from the fade-out, and alpha is now 0 too, so the fade-in has to
    // put both right.
    view->setAlphaValue(0);
    animation->showWithFadeIn([&] { ++completions; });
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->alphaValue(), 1);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 2);
}

TEST_F(QZViewAnimationTest, OneAnimationObjectPerViewThatKeepsItsState) {
    auto view = std::make_shared<appkit::View>();
    auto other = std::make_shared<appkit::View>();
    QZViewAnimation::of(*view)->startPulsating();
    EXPECT_EQ(QZViewAnimation::of(*view), QZViewAnimation::of(*view));
    EXPECT_TRUE(QZViewAnimation::of(*view)->isPulsating());
    EXPECT_FALSE(QZViewAnimation::of(*other)->isPulsating());
    QZViewAnimation::of(*view)->stopPulsating();
    EXPECT_FALSE(QZViewAnimation::of(*view)->isPulsating());

    // Holding the animation does not keep its view alive: after the reset it answers null for the
    // view, and calls on it must cope with that.
    auto kept = QZViewAnimation::of(*view);
    view.reset();
    EXPECT_EQ(kept->view(), nullptr);
    kept->wobble(); // on a gone view: recorded, nothing else
    EXPECT_EQ(kept->count(QZViewAnimation::Kind::wobble), 1);
}

TEST_F(QZViewAnimationTest, AnimatedTextChangeSetsTheControlsText) {
    auto label = appkit::TextField::labelWithString("3 downloads");
    auto animation = QZViewAnimation::of(*label);
    animation->setStringValue("4 downloads", 0.25);
    // The run loop has not run since the call, so the 0.25 does not delay the text.
    EXPECT_EQ(label->stringValue(), "4 downloads");
    EXPECT_EQ(animation->history(), std::vector<QZViewAnimation::Kind>{QZViewAnimation::Kind::textChange});
}

TEST_F(QZViewAnimationTest, RoundedViewFillsItsBackground) {
    QZView view(appkit::Rect{0, 0, 40, 20});
    appkit::GraphicsContext plain;
    view.draw(plain, view.bounds());
    EXPECT_TRUE(plain.operations().empty()) << "no background colour, nothing drawn";

    view.setBackgroundColor(appkit::Color::systemRed());
    view.setCornerRadius(5);
    appkit::GraphicsContext rounded;
    view.draw(rounded, view.bounds());
    // The colour brings one single operation, and the radius decides its kind and is passed on
    // with it.
    ASSERT_EQ(rounded.operations().size(), 1u);
    EXPECT_EQ(rounded.operations()[0].kind, appkit::GraphicsOperation::Kind::fillRoundedRect);
    EXPECT_EQ(rounded.operations()[0].cornerRadius, 5);
}

} // namespace
