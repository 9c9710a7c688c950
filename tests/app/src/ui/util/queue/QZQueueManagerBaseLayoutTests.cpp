/*
 * Checks how two collection view layouts turn a view's width, item count, settings and system
 * version into tile sizes. attach() builds a view over a counted source, gives it a fresh layout
 * and runs that layout's set-up; the tests then vary an input and read the sizes back. Settings,
 * notifications and the system version are shared by the whole process, so TearDown() puts the
 * version back.
 */
#include "app/src/ui/util/queue/QZQueueManagerBaseLayout.h"

#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/CollectionView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A data source with a fixed number of plain items.
class Items final : public appkit::CollectionViewDataSource {
public:
    long count = 0;
    long numberOfItemsInSection(appkit::CollectionView&, long) override { return count; }
    std::shared_ptr<appkit::CollectionViewItem>
    itemForRepresentedObjectAt(appkit::CollectionView&, const appkit::IndexPath&) override {
        return std::make_shared<appkit::CollectionViewItem>();
    }
};

class LayoutTest : public testing::Test {
protected:
    void SetUp() override { appkit::Application::resetSharedForTesting(); }
    // Runs even when an assertion ends a test early, so a version of 26 set by one test does not
    // widen the spacing in the next.
    void TearDown() override { foundation::ProcessInfo::processInfo().operatingSystemVersion = {14, 0, 0}; }

    // The count is set before reloadData(), and the layout belongs to the view before
    // awakeFromNib() runs, so the set-up has a width and a count to work from. A second call
    // replaces both view and source.
    template <class L> std::shared_ptr<L> attach(double width, long items) {
        view = std::make_shared<appkit::CollectionView>(appkit::Rect{0, 0, width, 500});
        source = std::make_shared<Items>();
        source->count = items;
        view->setDataSource(source);
        view->reloadData();
        auto layout = std::make_shared<L>();
        view->setCollectionViewLayout(layout);
        layout->awakeFromNib();
        return layout;
    }

    std::shared_ptr<appkit::CollectionView> view;
    std::shared_ptr<Items> source;
};

} // namespace

// Side margins of 10 come off the width first. At 1000 that leaves 980, and two columns with one
// gap of 5 give (980 - 5) / 2 = 487.5, rounded down to 487. At 1400 three columns share 1380 less
// two gaps, 456 each.
TEST_F(LayoutTest, TileSizesForTheGridAndListCases) {
    struct Case {
        const char* name;
        double width;
        long items;
        bool disableGrid = false;
        bool disableThumbnails = false;
        // Zero sets no limit: at 1400 it still allows three columns, while 1 forces a single one.
        long maxColumns = 0;
        double expectedWidth;
        double expectedHeight = 96;
    };
    const Case cases[] = {
        {"two columns", 1000, 5, false, false, 0, 487},
        {"one download fills the row", 1000, 1, false, false, 0, 980},
        {"empty queue counts as one", 1000, 0, false, false, 0, 980},
        {"narrow view stays one column", 880, 5, false, false, 0, 860},
        {"exactly at the limit", 920, 5, false, false, 0, 900},
        {"grid off", 1400, 5, true, false, 0, 1380},
        {"thumbnails off", 1000, 5, false, true, 0, 487, 68},
        {"one column at most", 1400, 5, false, false, 1, 1380},
        {"three columns", 1400, 5, false, false, 0, std::floor((1380.0 - 10) / 3)},
        // Fewer tiles than columns: W / n - spacing * (n - 1), not rounded.
        {"two tiles, three columns", 1400, 2, false, false, 0, 1380.0 / 2 - 5},
    };
    for (const auto& c : cases) {
        QZPreferences::shared()->setBoolean(c.disableGrid, "QZDisableGrid");
        QZPreferences::shared()->setBoolean(c.disableThumbnails, "QZDisableThumbnails");
        auto layout = attach<QZGroupCollectionViewControllerLayout>(c.width, c.items);
        layout->setMaximumNumberOfColumns(c.maxColumns);
        layout->__invalidateLayout();
        EXPECT_DOUBLE_EQ(layout->maximumItemSize().width, c.expectedWidth) << c.name;
        EXPECT_DOUBLE_EQ(layout->maximumItemSize().height, c.expectedHeight) << c.name;
        EXPECT_EQ(layout->minimumItemSize(), layout->maximumItemSize()) << c.name;
    }
}

TEST_F(LayoutTest, SetUpGivesSpacingAndMarginsForTheSystem) {
    auto layout = attach<QZGroupCollectionViewControllerLayout>(1000, 1);
    EXPECT_EQ(layout->minimumInteritemSpacing(), 5);
    EXPECT_EQ(layout->minimumLineSpacing(), 5);
    EXPECT_EQ(layout->margins().left, 10);
    EXPECT_EQ(layout->margins().right, 10);
    EXPECT_EQ(layout->margins().top, 5);

    // The version changes before attach(), so the new layout is set up under it. Five items make
    // the wider gap show in the tile width, (980 - 12) / 2 = 484; a single item would fill the
    // row.
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {26, 0, 0};
    auto newer = attach<QZGroupCollectionViewControllerLayout>(1000, 5);
    EXPECT_EQ(newer->minimumInteritemSpacing(), 12);
    EXPECT_EQ(newer->minimumLineSpacing(), 12);
    EXPECT_EQ(newer->maximumItemSize().width, std::floor((980.0 - 12) / 2));
}

// Writing a setting and posting its notification is enough; the view is neither resized nor
// reloaded. The grid stays off in the second step, so only the height changes, and the second tile
// starts at y = 78.
TEST_F(LayoutTest, ChangingTheGridOrThumbnailSettingRelaysTheOpenQueueAtOnce) {
    auto layout = attach<QZGroupCollectionViewControllerLayout>(1000, 5);
    ASSERT_EQ(layout->maximumItemSize(), (appkit::Size{487, 96}));
    auto& center = foundation::NotificationCenter::defaultCenter();

    QZPreferences::shared()->setBoolean(true, "QZDisableGrid");
    center.post("QZGridDisabledDidChange");
    EXPECT_EQ(layout->maximumItemSize(), (appkit::Size{980, 96}));

    QZPreferences::shared()->setBoolean(true, "QZDisableThumbnails");
    center.post("QZThumbnailsDisabledDidChange");
    EXPECT_EQ(layout->maximumItemSize(), (appkit::Size{980, 68}));
    // The items themselves follow.
    EXPECT_EQ(view->visibleItems()[1]->view()->frame(), (appkit::Rect{10, 5 + 68 + 5, 980, 68}));
}

// The column count is the usable width over the preferred width, rounded down: 980 / 300 gives 3
// columns of 323, and after the resize 1280 / 300 gives 4 of 316.
TEST_F(LayoutTest, ColumnWidthsAndBoundsChangesResizeTheTiles) {
    auto layout = attach<QZGroupCollectionViewControllerLayout>(1000, 5);
    layout->setPreferredColumnWidth(300);
    layout->setMaximumColumnWidth(600);
    EXPECT_EQ(layout->maximumItemSize().width, std::floor((980.0 - 10) / 3));

    view->setFrame({0, 0, 1300, 500});
    EXPECT_EQ(layout->maximumItemSize().width, std::floor((1280.0 - 15) / 4));
}

TEST_F(LayoutTest, TheColumnCountIsAtLeastOne) {
    // A column wider than the view: the count rounds down to 0 but a row
    // still holds one tile instead of dividing by zero.
    auto layout = attach<QZGroupCollectionViewControllerLayout>(300, 5);
    // 280 / 450 is below 1, and the single tile takes all 280 points, past the maximum column
    // width of 100.
    layout->setPreferredColumnWidth(450);
    layout->setMaximumColumnWidth(100);
    EXPECT_DOUBLE_EQ(layout->maximumItemSize().width, 280);
    EXPECT_TRUE(std::isfinite(layout->maximumItemSize().width));
}

// This layout insets each side by 5, not 10, so a width of 1000 leaves 990: one item takes it all,
// five give (990 - 5) / 2 = 492.5, rounded down to 492.
TEST_F(LayoutTest, TheFlowLayoutUsesFixedWidths) {
    struct Case {
        double width;
        long items;
        double expected;
    };
    for (const Case& c :
         {Case{800, 3, 790}, Case{1000, 5, std::floor((990.0 - 5) / 2)}, Case{1000, 1, 990}}) {
        auto layout = attach<_QZGroupCollectionViewControllerLayout>(c.width, c.items);
        EXPECT_DOUBLE_EQ(layout->itemSize().width, c.expected) << c.width << " " << c.items;
        EXPECT_EQ(layout->itemSize().height, 96);
        EXPECT_EQ(layout->estimatedItemSize(), layout->itemSize());
        EXPECT_EQ(layout->sectionInset().left, 5);
    }
}

TEST_F(LayoutTest, AccessibilityCountsTheDownloads) {
    auto detached = std::make_shared<QZGroupCollectionViewControllerLayout>();
    EXPECT_FALSE(detached->accessibilityValueDescription());
    for (auto [count, text] :
         {std::pair<long, const char*>{0, "0 Downloads"}, {1, "1 Download"}, {7, "7 Downloads"}}) {
        attach<QZGroupCollectionViewControllerLayout>(1000, count);
        EXPECT_EQ(view->accessibilityValueDescription(), std::optional<std::string>(text));
    }
}
