/*
 * Builds small view trees, windows, popovers and controllers without a screen and checks how they
 * behave together: hit testing, coordinate conversion, window membership, event routing, drawing,
 * redraw requests and inherited appearance. Drawing goes into a context that records operations,
 * so results are compared as data instead of pixels. Helper classes log the callbacks they
 * receive, which lets the tests check both their order and that none comes twice. Display and
 * modifier keys are state of the shared application or process.
 */
#include "AppKitTest.h"

#include "platform/appkit/Display.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/ImageView.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/ViewController.h"
#include "platform/appkit/Window.h"

using namespace appkit;

namespace {

// Logs the window it finds itself in at each move, with nullptr for none, and counts mouse
// presses. The stored window pointers are only compared, never followed.
class TrackingView : public View {
public:
    using View::View;
    void viewDidMoveToWindow() override { windows.push_back(window()); }
    void mouseDown(const Event&) override { ++downs; }
    std::vector<Window*> windows;
    int downs = 0;
};

// Draws in its own bounds, whose origin is not its place in the window; the offset seen in the
// recorded operations has to come from the context.
class Badge : public View {
public:
    using View::View;
    void draw(GraphicsContext& context, Rect) override {
        context.fillRect(bounds(), Color::systemRed());
        context.drawTextCentered("45%", bounds(), Font::monospacedDigitSystemFont(11, FontWeight::medium),
                                 Color::named("StatusBarActiveColor"));
    }
};

// Counts loads to show that the view is loaded once, and logs one callback from each end of its
// time on screen.
class Content : public ViewController {
public:
    void viewDidLoad() override { ++loads; }
    void viewWillAppear() override { events.push_back("willAppear"); }
    void viewDidDisappear() override { events.push_back("didDisappear"); }
    int loads = 0;
    std::vector<std::string> events;
};

} // namespace

using ViewTest = AppKitTest;

TEST_F(ViewTest, TreeHitTestingAndConversion) {
    auto root = std::make_shared<View>(Rect{0, 0, 300, 200});
    auto tile = std::make_shared<View>(Rect{10, 20, 100, 50});
    auto button = std::make_shared<View>(Rect{5, 5, 20, 20});
    tile->addSubview(button);
    root->addSubview(tile);

    // The point is taken into each view's own space on the way down: (16, 26) less the tile's
    // origin (10, 20) is (6, 6), which lies within the button's 5 to 25.
    EXPECT_EQ(root->hitTest({16, 26}), button.get());
    // In the tile this is (40, 40): inside its 100 by 50, but past the button.
    EXPECT_EQ(root->hitTest({50, 60}), tile.get());
    EXPECT_EQ(root->hitTest({200, 150}), root.get());
    EXPECT_EQ(root->hitTest({300, 10}), nullptr); // the max edge is outside
    button->setHidden(true);
    // A hidden view takes no hits, so the same point now falls through to the tile behind it.
    EXPECT_EQ(root->hitTest({16, 26}), tile.get());

    // With no view given and no window around, the point is taken to be in the space of the
    // topmost view: 16 - 10 - 5 = 1 and 26 - 20 - 5 = 1.
    EXPECT_EQ(button->convertFromView(Point{16, 26}, nullptr), (Point{1, 1}));
    // The reverse way adds the origins up: 0 + 5 + 10 = 15 and 0 + 5 + 20 = 25.
    EXPECT_EQ(button->convertToView(Point{0, 0}, root.get()), (Point{15, 25}));
    EXPECT_EQ(tile->convertFromView(Point{0, 0}, button.get()), (Point{5, 5}));
    EXPECT_TRUE(button->isDescendant(*root));
    // The button is hidden itself; no ancestor is.
    EXPECT_TRUE(button->isHiddenOrHasHiddenAncestor());

    // Moving a view elsewhere removes it from its old superview.
    root->addSubview(button);
    EXPECT_EQ(tile->subviews().size(), 0u);
    EXPECT_EQ(button->superview(), root.get());
    button->removeFromSuperview();
    EXPECT_EQ(button->superview(), nullptr);
    // Only the tile is left.
    EXPECT_EQ(root->subviews().size(), 1u);
}

TEST_F(ViewTest, ViewsLearnWhenTheyEnterAndLeaveAWindow) {
    auto window = std::make_shared<Window>();
    auto container = std::make_shared<View>();
    auto tracking = std::make_shared<TrackingView>(Rect{0, 0, 10, 10});
    container->addSubview(tracking);
    // Joining a parent that is in no window is not a change of window, so nothing is reported yet.
    EXPECT_TRUE(tracking->windows.empty());
    // Only the container is added, but the news has to reach the views inside it too.
    window->contentView()->addSubview(container);
    container->removeFromSuperview();
    // Exactly one call on entering and one on leaving. By the time of the call window() already
    // gives the new state, which is why the second entry is nullptr.
    EXPECT_EQ(tracking->windows, (std::vector<Window*>{window.get(), nullptr}));
}

TEST_F(ViewTest, EventsReachTheViewUnderThePointer) {
    auto window = std::make_shared<Window>(Rect{0, 0, 200, 100});
    auto target = std::make_shared<TrackingView>(Rect{50, 50, 20, 20});
    window->contentView()->addSubview(target);
    window->sendEvent(Event::mouse(EventType::leftMouseDown, {55, 55}, window.get()));
    // (5, 5) lies outside the target's square from 50 to 70, so the press count must stay at 1.
    window->sendEvent(Event::mouse(EventType::leftMouseDown, {5, 5}, window.get()));
    EXPECT_EQ(target->downs, 1);
    // The title bar belongs to the frame view, not the content view.
    EXPECT_EQ(window->frameView().hitTest({10, 110}), &window->frameView());
}

TEST_F(ViewTest, FirstResponderIsDroppedWhenItLeavesTheWindow) {
    auto window = std::make_shared<Window>();
    auto field = TextField::textFieldWithString("x");
    window->contentView()->addSubview(field);
    EXPECT_TRUE(window->makeFirstResponder(field.get()));
    EXPECT_EQ(window->firstResponder(), field.get());
    field->removeFromSuperview();
    // The field is still alive here, held by the local pointer, so it is leaving the window that
    // clears the responder and not the field's destruction. Without this, the window would keep
    // pointing at a view it no longer contains.
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(ViewTest, DrawingIsRecordedInWindowCoordinates) {
    auto window = std::make_shared<Window>(Rect{0, 0, 200, 100});
    auto badge = std::make_shared<Badge>(Rect{10, 20, 60, 22});
    // Opacity is set on the view, not in draw, and must still show up in each recorded operation.
    badge->setAlphaValue(0.5);
    window->contentView()->addSubview(badge);
    auto hidden = std::make_shared<ImageView>(std::string("KestroIconOutline"));
    hidden->setHidden(true);
    window->contentView()->addSubview(hidden);

    GraphicsContext context;
    HeadlessDisplay::render(*window, context);
    auto fills = context.operations(GraphicsOperation::Kind::fillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The badge filled its bounds, which start at its own origin; the frame's origin (10, 20) was
    // added while recording.
    EXPECT_EQ(fills[0].rect, (Rect{10, 20, 60, 22}));
    EXPECT_EQ(fills[0].color, Color::systemRed());
    EXPECT_DOUBLE_EQ(fills[0].alpha, 0.5);
    auto texts = context.operations(GraphicsOperation::Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "45%");
    EXPECT_EQ(texts[0].font.pointSize(), 11);
    // The colour is recorded with its name, so a named colour can be checked without knowing its
    // components.
    EXPECT_EQ(texts[0].color.name(), "StatusBarActiveColor");
    // 3 characters x 11 points x 0.6, centred in the badge.
    EXPECT_DOUBLE_EQ(texts[0].rect.width(), 19.8);
    // The badge starts at 10 and is 60 wide, so its middle is 10 + 30 = 40.
    EXPECT_DOUBLE_EQ(texts[0].rect.midX(), 40);
    // The image view is in the tree but hidden, so rendering must skip it.
    EXPECT_TRUE(context.operations(GraphicsOperation::Kind::drawImage).empty());
}

TEST_F(ViewTest, FontMeasurementCountsCodePoints) {
    Font font = Font::systemFont(10);
    // Every code point is taken as 0.6 of the point size wide: 3 x 10 x 0.6 = 18.
    EXPECT_DOUBLE_EQ(font.widthOf("abc"), 18);
    // Eight bytes that are shown as one flag count as two code points: 2 x 10 x 0.6 = 12.
    EXPECT_DOUBLE_EQ(font.widthOf("\xF0\x9F\x87\xBA\xF0\x9F\x87\xA6"), 12); // two regional indicators
    EXPECT_DOUBLE_EQ(font.lineHeight(), 12);
    EXPECT_EQ(codePointCount("\xC3"), 1u); // a cut sequence counts once
}

TEST_F(ViewTest, DisplayIsToldAboutChangesInVisibleWindows) {
    auto display = std::make_shared<HeadlessDisplay>();
    // Installed before the window is shown, so that this display is the one told about it.
    Application::shared()->setDisplay(display);
    auto window = std::make_shared<Window>();
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    window->contentView()->addSubview(view);
    window->orderFront();
    // Clears what showing the window left pending; otherwise the check below would pass without
    // setNeedsDisplay doing anything.
    display->redraw();
    view->setNeedsDisplay();
    EXPECT_TRUE(display->isPending(window.get()));
    display->redraw();
    EXPECT_TRUE(display->pending().empty());
    EXPECT_EQ(display->redrawCount(), 2);
}

TEST_F(ViewTest, ContentViewControllerAndAppearance) {
    auto window = std::make_shared<Window>();
    auto content = std::make_shared<Content>();
    // Set before the controller is attached, because the window takes its content size from it.
    content->setPreferredContentSize({260, 480});
    window->setContentViewController(content);
    EXPECT_EQ(content->loads, 1);
    EXPECT_EQ(window->contentView(), content->view().get());
    EXPECT_EQ(window->contentRect().size, (Size{260, 480}));
    window->orderFront();
    window->close();
    EXPECT_EQ(content->events, (std::vector<std::string>{"willAppear", "didDisappear"}));

    window->setAppearanceName("NSAppearanceNameDarkAqua");
    auto child = std::make_shared<View>();
    content->view()->addSubview(child);
    // The child has no appearance of its own, so it gets the window's by way of its ancestors.
    EXPECT_EQ(child->effectiveAppearanceName(), "NSAppearanceNameDarkAqua");
    content->view()->setAppearanceName("NSAppearanceNameAqua");
    // The nearest ancestor with a name set wins, and the child follows a change made after it was
    // added.
    EXPECT_EQ(child->effectiveAppearanceName(), "NSAppearanceNameAqua");
}

TEST_F(ViewTest, PopoverShowsAndCloses) {
    auto popover = std::make_shared<Popover>();
    auto content = std::make_shared<Content>();
    popover->setContentViewController(content);
    popover->setBehavior(PopoverBehavior::transient);
    auto anchor = std::make_shared<View>(Rect{0, 0, 22, 22});
    popover->show(anchor->bounds(), *anchor, RectEdge::maxY);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->positioningView(), anchor);
    EXPECT_EQ(popover->preferredEdge(), RectEdge::maxY);
    EXPECT_EQ(content->loads, 1);
    popover->show(anchor->bounds(), *anchor, RectEdge::minY); // already shown: only moves
    // Moving an open popover is not a new showing, so the count stays at 1 and the content gets no
    // second willAppear.
    EXPECT_EQ(popover->showCount(), 1);
    popover->close();
    // Closing twice is allowed; the event list below shows that didDisappear is sent only once.
    popover->close();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(content->events, (std::vector<std::string>{"willAppear", "didDisappear"}));
}

TEST_F(ViewTest, ModifierFlagsAreSettable) {
    EXPECT_FALSE(Event::isOptionKeyDown());
    Event::setCurrentModifierFlags(EventModifierFlags::option | EventModifierFlags::shift);
    EXPECT_TRUE(Event::isOptionKeyDown());
    EXPECT_TRUE(Event::isShiftKeyDown());
    EXPECT_FALSE(Event::isCommandKeyDown());
    // The flags outlive a single event, so the reset has to clear them, or one test's held keys
    // would reach the next.
    Application::resetSharedForTesting();
    EXPECT_FALSE(Event::isOptionKeyDown());
}
