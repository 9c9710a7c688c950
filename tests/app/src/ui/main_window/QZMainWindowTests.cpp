/*
 * Sends drags, pastes, clicks and resizes to the main window and checks where they end up: in the
 * pasteboard hook, the selection, the window's drag count or the laid-out frames. The fixture
 * swaps the static pasteboard hook for one that records what it receives, so tests read `handed`
 * instead of watching a download start. Window, interface, presenter and queue come from the base
 * fixture, whose SetUp therefore has to run before anything here touches them.
 */
#include "tests/app/src/ui/support/MainInterfaceTestSupport.h"

#include "platform/appkit/Control.h"
#include "platform/appkit/TableView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MainWindowTest : public interfacetest::MainInterfaceTest {
protected:
    void SetUp() override {
        MainInterfaceTest::SetUp();
        collection = interface.contentView->collectionView;
        // Each call leaves exactly one entry: the pasteboard's string, else its URL, else an empty
        // string. Counting entries therefore counts calls, even for content that is neither.
        // Returning true reports the content as taken.
        QZQueueServices::handlePasteboardContent = [this](appkit::Pasteboard& p) {
            handed.push_back(p.string().value_or(p.url() ? p.url()->absoluteString() : ""));
            return true;
        };
    }
    void TearDown() override {
        // Dropped before the base class tears down, so this pointer cannot keep the view alive
        // beyond its window.
        collection.reset();
        MainInterfaceTest::TearDown();
    }

    static std::shared_ptr<appkit::Pasteboard> textPasteboard(const std::string& text) {
        // A pasteboard of its own keeps drag content apart from the general pasteboard that the
        // paste tests fill.
        auto p = appkit::Pasteboard::withUniqueName();
        p->setString(text, appkit::PasteboardType::string);
        return p;
    }

    std::vector<std::string> handed;
    std::shared_ptr<QZCollectionView> collection;
};

} // namespace

TEST_F(MainWindowTest, DroppedLinksGoToTheIntakeGate) {
    auto text = textPasteboard("have a look at https://example.com/clip");
    appkit::DraggingInfo drag{*text, {50, 50}};
    EXPECT_EQ(collection->draggingEntered(drag), appkit::DragOperation::copy);
    EXPECT_EQ(collection->draggingUpdated(drag), appkit::DragOperation::copy);
    EXPECT_TRUE(collection->performDragOperation(drag));
    // The whole sentence arrives, not just the link in it: the view passes the pasteboard on
    // without cutting anything out.
    EXPECT_EQ(handed, (std::vector<std::string>{"have a look at https://example.com/clip"}));

    auto link = appkit::Pasteboard::withUniqueName();
    link->writeURL(*foundation::URL::make("https://example.com/other"));
    appkit::DraggingInfo linkDrag{*link, {50, 50}};
    EXPECT_EQ(collection->draggingEntered(linkDrag), appkit::DragOperation::copy);

    auto image = appkit::Pasteboard::withUniqueName();
    image->setData(foundation::Data{0x89, 0x50, 0x4e, 0x47}, appkit::PasteboardType::png);
    appkit::DraggingInfo imageDrag{*image, {50, 50}};
    EXPECT_EQ(collection->draggingEntered(imageDrag), appkit::DragOperation::none);
    // During a drag the latest answer counts, so an update has to refuse the image just as the
    // entry did.
    EXPECT_EQ(collection->draggingUpdated(imageDrag), appkit::DragOperation::none);
}

TEST_F(MainWindowTest, PasteQueuesLinksOnlyInTheMainWindow) {
    appkit::Pasteboard::general().clearContents();
    appkit::Pasteboard::general().setString("https://example.com/pasted", appkit::PasteboardType::string);
    // One paste goes straight to the view and one through the window. Each reaches the hook once,
    // hence two entries.
    collection->paste();
    window->performPaste();
    EXPECT_EQ(handed.size(), 2u);

    // The history window (or the popover) holds a collection view of the same class.
    auto history = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 600, 400});
    auto grid = std::make_shared<QZCollectionView>(appkit::Rect{0, 0, 600, 400});
    history->contentView()->addSubview(grid);
    // With the grid as first responder a paste in this window does have a collection view to go
    // to, so the unchanged count shows that being of this class is not enough.
    history->makeFirstResponder(grid.get());
    history->performPaste();
    EXPECT_EQ(handed.size(), 2u) << "paste in another window queues nothing";
    EXPECT_EQ(grid->accessibilityLabel(), "Downloads");
}

TEST_F(MainWindowTest, TheEmptyBackgroundMovesTheWindowAndATileIsSelected) {
    add("One");
    add("Two");
    ASSERT_EQ(collection->numberOfItemsInSection(0), 2);
    // Taken from the laid-out tile, so the click hits its middle whatever the grid's metrics are.
    auto tileFrame = collection->visibleItems()[0]->view()->frame();
    collection->mouseDown(appkit::Event::mouse(appkit::EventType::leftMouseDown,
                                               {tileFrame.midX(), tileFrame.midY()}, window.get()));
    EXPECT_EQ(window->dragCount(), 0);
    EXPECT_EQ(collection->selectionIndexPaths(), (appkit::IndexPathSet{{0, 0}}));

    // Two tiles share one row that ends at y 5 + 96 = 101, so y 550 is empty background.
    collection->mouseDown(appkit::Event::mouse(appkit::EventType::leftMouseDown, {500, 550}, window.get()));
    EXPECT_EQ(window->dragCount(), 1) << "below the last tile";
    EXPECT_EQ(collection->selectionIndexPaths(), (appkit::IndexPathSet{{0, 0}})) << "no rubber band";
}

TEST_F(MainWindowTest, PlainControlsGetTheirClicksDirectlyOnlyWhileKeyAndActive) {
    EXPECT_TRUE(window->titlebarAppearsTransparent());
    auto plain = std::make_shared<appkit::Control>(appkit::Rect{10, 10, 40, 20});
    int actions = 0;
    plain->setAction("act:", [&](appkit::Control&) { ++actions; });
    auto button = appkit::Button::make("Button");
    button->setFrame({100, 10, 60, 20});
    int buttonActions = 0;
    button->setAction("press:", [&](appkit::Control&) { ++buttonActions; });
    collection->removeFromSuperview();
    window->contentView()->addSubview(plain);
    window->contentView()->addSubview(button);
    // Only the mouse-up is sent. Without a mouse-down before it the inherited path fires no
    // action, so a count of one has to come from the window's own dispatch.
    auto up = [&](appkit::Point p) {
        return appkit::Event::mouse(appkit::EventType::leftMouseUp, p, window.get());
    };

    // In the background a click on a plain control takes the normal path.
    window->sendEvent(up({20, 15}));
    EXPECT_EQ(actions, 0);

    appkit::Application::shared()->activate();
    window->makeKeyAndOrderFront();
    window->sendEvent(up({20, 15}));
    EXPECT_EQ(actions, 1);
    // The point lies inside the button's frame (x 100 to 160, y 10 to 30), so the zero is not a
    // missed click.
    window->sendEvent(up({120, 15}));
    EXPECT_EQ(buttonActions, 0) << "a button is a subclass: the inherited dispatch";
}

TEST_F(MainWindowTest, TheMainQueueFollowsTheEngineQueue) {
    auto a = add("A");
    add("B");
    EXPECT_EQ(queue->downloaders().size(), 2u);
    remove(a);
    EXPECT_EQ(queue->downloaders().size(), 1u);
    // It follows link processing from creation on (an empty reaction for now).
    manager->downloadsControllerWillStartProcessingLinks(*engine);
    manager->downloadsControllerDidEndProcessingLinks(*engine, {});
}

TEST_F(MainWindowTest, TheQueueFillsTheWindowAndReLaysItsGridAtEverySize) {
    for (const char* title : {"A", "B", "C", "D", "E"}) {
        add(title);
    }
    auto layout = interface.contentView->gridLayout;
    ASSERT_EQ(window->contentView()->frame().size, (appkit::Size{1000, 600}));
    EXPECT_EQ(layout->maximumNumberOfColumns(), 10);
    // 1,000 less 10 points at each side is 980; less one gap of 5 leaves 975, and half of that,
    // rounded down, is 487.
    EXPECT_EQ(layout->maximumItemSize(), (appkit::Size{487, 96})) << "two columns at 1,000 points";
    EXPECT_EQ(collection->visibleItems()[1]->view()->frame(), (appkit::Rect{10 + 487 + 5, 5, 487, 96}));

    window->setContentSize({880, 500});
    // 880 - 20 = 860 in a single column. Two columns would have left only 427 points each.
    EXPECT_EQ(layout->maximumItemSize(), (appkit::Size{860, 96})) << "one column";
    EXPECT_EQ(interface.contentView->scrollView->frame(), (appkit::Rect{0, 0, 880, 500}));
    EXPECT_EQ(interface.contentView->statusBarView->frame(), (appkit::Rect{0, 0, 880, 28}));
    EXPECT_EQ(interface.contentView->supportButton->frame().maxX(), 880 - 6)
        << "the bar's buttons keep to its end";
    EXPECT_EQ(interface.contentView->loadingIndicator->frame().maxX(), 880);
    EXPECT_EQ(interface.contentView->titleBarBlurView->frame().maxY(), 500);

    window->setContentSize({1400, 700});
    // 1,400 - 20 = 1,380, less two gaps of 5, divided by three and rounded down: 456.
    EXPECT_EQ(layout->maximumItemSize().width, std::floor((1380.0 - 10) / 3)) << "three columns";
}

TEST_F(MainWindowTest, TheBottomBarsButtonsDoWhatTheySay) {
    // The add button takes the pasteboard's links.
    appkit::Pasteboard::general().clearContents();
    appkit::Pasteboard::general().setString("https://example.com/added", appkit::PasteboardType::string);
    interface.contentView->loadFromPasteboardButton->performClick();
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.com/added"}));

    // The settings button opens the settings menu under itself.
    presenter->chooseMenuItem("Up to 720p");
    interface.contentView->settingsButton->performClick();
    ASSERT_FALSE(presenter->presentations().empty());
    const auto& shown = presenter->presentations().back();
    EXPECT_EQ(shown.kind, appkit::ScriptedPresenter::Presentation::Kind::menu);
    EXPECT_EQ(shown.chosenMenuTitle, std::optional<std::string>("Up to 720p"));
    EXPECT_EQ(interface.settingsMenu->lastPopUpView().get(), interface.contentView->settingsButton.get());
    // The stored preference shows that the chosen item's action ran, not just that the menu
    // appeared.
    EXPECT_EQ(QZPrefs::qualitySelectionPreference.get(), QZQualitySelectionPreference::upTo720p);

    // Every button says what it does to assistive technology, and the bar holds them in one row.
    for (const auto& button : {interface.contentView->historyButton, interface.contentView->searchButton,
                               interface.contentView->settingsButton, interface.contentView->supportButton}) {
        EXPECT_FALSE(button->accessibilityLabel().empty());
        EXPECT_EQ(button->frame().minY(), interface.contentView->loadFromPasteboardButton->frame().minY());
        EXPECT_TRUE(button->hasAction()) << button->title();
    }
}

TEST_F(MainWindowTest, DraggingTheBottomBarMovesTheWindow) {
    const int before = window->dragCount();
    // The bar is 28 points high, so y 14 is its middle, while y 300 lies over the queue.
    window->sendEvent(appkit::Event::mouse(appkit::EventType::leftMouseDragged, {500, 14}, window.get()));
    EXPECT_EQ(window->dragCount(), before + 1);
    window->sendEvent(appkit::Event::mouse(appkit::EventType::leftMouseDragged, {500, 300}, window.get()));
    EXPECT_EQ(window->dragCount(), before + 1) << "over the queue nothing moves the window";
}
