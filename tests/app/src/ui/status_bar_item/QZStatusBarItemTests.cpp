/*
 * Tests the menu bar item as a whole: when it is placed, how its view draws progress, and how
 * clicks, drops and lost focus are handled. Calling updateVisibility() applies the preference,
 * placing the item or taking it out of the bar, and the view follows the queue only while it is
 * placed. Progress set on a download reaches the view through the shared manager once drain() has
 * run. Drawing goes into a recorded context and menus to a scripted presenter, so results are read
 * back as data. The item and the status bar are shared objects, so the fixture resets both before
 * and after each test.
 */
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"

#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/status_bar_item/QZStatusBarItemPopoverContentViewController.h"
#include "app/src/ui/status_bar_item/QZStatusBarItemView.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/StatusBar.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using State = QZDownloader::State;

namespace {

class StatusBarItemTest : public queuetest::ProgressTest {
protected:
    // The flag is turned off because the view draws it as text, and the progress test expects no
    // text at all while idle.
    void SetUp() override {
        ProgressTest::SetUp();
        appkit::StatusBar::resetSystemForTesting();
        QZStatusBarItem::resetSharedForTesting();
        QZKestroDockProgress::kestroDockIconProgress()->setShowFlag(false);
    }
    // The item is reset before the bar that holds it, the reverse of the order in SetUp.
    void TearDown() override {
        QZStatusBarItem::resetSharedForTesting();
        appkit::StatusBar::resetSystemForTesting();
        ProgressTest::TearDown();
    }

    // Fetching the shared item does not put it in the menu bar; updateVisibility() does. One test
    // relies on this and uses shared() alone to get a view without a window.
    std::shared_ptr<QZStatusBarItem> shown() {
        auto item = QZStatusBarItem::shared();
        item->updateVisibility();
        return item;
    }
    // Calls draw() directly over the full bounds and returns the recorded operations, so a test
    // can look at the drawing without a display pass.
    static appkit::GraphicsContext drawing(appkit::View& view) {
        appkit::GraphicsContext context;
        view.draw(context, view.bounds());
        return context;
    }
    // Compares the whole drawn string, so "5%" would not match "45%". Returns the first match, or
    // null when the text was not drawn.
    static const appkit::GraphicsOperation* text(const appkit::GraphicsContext& context,
                                                 const std::string& t) {
        for (const auto& op : context.operations()) {
            if (op.kind == appkit::GraphicsOperation::Kind::drawText && op.text == t) {
                return &op;
            }
        }
        return nullptr;
    }
    static appkit::Event mouse(appkit::EventType type, appkit::Point p) {
        return appkit::Event::mouse(type, p);
    }
};

} // namespace

// Goes through shown, shown again, hidden, hidden again and shown once more. Repeating a state
// must change nothing: a second item in the bar would be left behind with nobody to remove it. The
// view outlives the bar item and is used again for the next one.
TEST_F(StatusBarItemTest, TheItemIsShownUnlessTurnedOffAndTurningItOnAgainReusesIt) {
    auto& bar = appkit::StatusBar::system();
    auto item = shown();
    ASSERT_TRUE(item->statusBarItem());
    EXPECT_EQ(bar.items().size(), 1u);
    EXPECT_EQ(item->statusBarItem()->effectiveLength(), item->defaultWidth()) << "a square item while idle";
    EXPECT_EQ(item->statusBarItem()->view(), item->itemView());
    EXPECT_NE(item->itemView()->window(), nullptr);

    // Kept so that the item after the second call can be compared with this one; the count alone
    // would not reveal a replacement.
    auto first = item->statusBarItem();
    item->updateVisibility();
    EXPECT_EQ(item->statusBarItem(), first) << "turning it on again keeps the item shown";
    EXPECT_EQ(bar.items().size(), 1u) << "no orphan item left in the menu bar";

    QZPreferences::shared()->setBoolean(false, QZStatusBarItem::kShowInMenuBarKey);
    item->updateVisibility();
    EXPECT_FALSE(item->statusBarItem());
    EXPECT_TRUE(bar.items().empty());
    EXPECT_EQ(item->itemView()->window(), nullptr);
    item->updateVisibility();
    EXPECT_TRUE(bar.items().empty());

    QZPreferences::shared()->setBoolean(true, QZStatusBarItem::kShowInMenuBarKey);
    item->updateVisibility();
    ASSERT_TRUE(item->statusBarItem());
    EXPECT_EQ(item->statusBarItem()->view(), item->itemView()) << "the same view, kept while hidden";
}

TEST_F(StatusBarItemTest, WidthAndPercentageFollowTheOverallProgress) {
    auto item = shown();
    auto& view = *item->itemView();
    const double idle = item->defaultWidth();
    ASSERT_EQ(idle, appkit::StatusBar::system().thickness());
    auto d = add("One", State::downloading);

    struct Case {
        double fraction;
        double width;
        std::string percentage;
    };
    for (const Case& c : {Case{0, idle, ""}, Case{0.5, idle + 30, "50%"}, Case{0.456, idle + 30, "45%"},
                          Case{0.999, idle + 30, "99%"}, Case{1, idle, ""}}) {
        d->setFraction(c.fraction);
        drain();
        EXPECT_EQ(view.progress(), c.fraction);
        EXPECT_EQ(item->statusBarItem()->length(), c.width) << c.fraction;
        EXPECT_EQ(view.frame().width(), c.width) << c.fraction;
        auto context = drawing(view);
        auto icons = context.operations(appkit::GraphicsOperation::Kind::drawImage);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].imageName, "StatusBarItemIcon");
        // An empty expected percentage marks the idle cases, which decides the icon's colour and
        // whether there is text to look for.
        bool active = !c.percentage.empty();
        ASSERT_TRUE(icons[0].tint);
        EXPECT_EQ(icons[0].tint->name(), active ? appkit::Color::named("StatusBarActiveColor").name()
                                                : appkit::Color::textColor().name())
            << c.fraction;
        if (active) {
            const auto* op = text(context, c.percentage);
            ASSERT_NE(op, nullptr) << c.fraction;
            EXPECT_EQ(op->font, appkit::Font::monospacedDigitSystemFont(11, appkit::FontWeight::medium));
            EXPECT_EQ(op->color.name(), "StatusBarActiveColor");
        } else {
            EXPECT_TRUE(context.texts().empty()) << c.fraction;
        }
    }
}

TEST_F(StatusBarItemTest, TheIconSitsInsetInItsSquareAndTheFlagFollowsTheDockSetting) {
    auto item = shown();
    auto& view = *item->itemView();
    auto context = drawing(view);
    auto icon = context.operations(appkit::GraphicsOperation::Kind::drawImage).at(0);
    // An icon of 16 points starting at 3 ends at 19 on both axes.
    EXPECT_EQ(icon.rect, (appkit::Rect{3, 3, 16, 16}));

    // The flag belongs to the Dock progress object and not to this view. Drawing again right after
    // the change is enough to pick it up.
    QZKestroDockProgress::kestroDockIconProgress()->setShowFlag(true);
    auto withFlag = drawing(view);
    EXPECT_NE(text(withFlag, QZKestroDockProgress::kFlag), nullptr);
    QZKestroDockProgress::kestroDockIconProgress()->setShowFlag(false);
}

TEST_F(StatusBarItemTest, TheViewFollowsTheQueueOnlyWhileTheItemShowsIt) {
    auto d = add("One", State::downloading);
    // Progress is set and delivered before the item exists in the bar, so the 0.4 read below can
    // only come from the moment the view registers, not from a later update.
    d->setFraction(0.4);
    drain();
    auto item = shown();
    auto& view = *item->itemView();
    EXPECT_EQ(view.progress(), 0.4) << "registration gives the current progress at once";

    QZPreferences::shared()->setBoolean(false, QZStatusBarItem::kShowInMenuBarKey);
    item->updateVisibility();
    // With the item hidden, the new fraction must not arrive: the view keeps 0.4 although the
    // queue is at 0.8. The link processing callback is ignored in the same way.
    d->setFraction(0.8);
    drain();
    EXPECT_EQ(view.progress(), 0.4);
    manager->downloadsControllerWillStartProcessingLinks(*engine);
    EXPECT_FALSE(view.isPulsating());
}

TEST_F(StatusBarItemTest, ThePulseFollowsLinkProcessing) {
    auto item = shown();
    auto& view = *item->itemView();
    // The pulse is checked straight after each callback without drain(), so the view has to react
    // within the call.
    manager->downloadsControllerWillStartProcessingLinks(*engine);
    EXPECT_TRUE(view.isPulsating());
    EXPECT_TRUE(QZViewAnimation::of(view)->isPulsating());
    manager->downloadsControllerDidEndProcessingLinks(
        *engine, {QZProcessedURL{*foundation::URL::make("https://a.example/"), std::nullopt},
                  QZProcessedURL{*foundation::URL::make("https://b.example/"), std::nullopt}});
    EXPECT_FALSE(view.isPulsating());
}

// One mouse-up inside the view opens the popover and the next closes it. The point at x 40 lies
// beyond the idle width, so that release is ignored, as when a press is dragged off the item. The
// accessibility press works the same toggle, here from closed to open.
TEST_F(StatusBarItemTest, AClickTogglesThePopoverOnlyWhenItEndsInsideTheView) {
    auto item = shown();
    auto& view = *item->itemView();
    auto& popover = *view.popover();
    view.mouseUp(mouse(appkit::EventType::leftMouseUp, {5, 5}));
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.preferredEdge(), appkit::RectEdge::maxY);
    EXPECT_EQ(popover.positioningRect(), view.bounds());
    EXPECT_EQ(popover.behavior(), appkit::PopoverBehavior::transient);
    view.mouseUp(mouse(appkit::EventType::leftMouseUp, {5, 5}));
    EXPECT_FALSE(popover.isShown());
    view.mouseUp(mouse(appkit::EventType::leftMouseUp, {40, 5}));
    EXPECT_FALSE(popover.isShown()) << "an up-event outside the bounds does not toggle";

    EXPECT_TRUE(view.accessibilityPerformPress());
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(view.accessibilityValueDescription(), "Kestro");
}

TEST_F(StatusBarItemTest, LosingFocusClosesAnOpenPopover) {
    auto item = shown();
    item->itemView()->_togglePopover();
    ASSERT_TRUE(item->itemView()->popover()->isShown());
    // The notification is posted by hand, so the popover closes in response to it alone, without
    // another application taking over.
    foundation::NotificationCenter::defaultCenter().post(appkit::Application::didResignActiveNotification);
    EXPECT_FALSE(item->itemView()->popover()->isShown());
}

// A popover needs a window to attach to. Without one, the toggle waits a second and tries once
// more; if there is still no window, it logs a line and stops.
TEST_F(StatusBarItemTest, WithoutAWindowThePopoverWaitsOneSecondOnceThenGivesUp) {
    auto item = QZStatusBarItem::shared(); // never shown: the view has no window
    auto& view = *item->itemView();
    // Capturing begins before the toggle so that no line is missed. The attempts() helper counts
    // the lines equal to the view's no-window message.
    foundation::log::Capture log;
    auto attempts = [&] {
        auto lines = log.lines();
        return std::count(lines.begin(), lines.end(), QZStatusBarItemView::kNoWindowLogLine);
    };
    view._togglePopover();
    // After 0.9 seconds the retry is not yet due and nothing is logged. At 1.1 it has run and
    // logged one line, and five more seconds add none, which shows that the retry does not
    // schedule another.
    advance(0.9);
    EXPECT_EQ(attempts(), 0);
    advance(0.2);
    EXPECT_FALSE(view.popover()->isShown());
    EXPECT_EQ(attempts(), 1);
    advance(5);
    EXPECT_EQ(attempts(), 1) << "no further retry";

    // Placed in the menu bar within the second, the popover shows.
    view._togglePopover();
    // Placing the item gives the view its window while the retry is pending, so the retry finds
    // one and opens the popover without a second click.
    item->updateVisibility();
    advance(1.0);
    EXPECT_TRUE(view.popover()->isShown());
}

TEST_F(StatusBarItemTest, RightClickAndForceClickPopUpTheApplicationMenu) {
    auto item = shown();
    auto& view = *item->itemView();
    // Held from before the click, so the location, view and font checked below prove that this
    // very menu was popped up and not a copy.
    auto menu = view.popoverContentViewController()->menu();
    ASSERT_TRUE(menu);

    view.rightMouseUp(mouse(appkit::EventType::rightMouseUp, {5, 5}));
    auto menus = presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::menu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menu->lastPopUpLocation(), (appkit::Point{-4, -6}));
    EXPECT_EQ(menu->lastPopUpView().get(), &view);
    EXPECT_EQ(menu->font(), appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    // The debug submenu sits before the last three items.
    const auto& titles = menus[0].menuTitles;
    auto debug = std::find(titles.begin(), titles.end(), "Debug");
    ASSERT_NE(debug, titles.end());
    EXPECT_EQ(titles.end() - debug, 5) << "Debug, a separator and the three last items";

    // A pressure event with the value 1 leaves the number of menus at one; the value 2 counts as
    // the force click and brings up a second.
    view.pressureChange(appkit::Event::pressure({5, 5}, 1));
    EXPECT_EQ(presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::menu).size(), 1u);
    view.pressureChange(appkit::Event::pressure({5, 5}, 2));
    EXPECT_EQ(presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::menu).size(), 2u);
}

TEST_F(StatusBarItemTest, DroppedLinksGoToTheIntakeGateAndOtherDropsAreRefused) {
    auto item = shown();
    auto& view = *item->itemView();
    std::vector<std::string> handed;
    // Replaces the real intake and records what the view passes on. A pasteboard without a string
    // would be recorded as an empty entry, so it would still show up in the list.
    QZQueueServices::handlePasteboardContent = [&](appkit::Pasteboard& p) {
        handed.push_back(p.string().value_or(""));
        return true;
    };
    auto text = appkit::Pasteboard::withUniqueName();
    text->setString("see https://example.com/v and more", appkit::PasteboardType::string);
    appkit::DraggingInfo textDrag{*text, {5, 5}};
    EXPECT_EQ(view.draggingEntered(textDrag), appkit::DragOperation::copy);
    EXPECT_TRUE(view.performDragOperation(textDrag));
    // The text arrives whole, words around the link included: finding links in it is left to the
    // intake and not done by the view.
    EXPECT_EQ(handed, (std::vector<std::string>{"see https://example.com/v and more"}));

    auto link = appkit::Pasteboard::withUniqueName();
    link->writeURL(*foundation::URL::make("https://example.com/w"));
    appkit::DraggingInfo linkDrag{*link, {5, 5}};
    EXPECT_EQ(view.draggingEntered(linkDrag), appkit::DragOperation::copy);

    auto image = appkit::Pasteboard::withUniqueName();
    image->setData(foundation::Data{0x89, 0x50}, appkit::PasteboardType::png);
    appkit::DraggingInfo imageDrag{*image, {5, 5}};
    // Image data with neither text nor a link is refused as soon as the drag enters, so the view
    // offers no copy for it.
    EXPECT_EQ(view.draggingEntered(imageDrag), appkit::DragOperation::none);
}
