#pragma once
// The keys of the terminal front: a letter typed alone on a line (and
// Return) opens a menu of the application instead of pasting, as a
// TerminalMenu list whose items act exactly as a click on them would.
//
//   m      the application's menu (its main menu: Pause All, Clear Finished
//          Downloads, Import From File..., Settings, Help...)
//   d      a download's menu: the downloads are listed by the number of their
//          row, and the chosen one's context menu opens
//   d 3    the context menu of the download in row 3
//   f      the download folder: Downloads, the folders chosen before, or
//          "Choose folder...", which asks for a path
//   ?      these keys
//
// Any other line is a paste, as before.
#include "app/src/terminal/TerminalMenu.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZDownloadCollectionViewItem;
class QZDownloadDestinationPopUpButtonCell;
class QZDownloader;

namespace appkit {
class Menu;
class PopUpButton;
class Window;
} // namespace appkit

namespace terminal {

class TerminalCommands final {
public:
    static constexpr const char* kKeys =
        "Keys: m and Return opens the menu, d the menu of a download (d 3: of the download in row 3),\n"
        "f the download folder, ? these keys.\n";
    // How many downloads the `d` list shows before it asks for a row number.
    static constexpr std::size_t kListedDownloads = 40;

    struct Options {
        TerminalMenu::Ask ask;
        TerminalMenu::Write write;
        // The main menu; default: the shared application's.
        std::function<std::shared_ptr<appkit::Menu>()> mainMenu;
        // The rows in the order the queue view shows them; default: the engine's queue.
        std::function<std::vector<std::shared_ptr<QZDownloader>>()> downloaders;
        // The window whose queue holds the downloads' tiles; default: none, so
        // a tile is made for the download whose menu opens.
        std::function<appkit::Window*()> mainWindow;
    };

    explicit TerminalCommands(Options options);
    ~TerminalCommands();

    // Runs the key's command when `line` is one; whether it was.
    bool handle(const std::string& line);

    // The tile that shows `downloader` in `window`'s queue, or null.
    [[nodiscard]] static std::shared_ptr<QZDownloadCollectionViewItem>
    tileInWindow(appkit::Window* window, const QZDownloader& downloader);

private:
    void _showMainMenu();
    void _showDownloadMenu(const std::string& argument);
    void _openDownloadMenu(const std::shared_ptr<QZDownloader>& downloader);
    void _showDownloadFolder();
    [[nodiscard]] TerminalMenu _menu() const;

    Options _options;
    // A tile made for a download that has none on screen: kept until the
    // next one, so commands it began (a folder panel, say) can still finish.
    std::shared_ptr<QZDownloadCollectionViewItem> _detachedTile;
    // The download folder's pop-up (its cell writes the preference).
    std::shared_ptr<appkit::PopUpButton> _folderPopUp;
    std::shared_ptr<QZDownloadDestinationPopUpButtonCell> _folderCell;
};

} // namespace terminal
