// How a tile follows its download: changes of state, progress and metadata
// reach it through the progress manager without the queue view rebuilding
// it; its preview image, hover overlay, accessibility and set-up.
#include "tests/app/src/ui/main_window/table_view/TileTestSupport.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/main_window/table_view/QZTileAppearance.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/CollectionView.h"
#include "platform/appkit/Menu.h"
#include "platform/foundation/NotificationCenter.h"

namespace tiletest {
namespace {

using State = QZDownloader::State;
using Code = QZError::ErrorType;
using Kind = QZViewAnimation::Kind;

// A one-section data source over the queue that counts how often it is asked for a tile.
class CountingDataSource final : public appkit::CollectionViewDataSource {
public:
    CountingDataSource(std::shared_ptr<QZDownloadsController> engine,
                       std::shared_ptr<QZProgressManager> manager)
        : _engine(std::move(engine)), _manager(std::move(manager)) {}
    // Reads the queue afresh at each call, so the view learns of an added download only when it
    // asks again, for example after reloadData().
    long numberOfItemsInSection(appkit::CollectionView&, long) override {
        return static_cast<long>(_engine->downloaders().size());
    }
    std::shared_ptr<appkit::CollectionViewItem>
    itemForRepresentedObjectAt(appkit::CollectionView& view, const appkit::IndexPath& path) override {
        // Counts every request, including one that ends in a recycled tile. A count that stays the
        // same shows that the view kept its tile and the change reached it some other way.
        ++requests;
        // The cast holds because SetUp() registers a factory for this type under the same
        // identifier. The view makes or recycles the item, and setDownloader() then ties it to its
        // place in the queue; the section is ignored, as there is only one.
        auto item = std::dynamic_pointer_cast<QZDownloadCollectionViewItem>(
            view.makeItem(QZDownloadCollectionViewItem::reuseIdentifier, path));
        item->setDownloader(_engine->downloaders()[static_cast<std::size_t>(path.item)]);
        return item;
    }
    int requests = 0;

private:
    std::shared_ptr<QZDownloadsController> _engine;
    std::shared_ptr<QZProgressManager> _manager;
};

// Shows the queue in a real collection view, so a test can tell a tile that updates itself from
// one that the view replaced or reloaded.
class TileFollowTest : public TileTest {
protected:
    void SetUp() override {
        // Has to come first: the engine, the manager and the window used below belong to the base
        // fixture.
        TileTest::SetUp();
        collectionView = std::make_shared<appkit::CollectionView>(appkit::Rect{0, 0, 400, 300});
        auto layout = std::make_shared<appkit::CollectionViewFlowLayout>();
        // A tile of 320 by 180 fits whole into the view of 400 by 300, so the first item is on
        // screen and the view has a reason to create it.
        layout->setItemSize({320, 180});
        collectionView->setCollectionViewLayout(layout);
        // The view keeps the factory, so a strong pointer in it would prolong the manager's life.
        // lock() yields null once the manager is gone, so tiles can only be made usefully while
        // the fixture holds it.
        std::weak_ptr<QZProgressManager> weakManager = manager;
        collectionView->registerItemClass(QZDownloadCollectionViewItem::reuseIdentifier, [weakManager] {
            return std::make_shared<QZDownloadCollectionViewItem>(weakManager.lock());
        });
        source = std::make_shared<CountingDataSource>(engine, manager);
        collectionView->setDataSource(source);
        window->setContentView(collectionView);
    }
    // Asks the view for the item it already has and does not go through the data source, so
    // calling it leaves the request count alone. Gives null when there is no tile at the first
    // position.
    std::shared_ptr<QZDownloadCollectionViewItem> shownTile() {
        return std::dynamic_pointer_cast<QZDownloadCollectionViewItem>(collectionView->item({0, 0}));
    }

    std::shared_ptr<appkit::CollectionView> collectionView;
    std::shared_ptr<CountingDataSource> source;
};

TEST_F(TileFollowTest, ATileFollowsStateProgressAndMetadataWithoutBeingRebuilt) {
    auto d = add();
    // The view must be told to read the queue after add(). This causes the single request that the
    // rest of the test compares against.
    collectionView->reloadData();
    auto shown = shownTile();
    ASSERT_TRUE(shown);
    ASSERT_EQ(source->requests, 1);
    EXPECT_EQ(shown->statusLabel()->stringValue(), "Click on the start button to start the download...");

    d->setState(State::downloading);
    drain();
    EXPECT_EQ(shown->startButton()->title(), "Pause");
    EXPECT_FALSE(shown->progressView()->isHidden());

    // 5,000,000 of 10,000,000 with fraction 0.5 gives "50%" in front of the text and a bar at 0.5.
    d->setProgress("5 MB of 10 MB", 0.5, 5'000'000, 10'000'000);
    drain();
    EXPECT_EQ(shown->statusLabel()->stringValue(), "50% - 5 MB of 10 MB");
    EXPECT_DOUBLE_EQ(shown->progressView()->progressValue(), 0.5);

    // A copy: changing it tells nobody. Only setMetadata() below publishes the new title and image
    // together, and one drain must bring both to the tile.
    auto m = d->metadata();
    m.title = "A Better Title";
    m.previewImage = foundation::Data{1, 2, 3};
    d->setMetadata(m);
    drain();
    EXPECT_EQ(shown->titleLabel()->stringValue(), "A Better Title");
    EXPECT_EQ(shown->backgroundView()->accessibilityTitle(), "A Better Title");
    EXPECT_EQ(shown->backgroundImageView()->image(), (foundation::Data{1, 2, 3}));

    // Set before finish(), so the download already has its file when the tile learns that it is
    // over.
    d->setFile("/downloads/clip.webm");
    d->finish();
    drain();
    EXPECT_EQ(shown->statusLabel()->stringValue(), "Finished.");
    EXPECT_EQ(shown->startButton()->title(), "Show in Finder");
    EXPECT_DOUBLE_EQ(shown->progressView()->progressValue(), 1.0);

    // Three separate signs that nothing was rebuilt: the same tile object, no further request to
    // the data source and no reloaded item in the view.
    EXPECT_EQ(shownTile(), shown);
    EXPECT_EQ(source->requests, 1);
    EXPECT_EQ(collectionView->updateCounts().reloaded, 0u);
}

// A tile registers with the progress manager for its download. Reuse must move that registration,
// not add one, or the tile would go on showing changes of a download it no longer stands for.
TEST_F(TileFollowTest, AReusedTileFollowsOnlyItsNewDownload) {
    auto first = add();
    auto second = add();
    auto t = makeTile(first);
    t->setDownloader(second);
    EXPECT_EQ(manager->numberOfObservers(*first), 0u);
    EXPECT_EQ(manager->numberOfObservers(*second), 1u);

    // The change goes to the old download, so the tile must still show the waiting text of the new
    // one. The same change to the second download then does get through.
    first->setState(State::paused);
    drain();
    EXPECT_EQ(t->statusLabel()->stringValue(), "Click on the start button to start the download...");
    second->setState(State::paused);
    drain();
    EXPECT_EQ(t->statusLabel()->stringValue(), "Paused.");

    // Setting the same downloader again keeps one registration.
    t->setDownloader(second);
    EXPECT_EQ(manager->numberOfObservers(*second), 1u);
    // Held in a local variable, not in the fixture's tile member, so that this drops the last
    // reference the test has. Destroying the tile must remove its registration.
    t.reset();
    EXPECT_EQ(manager->numberOfObservers(*second), 0u);
}

// Setting the downloader must be enough to show the bar. These downloaders are not added to the
// queue and nothing is drained, so no later callback can make up for a bar left hidden.
TEST_F(TileTest, AReusedTileShowsTheBarOfAPausedOrRunningDownloadAtOnce) {
    auto waiting = add();
    tile = makeTile(waiting);
    ASSERT_TRUE(tile->progressView()->isHidden());
    for (State state : {State::paused, State::downloading, State::finished}) {
        SCOPED_TRACE(static_cast<int>(state));
        auto d = FakeDownloader::make();
        state == State::finished ? d->finish() : d->setState(state);
        // Back to the waiting download first, which hides the bar. Otherwise the bar left visible
        // by the previous round would satisfy the last check by itself.
        tile->setDownloader(waiting);
        ASSERT_TRUE(tile->progressView()->isHidden());
        tile->prepareForReuse();
        tile->setDownloader(d);
        EXPECT_FALSE(tile->progressView()->isHidden());
    }
}

// Progress reports arrive often, and setting the image fades the button in. Doing that for each
// report would make the button flicker, so the image may only be set when the symbol changes or
// the button is hidden.
TEST_F(TileTest, ProgressCallbacksWithAnUnchangedSymbolLeaveTheStartButtonImageAlone) {
    auto d = add();
    // Starts from the state that shows the spinner, so that no symbol is set and "play" is the
    // first one.
    d->setState(State::preparing);
    drain();
    tile = makeTile(d);
    EXPECT_TRUE(tile->startButton()->isHidden());
    // Fetched once and read again later, which works because of() hands back the one animation
    // record kept for that view.
    auto animation = QZViewAnimation::of(*tile->startButton());

    // 0 -> 1: the spinner gives way to "play", faded in.
    d->setState(State::waitingToStart);
    drain();
    EXPECT_FALSE(tile->startButton()->isHidden());
    EXPECT_TRUE(tile->activityIndicator()->isHidden());
    EXPECT_EQ(tile->currentStartButtonImageName(), "play");
    EXPECT_EQ(tile->startButton()->title(), "Start");
    EXPECT_EQ(animation->count(Kind::fadeIn), 1);

    d->setState(State::downloading);
    drain();
    // The second fade belongs to the change from "play" to "pause". This is the count the five
    // reports below must not raise.
    EXPECT_EQ(animation->count(Kind::fadeIn), 2);
    // Fractions 0.1 to 0.5 of a known total. Draining inside the loop delivers each report by
    // itself, giving the tile five chances to set the image again.
    for (int i = 1; i <= 5; ++i) {
        d->setProgress("x", i / 10.0, i, 10);
        drain();
    }
    EXPECT_EQ(animation->count(Kind::fadeIn), 2);
    EXPECT_EQ(tile->startButton()->imageName(), "pause");

    // A hidden button gets its image again even with the same symbol.
    tile->startButton()->setHidden(true);
    tile->updateStartButtonImage();
    EXPECT_EQ(animation->count(Kind::fadeIn), 3);
    EXPECT_FALSE(tile->startButton()->isHidden());
}

TEST_F(TileTest, BeginningADownloadFadesTheBarInAndALiveRecordingWithAStopDateCountsDown) {
    auto d = add();
    tile = makeTile(d);
    EXPECT_TRUE(tile->progressView()->isHidden());
    auto quality = std::make_shared<QZVideoQuality>();
    quality->isLiveStream = true;
    // The quality is passed both as the list and as the chosen one; being marked as a live stream,
    // it makes the started download a recording.
    d->setQualities({quality}, quality);
    // Measured from the run loop's clock, the same one that advance() moves, so the test does not
    // depend on real time. 600 seconds ahead reads as 10 minutes.
    d->setAutomaticStopDate(foundation::RunLoop::main().now().addingTimeInterval(600));
    d->start();
    drain();
    EXPECT_EQ(d->state(), State::downloading);
    EXPECT_FALSE(tile->progressView()->isHidden());
    // Exactly one fade: the bar appears when the download begins and is not faded in again by
    // further callbacks of the start.
    EXPECT_EQ(QZViewAnimation::of(*tile->progressView())->count(Kind::fadeIn), 1);
    EXPECT_TRUE(tile->progressView()->isIndeterminate());
    // Searches for the phrase only, since the line holds other details that do not matter here.
    EXPECT_NE(tile->detailsLabel()->stringValue().find("will stop recording in 10 minutes"),
              std::string::npos);

    // Every progress report recomposes the countdown.
    advance(120);
    d->setProgress("more", 0.1);
    drain();
    EXPECT_NE(tile->detailsLabel()->stringValue().find("will stop recording in 8 minutes"),
              std::string::npos);
}

TEST_F(TileTest, TitleAndSubtitlesButtonFollowTheMetadataAndThePostprocessingChoice) {
    QZDownloadQualities qualities;
    auto track = std::make_shared<QZSubtitleQuality>();
    // A single track is enough to make the button appear, even with none of its fields filled in.
    qualities.subtitleQualities = {track};
    auto withSubtitles = add(FakeDownloader::make("https://media.example.com/a.mp4", qualities));
    tile = makeTile(withSubtitles);
    EXPECT_FALSE(tile->subtitlesButton()->isHidden());
    EXPECT_EQ(tile->subtitlesButton()->imageName(), "captions.bubble");
    EXPECT_EQ(tile->subtitlesButton()->accessibilityLabel(), "Subtitles");
    EXPECT_EQ(tile->detailsLabel()->stringValue(), "media.example.com \u2013 MP4");

    // A change of the global post-processing reaches every tile's details line.
    QZPrefs::postprocessingPreference = QZPostprocessingPreference::audio;
    drain();
    EXPECT_EQ(tile->detailsLabel()->stringValue(), "media.example.com \u2013 MP4 \u2192 M4A");

    // The button was visible for the previous download, so this checks that a tile hides it again
    // for one without subtitles.
    tile->setDownloader(add());
    EXPECT_TRUE(tile->subtitlesButton()->isHidden());
}

// ---- preview image -------------------------------------------------------------

class PreviewTest : public TileTest {
protected:
    void SetUp() override {
        TileTest::SetUp();
        QZDownloadTileServices::previewImageLoader =
            [this](const QZDownloader::Metadata& m, QZDownloadTileServices::PreviewImageCompletion done) {
                // Reads the address without a check, so the tile may call the loader only for
                // metadata that has one.
                requests.push_back(m.previewImageURL->absoluteString());
                pending.push_back(std::move(done));
            };
    }
    // Gives an address but no image, the combination that makes a tile turn to the loader. The
    // downloader is not put into the queue; a test hands it straight to a tile.
    static std::shared_ptr<FakeDownloader> withAddress(const std::string& address) {
        auto d = FakeDownloader::make();
        auto m = d->metadata();
        m.previewImageURL = foundation::URL::make(address);
        d->setMetadata(m);
        return d;
    }
    std::vector<std::string> requests;
    // Runs parallel to requests: entry i completes request i. Entries stay after they are called,
    // so an index counts all loads since the start of the test.
    std::vector<QZDownloadTileServices::PreviewImageCompletion> pending;
};

TEST_F(PreviewTest, AnImageInTheMetadataShowsAtOnceAndAnAddressIsLoadedLazily) {
    auto d = FakeDownloader::make();
    auto m = d->metadata();
    // Image and address are both present. The image must win, which shows in the empty request
    // list below.
    m.previewImage = foundation::Data{9};
    m.previewImageURL = foundation::URL::make("https://img.example.com/1.jpg");
    d->setMetadata(m);
    tile = makeTile(d);
    EXPECT_EQ(tile->backgroundImageView()->image(), foundation::Data{9});
    EXPECT_EQ(tile->backgroundImageView()->downloader(), d);
    EXPECT_TRUE(requests.empty());

    auto other = withAddress("https://img.example.com/2.jpg");
    tile->setDownloader(other);
    // The picture of the previous download has to go at once, before the load is done, or the tile
    // would show the wrong preview in the meantime.
    EXPECT_EQ(tile->backgroundImageView()->image(), std::nullopt);
    ASSERT_EQ(requests, std::vector<std::string>{"https://img.example.com/2.jpg"});
    // Called directly, and the image is expected without a drain, so the completion sets it on the
    // spot.
    pending[0](foundation::Data{7});
    EXPECT_EQ(tile->backgroundImageView()->image(), foundation::Data{7});
}

TEST_F(PreviewTest, ALoadThatFinishesAfterTheTileMovedOnIsIgnored) {
    tile = makeTile(withAddress("https://img.example.com/old.jpg"));
    // The new download has neither image nor address, so it starts no load of its own: the one
    // pending completion still belongs to the old download.
    tile->setDownloader(FakeDownloader::make());
    ASSERT_EQ(pending.size(), 1u);
    pending[0](foundation::Data{1});
    EXPECT_EQ(tile->backgroundImageView()->image(), std::nullopt);

    // And one for a freed tile does nothing at all.
    tile->setDownloader(withAddress("https://img.example.com/new.jpg"));
    ASSERT_EQ(pending.size(), 2u);
    // Drops the test's reference before the load finishes. There is nothing left to inspect; the
    // point is that the completion can run without a living tile, so it must not rely on one.
    tile.reset();
    pending[1](foundation::Data{2});
}

TEST_F(PreviewTest, TurningThumbnailsOffAndOnRemovesAndRestoresThePreview) {
    auto d = FakeDownloader::make();
    auto m = d->metadata();
    m.previewImage = foundation::Data{5};
    d->setMetadata(m);
    tile = makeTile(d);
    // A second tile, because the two kinds of preview come back differently: one from the
    // metadata, the other only by loading.
    auto addressed = std::make_shared<QZDownloadCollectionViewItem>(manager);
    addressed->setDownloader(withAddress("https://img.example.com/3.jpg"));
    pending.at(0)(foundation::Data{3});

    QZPrefKeys::disableThumbnails.write(true);
    // Writing the preference is followed by the notification, which both tiles listen to. The
    // images must be gone without a drain, so the handling happens during this call.
    foundation::NotificationCenter::defaultCenter().post(thumbnailsDisabledDidChange);
    EXPECT_EQ(tile->backgroundImageView()->image(), std::nullopt);
    EXPECT_EQ(addressed->backgroundImageView()->image(), std::nullopt);
    // The name that goes with the preview is cleared along with the image and comes back with it
    // below.
    EXPECT_EQ(tile->backgroundImageView()->downloaderName(), std::nullopt);

    QZPrefKeys::disableThumbnails.write(false);
    foundation::NotificationCenter::defaultCenter().post(thumbnailsDisabledDidChange);
    EXPECT_EQ(tile->backgroundImageView()->image(), foundation::Data{5});
    EXPECT_EQ(tile->backgroundImageView()->downloaderName(), "Example Site");
    // One load from the beginning and one from switching thumbnails back on: the loaded image was
    // given up, so the tile asks the loader again. The tile with its image in the metadata adds no
    // request.
    ASSERT_EQ(requests.size(), 2u);
    pending.at(1)(foundation::Data{3});
    EXPECT_EQ(addressed->backgroundImageView()->image(), foundation::Data{3});
}

// ---- hover overlay -------------------------------------------------------------

TEST_F(TileTest, HoveringOverARunningDownloadOffersItsPostprocessingChoices) {
    // Decides what "Default" stands for. It is why the menu opens with "Send to Morphel" although
    // the checked entry is "Default".
    QZPrefs::postprocessingPreference = QZPostprocessingPreference::morphel;
    auto d = add();
    tile = makeTile(d);
    // Sent to the background view, not the tile, so this also covers the way the view passes mouse
    // events on.
    tile->backgroundView()->mouseEntered(appkit::Event(appkit::EventType::mouseEntered));
    ASSERT_TRUE(tile->isShowingMouseOverlay());
    EXPECT_TRUE(tile->statusLabel()->isHidden());

    auto menu = tile->postprocessingPopUpButton()->menu();
    std::vector<std::string> titles;
    // Separators become "-" and so keep their place in the list. The indices used below count from
    // 0 and include the leading title: 1 is "Default", 3 "Convert to MP4", 5 "Send to Morphel" and
    // 8 the preset submenu.
    for (const auto& item : menu->items()) {
        titles.push_back(item->isSeparatorItem() ? "-" : item->title());
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Send to Morphel", "Default", "No Postprocessing", "Convert to MP4",
                                        "Extract Audio", "Send to Morphel", "Custom", "-", "Preset [None]"}));
    // The current option is checked; the converter offers no presets here, so it cannot be chosen.
    EXPECT_EQ(menu->item(1)->state(), appkit::ControlStateValue::on);
    EXPECT_EQ(menu->item(1)->tag(), 0);
    EXPECT_EQ(menu->item(1)->actionName(), QZDownloadCollectionViewItem::kChangePostprocessingActionName);
    EXPECT_FALSE(menu->item(5)->isEnabled());
    // Besides being disabled the entry has no action, so choosing it in code could not change the
    // downloader either.
    EXPECT_FALSE(menu->item(5)->hasAction());
    EXPECT_TRUE(menu->item(8)->hasSubmenu());
    EXPECT_EQ(tile->qualitiesPopUpButton()->itemTitles(), std::vector<std::string>{"Loading..."});
    EXPECT_FALSE(tile->qualitiesPopUpButton()->isEnabled());

    // Choosing MP4 stores it in the downloader and refreshes the title line.
    menu->item(3)->performAction();
    EXPECT_EQ(d->postprocessingOption(), QZDownloader::PostProcessingOption::mp4);
    // The line is expected right after the action, with no drain: the tile refreshes it itself and
    // does not wait for a callback.
    EXPECT_EQ(tile->detailsLabel()->stringValue(), "media.example.com \u2013 WebM \u2192 MP4");

    tile->backgroundView()->mouseExited(appkit::Event(appkit::EventType::mouseExited));
    EXPECT_FALSE(tile->isShowingMouseOverlay());
    // The overlay takes the place of the status text, so leaving has to bring the label back.
    EXPECT_FALSE(tile->statusLabel()->isHidden());
}

TEST_F(TileTest, AFinishedOrFailedDownloadShowsNoOverlayAndAFinishHidesIt) {
    struct Case {
        const char* name;
        std::function<void(FakeDownloader&)> setUp;
    };
    // The third row is still waiting, the state in which the second half of this test does get an
    // overlay. It is the error that rules it out there, not the state.
    for (const Case& c : {Case{"finished", [](FakeDownloader& d) { d.finish(); }},
                          Case{"failed", [](FakeDownloader& d) { d.fail(Code::httpError); }},
                          Case{"waiting with an error",
                               [](FakeDownloader& d) { d.setError(QZError(Code::httpError, "x")); }}}) {
        SCOPED_TRACE(c.name);
        auto d = FakeDownloader::make();
        c.setUp(*d);
        auto t = makeTile(d);
        t->mouseEntered(appkit::Event(appkit::EventType::mouseEntered));
        EXPECT_FALSE(t->isShowingMouseOverlay());
        EXPECT_FALSE(t->statusLabel()->isHidden());
    }

    auto d = add();
    tile = makeTile(d);
    tile->mouseEntered(appkit::Event(appkit::EventType::mouseEntered));
    ASSERT_TRUE(tile->isShowingMouseOverlay());
    // No mouseExited is sent, as the pointer is still over the tile. Hiding the overlay must
    // therefore come from the change of state itself.
    d->finish();
    drain();
    EXPECT_FALSE(tile->isShowingMouseOverlay());
    EXPECT_FALSE(tile->statusLabel()->isHidden());
}

// ---- accessibility -------------------------------------------------------------

class AccessibilityTest : public TileTest {
protected:
    // Sets up what a spoken announcement needs: the tile is an item of a collection view, that
    // item is selected, and the view has the accessibility focus. The tile must exist beforehand,
    // and reloadData() comes before the selection so that there is an item to select.
    void focusOnSelectionOf(const std::shared_ptr<QZDownloadCollectionViewItem>& t) {
        collection = std::make_shared<appkit::CollectionView>(appkit::Rect{0, 0, 400, 300});
        window->setContentView(collection);
        source = std::make_shared<OneTile>(t);
        collection->setDataSource(source);
        collection->reloadData();
        collection->setSelectionIndexPaths({{0, 0}});
        QZDownloadTileServices::focusedAccessibilityElement = [this] { return collection.get(); };
    }
    [[nodiscard]] std::size_t announcementCount() const { return announcements->announcements().size(); }

    // Hands out the tile it was given and makes none, so the item in the view is the very object
    // the test watches. It also shares ownership of that tile.
    struct OneTile final : appkit::CollectionViewDataSource {
        explicit OneTile(std::shared_ptr<QZDownloadCollectionViewItem> t) : tile(std::move(t)) {}
        long numberOfItemsInSection(appkit::CollectionView&, long) override { return 1; }
        std::shared_ptr<appkit::CollectionViewItem>
        itemForRepresentedObjectAt(appkit::CollectionView&, const appkit::IndexPath&) override {
            return tile;
        }
        std::shared_ptr<QZDownloadCollectionViewItem> tile;
    };
    std::shared_ptr<appkit::CollectionView> collection;
    // A member so that it lives on after focusOnSelectionOf() returns, while the collection view
    // still uses it.
    std::shared_ptr<OneTile> source;
};

TEST_F(AccessibilityTest, ANewTileKeepsAnEmptyLabelUntilTheDownloadReports) {
    auto d = add();
    d->setTitle("Song");
    tile = makeTile(d);
    EXPECT_TRUE(tile->isAccessibilityElement());
    EXPECT_EQ(tile->accessibilityLabel(), "");
    // Two changes before a single drain. 1 of 4 with fraction 0.25 becomes "25%" in the label.
    d->setProgress("1 MB of 4 MB", 0.25, 1, 4);
    d->setState(State::downloading);
    drain();
    EXPECT_EQ(tile->accessibilityLabel(), "Download Song. 25% - 1 MB of 4 MB");
    const auto& posted = tile->accessibilityNotifications();
    // A lower bound, because how many notifications two changes produce is not fixed here. Only
    // the last one has its content checked.
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted.back().kind,
              QZDownloadCollectionViewItem::AccessibilityNotification::Kind::titleChanged);
    EXPECT_EQ(posted.back().announcement, "Download Song. 25% - 1 MB of 4 MB");
    // Not selected in a focused collection view: nothing is spoken.
    EXPECT_EQ(announcementCount(), 0u);
}

// The limit keeps a screen reader from talking without pause during a download. It counts from the
// last announcement and applies to progress alone; a change of state is spoken inside it too.
TEST_F(AccessibilityTest, ProgressIsSpokenAtMostEveryTenSecondsButStateChangesAtOnce) {
    auto d = add();
    tile = makeTile(d);
    focusOnSelectionOf(tile);
    d->setState(State::downloading);
    drain();
    ASSERT_EQ(announcementCount(), 1u);
    // No progress has been reported yet, so the part after the title is empty and the text ends in
    // a blank.
    EXPECT_EQ(announcements->announcements().back().text, "Download Untitled. ");
    EXPECT_EQ(announcements->announcements().back().priority, accessibility::AnnouncementPriority::high);
    EXPECT_EQ(announcements->announcements().back().element, "Queue");

    d->setProgress("1 MB", 0.1);
    drain();
    EXPECT_EQ(announcementCount(), 1u);
    // Nine seconds after the first announcement is still too early, so "2 MB" is dropped. It is
    // not made up for later: the next announcement carries the newest text.
    advance(9);
    d->setProgress("2 MB", 0.2);
    drain();
    EXPECT_EQ(announcementCount(), 1u);
    // The tenth second in all. The report that follows is spoken, so the limit is met at exactly
    // 10.
    advance(1);
    d->setProgress("3 MB", 0.3);
    drain();
    ASSERT_EQ(announcementCount(), 2u);
    EXPECT_EQ(announcements->announcements().back().text, "Download Untitled. 3 MB");

    // An unchanged label is never spoken, a forced one is.
    d->setState(State::paused);
    drain();
    EXPECT_EQ(announcementCount(), 3u);
    // The label is still the one just spoken for the pause, and the count stays at 3 even with
    // true passed.
    tile->_updateAccessibility(true);
    EXPECT_EQ(announcementCount(), 3u);

    // Not selected: silent.
    collection->setSelectionIndexPaths({});
    d->setState(State::downloading);
    drain();
    EXPECT_EQ(announcementCount(), 3u);
}

// ---- set-up, appearance and reuse ----------------------------------------------

TEST_F(TileTest, SetUpBeforeAndAfterTheGlassStyle) {
    // Must be set before the tile is made, because the style is chosen while it is built. The
    // classic tile keeps its layout after the switch to 26, which lets the two be compared below.
    setSystemVersion(15);
    auto classic = makeTile(add(), false);
    auto root = classic->backgroundView();
    EXPECT_EQ(root->cornerRadius(), 5);
    EXPECT_TRUE(root->layerMasksToBounds());
    EXPECT_EQ(classic->glassView(), nullptr);
    EXPECT_EQ(classic->statusLabel()->font(), appkit::Font::monospacedDigitSystemFont(11));
    EXPECT_EQ(classic->stopButton()->imageName(), "xmark.circle");
    EXPECT_EQ(classic->stopButton()->accessibilityLabel(), "Stop");
    EXPECT_EQ(classic->titleLabel()->doubleAction()->name, "renameDownload:");
    EXPECT_EQ(root->parentController(), classic);
    EXPECT_EQ(QZTileAppearance::tintAlpha(*classic->startButton()), 0.6);
    // The casts give the list one common element type, as the three pointers are of different view
    // classes.
    for (appkit::View* v :
         {static_cast<appkit::View*>(root.get()), static_cast<appkit::View*>(classic->startButton().get()),
          static_cast<appkit::View*>(classic->activityIndicator().get())}) {
        EXPECT_EQ(v->appearanceName(), QZTileAppearance::kVibrantDarkAppearanceName);
    }

    setSystemVersion(26);
    auto glass = makeTile(add(), false);
    auto glassRoot = glass->backgroundView();
    EXPECT_EQ(glassRoot->cornerRadius(), 14);
    // Compared with the classic tile, not with a fixed number, so the base spacing can change
    // without breaking this; only the extra 2 points, or 1 at the trailing edge, are fixed.
    EXPECT_EQ(glass->leadingTopConstraint()->constant(), classic->leadingTopConstraint()->constant() + 2);
    EXPECT_EQ(glass->leadingBottomConstraint()->constant(),
              classic->leadingBottomConstraint()->constant() + 2);
    EXPECT_EQ(glass->trailingBottomConstraint()->constant(),
              classic->trailingBottomConstraint()->constant() + 1);
    ASSERT_TRUE(glass->glassView());
    EXPECT_EQ(glass->glassView()->contentView(), glass->statusBarView());
    EXPECT_EQ(glass->glassView()->cornerRadius(), 12);
    // First among the subviews means behind the others, so the bar fills the status bar as its
    // background and the labels and buttons stay readable on top.
    EXPECT_EQ(glass->statusBarView()->subviews().front(), glass->progressView());
    EXPECT_EQ(glass->progressView()->frame(), glass->statusBarView()->bounds());
    EXPECT_EQ(glass->statusBarView()->alphaValue(), 0.7);
    EXPECT_EQ(glass->statusBarView()->backgroundColor(), appkit::Color::clear());
    EXPECT_EQ(QZTileAppearance::tintAlpha(*glass->optionsButton()), 1.0);
    EXPECT_EQ(QZTileAppearance::tintAlpha(*glass->startButton()), 1.0);
    EXPECT_TRUE(glass->qualitiesPopUpButton()->prefersCompactControlSizeMetrics());
    // Inset by 4 on the left and on the right, hence the width less 8: a root 320 wide would give
    // a glass view of 312.
    EXPECT_EQ(glass->glassView()->frame(), (appkit::Rect{4, 4, glassRoot->frame().width() - 8, 28}));
}

TEST_F(TileTest, TilesKeepTheDarkVibrantLookWhateverTheWindowsAppearance) {
    tile = makeTile(add());
    // One light and one dark window. A tile that inherited its look would follow the window, so it
    // has to set its own appearance.
    for (const char* appearance : {"NSAppearanceNameAqua", "NSAppearanceNameDarkAqua"}) {
        window->setAppearanceName(appearance);
        // Posted as well, so that code reacting to a change of the appearance settings would show
        // here if it undid the tile's own look.
        foundation::NotificationCenter::defaultCenter().post("AppearanceSettingsDidChange");
        EXPECT_EQ(tile->backgroundView()->effectiveAppearance(),
                  QZTileAppearance::kVibrantDarkAppearanceName);
        EXPECT_EQ(tile->statusLabel()->effectiveAppearanceName(),
                  QZTileAppearance::kVibrantDarkAppearanceName);
        EXPECT_EQ(tile->titleLabel()->effectiveAppearanceName(),
                  QZTileAppearance::kVibrantDarkAppearanceName);
    }
}

TEST_F(TileTest, AReusedTileFadesBackIn) {
    tile = makeTile(add());
    // Called without giving the tile a new download: the fade belongs to the reuse itself.
    tile->prepareForReuse();
    EXPECT_EQ(tile->view()->alphaValue(), 1.0);
    // Compares the whole history, so exactly one fade-in is allowed; a second one, or one left
    // over from building the tile, would fail.
    EXPECT_EQ(QZViewAnimation::of(*tile->view())->history(), std::vector<Kind>{Kind::fadeIn});
}

} // namespace
} // namespace tiletest
