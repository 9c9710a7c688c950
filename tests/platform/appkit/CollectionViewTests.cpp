/*
 * Checks an appkit::CollectionView against a small in-memory list, then uses the same fixture for
 * scroll views and status items. One Strings object is both data source and delegate: the view
 * asks it for items, each item carries its string as represented object, and shown() reads those
 * strings back from the visible items. Tests that change the list edit the strings first and then
 * tell the view which index paths changed, so the two have to be kept in step by hand.
 */
#include "AppKitTest.h"

#include "platform/appkit/CollectionView.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/StatusBar.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Items that show the string at their position.
class Strings final : public appkit::CollectionViewDataSource, public appkit::CollectionViewDelegate {
public:
    std::vector<std::string> values;
    // Counts runs of the registered factory, not requests for items, so a reused item leaves it
    // unchanged.
    int made = 0;
    long numberOfItemsInSection(appkit::CollectionView&, long) override {
        return static_cast<long>(values.size());
    }
    std::shared_ptr<appkit::CollectionViewItem>
    itemForRepresentedObjectAt(appkit::CollectionView& view, const appkit::IndexPath& path) override {
        // makeItem may hand back an item used before, so the represented object is set on every
        // request; otherwise the old string would still show.
        auto item = view.makeItem("cell", path);
        item->setRepresentedObject(values[static_cast<std::size_t>(path.item)]);
        return item;
    }
    // Refuses the whole drag when the first item is among the paths: {0, 0} with {0, 1} is turned
    // down, {0, 1} with {0, 2} goes ahead.
    bool canDragItemsAt(appkit::CollectionView&, const appkit::IndexPathSet& paths,
                        const appkit::Event&) override {
        return !paths.count({0, 0});
    }
    std::optional<appkit::PasteboardObject>
    pasteboardWriterForItemAt(appkit::CollectionView&, const appkit::IndexPath& path) override {
        return appkit::PasteboardObject{values[static_cast<std::size_t>(path.item)]};
    }
};

class CollectionViewTest : public AppKitTest {
protected:
    // The factory is registered under the same "cell" identifier the data source asks for, and
    // data source, delegate and layout are all in place before reloadData builds the items.
    void SetUp() override {
        AppKitTest::SetUp();
        view = std::make_shared<appkit::CollectionView>(appkit::Rect{0, 0, 300, 400});
        source = std::make_shared<Strings>();
        source->values = {"a", "b", "c"};
        view->registerItemClass("cell", [this] {
            ++source->made;
            return std::make_shared<appkit::CollectionViewItem>();
        });
        view->setDataSource(source);
        view->setDelegate(source);
        auto layout = std::make_shared<appkit::CollectionViewFlowLayout>();
        // Rows are 40 high with 5 between them, so item n starts at n * 45: 0, 45 and 90 for the
        // three strings.
        layout->setItemSize({300, 40});
        layout->setMinimumLineSpacing(5);
        view->setCollectionViewLayout(layout);
        view->reloadData();
    }
    [[nodiscard]] std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& item : view->visibleItems()) {
            // The cast needs the exact stored type; anything but a std::string would throw
            // std::bad_any_cast.
            out.push_back(std::any_cast<std::string>(item->representedObject()));
        }
        return out;
    }

    std::shared_ptr<appkit::CollectionView> view;
    std::shared_ptr<Strings> source;
};

} // namespace

TEST_F(CollectionViewTest, InsertsDeletesAndReloadsFollowTheDataSource) {
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->visibleItems()[1]->view()->frame(), (appkit::Rect{0, 45, 300, 40}));

    // Selects "c", whose path shifts as items come and go before it: 2, then 3 after the insert,
    // then 2 again after the delete.
    view->setSelectionIndexPaths({{0, 2}});
    source->values.insert(source->values.begin(), "z");
    view->insertItems({{0, 0}});
    EXPECT_EQ(shown(), (std::vector<std::string>{"z", "a", "b", "c"}));
    EXPECT_EQ(view->selectionIndexPaths(), (appkit::IndexPathSet{{0, 3}}))
        << "the selection moves with its item";

    source->values.erase(source->values.begin() + 1);
    // The path is the position before the deletion: "a" moved to 1 when "z" went in at 0.
    view->deleteItems({{0, 1}});
    EXPECT_EQ(shown(), (std::vector<std::string>{"z", "b", "c"}));
    EXPECT_EQ(view->selectionIndexPaths(), (appkit::IndexPathSet{{0, 2}}));
    EXPECT_EQ(view->visibleItems()[2]->view()->frame().minY(), 90);

    int made = source->made;
    // "b" keeps position 1, so reloading paths 0 and 2 is enough to bring the view in line.
    source->values = {"c", "b", "z"};
    view->reloadItems({{0, 0}, {0, 2}});
    EXPECT_EQ(shown(), (std::vector<std::string>{"c", "b", "z"}));
    EXPECT_EQ(source->made, made) << "reloaded items reuse the ones given back";
    EXPECT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->updateCounts().reloaded, 2u);
    EXPECT_EQ(view->indexPath(*view->visibleItems()[2]), (appkit::IndexPath{0, 2}));
}

TEST_F(CollectionViewTest, DraggingOutAsksTheDelegateAndWritesEachItem) {
    auto pasteboard = appkit::Pasteboard::withUniqueName();
    EXPECT_FALSE(view->beginDraggingItems({{0, 0}, {0, 1}}, appkit::Event{}, *pasteboard));
    ASSERT_TRUE(view->beginDraggingItems({{0, 1}, {0, 2}}, appkit::Event{}, *pasteboard));
    EXPECT_EQ(pasteboard->readStrings(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(CollectionViewTest, AClickOnAnItemSelectsIt) {
    auto window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 300, 400});
    window->contentView()->addSubview(view);
    // y = 50 falls inside item 1, which covers 45 to 85.
    view->mouseDown(appkit::Event::mouse(appkit::EventType::leftMouseDown, {10, 50}, window.get()));
    EXPECT_EQ(view->selectionIndexPaths(), (appkit::IndexPathSet{{0, 1}}));
    EXPECT_TRUE(view->visibleItems()[1]->isSelected());
    // The last item ends at 90 + 40 = 130, so y = 390 hits empty space and clears the selection.
    view->mouseDown(appkit::Event::mouse(appkit::EventType::leftMouseDown, {10, 390}, window.get()));
    EXPECT_TRUE(view->selectionIndexPaths().empty());
}

TEST_F(CollectionViewTest, ScrollingPostsTheLiveScrollNotification) {
    auto scroll = std::make_shared<appkit::ScrollView>(appkit::Rect{0, 0, 300, 200});
    scroll->setDocumentView(view);
    EXPECT_EQ(appkit::enclosingScrollView(*view), scroll.get());
    int scrolls = 0;
    // Passing scroll.get() as the sender ties the count to this scroll view.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::ScrollView::didLiveScrollNotification, scroll.get(),
        [&](const foundation::Notification&) { ++scrolls; });
    scroll->liveScrollTo({0, 120});
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(scroll->documentVisibleRect(), (appkit::Rect{0, 120, 300, 200}));
}

TEST_F(CollectionViewTest, AStatusItemPutsItsViewInAWindowUntilItIsRemoved) {
    auto& bar = appkit::StatusBar::system();
    // The bar is shared, so items left by another test would upset the emptiness check at the end.
    // The reference taken above is used after the reset, which therefore has to keep the same
    // object.
    appkit::StatusBar::resetSystemForTesting();
    auto item = bar.statusItem(appkit::squareStatusItemLength);
    auto icon = std::make_shared<appkit::View>(appkit::Rect{0, 0, 22, 22});
    item->setView(icon);
    EXPECT_NE(icon->window(), nullptr);
    // The square length stands for the bar's thickness and is resolved by effectiveLength.
    EXPECT_EQ(item->effectiveLength(), bar.thickness());
    item->setLength(52);
    EXPECT_EQ(icon->frame().width(), 52) << "the item sizes its view";
    bar.removeStatusItem(item);
    EXPECT_EQ(icon->window(), nullptr);
    EXPECT_TRUE(bar.items().empty());
    // The local pointer keeps the item alive after removal, so its cleared link to the bar can
    // still be read.
    EXPECT_EQ(item->statusBar(), nullptr);
}
