/*
 * Turns a typed line into a command: handle() splits it into a key and an argument and calls the
 * matching method, or returns false so the caller can treat the line as something else. The main
 * menu runs as a terminal list, while the download and folder commands drive the application's own
 * tile and pop-up controls. These come from the main window when it has them; otherwise the object
 * makes its own and holds them in members. Both of those commands then run the main run loop until
 * it is idle, so work their menus queued is done before handle() returns.
 */
#include "app/src/terminal/TerminalCommands.h"

#include "app/src/terminal/TerminalAnswers.h"
#include "app/src/terminal/TerminalText.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadContextMenu.h"
#include "app/src/ui/main_window/table_view/QZDownloadDestinationPopUpButtonCell.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/CollectionView.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace terminal {

namespace {

// "3) big.bin — Finished": a download as the list of rows names it.
std::string rowLine(std::size_t number, const QZDownloader& downloader) {
    // A missing title and an empty one both fall back to the address, so a row always has a name
    // taken from one of the two.
    const auto title = downloader.metadata().title;
    const std::string name = title && !title->empty() ? *title : downloader.url().absoluteString();
    return "  " + std::to_string(number) + ") " + fitted(printable(name), 50) + " — " +
           printable(QZDownloadCollectionViewItem::statusText(downloader)) + "\n";
}

} // namespace

// Fills in the three sources the caller left empty, so the methods call them without a check. ask
// and write get no default and must be supplied: calling an empty std::function throws.
TerminalCommands::TerminalCommands(Options options) : _options(std::move(options)) {
    if (!_options.mainMenu) {
        _options.mainMenu = [] { return appkit::Application::shared()->mainMenu(); };
    }
    if (!_options.downloaders) {
        _options.downloaders = [] { return QZDownloadsController::shared()->downloaders(); };
    }
    if (!_options.mainWindow) {
        _options.mainWindow = []() -> appkit::Window* { return nullptr; };
    }
}

TerminalCommands::~TerminalCommands() = default;

TerminalMenu TerminalCommands::_menu() const {
    return TerminalMenu(_options.ask, _options.write);
}

bool TerminalCommands::handle(const std::string& line) {
    const std::string text = trimmedAnswer(line);
    // Without a space, find gives npos and the whole text is the key. "d 3" splits into "d" and
    // "3", while "d3" stays one key, matches nothing and is not handled.
    const std::string key = text.substr(0, text.find(' '));
    const std::string argument =
        key.size() < text.size() ? trimmedAnswer(text.substr(key.size())) : std::string();
    // Keys other than d must stand alone, so "m words" is not taken as a command. With d any
    // argument is consumed, and a bad one gets a hint.
    if (key == "m" && argument.empty()) {
        _showMainMenu();
    } else if (key == "d") {
        _showDownloadMenu(argument);
    } else if (key == "f" && argument.empty()) {
        _showDownloadFolder();
    } else if ((key == "?" || key == "h") && argument.empty()) {
        _options.write(kKeys);
    } else {
        return false;
    }
    return true;
}

void TerminalCommands::_showMainMenu() {
    auto menu = _options.mainMenu();
    if (!menu) {
        _options.write("There is no menu yet.\n");
        return;
    }
    _menu().run(*menu);
}

void TerminalCommands::_showDownloadMenu(const std::string& argument) {
    // This list is held for the whole command, so a row number keeps meaning the same download
    // while the question waits, even if the queue changes meanwhile.
    const auto downloaders = _options.downloaders();
    if (downloaders.empty()) {
        _options.write("There are no downloads yet.\n");
        return;
    }
    // An empty argument also gives no number; that case goes on to the list below, and just a
    // non-empty argument that is no number is refused.
    std::optional<std::size_t> row = numberAnswer(argument);
    if (!argument.empty() && !row) {
        _options.write("Type d and the number of a download's row, as in: d 2\n");
        return;
    }
    if (!row) {
        std::string list = "\nDownloads\n";
        // The cap limits what is printed, not what may be chosen: with 45 downloads, 40 rows are
        // listed, "5 more" are mentioned and the range stays 0-45.
        const std::size_t shown = std::min(downloaders.size(), kListedDownloads);
        for (std::size_t i = 0; i < shown; ++i) {
            list += rowLine(i + 1, *downloaders[i]);
        }
        if (shown < downloaders.size()) {
            list += "  … and " + std::to_string(downloaders.size() - shown) +
                    " more: type the number of any row.\n";
        }
        list += "  0) Close\n";
        _options.write(list);
        const std::string range = "0-" + std::to_string(downloaders.size());
        for (;;) {
            // No answer at all is treated like an empty line and closes the list, so the loop
            // cannot spin when input has ended.
            auto answer = _options.ask("Choose " + range + " [0]: ");
            const std::string typed = answer ? trimmedAnswer(*answer) : std::string();
            if (typed.empty() || typed == "0") {
                return;
            }
            row = numberAnswer(typed);
            if (row && *row <= downloaders.size()) {
                break;
            }
            _options.write("Please type a number from " + range + ".\n");
        }
    }
    // A number given with the key skips the loop's range check, so it is checked here: "d 9" with
    // three downloads stops at this point. Zero must be refused too, because the index below is
    // the row minus one and would wrap around.
    if (*row == 0 || *row > downloaders.size()) {
        _options.write("There is no download in row " + std::to_string(*row) + ".\n");
        return;
    }
    _openDownloadMenu(downloaders[*row - 1]);
}

// Looks through the items the queue reports as visible and compares downloaders by address, not by
// content. A null window, a window without content or a missing queue view all give null, which
// callers take as "no tile".
std::shared_ptr<QZDownloadCollectionViewItem> TerminalCommands::tileInWindow(appkit::Window* window,
                                                                             const QZDownloader& downloader) {
    auto* content = window ? window->contentView() : nullptr;
    auto* queue =
        content ? dynamic_cast<appkit::CollectionView*>(content->viewWithIdentifier("queue")) : nullptr;
    if (!queue) {
        return nullptr;
    }
    for (const auto& item : queue->visibleItems()) {
        auto tile = std::dynamic_pointer_cast<QZDownloadCollectionViewItem>(item);
        if (tile && tile->downloader().get() == &downloader) {
            return tile;
        }
    }
    return nullptr;
}

void TerminalCommands::_openDownloadMenu(const std::shared_ptr<QZDownloader>& downloader) {
    // The menu its tile's options button opens, through the tile itself: the
    // one the queue shows, or one made for it when the queue shows none.
    auto tile = tileInWindow(_options.mainWindow(), *downloader);
    // Assigning the member lets go of the tile made for an earlier command, so at most one such
    // tile is held here.
    if (!tile) {
        _detachedTile = std::make_shared<QZDownloadCollectionViewItem>();
        _detachedTile->loadViewIfNeeded();
        _detachedTile->setDownloader(downloader);
        tile = _detachedTile;
    }
    QZDownloadContextMenu::showMenu(*tile);
    // What the command opened (a folder panel, say) asks now, while the tile is held.
    foundation::RunLoop::main().runUntilIdle();
}

void TerminalCommands::_showDownloadFolder() {
    // The main window's pop-up when it has one, so both fronts share its folders.
    std::shared_ptr<appkit::PopUpButton> popUp;
    if (auto* window = _options.mainWindow(); window && window->contentView()) {
        // A view with this identifier that is not a pop-up button leaves popUp null, and the
        // command's own pop-up is used instead.
        if (auto* view = window->contentView()->viewWithIdentifier("downloadFolder")) {
            popUp = std::dynamic_pointer_cast<appkit::PopUpButton>(view->shared_from_this());
        }
    }
    if (!popUp) {
        // Made at the first need and kept for later calls; the pop-up and its cell are created
        // together, so testing one is enough.
        if (!_folderPopUp) {
            _folderPopUp = std::make_shared<appkit::PopUpButton>();
            _folderCell = QZDownloadDestinationPopUpButtonCell::make();
            _folderCell->setControlView(_folderPopUp);
            _folderCell->awakeFromNib();
        }
        popUp = _folderPopUp;
    }
    // Reads the preference at each call instead of keeping the text, so the same lambda can report
    // the folder before and after the choice.
    const auto folder = [] { return printable(QZPrefs::downloadFolderURL.get().filePath().string()); };
    _options.write("\nDownloads go to " + folder() + "\n");
    popUp->performClick();
    // A folder chosen in a panel arrives on the next turn of the main queue.
    foundation::RunLoop::main().runUntilIdle();
    _options.write("Downloads go to " + folder() + "\n");
}

} // namespace terminal
