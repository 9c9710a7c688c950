// The history window: its list (order, search, reloads), removal, clearing,
// the add-from-queue menu, the toolbar and what loading the window sets up.
#include "tests/app/src/ui/history/HistoryTestSupport.h"

#include "app/src/ui/util/queue/QZQueueManagerBaseLayout.h"
#include "interfaces/Hushmark/HushmarkPreferences.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/MenuItem.h"

#include <gmock/gmock.h>

namespace historytest {
namespace {

using testing::ElementsAre;
using Flags = appkit::EventModifierFlags;

TEST_F(HistoryTest, RecordsShowNewestFirstAndTheWindowSetsItselfUp) {
    // The records are added out of date order, so the expected list can only come from sorting by
    // date.
    addRecord("middle", 200);
    addRecord("oldest", 100);
    addRecord("newest", 300);
    // This check has to come before the first call that shows the window, since showing it is what
    // reports the event.
    EXPECT_FALSE(HMAnalytics::shared()->hasReported(QZHistoryWindowController::kOpenEvent));

    EXPECT_THAT(shownTitles(), ElementsAre("newest", "middle", "oldest"));
    EXPECT_TRUE(window().window()->isVisible());
    EXPECT_TRUE(HMAnalytics::shared()->hasReported(QZHistoryWindowController::kOpenEvent));
    EXPECT_EQ(window().window()->titleVisibility(), appkit::WindowTitleVisibility::hidden);
    EXPECT_TRUE(window().window()->isMovableByWindowBackground());
    EXPECT_TRUE(window().noDownloadsLabel()->isHidden());

    // The grid: the queue's layout with the history's column widths, one tile per record.
    auto layout = std::dynamic_pointer_cast<QZGroupCollectionViewControllerLayout>(
        window().collectionView()->collectionViewLayout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->preferredColumnWidth(), 300);
    EXPECT_EQ(layout->maximumColumnWidth(), 600);
    ASSERT_EQ(window().collectionView()->numberOfItemsInSection(0), 3);
    EXPECT_EQ(tile(0)->titleLabel()->stringValue(), "newest");

    // The toolbar: the title, a flexible space, the search controls.
    auto toolbar = window().window()->toolbar();
    ASSERT_TRUE(toolbar);
    std::vector<std::string> identifiers;
    for (const auto& item : toolbar->items()) {
        identifiers.push_back(item->itemIdentifier());
    }
    EXPECT_THAT(identifiers, ElementsAre(QZHistoryWindowController::historyTitle,
                                         appkit::ToolbarItem::flexibleSpace,
                                         QZHistoryWindowController::searchControls));
    EXPECT_EQ(toolbar->item(QZHistoryWindowController::searchControls)->view(),
              window().searchControlsView());
    // An identifier the window doesn't know gives a null item.
    EXPECT_EQ(window().toolbarItemForItemIdentifier(*toolbar, "other", true), nullptr);

    // Appearance: the window follows the application's; the backgrounds their materials.
    window().window()->setAppearanceName("NSAppearanceNameAqua");
    HMPostAppearanceSettingsDidChange();
    EXPECT_EQ(window().window()->appearanceName(), std::nullopt);
    auto content = dynamic_cast<appkit::VisualEffectView*>(window().window()->contentView());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->material(), appkit::VisualEffectMaterial::sidebar);
    EXPECT_EQ(content->state(), appkit::VisualEffectState::active);
    EXPECT_EQ(window().toolbarBackgroundView()->material(), appkit::VisualEffectMaterial::titlebar);
}

TEST_F(HistoryTest, AnEmptyHistoryShowsItsLabel) {
    EXPECT_TRUE(shownTitles().empty());
    EXPECT_FALSE(window().noDownloadsLabel()->isHidden());
    addRecord("one", 1);
    window()._reload();
    EXPECT_TRUE(window().noDownloadsLabel()->isHidden());
}

TEST_F(HistoryTest, SearchMatchesTitleOrPageIgnoringCaseAndDiacritics) {
    addRecord("Über Cool Clip", 1, "https://videos.example/a");
    addRecord("café night", 2, "https://music.example/Night-Club");
    addRecord("Plain", 3, "https://other.example/b");
    addRecord("two  spaces", 4, "https://other.example/c");

    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // The cases run in turn in the same window, so each search replaces the one before. "e" finds
    // "Plain" only through its page address, as the title has no such letter, and the last case
    // shows that an empty search brings the full list back.
    const std::vector<Case> cases = {
        {"uber", {"Über Cool Clip"}},   {"CLIP", {"Über Cool Clip"}},
        {"NIGHT-CLUB", {"café night"}}, // in the page address only
        {"Cafe", {"café night"}},       {"e", {"two  spaces", "Plain", "café night", "Über Cool Clip"}},
        {"  ", {"two  spaces"}}, // not trimmed: spaces are searched for
        {"nothing like it", {}},        {"", {"two  spaces", "Plain", "café night", "Über Cool Clip"}},
    };
    for (const auto& c : cases) {
        search(c.text);
        EXPECT_EQ(shownTitles(), c.expected) << "search: '" << c.text << "'";
        // The grid's item count is checked next to the titles, so that the view can't lag behind
        // the filtered list.
        EXPECT_EQ(window().collectionView()->numberOfItemsInSection(0), static_cast<long>(c.expected.size()));
    }

    // A reload keeps the search.
    search("uber");
    // The new title is spelled without the diacritic and still matches the search in force, and
    // its later date puts it first.
    addRecord("Uber Again", 5);
    window()._reload();
    EXPECT_THAT(shownTitles(), ElementsAre("Uber Again", "Über Cool Clip"));
}

TEST_F(HistoryTest, CommandDeleteAndForwardDeleteOnReleaseRemoveTheSelection) {
    for (int i = 1; i <= 5; ++i) {
        addRecord("record " + std::to_string(i), i);
    }
    auto grid = window().collectionView();
    auto key = [&](appkit::EventType type, unsigned short code, Flags flags = Flags::none) {
        // The grid is made first responder before each key, so the event reaches it whatever had
        // the focus before.
        window().window()->makeFirstResponder(grid.get());
        window().window()->sendEvent(appkit::Event::key(type, code, flags));
        drain();
    };
    using appkit::EventType;
    using appkit::KeyCode::deleteKey;
    using appkit::KeyCode::forwardDelete;

    // Nothing selected: nothing goes.
    key(EventType::keyDown, deleteKey, Flags::command);
    key(EventType::keyUp, forwardDelete);
    EXPECT_EQ(shownTitles().size(), 5u);

    // Row 0 is "record 5", so rows 1 and 3 are "record 4" and "record 2".
    grid->setSelectionIndexPaths({{0, 1}, {0, 3}});
    key(EventType::keyDown, deleteKey);               // Delete alone
    key(EventType::keyUp, deleteKey, Flags::command); // Command-Delete acts on key down only
    key(EventType::keyDown, forwardDelete);           // Forward Delete acts on release only
    EXPECT_EQ(shownTitles().size(), 5u);

    key(EventType::keyDown, deleteKey, Flags::command);
    EXPECT_THAT(shownTitles(), ElementsAre("record 5", "record 3", "record 1"));
    // The store is checked as well as the list, to show that the records are really deleted and
    // not just hidden.
    EXPECT_THAT(titles(store->fetchAllCompletedDownloads()), ElementsAre("record 5", "record 3", "record 1"));
    EXPECT_TRUE(selection().empty());

    grid->setSelectionIndexPaths({{0, 0}});
    // Shift held down doesn't stop Forward Delete from working.
    key(EventType::keyUp, forwardDelete, Flags::shift);
    EXPECT_THAT(shownTitles(), ElementsAre("record 3", "record 1"));

    // A front that gives the keys' characters without key codes.
    auto typed = [&](appkit::EventType type, const char* characters, Flags flags = Flags::none) {
        // The key code is 0 here, so only the characters can tell which key it was. The grid still
        // has the focus from the calls to key above.
        window().window()->sendEvent(appkit::Event::key(type, 0, flags, characters));
        drain();
    };
    grid->setSelectionIndexPaths({{0, 0}});
    // As with key codes, the delete character does nothing without Command. Row 0 stays selected
    // and is removed by the next call.
    typed(EventType::keyDown, appkit::kDeleteCharacter);
    EXPECT_EQ(shownTitles().size(), 2u);
    typed(EventType::keyDown, appkit::kDeleteCharacter, Flags::command);
    EXPECT_THAT(shownTitles(), ElementsAre("record 1"));
    grid->setSelectionIndexPaths({{0, 0}});
    typed(EventType::keyUp, appkit::kForwardDeleteCharacter);
    EXPECT_TRUE(shownTitles().empty());
}

TEST_F(HistoryTest, AReloadKeepsTheSelectionOnTheSameRecords) {
    addRecord("a", 1);
    addRecord("b", 2);
    addRecord("c", 3);
    EXPECT_THAT(shownTitles(), ElementsAre("c", "b", "a"));
    click(1);                 // b
    // The Command-click adds row 2 to the selection instead of replacing row 1.
    click(2, Flags::command); // and a
    EXPECT_EQ(selection(), (appkit::IndexPathSet{{0, 1}, {0, 2}}));

    // A download finishes: the new record comes first and the others move down.
    addRecord("d", 4);
    window()._reload();
    EXPECT_THAT(shownTitles(), ElementsAre("d", "c", "b", "a"));
    // The list is now d, c, b, a, so b and a have moved from rows 1 and 2 to rows 2 and 3, and the
    // selection with them. Had it stayed on the old row numbers, the removal below would delete c
    // and b.
    EXPECT_EQ(selection(), (appkit::IndexPathSet{{0, 2}, {0, 3}}));
    // The tiles' outlines have to move too, not just the grid's index paths.
    EXPECT_THAT(outlined(), ElementsAre(2, 3));

    window().removeSelection();
    drain();
    EXPECT_THAT(shownTitles(), ElementsAre("d", "c"));
    EXPECT_THAT(titles(store->fetchAllCompletedDownloads()), ElementsAre("d", "c"));

    // The Shift anchor follows its record too: c is clicked, a record is added, then Shift-click on d.
    click(1);
    addRecord("e", 5);
    window()._reload();
    // The list is now e, d, c, so the anchor on c has moved from row 1 to row 2, and
    // Shift-clicking row 0 selects all three. An anchor left at row 1 would give only rows 0 and
    // 1.
    click(0, Flags::shift);
    EXPECT_EQ(selection(), (appkit::IndexPathSet{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(HistoryTest, ClearAsksFirstAndOnlyClearEmptiesTheHistory) {
    addRecord("a", 1);
    addRecord("b", 2);
    const std::string question = "Do you really want to clear all history?";
    // The first button is Cancel, so this round must change nothing. The answer is good for one
    // use, which leaves the next round free to press Clear.
    presenter->answer(question, appkit::alertFirstButtonReturn).times(1);
    window().button("clear:")->performClick();
    drain();
    const auto* alert = presenter->findAlert(question);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->kind, appkit::ScriptedPresenter::Presentation::Kind::modalAlert);
    EXPECT_EQ(alert->alert.informativeText, "This action cannot be undone.");
    EXPECT_THAT(alert->alert.buttonTitles, ElementsAre("Cancel", "Clear"));
    // These flags follow the order of the button titles: only "Clear" is marked as destructive.
    EXPECT_THAT(alert->alert.destructive, ElementsAre(false, true));
    EXPECT_THAT(shownTitles(), ElementsAre("b", "a"));
    EXPECT_EQ(store->fetchAllCompletedDownloads().size(), 2u);

    presenter->answer(question, appkit::alertSecondButtonReturn);
    window().button("clear:")->performClick();
    drain();
    EXPECT_TRUE(shownTitles().empty());
    EXPECT_TRUE(store->fetchAllCompletedDownloads().empty());
    EXPECT_FALSE(window().noDownloadsLabel()->isHidden());
}

TEST_F(HistoryTest, TheAddFromQueueMenuListsTheQueueAndAddsToTheHistory) {
    auto& menu = *window().addFromQueueSubmenu();
    // The menu is filled when it is about to be shown, so the test prepares it again after each
    // change to the queue.
    menu.prepareForDisplay();
    EXPECT_THAT(menu.displayedTitles(), ElementsAre("No Downloads in Queue"));
    // The line for an empty queue is only a notice and can't be chosen.
    EXPECT_FALSE(menu.item(0)->isEnabled());

    auto first = queuetest::FakeDownloader::make("First");
    auto second = queuetest::FakeDownloader::make("Second", QZDownloader::State::downloading);
    auto untitled = queuetest::FakeDownloader::make();
    intake->queue = {first, second, untitled};
    menu.prepareForDisplay();
    // A download without a title is listed by its address, and one that is still downloading is
    // listed like the others.
    EXPECT_THAT(menu.displayedTitles(),
                ElementsAre("First", "Second", "https://example.com/video", "-", "Add All"));
    ASSERT_TRUE(menu.performActionForItem(1));
    drain();
    EXPECT_THAT(titles(store->fetchAllCompletedDownloads()), ElementsAre("Second"));
    EXPECT_THAT(shownTitles(), ElementsAre("Second")); // the list follows its store

    // The button pops the menu up; "Add All" adds every listed download once, in queue order.
    presenter->chooseMenuItem("Add All");
    window().button("addFromQueue:")->performClick();
    drain();
    // "Second" was added by itself before, and "Add All" adds it again with the other two: 1 + 3 =
    // 4. Unlike an import, adding from the queue doesn't skip what is already in the history.
    EXPECT_EQ(store->fetchAllCompletedDownloads().size(), 4u);
    // Two openings come from the prepareForDisplay calls above and the third from the button.
    EXPECT_EQ(menu.openCount(), 3);
}

TEST_F(HistoryTest, EveryFinishedDownloadReloadsTheListOnceTheWindowWasShown) {
    auto d = add("queued");
    // Made but never shown: nothing is registered, nothing is built.
    history = QZHistoryWindowController::make(manager);
    d->finish();
    drain();
    EXPECT_FALSE(history->isWindowLoaded());
    EXPECT_TRUE(history->arrangedObjects().empty());

    history->showWindow();
    auto other = add("queued too");
    // Another store writes a record, as an import or another window would.
    auto elsewhere = QZCompletedDownloadsController::make(store->storeFile());
    elsewhere->addCompletedDownload(makeRecord("finished elsewhere", 10, "https://x.example/1"));
    drain();
    // The write alone doesn't reach the list; the new record waits for the next reload.
    EXPECT_TRUE(shownTitles().empty());

    // Closing the window doesn't end the reloads: the list still follows the download that
    // finishes next.
    window().window()->close();
    // A download that ends with an error counts as finished too. It adds no record itself, so the
    // one title that appears was picked up by the reload.
    other->finishWithError(QZError::ErrorType::unknown);
    drain();
    EXPECT_THAT(shownTitles(), ElementsAre("finished elsewhere"));
}

TEST_F(HistoryTest, DroppedLinksGoToTheIntakeAndPasteDoesNothing) {
    auto grid = window().collectionView();
    int handed = 0;
    // The replaced handler only counts its calls and reports success, so nothing is really taken
    // in.
    QZQueueServices::handlePasteboardContent = [&](appkit::Pasteboard&) {
        ++handed;
        return true;
    };
    auto& pasteboard = appkit::Pasteboard::named("drag");
    pasteboard.clearContents();
    pasteboard.setString("https://example.com/watch", appkit::PasteboardType::string);
    appkit::DraggingInfo info{pasteboard, {}};
    EXPECT_EQ(grid->draggingEntered(info), appkit::DragOperation::copy);
    EXPECT_TRUE(grid->performDragOperation(info));
    grid->paste();
    // The drop accounts for the single call; paste() on the grid added none.
    EXPECT_EQ(handed, 1);
}

} // namespace
} // namespace historytest
