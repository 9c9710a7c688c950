/*
 * Drives the download-folder pop-up cell through a real button and checks three results together:
 * the menu it shows, the folder it stores in the preferences and the question it asks while
 * downloads wait. Tests change the folder either directly through setURL or by a simulated click,
 * and both routes end in the same stored preference. The preference is shared global state, so a
 * test that needs a starting folder sets it before building the cell. Answers to alerts and panels
 * are likewise registered before the action that raises them.
 */
#include "tests/app/src/ui/main_window/table_view/DownloadMenusTestSupport.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

namespace {

using namespace menutest;
using Cell = QZDownloadDestinationPopUpButtonCell;
using State = QZDownloader::State;

// Each test gets a new fixture object from GoogleTest, so the button and its menu start fresh
// every time.
class DestinationCellTest : public MenuTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because window is used just below.
        MenuTest::SetUp();
        button = std::make_shared<appkit::PopUpButton>();
        window->setContentView(button);
    }
    // Attaches the button before awakeFromNib, and tests read the button's menu straight after
    // this returns. A starting folder must therefore already be in the preferences when this is
    // called.
    std::shared_ptr<Cell> makeCell() {
        auto cell = Cell::make();
        cell->setControlView(button);
        cell->awakeFromNib();
        return cell;
    }
    // Chooses the item with `title` as a click on the pop-up would.
    void click(const std::string& title) {
        // The choice is lined up before performClick opens the menu. The title must match an item
        // as displayed, such as "A".
        presenter->chooseMenuItem(title);
        button->performClick();
        drain();
    }
    // The count accumulates over a test, so two questions in a row give 2.
    [[nodiscard]] int questions() const { return presenter->countAlerts(Cell::kWaitingDownloadsMessage); }

    std::shared_ptr<appkit::PopUpButton> button;
};

TEST_F(DestinationCellTest, MenuShowsTheDownloadsFolderAndTheCurrentCustomFolder) {
    auto cell = makeCell();
    EXPECT_EQ(describe(*button->menu()), (std::vector<std::string>{"Downloads", "-", "Choose folder..."}));
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    const auto& downloads = button->menu()->item(0);
    EXPECT_EQ(downloads->imageName(), Cell::kDownloadsImageName);
    EXPECT_EQ(*downloads->representedObjectAs<foundation::URL>(), QZPrefs::defaultDownloadsFolderURL());
    for (const auto& item : button->menu()->items()) {
        EXPECT_TRUE(item->keyEquivalent().empty());
    }

    const auto movies = folder("Movies");
    QZPrefs::downloadFolderURL = movies;
    auto custom = Cell::make();
    // A second button keeps this cell's menu apart from the one checked above.
    auto other = std::make_shared<appkit::PopUpButton>();
    custom->setControlView(other);
    custom->awakeFromNib();
    EXPECT_EQ(describe(*other->menu()),
              (std::vector<std::string>{"Downloads", "-", "Movies", "Choose folder..."}));
    // Index 2 is the first custom folder: Downloads is 0 and the separator is 1.
    EXPECT_EQ(other->indexOfSelectedItem(), 2);
    EXPECT_EQ(other->menu()->item(2)->imageName(), "icon:folder");
    EXPECT_EQ(custom->url(), movies);
}

TEST_F(DestinationCellTest, NewestCustomFolderComesFirstAndIsStoredAtOnce) {
    auto cell = makeCell();
    const auto a = folder("A");
    const auto b = folder("B");
    cell->setURL(a);
    cell->setURL(b);
    EXPECT_EQ(describe(*button->menu()),
              (std::vector<std::string>{"Downloads", "-", "B", "A", "Choose folder..."}));
    EXPECT_EQ(button->titleOfSelectedItem(), "B");
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), b);
    EXPECT_EQ(questions(), 0) << "nothing waits: stored silently";
    EXPECT_TRUE(std::filesystem::exists(foundation::UserDefaults::standard().file()))
        << "written to disk at once";

    // Picking an existing item only moves the selection. B stays ahead of A even though A is now
    // the stored folder.
    click("A");
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), a);
    EXPECT_EQ(describe(*button->menu()),
              (std::vector<std::string>{"Downloads", "-", "B", "A", "Choose folder..."}));
    EXPECT_EQ(button->titleOfSelectedItem(), "A");
    EXPECT_GT(cell->redisplayCount(), 0);
}

TEST_F(DestinationCellTest, TheFolderAlreadyShownChangesNothing) {
    const auto a = folder("A");
    QZPrefs::downloadFolderURL = a;
    auto cell = makeCell();
    // With a download waiting, a real folder change would raise the question. Without it, the zero
    // count below would prove nothing.
    add();
    const auto withoutSlash = foundation::URL::fileURL(a.filePath(), false);
    // Guards the premise: the two URLs differ as values, by the trailing slash, yet name the same
    // folder.
    ASSERT_NE(withoutSlash, a);
    cell->setURL(withoutSlash);
    cell->setURL(a);
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(button->menu()->numberOfItems(), 4u);
}

TEST_F(DestinationCellTest, ContinuePinsOnlyWaitingDownloadsWithoutAFolderOfTheirOwn) {
    const auto old = folder("Old");
    const auto own = folder("Own");
    const auto next = folder("Next");
    QZPrefs::downloadFolderURL = old;
    auto cell = makeCell();
    auto first = add();
    auto second = add();
    auto pinned = add();
    pinned->setCustomDestinationFolderURL(own);
    // A running download without its own folder shows that the answer reaches waiting ones only.
    auto running = add();
    running->setState(State::downloading);
    drain();

    // The alert is raised and answered inside setURL, so the answer must be in place beforehand.
    presenter->answerButton(Cell::kWaitingDownloadsMessage, "Continue");
    cell->setURL(next);
    ASSERT_EQ(questions(), 1);
    const auto question = *presenter->findAlert(Cell::kWaitingDownloadsMessage);
    // The text names the folder being left, not the new one.
    EXPECT_EQ(question.alert.informativeText,
              "If you wish for them to download to 'Old' instead, click on Continue.");
    EXPECT_EQ(question.alert.buttonTitles, (std::vector<std::string>{"Apply", "Continue"}));
    // Continue writes the old folder into the download itself, so it keeps that target while the
    // preference moves on to Next.
    EXPECT_EQ(first->customDestinationFolderURL(), old);
    EXPECT_EQ(second->customDestinationFolderURL(), old);
    EXPECT_EQ(pinned->customDestinationFolderURL(), own) << "its own folder stays";
    EXPECT_FALSE(running->customDestinationFolderURL());
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), next);
}

TEST_F(DestinationCellTest, ApplyLetsWaitingDownloadsFollowTheChange) {
    auto cell = makeCell();
    auto waiting = add();
    presenter->answerButton(Cell::kWaitingDownloadsMessage, "Apply");
    cell->setURL(folder("Next"));
    EXPECT_EQ(questions(), 1);
    // Still having no folder of its own is what makes the download follow the preference.
    EXPECT_FALSE(waiting->customDestinationFolderURL());
}

TEST_F(DestinationCellTest, DownloadsItemAlwaysStoresTheDefaultAndAsksWhileDownloadsWait) {
    QZPrefs::downloadFolderURL = folder("Custom");
    auto cell = makeCell();
    add();
    presenter->answerButton(Cell::kWaitingDownloadsMessage, "Apply");
    click("Downloads");
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), QZPrefs::defaultDownloadsFolderURL());
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    // Downloads is already selected here. Unlike setURL with the current folder, the click still
    // stores and asks.
    click("Downloads");
    EXPECT_EQ(questions(), 2) << "choosing it again stores and asks again";
    EXPECT_EQ(button->menu()->numberOfItems(), 4u) << "items are never removed";
}

TEST_F(DestinationCellTest, ChooseFolderResolvesLinksAndCancelRestoresTheSelection) {
    const auto a = folder("A");
    QZPrefs::downloadFolderURL = a;
    auto cell = makeCell();
    const auto real = folder("Real");
    const auto link = storage->path() / "Link";
    std::filesystem::create_directory_symlink(real.filePath(), link);

    // Captured by reference, so one handler serves both clicks: it cancels the first panel and
    // picks the link in the second.
    bool cancel = true;
    presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& w) {
        // A cast to a reference throws std::bad_cast if some other kind of window shows up, which
        // fails the test.
        auto& panel = dynamic_cast<appkit::OpenPanel&>(w);
        EXPECT_TRUE(panel.canChooseDirectories());
        EXPECT_FALSE(panel.canChooseFiles());
        if (cancel) {
            panel.cancel();
        } else {
            panel.choose({foundation::URL::fileURL(link, true)});
        }
    });
    click("Choose folder...");
    EXPECT_EQ(button->titleOfSelectedItem(), "A");
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), a);

    cancel = false;
    click("Choose folder...");
    EXPECT_EQ(button->titleOfSelectedItem(), "Real");
    // Compared in canonical form, because the temporary folder's own path may also run through a
    // link.
    EXPECT_EQ(QZPrefs::downloadFolderURL.get().filePath(), std::filesystem::canonical(real.filePath()));
}

} // namespace
