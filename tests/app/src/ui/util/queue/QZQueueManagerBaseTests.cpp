/*
 * Drives the queue controller of a fully built interface with fake downloads and checks the order
 * it displays, the tiles it updates, its statistics line, dragging, the add button and the bars
 * around the list. Most tests follow one path: change a download or a stored setting, let the
 * change arrive through drain() or a posted notification, then compare titles() and tilesMatch().
 * Timed behaviour is stepped with advance(). The update counts add up until resetUpdateCounts(),
 * so a test that wants the effect of one step resets them first.
 */
#include "tests/app/src/ui/util/queue/QueueTestFixture.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using queuetest::FakeDownloader;
using Sorting = QZQueueManagerBase::QueueSorting;
using Direction = QZQueueManagerBase::Direction;
using State = QZDownloader::State;

namespace {

// Adds nothing to the shared fixture; it gives this suite its own name, kept local by the unnamed
// namespace.
class QueueManagerTest : public queuetest::QueueViewTest {};

} // namespace

// Sorting and direction have separate ranges: 2 is a valid sorting (progress) but no direction, so
// it reads as ascending there. Negative numbers fall back in the same way as ones that are too
// large.
TEST_F(QueueManagerTest, StoredSortingChoicesReadUnknownValuesAsTheDefaults) {
    struct Case {
        int sorting, direction;
        Sorting expectedSorting;
        Direction expectedDirection;
    };
    const Case cases[] = {{0, 0, Sorting::queueOrder, Direction::ascending},
                          {1, 1, Sorting::name, Direction::descending},
                          {2, 0, Sorting::progress, Direction::ascending},
                          {7, 2, Sorting::queueOrder, Direction::ascending},
                          {-1, -1, Sorting::queueOrder, Direction::ascending}};
    for (const auto& c : cases) {
        setSorting(c.sorting, c.direction);
        EXPECT_EQ(QZQueueManagerBase::storedSorting(), c.expectedSorting) << c.sorting;
        EXPECT_EQ(QZQueueManagerBase::storedDirection(), c.expectedDirection) << c.direction;
    }
    EXPECT_EQ(QZQueueManagerBase::name(Sorting::queueOrder), "queueOrder");
    EXPECT_EQ(QZQueueManagerBase::name(Direction::descending), "descending");
}

TEST_F(QueueManagerTest, AdditionsKeepTheEngineOrderAndInsertOneTileEach) {
    auto a = add("A");
    auto b = add("B");
    auto c = add("C");
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(collectionView->updateCounts().inserted, 3u);
    EXPECT_EQ(collectionView->updateCounts().reloaded, 0u) << "a plain insert reloads nothing else";
    EXPECT_TRUE(tilesMatch());

    // setSorting() only writes the two preferences. The open queue keeps its order until
    // postOrderingChange() tells it to read them again, so the two calls belong together and in
    // this sequence.
    setSorting(0, 1);
    postOrderingChange();
    EXPECT_EQ(titles(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(tilesMatch());
}

// The downloads are added in an order that matches neither expected list, so a queue left unsorted
// fails both checks. Within the running group the lower fraction comes first, 0.3 before 0.7, and
// descending is the exact reverse of the whole list, groups included.
TEST_F(QueueManagerTest, SortingByProgressGroupsWaitingRunningFailedAndSucceeded) {
    auto failed = add("Failed");
    auto succeeded = add("Succeeded");
    auto slow = add("Slow");
    auto waiting = add("Waiting");
    auto fast = add("Fast");
    failed->finishWithError(QZError::ErrorType::downloadFailed);
    succeeded->finish();
    slow->setState(State::downloading);
    slow->setFraction(0.3);
    fast->setState(State::downloading);
    fast->setFraction(0.7);
    drain();

    setSorting(2, 0);
    postOrderingChange();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Waiting", "Slow", "Fast", "Failed", "Succeeded"}));
    EXPECT_TRUE(tilesMatch());

    setSorting(2, 1);
    postOrderingChange();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Succeeded", "Failed", "Fast", "Slow", "Waiting"}));
    EXPECT_TRUE(tilesMatch());
}

TEST_F(QueueManagerTest, SortingByNameIgnoresCaseAndTiesFlipOnlyWhenDescending) {
    add("banana");
    add("Cherry");
    add("apple");
    setSorting(1, 0);
    postOrderingChange();
    EXPECT_EQ(titles(), (std::vector<std::string>{"apple", "banana", "Cherry"}));

    // Two equal titles keep their order ascending and swap at every
    // descending re-sort (the ascending order reversed as a whole).
    engine->removeDownloaders(engine->downloaders());
    drain();
    reloadInterface();
    auto first = add("Same");
    auto second = add("same");
    for (int i = 0; i < 3; ++i) {
        postOrderingChange();
        EXPECT_EQ(queue->downloaders().front(), first);
    }
    // Each sort starts from the list now on display. The tie (first, second) is kept and then
    // reversed to (second, first); the next sort keeps that tie and reverses it back, so the front
    // alternates.
    setSorting(1, 1);
    postOrderingChange();
    EXPECT_EQ(queue->downloaders().front(), second);
    postOrderingChange();
    EXPECT_EQ(queue->downloaders().front(), first);
    postOrderingChange();
    EXPECT_EQ(queue->downloaders().front(), second);
}

// The engine gives A and B the indices 0 and 1, while the stray download has none and ranks after
// both. Descending reverses the finished list, which puts the stray one first.
TEST_F(QueueManagerTest, ADownloaderMissingFromTheEngineSortsLast) {
    auto a = add("A");
    auto b = add("B");
    auto stray = FakeDownloader::make("Stray");
    std::vector<std::shared_ptr<QZDownloader>> list{stray, b, a};
    auto ascending = QZQueueManagerBase::sorted(list, Sorting::queueOrder, Direction::ascending, *engine);
    EXPECT_EQ(ascending, (std::vector<std::shared_ptr<QZDownloader>>{a, b, stray}));
    auto descending = QZQueueManagerBase::sorted(list, Sorting::queueOrder, Direction::descending, *engine);
    EXPECT_EQ(descending, (std::vector<std::shared_ptr<QZDownloader>>{stray, b, a}));
}

// Standard sorting algorithms require a strict weak ordering; with a comparator that breaks it
// their behaviour is undefined. The loops build 216 keys, many of them equal, and test every
// triple, about 10 million for each sorting, so one more value in any loop lengthens the run
// steeply.
TEST_F(QueueManagerTest, TheComparatorIsAStrictWeakOrderingForEverySorting) {
    // Keys of every kind the comparator meets, NaN progress and missing
    // downloaders included; checked for irreflexivity, asymmetry,
    // transitivity and transitive incomparability.
    std::vector<QZQueueManagerBase::SortKey> keys;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool finished : {false, true}) {
        for (bool waiting : {false, true}) {
            for (bool failed : {false, true}) {
                for (double fraction : {0.0, 0.5, nan}) {
                    for (const char* title : {"", "a", "b"}) {
                        for (std::size_t index : {std::size_t(0), std::size_t(1), SIZE_MAX}) {
                            QZQueueManagerBase::SortKey k;
                            k.finished = finished;
                            // Waiting applies only to an unfinished download and failed only to a
                            // finished one, so the keys leave out states that contradict
                            // themselves.
                            k.waiting = waiting && !finished;
                            k.failed = failed && finished;
                            // A raw NaN would compare as neither less nor greater than any number.
                            // It would then be equivalent to both 0.0 and 0.5 although 0.0 sorts
                            // before 0.5, which breaks transitive incomparability.
                            k.fraction = std::isnan(fraction) ? 0 : fraction; // as sortKey() stores it
                            k.foldedTitle = title;
                            k.engineIndex = index;
                            keys.push_back(k);
                        }
                    }
                }
            }
        }
    }
    for (Sorting sorting : {Sorting::queueOrder, Sorting::name, Sorting::progress}) {
        auto less = [&](const auto& x, const auto& y) {
            return QZQueueManagerBase::isOrderedBefore(x, y, sorting);
        };
        auto equivalent = [&](const auto& x, const auto& y) { return !less(x, y) && !less(y, x); };
        for (const auto& a : keys) {
            ASSERT_FALSE(less(a, a));
            for (const auto& b : keys) {
                ASSERT_FALSE(less(a, b) && less(b, a));
                for (const auto& c : keys) {
                    if (less(a, b) && less(b, c)) {
                        ASSERT_TRUE(less(a, c));
                    }
                    if (equivalent(a, b) && equivalent(b, c)) {
                        ASSERT_TRUE(equivalent(a, c));
                    }
                }
            }
        }
    }
    // A NaN fraction is read as 0.
    auto d = FakeDownloader::make("NaN", State::downloading);
    d->setFraction(nan);
    // No engine index is passed, which a progress key accepts; the fraction is still cleaned of
    // NaN.
    EXPECT_EQ(QZQueueManagerBase::sortKey(*d, Sorting::progress, std::nullopt).fraction, 0);
}

TEST_F(QueueManagerTest, ProgressReportsAreCoalescedIntoOneResortAQuarterSecondAfterTheFirst) {
    setSorting(2, 0);
    auto a = add("A", State::downloading);
    auto b = add("B", State::downloading);
    a->setFraction(0.1);
    b->setFraction(0.2);
    drain();
    advance(1); // let the sort the set-up asked for run
    ASSERT_EQ(titles(), (std::vector<std::string>{"A", "B"}));
    // Clears the inserts and reloads of the set-up, so the count of 2 below belongs to the
    // coalesced sort alone.
    collectionView->resetUpdateCounts();

    // Ten reports within 0.2 s.
    for (int i = 0; i < 10; ++i) {
        a->setFraction(0.5 + i * 0.01);
        drain();
        advance(0.02);
    }
    // The loop took 10 x 0.02 = 0.2 s, so this makes 0.24 s since the first report. The next step
    // reaches 0.251 s. A delay restarted by each report would still be pending then, as the last
    // one came at 0.18 s. A now stands at 0.59 against 0.2 for B, so B moves to the front.
    advance(0.04);
    EXPECT_TRUE(queue->isCoalescedSortPending());
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B"})) << "no re-sort before the quarter second";
    advance(0.011); // just past 0.25 s after the first report
    EXPECT_FALSE(queue->isCoalescedSortPending());
    EXPECT_EQ(titles(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(collectionView->updateCounts().reloaded, 2u) << "only the positions whose download changed";
    EXPECT_TRUE(tilesMatch());
}

TEST_F(QueueManagerTest, ProgressOutsideProgressSortingNeverResorts) {
    setSorting(1, 0);
    auto a = add("A", State::downloading);
    a->setFraction(0.5);
    drain();
    // Even a running download's report schedules nothing here, because the fraction has no part in
    // the order by name.
    EXPECT_FALSE(queue->isCoalescedSortPending());
}

TEST_F(QueueManagerTest, AStateChangeRefreshesTheStatisticsOnlyHalfASecondAfterTheLastRefresh) {
    auto a = add("A");
    int before = statisticsRefreshes();
    advance(0.3);
    a->setState(State::paused);
    drain();
    EXPECT_EQ(statisticsRefreshes(), before) << "0.3 s after the last refresh";
    // The skipped change at 0.3 s does not restart the interval. If it did, this second change
    // would again come only 0.3 s later and the line would stay old.
    advance(0.3);
    a->setState(State::waitingToStart);
    drain();
    EXPECT_EQ(statisticsRefreshes(), before + 1) << "0.6 s after the last refresh";
    // Begin, finish, additions and removals always refresh.
    a->setState(State::downloading);
    // No time has passed since the last refresh, yet the start of a download still updates the
    // line.
    drain();
    EXPECT_EQ(statisticsRefreshes(), before + 2);
    EXPECT_EQ(label->stringValue(), engine->downloaderStatistics(false));
}

// The stale list holds b and d, now titled B and A. Adding C re-sorts it to d, b, c: the new tile
// goes in at item 2, while items 0 and 1 have swapped downloads. Inserting alone would leave those
// two tiles showing the wrong ones, so both must be reloaded.
TEST_F(QueueManagerTest, AnInsertThatResortedTheListReloadsEveryMovedPosition) {
    setSorting(1, 0);
    auto b = add("B");
    auto d = add("D");
    ASSERT_EQ(titles(), (std::vector<std::string>{"B", "D"}));
    // A rename does not re-sort: the list is stale until the next change.
    d->setTitle("A");
    drain();
    ASSERT_EQ(titles(), (std::vector<std::string>{"B", "A"}));
    collectionView->resetUpdateCounts();

    add("C");
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(collectionView->updateCounts().inserted, 1u);
    EXPECT_EQ(collectionView->lastReloadedIndexPaths(), (appkit::IndexPathSet{{0, 0}, {0, 1}}));
    EXPECT_TRUE(tilesMatch()) << "no tile shows another download";
}

TEST_F(QueueManagerTest, RemovalsDeleteTheTileAndAnUnlistedOneChangesNothing) {
    auto a = add("A");
    auto b = add("B");
    EXPECT_EQ(manager->numberOfObservers(*a), 2u) << "the controller and the tile";
    int refreshes = statisticsRefreshes();

    // Reports a removal straight to the controller for a download it never listed. It must leave
    // before touching the list, the tiles or the statistics.
    queue->queueDidRemoveDownloader(FakeDownloader::make("Stranger"));
    EXPECT_EQ(statisticsRefreshes(), refreshes);
    EXPECT_EQ(queue->downloaders().size(), 2u);

    remove(a);
    EXPECT_EQ(titles(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(collectionView->updateCounts().deleted, 1u);
    EXPECT_EQ(statisticsRefreshes(), refreshes + 1);
    EXPECT_TRUE(tilesMatch());
    // The bound is below two rather than zero, so the check does not depend on whether the tile
    // has stopped observing as well.
    EXPECT_LT(manager->numberOfObservers(*a), 2u) << "the controller left the download's list";
}

// Items 0 to 3 are Done, Also done, Failed and Running. A drag is allowed only if every item in it
// has succeeded, and index 9, past the end of the list, is refused like the others.
TEST_F(QueueManagerTest, OnlyFinishedFilesCanBeDraggedOut) {
    auto done = add("Done");
    done->setFile(storage->path() / "done.mp4");
    done->finish();
    auto alsoDone = add("Also done");
    // Finished without a file: it may take part in a drag but has no URL to put on the pasteboard.
    alsoDone->producesAFile = false;
    alsoDone->finish();
    auto failed = add("Failed");
    failed->finishWithError(QZError::ErrorType::downloadFailed);
    auto running = add("Running", State::downloading);
    drain();
    appkit::Event event;
    auto& view = *collectionView;

    EXPECT_TRUE(queue->canDragItemsAt(view, {{0, 0}, {0, 1}}, event));
    EXPECT_FALSE(queue->canDragItemsAt(view, {{0, 0}, {0, 2}}, event))
        << "one failed download refuses the drag";
    EXPECT_FALSE(queue->canDragItemsAt(view, {{0, 3}}, event));
    EXPECT_FALSE(queue->canDragItemsAt(view, {{0, 9}}, event));

    auto pasteboard = appkit::Pasteboard::withUniqueName();
    ASSERT_TRUE(view.beginDraggingItems({{0, 0}, {0, 1}}, event, *pasteboard));
    auto urls = pasteboard->readURLs();
    ASSERT_EQ(urls.size(), 1u) << "a download without a file of its own adds nothing";
    EXPECT_EQ(urls[0], foundation::URL::fileURL(storage->path() / "done.mp4"));
}

TEST_F(QueueManagerTest, TheAddButtonSaysWhatThePasteboardOffersAndFallsBackToTheSheet) {
    EXPECT_EQ(button->userTooltip(), "Add...");
    appkit::Pasteboard::general().clearContents();
    appkit::Pasteboard::general().setString("https://example.com/a", appkit::PasteboardType::string);
    // Becoming active is the moment at which the tooltip is brought in line with the pasteboard,
    // so the text is placed there before posting.
    foundation::NotificationCenter::defaultCenter().post(appkit::Application::didBecomeActiveNotification);
    EXPECT_EQ(button->userTooltip(), "Add From Pasteboard");

    int sheets = 0;
    std::vector<std::string> handed;
    // The handler captures this by reference, so changing it between the two calls changes the
    // answer. The pasteboard is offered on both calls, and the sheet opens only when the handler
    // returns false.
    bool takesLinks = false;
    QZQueueServices::openLinksSheet = [&] { ++sheets; };
    QZQueueServices::handlePasteboardContent = [&](appkit::Pasteboard& p) {
        handed.push_back(p.string().value_or(""));
        return takesLinks;
    };
    queue->loadFromPasteboard();
    EXPECT_EQ(sheets, 1) << "no links taken: the open-links sheet";
    takesLinks = true;
    queue->loadFromPasteboard();
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.com/a", "https://example.com/a"}));
}

TEST_F(QueueManagerTest, SetUpRunsOnceAndPreparesTheScrollView) {
    // A further set-up call on a queue that is already loaded; the insets, frames and constraints
    // below must still be those of a single run.
    queue->awakeFromNib();
    // The queue reaches under both bars, which its insets keep clear, and
    // shows its top, where the blur is not needed.
    EXPECT_EQ(scrollView->frame(), (appkit::Rect{0, 0, 1000, 600}));
    EXPECT_EQ(content->scrollViewTopConstraint->constant(), 0);
    EXPECT_EQ(content->scrollViewBottomConstraint->constant(), 0);
    EXPECT_EQ(accessory->frame(), (appkit::Rect{0, 0, 1000, 28}));
    EXPECT_FALSE(accessory->isHidden());
    // y grows upwards in this view, so the strip at the top starts at 600 - 22 = 578, while the
    // bottom bar starts at 0.
    EXPECT_EQ(blur->frame(), (appkit::Rect{0, 578, 1000, 22}));
    EXPECT_EQ(scrollView->documentVisibleRect().minY(), -22);
    EXPECT_TRUE(blur->isHidden());
    EXPECT_TRUE(collectionView->hasRegisteredClass(QZDownloadCollectionViewItem::reuseIdentifier));
    EXPECT_EQ(collectionView->registeredDraggedTypes(),
              (std::vector<std::string>{appkit::PasteboardType::string, appkit::PasteboardType::URL}));
    // With automatic adjustment on, the scroll view would manage the insets itself and could
    // replace the 22 and 28 set for the two bars.
    EXPECT_FALSE(scrollView->automaticallyAdjustsContentInsets());
    EXPECT_EQ(scrollView->contentInsets().top, 22);
    EXPECT_EQ(scrollView->contentInsets().bottom, 28);
    EXPECT_EQ(accessory->material(), appkit::VisualEffectMaterial::sidebar);
    EXPECT_EQ(accessory->blendingMode(), appkit::VisualEffectBlendingMode::withinWindow);
    EXPECT_DOUBLE_EQ(label->alphaValue(), 0.75);

    // The title-bar blur follows scrolling.
    struct Case {
        double y;
        bool hidden;
        double alpha;
    };
    // Alpha is the distance scrolled from the top over the inset height: at -11 it is (-11 + 22) /
    // 22 = 0.5. At 40 it is held at 1, and at -30, pulled beyond the top, the blur stays hidden.
    for (const Case& c :
         {Case{-22, true, 0}, Case{-30, true, 0}, Case{-11, false, 0.5}, Case{40, false, 1}}) {
        scrollView->liveScrollTo({0, c.y});
        EXPECT_EQ(blur->isHidden(), c.hidden) << c.y;
        if (!c.hidden) {
            EXPECT_DOUBLE_EQ(blur->alphaValue(), c.alpha) << c.y;
        }
    }
}

TEST_F(QueueManagerTest, OnNewerSystemsTheBarFloatsAsGlass) {
    foundation::ProcessInfo::processInfo().operatingSystemVersion = {26, 0, 0};
    // The set-up picks its look from the system version, so the interface has to be built again
    // after the change.
    reloadInterface();

    EXPECT_EQ(scrollView->contentInsets().top, 28);
    EXPECT_EQ(content->titleBarBlurHeightConstraint->constant(), 30);
    EXPECT_EQ(blur->frame(), (appkit::Rect{0, 570, 1000, 30})) << "the strip follows its constraint";
    EXPECT_TRUE(accessory->isHidden());
    // The glass is 28 high and starts at 10, so it ends at 38; the inset of 48 leaves another 10
    // points clear above it.
    EXPECT_EQ(scrollView->contentInsets().bottom, 48) << "the content's height plus 20";
    auto* glass = dynamic_cast<appkit::GlassEffectView*>(content->statusBarContent->superview());
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->superview(), content.get()) << "beside the hidden bar, not inside it";
    // A view inside a hidden one is not drawn, so the glass needs a visible parent to show at all.
    EXPECT_FALSE(glass->isHiddenOrHasHiddenAncestor());
    EXPECT_EQ(glass->cornerRadius(), 14);
    EXPECT_EQ(glass->frame(), (appkit::Rect{10, 10, 980, 28}));
    // The status content was moved to a new parent, and this confirms that the statistics label
    // went with it and is still in the window.
    EXPECT_EQ(interface.contentView->statisticsLabel->window(), window.get());

    window->setContentSize({1200, 600});
    EXPECT_EQ(glass->frame(), (appkit::Rect{10, 10, 1180, 28})) << "10 points from each edge at any width";
}
