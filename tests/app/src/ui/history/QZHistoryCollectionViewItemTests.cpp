// A history tile: what it shows, its five record actions and how clicks with
// and without Command and Shift select.
#include "tests/app/src/ui/history/HistoryTestSupport.h"

#include "app/src/ui/main_window/table_view/QZTileAppearance.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Pasteboard.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <fstream>

namespace historytest {
namespace {

using testing::ElementsAre;
using Flags = appkit::EventModifierFlags;

// 2027-01-15 08:00:00 UTC
constexpr double kJanuary15 = 1800000000;

// Makes a tile that stands alone, outside any grid or window. The view is loaded first so that the
// labels and buttons exist when the record is set. Tests that need selection use the fixture's
// tile(), which takes tiles from the real grid.
std::shared_ptr<QZHistoryCollectionViewItem> tileShowing(const Record& record) {
    auto t = std::make_shared<QZHistoryCollectionViewItem>();
    t->loadViewIfNeeded();
    t->setRepresentedObject(record);
    return t;
}

TEST_F(HistoryTest, TheSubtitleShowsDateHostAndSizeThatTheRecordHas) {
    const std::string date = foundation::DateFormatter::localizedString(
        foundation::Date(kJanuary15), foundation::DateFormatter::Style::shortStyle,
        foundation::DateFormatter::Style::shortStyle);
    // Confirms that the fixture's en_US setting took hold: January comes out as a leading 1
    // followed by a slash. The expected texts below reuse this date string.
    EXPECT_THAT(date, testing::HasSubstr("1/"));

    struct Case {
        std::optional<std::string> referer;
        std::optional<std::string> page;
        int width, height;
        std::string expected;
    };
    // The rows show that a part with no value is left out along with its bullet. The size needs
    // both dimensions, so 1920 by 0 shows none; the host comes from the referrer when there is
    // one, otherwise from the page.
    const std::vector<Case> cases = {
        {"https://ref.example/page", "https://page.example/v", 1920, 1080,
         date + " \u2022 ref.example \u2022 1920x1080"},
        {std::nullopt, "https://page.example/v", 1920, 0, date + " \u2022 page.example"},
        {std::nullopt, std::nullopt, 640, 360, date + " \u2022 640x360"},
        {std::nullopt, "not a url", 0, 0, date},
        {"file:///no/host", "https://page.example/v", 1, 1, date + " \u2022 1x1"}, // the referrer decides
    };
    for (const auto& c : cases) {
        auto record = makeRecord("clip", kJanuary15, c.page);
        if (c.referer) {
            record->refererURL = foundation::URL::make(*c.referer);
        }
        record->width = c.width;
        record->height = c.height;
        EXPECT_EQ(QZHistoryCollectionViewItem::subtitle(*record), c.expected);
    }

    auto record = makeRecord("A Title", kJanuary15, "https://page.example/v");
    record->setPreviewImage(foundation::Data{1, 2, 3});
    auto t = tileShowing(record);
    EXPECT_EQ(t->titleLabel()->stringValue(), "A Title");
    EXPECT_EQ(t->hostLabel()->stringValue(), date + " \u2022 page.example");
    EXPECT_EQ(t->thumbnailImageView()->image(), (foundation::Data{1, 2, 3}));
    // An empty value clears the record but does not touch the labels, so completedDownload() is
    // null while the old title is still there.
    t->setRepresentedObject(std::any());
    EXPECT_EQ(t->titleLabel()->stringValue(), "A Title") << "without a record the views stay";
    EXPECT_EQ(t->completedDownload(), nullptr);

    // The tile keeps its dark look in a light window.
    EXPECT_EQ(t->view()->appearanceName(), QZTileAppearance::kVibrantDarkAppearanceName);
    EXPECT_EQ(t->actionButton("remove:")->appearanceName(), QZTileAppearance::kVibrantDarkAppearanceName);
}

TEST_F(HistoryTest, CopyOpenAndRedownloadUseThePageAddress) {
    auto workspace = appkit::RecordingWorkspaceBackend::install();
    auto t = tileShowing(makeRecord("clip", 1, "https://page.example/watch?v=1"));
    t->actionButton("copyDownloadURL:")->performClick();
    EXPECT_EQ(appkit::Pasteboard::general().string(), "https://page.example/watch?v=1");
    EXPECT_EQ(appkit::Pasteboard::general().types(),
              (std::vector<std::string>{appkit::PasteboardType::string}));
    const auto& notices = QZSystemNotificationCenter::shared()->shownNotifications();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, "Copied");
    EXPECT_EQ(notices[0].style, QZSystemNotification::Style::confirmation);
    EXPECT_FALSE(notices[0].identifier.empty());

    t->actionButton("openInBrowser:")->performClick();
    t->actionButton("redownload:")->performClick();
    // A single opened address after both clicks shows that downloading again does not also open
    // the browser.
    EXPECT_THAT(workspace->openedURLs(),
                ElementsAre(*foundation::URL::make("https://page.example/watch?v=1")));
    ASSERT_EQ(intake->processCalls.size(), 1u);
    EXPECT_THAT(intake->processCalls[0].links,
                ElementsAre(*foundation::URL::make("https://page.example/watch?v=1")));
    EXPECT_EQ(intake->processCalls[0].customDestination, std::nullopt);
    // A repeated download carries over no settings: it has no destination of its own and leaves
    // post-processing to the preference.
    EXPECT_EQ(intake->processCalls[0].postprocessing, QZDownloader::PostProcessingOption::followPreference);

    // An address that does not parse queues and opens nothing; one that is no
    // web page is queued but never handed to the browser.
    for (const char* page : {"not a url", "file:///usr/bin/xterm", "javascript:alert(1)"}) {
        auto other = tileShowing(makeRecord("other", 1, std::string(page)));
        other->actionButton("openInBrowser:")->performClick();
        other->actionButton("redownload:")->performClick();
    }
    EXPECT_EQ(workspace->openedURLs().size(), 1u);
    // The first click made one call, and the file and javascript addresses add one each, which
    // makes three. The text that does not parse adds none.
    EXPECT_EQ(intake->processCalls.size(), 3u);
    // Only copying gives a notice, so the count stays at one after all the other actions.
    EXPECT_EQ(QZSystemNotificationCenter::shared()->shownNotifications().size(), 1u);
}

TEST_F(HistoryTest, ShowInFinderRevealsOnlyAFileThatIsThere) {
    auto workspace = appkit::RecordingWorkspaceBackend::install();
    testsupport::TemporaryFolder files("files");
    auto path = files.path() / "clip.mp4";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the button is clicked.
    std::ofstream(path) << "video";
    auto record = makeRecord("clip", 1, "https://page.example/v");
    record->firstFileURL = foundation::URL::fileURL(path);
    auto t = tileShowing(record);
    t->actionButton("showInFinder:")->performClick();
    EXPECT_THAT(workspace->revealedURLs(), ElementsAre(foundation::URL::fileURL(path)));
    EXPECT_TRUE(QZSystemNotificationCenter::shared()->shownNotifications().empty());

    std::filesystem::remove(path);
    t->actionButton("showInFinder:")->performClick();
    // The tile shares this record, so changes to it count at the next click without setting it
    // again. The three failing clicks cover a deleted file, an address that is not a local file,
    // and no address at all.
    record->firstFileURL = foundation::URL::make("https://host.example/clip.mp4");
    t->actionButton("showInFinder:")->performClick();
    record->firstFileURL.reset();
    t->actionButton("showInFinder:")->performClick();
    EXPECT_EQ(workspace->revealedURLs().size(), 1u);
    const auto& notices = QZSystemNotificationCenter::shared()->shownNotifications();
    ASSERT_EQ(notices.size(), 3u);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.message, "File not found.");
        EXPECT_EQ(notice.icon, "exclamationmark.triangle");
        EXPECT_EQ(notice.subtitle, std::nullopt);
    }
    // Each notice has its own identifier, so a repeated failure counts as a new notice and not as
    // the earlier one again.
    EXPECT_NE(notices[0].identifier, notices[1].identifier);
}

TEST_F(HistoryTest, RemoveTakesTheRecordOutOfTheStoreAndTheGrid) {
    addRecord("keep", 1);
    addRecord("remove me", 2);
    // The grid lists the newest first: date 2 comes before date 1, which puts the record to be
    // removed at item 0.
    ASSERT_THAT(shownTitles(), ElementsAre("remove me", "keep"));
    tile(0)->actionButton("remove:")->performClick();
    // The change in the store reaches the grid through queued work, so that has to run before the
    // grid is read.
    drain();
    EXPECT_THAT(shownTitles(), ElementsAre("keep"));
    EXPECT_THAT(titles(store->fetchAllCompletedDownloads()), ElementsAre("keep"));
    EXPECT_EQ(window().collectionView()->numberOfItemsInSection(0), 1);
}

TEST_F(HistoryTest, ClicksSelectWithCommandAndShiftAndTheOutlinesFollowTheSelection) {
    for (int i = 0; i < 6; ++i) {
        // The dates fall from 10 to 5 while the grid shows the newest first, so record i sits at
        // item i and the numbers below serve for both.
        addRecord("record " + std::to_string(i), 10 - i); // shown in this order
    }
    auto set = [](std::initializer_list<long> items) {
        appkit::IndexPathSet out;
        for (long item : items) {
            out.insert({0, item});
        }
        return out;
    };

    // A plain click replaces the selection, gives the grid the keyboard focus and sets the tile
    // from which a later Shift click counts.
    click(1);
    EXPECT_EQ(selection(), set({1}));
    EXPECT_EQ(window().window()->firstResponder(), window().collectionView().get());
    click(4, Flags::shift); // the run from the last clicked tile, both ends included
    EXPECT_EQ(selection(), set({1, 2, 3, 4}));
    click(2, Flags::command); // Command toggles one tile in the set
    EXPECT_EQ(selection(), set({1, 3, 4}));
    click(2, Flags::command);
    EXPECT_EQ(selection(), set({1, 2, 3, 4}));
    // The Command clicks made tile 2 the last clicked one, so there is no run to extend.
    click(2, Flags::shift); // Shift on the last clicked tile takes it out
    EXPECT_EQ(selection(), set({1, 3, 4}));
    click(5);
    EXPECT_EQ(selection(), set({5}));
    click(5, Flags::command);
    EXPECT_TRUE(selection().empty());
    click(0, Flags::shift); // Shift with nothing selected acts as Command
    EXPECT_EQ(selection(), set({0}));
    // Were Shift tested first, the run from 0 to 3 would give 0, 1, 2 and 3; the toggle adds only
    // 3.
    click(3, Flags::command | Flags::shift); // Command is tested first
    EXPECT_EQ(selection(), set({0, 3}));
    EXPECT_THAT(outlined(), ElementsAre(0, 3));

    // Only a selected tile draws its outline, in the accent colour, inside its bounds.
    appkit::GraphicsContext context;
    // Both tiles draw into one context, the first selected and the second not, so a single stroke
    // in total shows that the second drew no outline.
    tile(0)->selectionView()->draw(context, {});
    tile(1)->selectionView()->draw(context, {});
    auto strokes = context.operations(appkit::GraphicsOperation::Kind::strokeRoundedRect);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].lineWidth, 3);
    EXPECT_EQ(strokes[0].color, appkit::Color::controlAccentColor());
    // A stroke is centred on its path, so an inset of 1.5, half the line width of 3, puts its
    // outer edge exactly on the bounds.
    EXPECT_EQ(strokes[0].rect, tile(0)->selectionView()->bounds().insetBy(1.5, 1.5));

    // What Command-Delete removes is what shows outlined.
    window().removeSelection();
    drain();
    EXPECT_THAT(shownTitles(), ElementsAre("record 1", "record 2", "record 4", "record 5"));
}

TEST_F(HistoryTest, ATileOutsideAGridIgnoresClicks) {
    auto t = tileShowing(makeRecord("alone", 1, "https://a.example/"));
    // Called directly, since the fixture's click() needs a tile in the window's grid. With no
    // collection view to hold a selection, the tile must stay unselected.
    t->toggleSelection(*t->selectionView());
    EXPECT_FALSE(t->isSelected());
}

} // namespace
} // namespace historytest
