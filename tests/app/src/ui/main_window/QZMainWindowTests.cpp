#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"

#include "platform/appkit/Control.h"
#include "platform/appkit/TableView.h"

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public queuetest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        QZQueueServices::handlePasteboardContent = [this](appkit::Pasteboard& p) {
            handed.push_back(p.string().value_or(p.url() ? p.url()->absoluteString() : ""));
            return true;
        };
        window = std::make_shared<QZMainWindow>(appkit::Rect{0, 0, 1000, 600});
        window->awakeFromNib();
        collection = std::make_shared<QZCollectionView>(appkit::Rect{0, 0, 1000, 600});
        auto layout = std::make_shared<QZQueueManagerBase::Layout>();
        collection->setCollectionViewLayout(layout);
        layout->awakeFromNib();
        window->contentView()->addSubview(collection);
        queue = QZQueueManagerBase::create<QZMainWindowQueueManager>(manager);
        queue->collectionView = collection;
        queue->awakeFromNib();
    }
    void TearDown() override {
        queue.reset();
        collection.reset();
        window.reset();
        ProgressTest::TearDown();
    }

    static std::shared_ptr<appkit::Pasteboard> textPasteboard(const std::string& text) {
        auto p = appkit::Pasteboard::withUniqueName();
        p->setString(text, appkit::PasteboardType::string);
        return p;
    }

    std::vector<std::string> handed;
    std::shared_ptr<QZMainWindow> window;
    std::shared_ptr<QZCollectionView> collection;
    std::shared_ptr<QZMainWindowQueueManager> queue;
};

} // namespace

TEST_F(MainWindowTest, DroppedLinksGoToTheIntakeGate) {
    auto text = textPasteboard("have a look at https://example.com/clip");
    appkit::DraggingInfo drag{*text, {50, 50}};
    EXPECT_EQ(collection->draggingEntered(drag), appkit::DragOperation::copy);
    EXPECT_EQ(collection->draggingUpdated(drag), appkit::DragOperation::copy);
    EXPECT_TRUE(collection->performDragOperation(drag));
    EXPECT_EQ(handed, (std::vector<std::string>{"have a look at https://example.com/clip"}));

    auto link = appkit::Pasteboard::withUniqueName();
    link->writeURL(*foundation::URL::make("https://example.com/other"));
    appkit::DraggingInfo linkDrag{*link, {50, 50}};
    EXPECT_EQ(collection->draggingEntered(linkDrag), appkit::DragOperation::copy);

    auto image = appkit::Pasteboard::withUniqueName();
    image->setData(foundation::Data{0x89, 0x50, 0x4e, 0x47}, appkit::PasteboardType::png);
    appkit::DraggingInfo imageDrag{*image, {50, 50}};
    EXPECT_EQ(collection->draggingEntered(imageDrag), appkit::DragOperation::none);
    EXPECT_EQ(collection->draggingUpdated(imageDrag), appkit::DragOperation::none);
}

TEST_F(MainWindowTest, PasteQueuesLinksOnlyInTheMainWindow) {
    appkit::Pasteboard::general().clearContents();
    appkit::Pasteboard::general().setString("https://example.com/pasted", appkit::PasteboardType::string);
    collection->paste();
    window->performPaste();
    EXPECT_EQ(handed.size(), 2u);

    // The history window (or the popover) holds a collection view of the same class.
    auto history = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 600, 400});
    auto grid = std::make_shared<QZCollectionView>(appkit::Rect{0, 0, 600, 400});
    history->contentView()->addSubview(grid);
    history->makeFirstResponder(grid.get());
    history->performPaste();
    EXPECT_EQ(handed.size(), 2u) << "paste in another window queues nothing";
    EXPECT_EQ(grid->accessibilityLabel(), "Downloads");
}

TEST_F(MainWindowTest, TheEmptyBackgroundMovesTheWindowAndATileIsSelected) {
    add("One");
    add("Two");
    ASSERT_EQ(collection->numberOfItemsInSection(0), 2);
    auto tileFrame = collection->visibleItems()[0]->view()->frame();
    collection->mouseDown(appkit::Event::mouse(appkit::EventType::leftMouseDown,
                                               {tileFrame.midX(), tileFrame.midY()}, window.get()));
    EXPECT_EQ(window->dragCount(), 0);
    EXPECT_EQ(collection->selectionIndexPaths(), (appkit::IndexPathSet{{0, 0}}));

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
