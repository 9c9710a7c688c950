// The drop zone and the link-accepting view: what they accept, their texts
// and the drop zone's context menu.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"

#include "app/src/ui/open_links/QZDropZoneView.h"
#include "app/src/ui/open_links/QZLinkAcceptingView.h"

#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"

#include <gmock/gmock.h>

namespace intaketest {
namespace {

using ::testing::ElementsAre;

// A downloader that stays in the state a test puts it in.
class StillDownloader final : public QZDownloader {
public:
    // Sets the state through the protected hook right after construction. Nothing in this class
    // changes it later, since preparing and both transfer hooks do nothing.
    static std::shared_ptr<StillDownloader> make(State state) {
        auto d = std::shared_ptr<StillDownloader>(
            new StillDownloader(*foundation::URL::make("https://a.example/x")));
        d->_setState(state);
        return d;
    }
    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override {
        static const QZDownloaderClass cls{"StillDownloader", "Still", false, false, {}, {}, {}};
        return cls;
    }
    // Reports failure without calling the base class, so a download placed in a queue is not moved
    // on to another state.
    bool prepare(std::shared_ptr<QZVideoQuality>) override { return false; }

protected:
    void _beginTransfer() override {}
    void _cancelTransfer(bool) override {}

private:
    explicit StillDownloader(foundation::URL url) : QZDownloader(std::move(url)) {}
};

class DropZoneTest : public IntakeTest {
protected:
    void SetUp() override {
        IntakeTest::SetUp();
        zone = std::make_shared<QZDropZoneView>(appkit::Rect{0, 0, 400, 300});
        // A view built in code gets no awakeFromNib() from a nib loader, so the test calls it
        // before it checks the registered drag types.
        zone->awakeFromNib();
        // The general pasteboard is shared by all tests, and the context menu depends on its
        // contents; each test therefore starts with it empty and fills it as needed.
        appkit::Pasteboard::general().clearContents();
    }
    void TearDown() override {
        // The handler is static and a test may have stored a lambda that refers to its own local
        // variable. It has to go before that variable could be used after the test's end.
        QZDropZoneView::clearFinishedDownloads = {};
        appkit::Pasteboard::general().clearContents();
        IntakeTest::TearDown();
    }
    // Asks for the menu anew on each call, so it reflects the pasteboard and the queue as they are
    // at that moment.
    std::shared_ptr<appkit::Menu> menu() {
        return zone->menuForEvent(appkit::Event::mouse(appkit::EventType::rightMouseDown, {10, 10}));
    }
    static std::vector<std::string> titles(const appkit::Menu& menu) {
        std::vector<std::string> result;
        for (const auto& item : menu.items()) {
            // A separator is written as "-", which lets a single list check the titles, their
            // order and the dividing line.
            result.push_back(item->isSeparatorItem() ? "-" : item->title());
        }
        return result;
    }
    static void perform(const std::shared_ptr<appkit::MenuItem>& item) {
        // Runs the item's block directly, without a click. The failed assertion leaves just this
        // helper, not the calling test, which is how ASSERT macros work in a void function.
        auto block = std::dynamic_pointer_cast<QZMenuItem>(item);
        ASSERT_TRUE(block);
        block->actionHandler()(*block);
    }
    std::shared_ptr<QZDropZoneView> zone;
};

TEST_F(DropZoneTest, ItExplainsItselfAndTakesLinksAndText) {
    EXPECT_THAT(zone->registeredDraggedTypes(),
                ElementsAre("Apple URL pasteboard type", "public.utf8-plain-text"));
    EXPECT_EQ(zone->helpOverlayText(), "Drag & drop a link here to start.");
    EXPECT_EQ(zone->backgroundImage(), "KestroIconOutline");
    // The spoken title also describes the queue, which is empty in this test.
    EXPECT_EQ(zone->accessibilityTitle(), "Drop zone. There are currently no downloads in the queue.");

    auto text = stringPasteboard("get https://a.example/1");
    EXPECT_EQ(zone->dragOperation(*text), appkit::DragOperation::copy);
    EXPECT_TRUE(zone->processContents(*text));
    EXPECT_EQ(engine->processedLinks(), urls({"https://a.example/1"}));

    // A pasteboard holding just an image is turned down by its type. Plain text is a registered
    // type, yet processing it still returns false when it contains no link.
    auto image = appkit::Pasteboard::withUniqueName();
    image->setData({1}, appkit::PasteboardType::png);
    EXPECT_EQ(zone->dragOperation(*image), appkit::DragOperation::none);
    EXPECT_FALSE(zone->processContents(*stringPasteboard("no links")));
}

TEST_F(DropZoneTest, AnEmptyPasteboardGivesTheDefaultMenu) {
    auto fixed = appkit::Menu::make("Fixed");
    zone->setMenu(fixed);
    // Compares pointers: the view returns the very menu that was set, with nothing added to it.
    EXPECT_EQ(menu(), fixed);
}

TEST_F(DropZoneTest, TextOnThePasteboardAndAnEmptyQueueOfferOnlyTheAdd) {
    appkit::Pasteboard::general().writeObjects({std::string("https://a.example/pasted")});
    auto shown = menu();
    ASSERT_TRUE(shown);
    // With one item there is nothing to divide, so no separator appears either.
    EXPECT_THAT(titles(*shown), ElementsAre("Add From Pasteboard"));
    EXPECT_EQ(shown->item(0)->imageName(), "plus");
    // Choosing the item sends the pasteboard's link to the engine, just as a drop would.
    perform(shown->item(0));
    EXPECT_EQ(engine->processedLinks(), urls({"https://a.example/pasted"}));
}

TEST_F(DropZoneTest, AFinishedDownloadAddsTheClearItem) {
    appkit::Pasteboard::general().writeObjects({url("https://a.example/link")});
    // A running download alone does not bring the clear item; the queue has to hold a finished
    // one, which is added below next to the running one.
    engine->queue = {StillDownloader::make(QZDownloader::State::downloading)};
    EXPECT_THAT(titles(*menu()), ElementsAre("Add From Pasteboard"));

    int cleared = 0;
    QZDropZoneView::clearFinishedDownloads = [&] { ++cleared; };
    engine->queue.push_back(StillDownloader::make(QZDownloader::State::finished));
    auto shown = menu();
    EXPECT_THAT(titles(*shown), ElementsAre("Add From Pasteboard", "-", "Clear Finished Downloads"));
    // Index 2, because the separator takes up index 1.
    EXPECT_EQ(shown->item(2)->imageName(), "xmark.circle");
    perform(shown->item(2));
    EXPECT_EQ(cleared, 1);
}

class LinkAcceptingViewTest : public IntakeTest {};

TEST_F(LinkAcceptingViewTest, DropsOfLinksAndTextGoToThePasteboardIntake) {
    auto view = std::make_shared<QZLinkAcceptingView>(appkit::Rect{0, 0, 100, 100});
    view->awakeFromNib();
    EXPECT_THAT(view->registeredDraggedTypes(),
                ElementsAre("Apple URL pasteboard type", "public.utf8-plain-text"));

    auto links = urlPasteboard({url("https://a.example/dropped")});
    appkit::DraggingInfo drop{*links, {5, 5}};
    // Follows the order of a real drag: the view is asked on entry, and the drop is performed
    // afterwards. Links are taken as a copy.
    EXPECT_EQ(view->draggingEntered(drop), appkit::DragOperation::copy);
    EXPECT_TRUE(view->performDragOperation(drop));
    EXPECT_EQ(engine->processedLinks(), urls({"https://a.example/dropped"}));

    auto nothing = appkit::Pasteboard::withUniqueName();
    nothing->setData({1}, appkit::PasteboardType::tiff);
    appkit::DraggingInfo refused{*nothing, {5, 5}};
    EXPECT_EQ(view->draggingEntered(refused), appkit::DragOperation::none);
    // Performing the drop despite the refusal on entry still returns false, so the drop does not
    // rely on the earlier answer.
    EXPECT_FALSE(view->performDragOperation(refused));
}

} // namespace
} // namespace intaketest
