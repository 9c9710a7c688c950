/*
 * Drives the context menu of a download tile and the commands behind it, and checks what they do
 * to the download, the workspace, the pasteboard, the panels and the files on disk. A typical test
 * adds a download, brings it into a state, drains the run loop, shows it on the shared tile and
 * then picks an item by title or calls the static command with that tile. The commands take the
 * tile and find the download through it, so whatever the tile shows last is what they act on.
 * Answers to alerts and panels are scripted before the command runs, because the scripted
 * presenter replies while the command is still on the stack. Services outside the menu, such as
 * the guided extraction, the failure report and the converter, are replaced by hooks that record
 * their arguments.
 */
#include "tests/app/src/ui/main_window/table_view/DownloadMenusTestSupport.h"

#include "app/src/ui/main_window/table_view/QZDownloadChoiceMenus.h"
#include "app/src/ui/main_window/table_view/QZProposedFileName.h"
#include "interfaces/Hushmark/HMAppDelegate.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/DatePicker.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/SavePanel.h"
#include "platform/foundation/JSON.h"

#include <sys/stat.h>

#include <functional>

namespace {

using namespace menutest;
using State = QZDownloader::State;
using Code = QZError::ErrorType;

// Fixture whose two ways of choosing differ in what they do to the tile: the one taking a menu
// leaves the tile alone, the one taking a download puts that download on the tile first.
class ContextMenuTest : public MenuTest {
protected:
    // makeMenu gets nothing but the tile, so the download has to be shown before the menu is
    // built. The menu fits the state at this moment; after a state change it has to be built
    // again.
    std::shared_ptr<appkit::Menu> menuFor(const std::shared_ptr<QZDownloader>& d) {
        show(d);
        return QZDownloadContextMenu::makeMenu(*tile);
    }
    // Chooses the item with `title` as a click would.
    static void choose(const appkit::Menu& menu, const std::string& title) {
        // ASSERT_TRUE leaves only this helper, not the test that called it. A missing title is
        // recorded as a failure, and the calling test still runs on to its next step.
        auto item = menu.findItemWithTitle(title);
        ASSERT_TRUE(item) << title;
        ASSERT_TRUE(item->performAction()) << title;
    }
    // Leaves `d` on the tile, so a test can follow up with a direct command such as
    // _startDownload(*tile) and still mean the same download.
    void choose(const std::shared_ptr<QZDownloader>& d, const std::string& title) {
        auto menu = menuFor(d);
        choose(*menu, title);
    }
};

// ---- the menu of each state -----------------------------------------------------------

struct StateCase {
    const char* name;
    // Runs on a download that has already been added, and before the run loop is drained. The
    // fixture is passed in so that a row can create files with t.file().
    std::function<void(Downloader&, ContextMenuTest&)> setUp;
    // Fixed at construction, unlike setUp: link and kind of the download are given to
    // Downloader::make.
    Downloader::Options options;
    // The whole menu in order, as describe() gives it: "-" is a separator and "(alt) " marks an
    // item shown in place of its neighbour while the option key is held.
    std::vector<std::string> expected;
};

// Compares complete menus, so a moved separator or a swapped pair fails just like a missing item.
// A new menu entry needs its place in each row whose state offers it.
TEST_F(ContextMenuTest, MenuOfEachState) {
    // The link block for a download without a separate page link. It neither starts nor ends with
    // a separator; the parts around it bring their own.
    const std::vector<std::string> pageLinks{"Open URL in Browser", "Copy URL", "-", "Rename..."};
    // Strings the parts together in order and adds nothing between them: {{"Stop", "-"}, {"Copy
    // URL"}} becomes "Stop", "-", "Copy URL".
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // Starts with its separator, so the part in front must not end with one, or the expected list
    // would hold two in a row.
    const std::vector<std::string> metadataTail{"-", "Save Metadata JSON..."};
    // Neighbouring rows are meant to be read as pairs. A cancelled download lacks "Report..."
    // where a failed postprocessing has it, and the guided extraction is an option-key alternate
    // for an ordinary link but a normal item for a plain file link.
    const std::vector<StateCase> cases{
        {"preparing",
         [](Downloader& d, ContextMenuTest&) { d.setState(State::preparing); },
         {},
         join({{"Stop", "Priority", "-"}, pageLinks, {"Select Destination Folder..."}, metadataTail})},
        {"waiting",
         [](Downloader&, ContextMenuTest&) {},
         {},
         join({{"Start", "Remove", "Priority", "Postprocessing [Default]", "-"},
               pageLinks,
               {"Select Destination Folder..."},
               metadataTail})},
        {"waiting live",
         [](Downloader& d, ContextMenuTest&) { d.selectQuality(true); },
         {},
         join({{"Start", "Remove", "Set Stop Date...", "-", "Priority", "Postprocessing [Default]", "-"},
               pageLinks,
               {"Select Destination Folder..."},
               metadataTail,
               {"-", "Quick Look"}})},
        {"paused",
         [](Downloader& d, ContextMenuTest&) { d.setState(State::paused); },
         {},
         join({{"Resume", "Stop", "Priority", "Postprocessing [Default]", "-"}, pageLinks, metadataTail})},
        {"downloading live",
         [](Downloader& d, ContextMenuTest&) {
             // A selected quality brings in "Quick Look", which the quick look test also gets from
             // a plain selectQuality(). "Set Stop Date..." appears in this table just in the two
             // rows that pass true.
             d.selectQuality(true);
             d.setState(State::downloading);
         },
         {},
         join({{"Pause", "Stop", "Set Stop Date...", "-", "Priority", "Postprocessing [Default]", "-"},
               pageLinks,
               metadataTail,
               {"-", "Quick Look"}})},
        {"processing",
         [](Downloader& d, ContextMenuTest&) { d.setState(State::processing); },
         {},
         join({{"Pause", "Stop", "Priority", "-"}, pageLinks, metadataTail})},
        {"finished",
         [](Downloader& d, ContextMenuTest& t) { d.succeed(t.file("video.webm")); },
         {},
         join({{"Open in External Application", "Open With", "-", "Reveal in Finder", "-", "Remove", "-"},
               pageLinks,
               metadataTail})},
        {"failed, code 7",
         [](Downloader& d, ContextMenuTest&) { d.fail(Code::postprocessingFailed); },
         {},
         join({{"Retry", "Remove", "-", "Report...", "(alt) Open in User-Guided Extraction", "-"},
               pageLinks,
               metadataTail})},
        {"failed, code 13",
         [](Downloader& d, ContextMenuTest&) { d.fail(Code::cancelled); },
         {},
         join({{"Retry", "Remove", "-", "(alt) Open in User-Guided Extraction", "-"},
               pageLinks,
               metadataTail})},
        {"failed plain file link", [](Downloader& d, ContextMenuTest&) { d.fail(Code::httpError); },
         Downloader::Options().link("https://files.example.com/a.zip").plainFile(),
         join({{"Retry", "Remove", "-", "Report...", "Open in User-Guided Extraction", "-"},
               pageLinks,
               metadataTail})},
        {"with a thumbnail and a page",
         [](Downloader& d, ContextMenuTest&) {
             // The image adds "Save Thumbnail Image...", and a referrer that differs from the link
             // adds the alternate "Copy Download URL". That item falls inside the link block, so
             // this row spells its list out instead of using pageLinks. The next row shows that a
             // referrer equal to the link adds nothing.
             d.setPreviewImage("\xFF\xD8jpeg");
             d.setRefererURL(foundation::URL::make("https://www.example.com/watch"));
         },
         {},
         join({{"Start", "Remove", "Priority", "Postprocessing [Default]", "-", "Open URL in Browser",
                "Copy URL", "(alt) Copy Download URL", "-", "Rename...", "Select Destination Folder...", "-",
                "Save Thumbnail Image...", "Save Metadata JSON..."}})},
        {"referrer equal to the link",
         [](Downloader& d, ContextMenuTest&) { d.setRefererURL(d.url()); },
         {},
         join({{"Start", "Remove", "Priority", "Postprocessing [Default]", "-"},
               pageLinks,
               {"Select Destination Folder..."},
               metadataTail})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = add(Downloader::make(c.options));
        // The order matters: the row changes a download that is already added, the drain lets the
        // queue and the observers handle the change, and only then is the menu built.
        c.setUp(*d, *this);
        drain();
        auto menu = menuFor(d);
        // The menu is dereferenced below, so a null one ends the whole test here and the remaining
        // rows do not run.
        ASSERT_TRUE(menu);
        EXPECT_EQ(describe(*menu), c.expected);
        EXPECT_EQ(menu->font().pointSize(), 11);
    }
}

TEST_F(ContextMenuTest, ItemsCarryTheirActionsAndSymbols) {
    auto d = add();
    // A referrer other than the link is needed for "Copy Download URL" to be in the menu at all.
    d->setRefererURL(foundation::URL::make("https://www.example.com/watch"));
    auto menu = menuFor(d);
    // Both copy items carry the same action, so the action name alone does not tell which link is
    // copied. CopyTakesThePageLinkOrTheDownloadLink checks that each copies its own.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected{
        {"Start", QZDownloadContextMenu::kStartDownload, "play"},
        {"Remove", QZDownloadContextMenu::kRemoveDownload, "xmark.circle"},
        {"Open URL in Browser", QZDownloadContextMenu::kOpenSelectedLinkInBrowser, "safari"},
        {"Copy URL", QZDownloadContextMenu::kCopySelectedLink, "document.on.document"},
        {"Copy Download URL", QZDownloadContextMenu::kCopySelectedLink, "document.on.document"},
        {"Rename...", QZDownloadContextMenu::kRenameDownload, "pencil"},
        {"Select Destination Folder...", QZDownloadContextMenu::kSelectDestination, "folder"},
        {"Save Metadata JSON...", QZDownloadContextMenu::kSaveMetadata, "curlybraces"},
    };
    for (const auto& [title, action, symbol] : expected) {
        auto item = menu->itemWithTitle(title);
        ASSERT_TRUE(item) << title;
        EXPECT_EQ(item->actionName(), action) << title;
        EXPECT_EQ(item->imageName(), symbol) << title;
        // Compares addresses: the target is held without its type, and it has to be this very
        // tile, not just an equal one.
        EXPECT_EQ(item->target(), std::static_pointer_cast<void>(tile)) << title;
    }
    auto alternate = menu->itemWithTitle("Copy Download URL");
    EXPECT_EQ(alternate->keyEquivalentModifierMask(), appkit::EventModifierFlags::option);
    // The alternate takes the place of its neighbour instead of adding a row. Counting from 0:
    // Start, Remove, Priority, Postprocessing, separator, Open URL, then the copy item at 6,
    // whichever modifier is held.
    EXPECT_EQ(menu->displayedTitles(appkit::EventModifierFlags::none)[6], "Copy URL");
    EXPECT_EQ(menu->displayedTitles(appkit::EventModifierFlags::option)[6], "Copy Download URL");
}

TEST_F(ContextMenuTest, PopsUpUnderTheOptionsButtonAndRunsTheChoice) {
    // The two versions lie on either side of the change in the horizontal offset checked at the
    // end of the loop.
    for (int version : {15, 26}) {
        SCOPED_TRACE(version);
        setSystemVersion(version);
        auto d = add();
        show(d);
        // Has to be scripted before showMenu, which presents the menu and takes the answer within
        // the same call.
        presenter->chooseMenuItem("Start");
        QZDownloadContextMenu::showMenu(*tile);
        drain();
        const auto menus = presenter->ofKind(appkit::ScriptedPresenter::Presentation::Kind::menu);
        ASSERT_FALSE(menus.empty());
        // The presenter keeps the menus of the earlier pass too, so the last one belongs to this
        // version.
        EXPECT_EQ(menus.back().menuTitles.front(), "Start");
        EXPECT_EQ(d->state(), State::downloading);
        const auto at = QZDownloadContextMenu::popUpLocation(*tile->optionsButton());
        // Version 15 gives 0 and version 26 gives -14, a shift to the left of the button's edge.
        EXPECT_EQ(at.x, version >= 26 ? -14 : 0);
        EXPECT_EQ(at.y, tile->optionsButton()->frame().height());
    }
}

TEST_F(ContextMenuTest, OptionsButtonRightClickAndSubtitlesButtonOpenTheirMenus) {
    // The subtitles button needs a track to offer; with one, its menu still begins with the entry
    // that turns subtitles off.
    auto d = add(Downloader::make(Downloader::Options().tracks({track("English")})));
    show(d);
    using Kind = appkit::ScriptedPresenter::Presentation::Kind;
    tile->optionsButton()->performClick();
    tile->rightMouseDown(appkit::Event{});
    tile->subtitlesButton()->performClick();
    const auto menus = presenter->ofKind(Kind::menu);
    // The three presentations are read by position below, in the order of the clicks: options
    // button, right click, subtitles button. No choice is scripted, so the first menu does not
    // change the state that the second one is built from.
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[0].menuTitles.front(), "Start");
    EXPECT_EQ(menus[1].menuTitles, menus[0].menuTitles);
    EXPECT_EQ(menus[2].menuTitles.front(), "No Subtitles");
}

TEST_F(ContextMenuTest, NothingWithoutADownloader) {
    // Replaces the fixture's tile by one that has not been given a download. Building a menu
    // yields null, and the commands must return without presenting anything.
    tile = std::make_shared<QZDownloadCollectionViewItem>(manager);
    window->setContentView(tile->view());
    EXPECT_FALSE(QZDownloadContextMenu::makeMenu(*tile));
    QZDownloadContextMenu::showMenu(*tile);
    QZDownloadContextMenu::renameDownload(*tile);
    QZDownloadContextMenu::reloadConfiguration(*tile);
    EXPECT_TRUE(presenter->presentations().empty());
}

// ---- start, pause, resume, stop, remove ---------------------------------------------------

TEST_F(ContextMenuTest, QueueCommandsActOnlyInTheirStates) {
    // A download under preparation has no transfer to end, so "Stop" shows up as a cancelled error
    // on the download itself.
    auto preparing = add();
    preparing->setState(State::preparing);
    drain();
    choose(preparing, "Stop");
    drain();
    // The error is optional and is read on the next line, so the test has to end here if it is
    // empty.
    ASSERT_TRUE(preparing->error());
    EXPECT_EQ(preparing->error()->code, Code::cancelled) << "the queue cancels the preparation";

    auto waiting = add();
    show(waiting);
    // The menu of a waiting download does not offer these three, so they are called directly. This
    // checks the commands' own look at the state, which matters when a menu was opened before the
    // state changed.
    QZDownloadContextMenu::_stopDownload(*tile);
    QZDownloadContextMenu::_pauseDownload(*tile);
    QZDownloadContextMenu::_resumeDownload(*tile);
    EXPECT_EQ(waiting->state(), State::waitingToStart) << "stop, pause and resume leave a waiting download";
    // From here one download goes through the whole cycle: waiting, downloading, paused,
    // downloading, finished. Each choice builds a new menu, because "Pause" and "Resume" exist
    // only in the states that the step before leads to.
    choose(waiting, "Start");
    drain();
    EXPECT_EQ(waiting->state(), State::downloading);
    choose(waiting, "Pause");
    drain();
    EXPECT_EQ(waiting->state(), State::paused);
    choose(waiting, "Resume");
    drain();
    EXPECT_EQ(waiting->state(), State::downloading);
    choose(waiting, "Stop");
    drain();
    EXPECT_EQ(waiting->state(), State::finished);
    // The tile still shows this download from the last choose(), so the command does reach it and
    // has to refuse by its state.
    QZDownloadContextMenu::_startDownload(*tile);
    EXPECT_EQ(waiting->state(), State::finished) << "start does nothing once finished";
}

TEST_F(ContextMenuTest, RemoveTakesAWaitingDownloadOutWithoutStoppingIt) {
    auto d = add();
    choose(d, "Remove");
    drain();
    EXPECT_FALSE(engine->index(d));
    // Leaving the queue is the only effect: the state stays as it was and no cancelled error is
    // set, unlike "Stop" during preparation. Whoever still holds the download sees it unchanged.
    EXPECT_EQ(d->state(), State::waitingToStart);
    EXPECT_FALSE(d->error());
}

// ---- the file ---------------------------------------------------------------------------------

TEST_F(ContextMenuTest, OpenRevealAndOpenWithHandTheFileToAViewer) {
    auto d = add();
    const auto path = file("clip.mp4");
    // Finishes the download with a file, which is what puts the open and reveal items into its
    // menu.
    d->succeed(path);
    drain();
    const auto fileURL = foundation::URL::fileURL(path);

    choose(d, "Open in External Application");
    choose(d, "Reveal in Finder");
    const auto app = *foundation::URL::make("file:///usr/share/applications/org.example.Player.desktop");
    auto menu = menuFor(d);
    auto openWith = menu->itemWithTitle("Open With");
    ASSERT_TRUE(openWith && openWith->submenu());
    // Built by hand, so the result does not depend on which applications the system lists in the
    // submenu. The command takes the application from the represented object.
    auto entry = appkit::MenuItem::make("Player");
    entry->setRepresentedObject(app);
    QZDownloadContextMenu::_openWithApplication(*tile, *entry);

    // The calls are kept in order: open, reveal, then open with an application at index 2. The
    // exact count also shows that no command reached the workspace twice.
    ASSERT_EQ(workspace->calls().size(), 3u);
    EXPECT_EQ(workspace->openedURLs(), std::vector<foundation::URL>{fileURL});
    EXPECT_EQ(workspace->revealedURLs(), std::vector<foundation::URL>{fileURL});
    EXPECT_EQ(workspace->calls()[2].kind, appkit::RecordingWorkspaceBackend::Call::Kind::openWithApplication);
    EXPECT_EQ(workspace->calls()[2].applicationURL, app);
    EXPECT_EQ(workspace->calls()[2].urls, std::vector<foundation::URL>{fileURL});
}

// A file counts as a program by its name or by its permission bits, and either is enough. The
// first two names carry a telling extension and get no execute bit here; "movie" has no extension
// but gets mode 0755.
TEST_F(ContextMenuTest, ADownloadedProgramIsNeverOpened) {
    struct Case {
        const char* name;
        bool executable;
    };
    for (const auto& c : {Case{"launcher.desktop", false}, Case{"setup.sh", false}, Case{"movie", true}}) {
        SCOPED_TRACE(c.name);
        workspace->clear();
        auto d = add();
        const auto path = file(c.name);
        if (c.executable) {
            ::chmod(path.c_str(), 0755);
        }
        // The mode is set before this point, so the file already has its final permissions when
        // the download finishes.
        d->succeed(path);
        drain();
        // The item is still in the menu and can be performed, so the refusal lies in the command
        // and not in a missing or disabled item. Opening with a chosen application is another way
        // to the same file and has to refuse as well.
        choose(d, "Open in External Application");
        auto entry = appkit::MenuItem::make("Player");
        entry->setRepresentedObject(*foundation::URL::make("file:///usr/share/applications/player.desktop"));
        QZDownloadContextMenu::_openWithApplication(*tile, *entry);
        EXPECT_TRUE(workspace->calls().empty());
    }
}

// ---- the page link ----------------------------------------------------------------------------

TEST_F(ContextMenuTest, PageLinkOpensInTheBrowserAndTheGuidedExtractionOnlyForWebPages) {
    std::vector<foundation::URL> guided;
    // Stands in for the application's opener. It holds `guided` by reference, so it must not be
    // called after this test has returned.
    QZDownloadTileServices::guidedExtractionOpener = [&](const foundation::URL& url) {
        guided.push_back(url);
    };
    struct Case {
        std::string url;
        std::optional<std::string> referer;
        // Empty means that neither the browser nor the guided extraction may get a link.
        std::optional<std::string> opened;
    };
    // The referrer takes precedence over the link, and the link is used only if there is no
    // referrer. In the third and fourth rows the link itself is https, yet nothing opens: an
    // unsuitable referrer does not fall back to the link. The last row shows that the link has to
    // be http or https too.
    const std::vector<Case> cases{
        {"https://media.example.com/v.mp4", "https://www.example.com/watch?v=1",
         "https://www.example.com/watch?v=1"},
        {"http://media.example.com/v.mp4", std::nullopt, "http://media.example.com/v.mp4"},
        {"https://media.example.com/v.mp4", "javascript:alert(1)", std::nullopt},
        {"https://media.example.com/v.mp4", "file:///etc/passwd", std::nullopt},
        {"ftp://files.example.com/v.mp4", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + c.referer.value_or("-"));
        workspace->clear();
        guided.clear();
        auto d = add(Downloader::make(Downloader::Options().link(c.url)));
        if (c.referer) {
            d->setRefererURL(foundation::URL::make(*c.referer));
        }
        // Only a failed download has the guided extraction in its menu. For these links it is the
        // option-key alternate, and choose() finds it by title without the key.
        d->fail(Code::unsupportedLink);
        drain();
        choose(d, "Open URL in Browser");
        choose(d, "Open in User-Guided Extraction");
        if (c.opened) {
            EXPECT_EQ(workspace->openedURLs(),
                      std::vector<foundation::URL>{*foundation::URL::make(*c.opened)});
            EXPECT_EQ(guided, std::vector<foundation::URL>{*foundation::URL::make(*c.opened)});
        } else {
            EXPECT_TRUE(workspace->calls().empty());
            EXPECT_TRUE(guided.empty());
        }
    }
}

TEST_F(ContextMenuTest, CopyTakesThePageLinkOrTheDownloadLink) {
    const auto media = *foundation::URL::make("https://media.example.com/v.mp4");
    const auto page = *foundation::URL::make("https://www.example.com/watch?v=1");
    struct Case {
        std::optional<foundation::URL> referer;
        std::string title;
        foundation::URL copied;
    };
    // With a page link the two titles copy different links; without one, "Copy URL" falls back to
    // the download link.
    for (const auto& c : {Case{page, "Copy URL", page}, Case{page, "Copy Download URL", media},
                          Case{std::nullopt, "Copy URL", media}}) {
        SCOPED_TRACE(c.title);
        // Empties the pasteboard for each row, so a link left by the row before cannot make this
        // one pass.
        appkit::Pasteboard::resetAllForTesting();
        auto d = add(Downloader::make(Downloader::Options().link(media.absoluteString())));
        d->setRefererURL(c.referer);
        choose(d, c.title);
        auto& pasteboard = appkit::Pasteboard::general();
        // The link is put on the pasteboard both as a URL and as text, so that programs that read
        // only one of the two can paste it.
        EXPECT_EQ(pasteboard.url(), c.copied);
        EXPECT_EQ(pasteboard.string(), c.copied.absoluteString());
        EXPECT_TRUE(pasteboard.hasType(appkit::PasteboardType::URL));
    }
}

TEST_F(ContextMenuTest, ReportGoesToTheApplicationsFailureReport) {
    std::vector<std::shared_ptr<QZDownloader>> reported;
    // Receives the download itself. The comparison below is between pointers, so passing on a copy
    // of the download would fail.
    QZDownloadTileServices::reportDownloaderFailure = [&](const std::shared_ptr<QZDownloader>& d) {
        reported.push_back(d);
    };
    auto d = add();
    d->fail(Code::httpError);
    drain();
    choose(d, "Report...");
    EXPECT_EQ(reported, std::vector<std::shared_ptr<QZDownloader>>{d});
}

// ---- rename -----------------------------------------------------------------------------------

class MetadataRecorder final : public QZDownloaderProgressObserver {
public:
    void downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>&,
                                     const QZDownloader::Metadata& metadata) override {
        // Stores a copy, which keeps each intermediate state readable after later updates have
        // replaced it.
        updates.push_back(metadata);
    }
    std::vector<QZDownloader::Metadata> updates;
};

TEST_F(ContextMenuTest, RenameWritesTheTitleInFourStepsAndRefreshesTheTile) {
    auto d = add();
    d->setTitle("Old");
    drain();
    show(d);
    auto recorder = std::make_shared<MetadataRecorder>();
    // Registered after the first title has been set and drained, so the recorder holds the updates
    // of the rename alone.
    manager->addDownloaderProgressObserver(recorder, *d);
    presenter->answerButton(QZDownloadContextMenu::kRenameMessage, "Rename").typing("New title");
    // Goes through the tile as it stands and does not show the download again. The new text in the
    // title label can therefore only come from the rename's own refresh.
    choose(*QZDownloadContextMenu::makeMenu(*tile), "Rename...");
    drain();

    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].kind, appkit::ScriptedPresenter::Presentation::Kind::modalAlert)
        << "no main window: a modal alert";
    EXPECT_EQ(presenter->alerts()[0].alert.buttonTitles, (std::vector<std::string>{"Rename", "Cancel"}));
    // Guards the indexes below. The steps are: custom flag off, edited flag on with the old title
    // still there, new title, custom flag on. Observers are told after each, so the new title is
    // first announced while the custom flag is still off.
    ASSERT_EQ(recorder->updates.size(), 4u);
    EXPECT_FALSE(recorder->updates[0].hasCustomTitle);
    EXPECT_TRUE(recorder->updates[1].titleWasEdited);
    EXPECT_EQ(recorder->updates[1].title, "Old");
    EXPECT_EQ(recorder->updates[2].title, "New title");
    EXPECT_FALSE(recorder->updates[2].hasCustomTitle);
    EXPECT_TRUE(recorder->updates[3].hasCustomTitle);
    EXPECT_EQ(tile->titleLabel()->stringValue(), "New title");
}

TEST_F(ContextMenuTest, RenameRunsAsASheetOnTheVisibleMainWindowAndTakesEmptyText) {
    auto marker = storage->path() / "crash-marker";
    auto delegate = std::make_shared<HMAppDelegate>(marker);
    appkit::Application::shared()->setDelegate(delegate);
    auto mainWindow = std::make_shared<appkit::Window>();
    mainWindow->setTitle("Kestro");
    // The rename looks for a main window to attach to. With one set and visible it runs as a
    // sheet; without one, as in the test before, it runs as a modal alert.
    delegate->setWindow(mainWindow);
    mainWindow->makeKeyAndOrderFront();

    auto d = add();
    d->setTitle("Old");
    show(d);
    // An empty answer is a valid title: it is stored as such and marked as custom, and it does not
    // count as a cancel.
    presenter->answerButton(QZDownloadContextMenu::kRenameMessage, "Rename").typing("");
    QZDownloadContextMenu::renameDownload(*tile);
    drain();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].kind, appkit::ScriptedPresenter::Presentation::Kind::alertSheet);
    EXPECT_EQ(presenter->alerts()[0].parentWindowTitle, "Kestro");
    EXPECT_EQ(d->metadata().title, "");
    EXPECT_TRUE(d->metadata().hasCustomTitle);

    // Text is typed here as well, so the test shows that the button decides and not whether the
    // field has content.
    presenter->answerButton(QZDownloadContextMenu::kRenameMessage, "Cancel").typing("Never");
    QZDownloadContextMenu::renameDownload(*tile);
    drain();
    EXPECT_EQ(d->metadata().title, "") << "a cancelled rename changes nothing";
}

// ---- stop date ----------------------------------------------------------------------------------

// Answers every alert with its first button after moving its date picker.
class DatePickingPresenter final : public appkit::ModalPresenter {
public:
    appkit::ModalResponse runModalAlert(appkit::Alert& alert) override {
        // Yields null for an alert without a date picker as its accessory, and such an alert is
        // then answered without touching anything.
        auto picker = std::dynamic_pointer_cast<appkit::DatePicker>(alert.accessoryView());
        // Read before the picker is moved, so this is the date the command proposed and not the
        // one the test picks.
        shownDate = picker ? std::optional(picker->dateValue()) : std::nullopt;
        if (picker && pick) {
            picker->setDateValue(*pick);
        }
        ++alerts;
        return response;
    }
    // Leaves the completion handler uncalled: an alert that came as a sheet would stay unanswered,
    // and no date would be stored.
    void beginAlertSheet(appkit::Alert&, appkit::Window&,
                         std::function<void(appkit::ModalResponse)>) override {}
    appkit::ModalResponse runModalWindow(appkit::Window&, appkit::ModalSession&) override {
        return appkit::modalResponseAbort;
    }
    // The date to move the picker to; empty leaves the proposed one in place.
    std::optional<foundation::Date> pick;
    std::optional<foundation::Date> shownDate;
    // The button to report back. The picker is moved whichever button is set, so a test can change
    // the date and still cancel.
    appkit::ModalResponse response = appkit::alertFirstButtonReturn;
    int alerts = 0;
};

TEST_F(ContextMenuTest, StopDateStartsHalfAnHourAheadAndOnlyOKStoresIt) {
    auto datePresenter = std::make_shared<DatePickingPresenter>();
    // Takes the place of the scripted presenter for this test, since the date picker has to be
    // reached inside the alert.
    appkit::Application::shared()->setModalPresenter(datePresenter);
    auto d = add();
    d->selectQuality(true);
    show(d);
    // Taken from the run loop and not from the system clock, because the proposed date is compared
    // exactly: now plus 1800 seconds, which is half an hour.
    const auto now = foundation::RunLoop::main().now();
    const auto chosen = now.addingTimeInterval(7200);

    datePresenter->pick = chosen;
    // The second button is Cancel. The picker has already been moved two hours ahead by then, and
    // that date must be dropped.
    datePresenter->response = appkit::alertSecondButtonReturn;
    choose(*QZDownloadContextMenu::makeMenu(*tile), "Set Stop Date...");
    EXPECT_EQ(datePresenter->shownDate, now.addingTimeInterval(1800));
    EXPECT_FALSE(d->automaticStopDate()) << "Cancel";

    datePresenter->response = appkit::alertFirstButtonReturn;
    QZDownloadContextMenu::_setStopDate(*tile);
    EXPECT_EQ(d->automaticStopDate(), chosen);
}

// ---- destination ----------------------------------------------------------------------------------

TEST_F(ContextMenuTest, DestinationIsTakenOnlyWhileTheDownloadHasNotStarted) {
    const auto chosen = folder("elsewhere");
    auto d = add();
    show(d);
    // Read by the handler below through its reference, so one handler serves both passes.
    bool startMeanwhile = false;
    presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& w) {
        auto& panel = dynamic_cast<appkit::OpenPanel&>(w);
        EXPECT_TRUE(panel.canChooseDirectories());
        EXPECT_FALSE(panel.canChooseFiles());
        if (startMeanwhile) {
            // Changes the state while selectDestination is still waiting for its panel. Looking at
            // the state before opening the panel is therefore not enough; it has to be looked at
            // again before the folder is stored.
            d->setState(State::downloading);
        }
        panel.choose({chosen});
    });
    QZDownloadContextMenu::selectDestination(*tile);
    EXPECT_EQ(d->customDestinationFolderURL(), chosen);

    // Clears the result of the first pass. Otherwise the folder stored there would hide whether
    // the second pass stored one.
    d->setCustomDestinationFolderURL(std::nullopt);
    startMeanwhile = true;
    QZDownloadContextMenu::selectDestination(*tile);
    EXPECT_FALSE(d->customDestinationFolderURL()) << "started while the panel was open";
}

// ---- thumbnail and metadata -------------------------------------------------------------------------

TEST_F(ContextMenuTest, ThumbnailIsSavedAsJPEGUnderASafeNameAndConfirmed) {
    const auto target = folder("pictures");
    auto d = add();
    // The slash would split the name into two path components, so it becomes a dash; the colon
    // stays. The proposal is "Live: AC-DC.jpg".
    d->setTitle("Live: AC/DC");
    const std::string jpeg = "\xFF\xD8\xFF\xE0 picture";
    d->setPreviewImage(jpeg);
    show(d);
    std::string proposed;
    std::vector<std::string> types;
    presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [&](appkit::Window& w) {
        auto& panel = dynamic_cast<appkit::SavePanel&>(w);
        proposed = panel.nameFieldStringValue();
        types = panel.allowedFileTypes();
        // Passes only the folder, so the file gets the proposed name.
        panel.save(target);
    });
    choose(*QZDownloadContextMenu::makeMenu(*tile), "Save Thumbnail Image...");
    // The confirmation arrives through the run loop after the command has returned, so the test
    // has to keep the loop running until it shows up.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [] { return !QZSystemNotificationCenter::shared()->shownNotifications().empty(); }, 10));
    EXPECT_EQ(proposed, "Live: AC-DC.jpg");
    EXPECT_EQ(types, std::vector<std::string>{"jpg"});
    // The bytes have to be the same as those set above: the image is written as it is, not encoded
    // again.
    EXPECT_EQ(testsupport::readFile(target.filePath() / "Live: AC-DC.jpg"), jpeg);
    const auto& notice = QZSystemNotificationCenter::shared()->shownNotifications().front();
    EXPECT_EQ(notice.message, "Done");
    EXPECT_EQ(notice.style, QZSystemNotification::Style::confirmation);
    EXPECT_FALSE(notice.subtitle);
    EXPECT_EQ(notice.identifier.size(), 36u);
}

TEST_F(ContextMenuTest, ThumbnailWriterErrorIsShownInAnAlert) {
    const auto target = folder("pictures");
    auto d = add();
    // Not JPEG data. The command does not convert it: it reports an error once the panel has been
    // answered.
    d->setPreviewImage("GIF89a");
    show(d);
    presenter->onModalWindow(appkit::SavePanel::kDefaultTitle,
                             [&](appkit::Window& w) { dynamic_cast<appkit::SavePanel&>(w).save(target); });
    QZDownloadContextMenu::saveThumbnail(*tile);
    // The error comes back through the run loop like the confirmation does, so it cannot be
    // expected right after the call.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !presenter->alerts().empty(); }, 10));
    EXPECT_EQ(presenter->alerts()[0].alert.messageText, "The preview image is not available as JPEG.");
    EXPECT_TRUE(QZSystemNotificationCenter::shared()->shownNotifications().empty());
}

TEST_F(ContextMenuTest, ProposedNamesAreOneSafeComponent) {
    struct Case {
        std::optional<std::string> title;
        std::string expected;
    };
    // Slashes become dashes, leading dots and control characters go, and a name with nothing left
    // becomes "Download". So "../../.ssh/authorized_keys" turns into "..-..-.ssh-authorized_keys"
    // and then loses its first two dots. The length 5 in the last row keeps the zero byte inside
    // the string, where a plain literal would end.
    const std::vector<Case> cases{
        {"My Video", "My Video.json"}, {std::nullopt, "Download.json"},
        {"", "Download.json"},         {"   ", "Download.json"},
        {"..", "Download.json"},       {"../../.ssh/authorized_keys", "-..-.ssh-authorized_keys.json"},
        {".hidden", "hidden.json"},    {std::string("a\nb\0c", 5), "abc.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(QZProposedFileName::make(c.title, "json"), c.expected);
    }
    // 400 characters and ".json" make 405, well over the limit of 255 bytes for a file name. The
    // title has to be cut and not the whole name, or the extension would be lost.
    const auto longName = QZProposedFileName::make(std::string(400, 'x'), "json");
    EXPECT_LE(longName.size(), 255u);
    EXPECT_TRUE(longName.ends_with(".json"));
}

TEST_F(ContextMenuTest, MetadataIsSavedAsCompactJSONBesideTheFile) {
    auto d = add();
    const auto media = file("clip.mp4");
    d->setTitle("Clip");
    d->succeed(media);
    drain();
    show(d);
    std::optional<foundation::URL> startFolder;
    presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [&](appkit::Window& w) {
        auto& panel = dynamic_cast<appkit::SavePanel&>(w);
        startFolder = panel.directoryURL();
        EXPECT_EQ(panel.nameFieldStringValue(), "Clip.json");
        EXPECT_EQ(panel.allowedFileTypes(), std::vector<std::string>{"json"});
        // Saves without naming a folder, so the file lands in the one the panel started with,
        // beside the downloaded file.
        panel.save();
    });
    choose(*QZDownloadContextMenu::makeMenu(*tile), "Save Metadata JSON...");
    // Shows that the panel did appear, as the value is set only in its handler. No run loop is
    // needed before the file is read: the metadata is written by the time the command returns,
    // unlike the thumbnail.
    ASSERT_TRUE(startFolder);
    EXPECT_EQ(startFolder->filePath(), std::filesystem::path(media).parent_path());
    const auto text = testsupport::readFile(std::filesystem::path(media).parent_path() / "Clip.json");
    // Compact means a single line without a trailing newline.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto json = foundation::parseJSON(text);
    EXPECT_EQ(json["title"], "Clip");
    // Setting a title from the program does not mark it as custom; the rename command does.
    EXPECT_EQ(json["hasCustomTitle"], false);
}

TEST_F(ContextMenuTest, MetadataPanelStartsAnywhereForADownloadWithoutAFileOfItsOwn) {
    auto d = add(Downloader::make(Downloader::Options().noFileOfItsOwn()));
    // The download does have a file, but it was made as one whose file is not its own. The panel
    // therefore gets no start folder instead of that file's folder.
    d->setFile(file("shared.mp4"));
    show(d);
    // The expectation about the folder sits inside the handler and would be skipped unnoticed if
    // no panel came up; the flag rules that out.
    bool asked = false;
    presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [&](appkit::Window& w) {
        asked = true;
        EXPECT_FALSE(dynamic_cast<appkit::SavePanel&>(w).directoryURL());
        dynamic_cast<appkit::SavePanel&>(w).cancel();
    });
    QZDownloadContextMenu::saveMetadata(*tile);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(ContextMenuTest, MetadataWriteErrorIsShownInAnAlert) {
    auto d = add();
    show(d);
    const auto missing = foundation::URL::fileURL(storage->path() / "no" / "such" / "folder", true);
    presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [&](appkit::Window& w) {
        auto& panel = dynamic_cast<appkit::SavePanel&>(w);
        ::mkdir((storage->path() / "no").c_str(), 0500);
        // The folder "no" has just been created with mode 0500, which lacks write permission. An
        // ordinary user cannot create "such" inside it, so the write fails.
        panel.save(missing);
    });
    QZDownloadContextMenu::saveMetadata(*tile);
    ASSERT_EQ(presenter->alerts().size(), 1u);
    // Checks only that there is some text, since its wording is not fixed by this test.
    EXPECT_FALSE(presenter->alerts()[0].alert.messageText.empty());
}

TEST_F(ContextMenuTest, ExportedMetadataLeavesOutCookiesAndRequestHeaders) {
    // The entries to leave out sit at the top level, in a nested dictionary and in a dictionary
    // within an array, and their names vary in case and form: "cookies", "Cookie", "Set-Cookie".
    // The filter therefore has to go down through both kinds of container.
    const foundation::Dictionary metadata{
        {"title", "Clip"},
        {"cookies", "session=secret"},
        {"requestHeaders", foundation::Dictionary{{"Authorization", "Bearer x"}}},
        {"source", foundation::Dictionary{{"page", "https://www.example.com/"},
                                          {"Cookie", "id=1"},
                                          {"httpHeaderFields", foundation::Array{"X-Token: y"}}}},
        {"playlist", foundation::Array{foundation::Dictionary{{"title", "One"}, {"Set-Cookie", "a=b"}}}},
    };
    const auto exported = QZDownloadContextMenu::withoutPrivateEntries(metadata);
    // Comparing the text also shows that the neighbours survive, such as "page" next to the
    // removed "Cookie". The keys come out in alphabetical order, whatever order they were given
    // in.
    const auto text = foundation::serializeJSON(foundation::jsonFromValue(exported));
    EXPECT_EQ(
        text,
        R"({"playlist":[{"title":"One"}],"source":{"page":"https://www.example.com/"},"title":"Clip"})");
}

// ---- send to the converter ------------------------------------------------------------------------

TEST_F(ContextMenuTest, ConversionIsOfferedOnlyForAFinishedFile) {
    struct Case {
        const char* name;
        std::function<void(Downloader&, ContextMenuTest&)> setUp;
        Downloader::Options options;
        // Whether the converter has presets to offer.
        bool presets;
        bool offered;
    };
    // The first row meets all the conditions: presets exist, and the download finished without an
    // error and with a file of its own. Each later row lacks at least one of them, and that is
    // enough to drop the item.
    const std::vector<Case> cases{
        {"finished with a file",
         [](Downloader& d, ContextMenuTest& t) { d.succeed(t.file("a.mp4")); },
         {},
         true,
         true},
        {"no presets",
         [](Downloader& d, ContextMenuTest& t) { d.succeed(t.file("a.mp4")); },
         {},
         false,
         false},
        {"failed",
         [](Downloader& d, ContextMenuTest&) { d.fail(Code::postprocessingFailed); },
         {},
         true,
         false},
        {"no file of its own", [](Downloader& d, ContextMenuTest& t) { d.succeed(t.file("a.mp4")); },
         Downloader::Options().noFileOfItsOwn(), true, false},
        {"finished without a file", [](Downloader& d, ContextMenuTest&) { d.succeed(); }, {}, true, false},
        {"waiting", [](Downloader&, ContextMenuTest&) {}, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QZMorphelPreset> presets{{"Phone", QZMorphelPreset::video}};
        // Refers to this pass's `c` and `presets`, so it is set anew for each row, and the menu
        // has to be built within the same pass.
        QZDownloadConverter::availablePresets = [&] {
            return c.presets ? presets : std::vector<QZMorphelPreset>{};
        };
        auto d = add(Downloader::make(c.options));
        c.setUp(*d, *this);
        drain();
        auto menu = menuFor(d);
        EXPECT_EQ(menu->itemWithTitle("Send to Morphel") != nullptr, c.offered);
    }
}

TEST_F(ContextMenuTest, ConversionHandsTheFileAndPresetToTheConverter) {
    const QZMorphelPreset phone{"Phone", QZMorphelPreset::video};
    QZDownloadConverter::availablePresets = [&] { return std::vector<QZMorphelPreset>{phone}; };
    // Supplies the submenu's content. The first entry has no preset and so nothing to convert to;
    // the second carries the one that the command must hand on.
    QZDownloadConverter::presetMenu = [&](const std::optional<QZMorphelPreset>&) {
        QZMorphelIntegration::PresetMenu m;
        m.items.push_back({"Video", std::nullopt, false, false, false});
        m.items.push_back({"Phone", phone, true, false, false});
        m.isEnabled = true;
        return m;
    };
    std::vector<std::pair<foundation::URL, std::string>> conversions;
    // Switched later to make the same menu item fail, without building another menu.
    bool fails = false;
    QZDownloadConverter::convertFile = [&](const foundation::URL& f, const QZMorphelPreset& p) {
        if (fails) {
            // An exception from the converter must not leave the command; its message becomes the
            // text of the alert checked at the end.
            throw foundation::Error("Morphel", 1, "Morphel is not installed on this system.");
        }
        conversions.emplace_back(f, p.name);
        return f;
    };
    auto d = add();
    const auto media = file("a.mp4");
    d->succeed(media);
    drain();
    auto menu = menuFor(d);
    auto convert = menu->itemWithTitle("Send to Morphel");
    ASSERT_TRUE(convert && convert->submenu());
    auto presetItem = convert->submenu()->itemWithTitle("Phone");
    ASSERT_TRUE(presetItem);
    EXPECT_EQ(presetItem->actionName(), QZDownloadContextMenu::kOpenInMorphel);
    EXPECT_EQ(convert->submenu()->font(), menu->font());
    // Performs the submenu's item itself, so the preset has to travel with the item: the test
    // passes neither file nor preset to the command.
    ASSERT_TRUE(presetItem->performAction());
    EXPECT_EQ(conversions, (std::vector<std::pair<foundation::URL, std::string>>{
                               {foundation::URL::fileURL(media), "Phone"}}));

    fails = true;
    presetItem->performAction();
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].alert.messageText, "Morphel is not installed on this system.");
}

// ---- retry --------------------------------------------------------------------------------------

TEST_F(ContextMenuTest, RetryPreparesOffTheMainThreadOnceAndShowsTheOutcome) {
    auto d = add();
    // Selected only so that there is something to clear; the retry has to drop the old choice.
    d->selectQuality();
    d->fail(Code::httpError);
    drain();
    show(d);
    // Keeps the preparation from completing until it is released. This opens a gap in which the
    // tile's busy state can be checked and further retries can be made.
    d->holdPreparations();
    QZDownloadContextMenu::reloadConfiguration(*tile);
    EXPECT_FALSE(d->selectedQuality()) << "cleared on the main thread, before the preparation";
    // Checked before the run loop runs again, so the tile has to switch to its busy state within
    // the command itself.
    EXPECT_TRUE(tile->startButton()->isHidden());
    EXPECT_FALSE(tile->activityIndicator()->isHidden());
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return d->preparationsStarted() == 1; }, 10));
    // Two more retries while the first is held, one by direct call and one from the menu. Both
    // have to be absorbed: the count of started preparations is still 1 at the end.
    QZDownloadContextMenu::reloadConfiguration(*tile);
    choose(*QZDownloadContextMenu::makeMenu(*tile), "Retry");
    d->releasePreparations();
    // Waits for two things: the preparation has run, and its outcome has come back to the tile.
    // The count alone could be reached before the indicator is hidden.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return d->prepares == 1 && tile->activityIndicator()->isHidden(); }, 10));
    drain();
    EXPECT_EQ(d->maxConcurrentPrepares, 1);
    EXPECT_EQ(d->preparationsStarted(), 1u) << "a download is prepared once at a time";
    // The test runs on the main thread, so a different id shows that the preparation did not block
    // it.
    EXPECT_NE(d->prepareThreads[0], std::this_thread::get_id());
    EXPECT_FALSE(tile->startButton()->isHidden());
    EXPECT_EQ(d->state(), State::waitingToStart) << "the queue does not start downloads by itself";
    EXPECT_EQ(d->transfersBegun, 0);
}

TEST_F(ContextMenuTest, RetryStartsWhenTheQueueStartsDownloadsByItself) {
    auto d = add();
    d->fail(Code::httpError);
    drain();
    show(d);
    // Set before the retry, as this setting is the only difference from the test before, where the
    // download ends up waiting.
    QZPrefs::automaticallyStartsDownloads = true;
    QZDownloadContextMenu::reloadConfiguration(*tile);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return d->prepares == 1; }, 10));
    // A second wait, because the start follows the preparation and need not have happened when the
    // first wait ends.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return d->state() == State::downloading; }, 10));
    EXPECT_EQ(d->transfersBegun, 1);
}

TEST_F(ContextMenuTest, RetryLeavesAReusedTileAlone) {
    auto failed = add();
    failed->setTitle("Failed");
    failed->fail(Code::httpError);
    auto other = add();
    other->setTitle("Other");
    drain();
    show(failed);
    failed->holdPreparations();
    QZDownloadContextMenu::reloadConfiguration(*tile);
    // Gives the tile another download while the first is still being prepared, as happens when a
    // list reuses its tiles. The outcome must go to the failed download and leave the tile's
    // content alone.
    tile->setDownloader(other);
    failed->releasePreparations();
    // The tile cannot serve as the signal here, since it no longer shows this download; the
    // download's own counter is watched instead.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return failed->prepares == 1; }, 10));
    drain();
    EXPECT_EQ(failed->state(), State::waitingToStart) << "the preparation still took place";
    EXPECT_EQ(tile->titleLabel()->stringValue(), "Other");
}

// ---- quick look -----------------------------------------------------------------------------------

TEST_F(ContextMenuTest, QuickLookReusesTheOnePreviewWindow) {
    auto first = add();
    first->selectQuality();
    first->setTitle("First");
    auto second = add();
    second->selectQuality();
    drain();
    choose(first, "Quick Look");
    auto controller = QZQuickLookWindowController::existing();
    // The controller can be looked up after the command has returned, which is how a second "Quick
    // Look" finds it again.
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->windowNibName(), "QZQuickLookWindowController");
    EXPECT_EQ(controller->downloader(), first);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(controller->playerView()->player()->isPlaying());
    EXPECT_EQ(controller->titleLabel()->stringValue(), "First");

    choose(second, "Quick Look");
    // The same controller object now holds the second download, so it was given a new download and
    // no second window was made.
    EXPECT_EQ(QZQuickLookWindowController::existing(), controller);
    EXPECT_EQ(controller->downloader(), second);
}

} // namespace
