#include "QZCoreUITest.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/RunLoop.h"

#include <thread>

namespace {

class RecordingDisplay final : public QZSystemNotificationDisplay {
public:
    std::vector<std::string> events;
    void showNotification(const QZSystemNotification& n) override { events.push_back("show " + n.message); }
    void showProgressIndicator(const std::optional<std::string>& text) override {
        events.push_back("progress " + text.value_or("-"));
    }
    void hideProgressIndicator() override { events.push_back("hide"); }
};

using QZCoreUINoticesTest = QZCoreUITest;

TEST_F(QZCoreUINoticesTest, NotificationsAreRecordedAndHandedToTheDisplay) {
    auto display = std::make_shared<RecordingDisplay>();
    auto center = QZSystemNotificationCenter::shared();
    center->setDisplay(display);
    center->showNotification(QZSystemNotification::makeConfirmation("Downloaded", std::nullopt, "id-1"));
    center->show(QZSystemNotification("exclamationmark.triangle", "Careful", "sub", "id-2"));
    center->hideProgressIndicator(); // nothing shown: nothing to hide
    center->showProgressIndicator("Loading...");
    center->hideProgressIndicator();

    ASSERT_EQ(center->shownNotifications().size(), 2u);
    EXPECT_EQ(center->shownNotifications()[0].style, QZSystemNotification::Style::confirmation);
    EXPECT_EQ(center->shownNotifications()[0].subtitle, std::nullopt);
    EXPECT_EQ(center->shownNotifications()[1].icon, "exclamationmark.triangle");
    EXPECT_FALSE(center->isShowingProgressIndicator());
    EXPECT_EQ(display->events,
              (std::vector<std::string>{"show Downloaded", "show Careful", "progress Loading...", "hide"}));
}

TEST_F(QZCoreUINoticesTest, CallsFromAnotherThreadArriveOnTheMainQueue) {
    auto center = QZSystemNotificationCenter::shared();
    std::thread worker([center] {
        center->showProgressIndicator(std::nullopt);
        center->showNotification(QZSystemNotification::makeConfirmation("Done", std::nullopt, "id"));
    });
    worker.join();
    EXPECT_TRUE(center->shownNotifications().empty());
    EXPECT_TRUE(
        foundation::RunLoop::main().runUntil([&] { return center->shownNotifications().size() == 1; }, 5));
    EXPECT_TRUE(center->isShowingProgressIndicator());
}

TEST_F(QZCoreUINoticesTest, MessageCenterCountsSeveralUpdatesFromThree) {
    auto messages = QZMessageCenter::shared();
    EXPECT_FALSE(messages->isSeveralUpdatesBehind());
    messages->setNumberOfUpdatesBehind(2);
    EXPECT_FALSE(messages->isSeveralUpdatesBehind());
    messages->setNumberOfUpdatesBehind(3);
    EXPECT_TRUE(messages->isSeveralUpdatesBehind());
}

TEST_F(QZCoreUINoticesTest, BlockMenuItemRunsItsHandlerAndValidatesByIt) {
    int runs = 0;
    auto menu = appkit::Menu::make();
    auto item = QZMenuItem::make("Add From Pasteboard", std::string("plus"), [&](QZMenuItem& sender) {
        EXPECT_EQ(sender.title(), "Add From Pasteboard");
        ++runs;
    });
    auto empty = QZMenuItem::make("Nothing", std::nullopt, nullptr);
    menu->addItem(item);
    menu->addItem(empty);
    menu->update();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(empty->isEnabled());
    EXPECT_EQ(item->imageName(), "plus");
    EXPECT_TRUE(menu->performActionForItem(0));
    EXPECT_EQ(runs, 1);
}

TEST_F(QZCoreUINoticesTest, TextPopoverLivesWhileShownAndAnActionClosesItFirst) {
    auto anchor = std::make_shared<appkit::View>(appkit::Rect{0, 0, 30, 20});
    std::vector<std::string> trace;
    {
        auto popover =
            QZTextPopover::make("Kestro is loading links.", anchor, std::nullopt, appkit::RectEdge::minY);
        popover->setActions({{"Reset Queue...", [&] { trace.push_back("reset"); }}});
        popover->show();
    }
    auto shown = QZTextPopover::shownPopovers();
    ASSERT_EQ(shown.size(), 1u) << "a shown popover stays alive without its maker";
    auto popover = shown.front();
    EXPECT_EQ(popover->popover()->positioningRect(), anchor->bounds());
    EXPECT_EQ(popover->popover()->preferredEdge(), appkit::RectEdge::minY);
    EXPECT_EQ(popover->textField()->stringValue(), "Kestro is loading links.");
    ASSERT_EQ(popover->buttons().size(), 1u);

    popover->buttons()[0]->performClick();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(trace, std::vector<std::string>{"reset"});
    EXPECT_TRUE(QZTextPopover::shownPopovers().empty());
}

TEST_F(QZCoreUINoticesTest, TextPopoverWithoutItsAnchorShowsNothing) {
    auto anchor = std::make_shared<appkit::View>();
    auto popover = QZTextPopover::make("Text", anchor, appkit::Rect{1, 2, 3, 4}, appkit::RectEdge::minX);
    anchor.reset();
    popover->show();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(popover->performAction(0));
}

TEST_F(QZCoreUINoticesTest, URLEventsReachTheRegisteredHandlerWhileItLives) {
    struct Handler final : QZURLHandler {
        std::vector<std::string> urls;
        void handlerShouldProcessURL(const foundation::URL& url) override {
            urls.push_back(url.absoluteString());
        }
    };
    auto url = *foundation::URL::make("kestro://QZOpenLink?url=https%3A%2F%2Fexample.com");
    EXPECT_FALSE(QZURLHandler::handleURLEvent(url));
    auto handler = std::make_shared<Handler>();
    QZURLHandler::registerHandler(handler);
    EXPECT_TRUE(QZURLHandler::handleURLEvent(url));
    EXPECT_EQ(handler->urls, std::vector<std::string>{url.absoluteString()});
    handler.reset();
    EXPECT_FALSE(QZURLHandler::handleURLEvent(url));
}

} // namespace
