/*
 * Keeps one folder, _url, in step with a pop-up menu and the stored download-folder preference. A
 * chosen folder goes through setURL(), which saves it with _saveSetting() and then moves the
 * selection, finding known folders by the URL their items carry. While a button is attached it
 * holds the selection; otherwise the cell remembers the item itself. awakeFromNib() has to fill
 * the menu before setURL() is used, because setURL() picks items by fixed position.
 */
#include "app/src/ui/main_window/table_view/QZDownloadDestinationPopUpButtonCell.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/FileManager.h"

namespace {

using State = QZDownloader::State;

std::shared_ptr<QZDownloadsController> sharedQueue() {
    return QZDownloadsController::shared();
}

// Null for an item that carries no URL, such as "Choose folder...", so the loops over the menu
// pass it by.
const foundation::URL* urlOf(const appkit::MenuItem& item) {
    return item.representedObjectAs<foundation::URL>();
}

} // namespace

QZDownloadDestinationPopUpButtonCell::QueueProvider QZDownloadDestinationPopUpButtonCell::queue = sharedQueue;

void QZDownloadDestinationPopUpButtonCell::resetForTesting() {
    queue = sharedQueue;
}

QZDownloadDestinationPopUpButtonCell::QZDownloadDestinationPopUpButtonCell(std::string, bool)
    : _url(QZPrefs::downloadFolderURL.get()), _menu(appkit::Menu::make()) {}

void QZDownloadDestinationPopUpButtonCell::setControlView(
    const std::shared_ptr<appkit::PopUpButton>& button) {
    // Held weakly, so the cell does not keep its button alive. It is set before the selection is
    // updated because _select() looks here to decide where the selection goes.
    _controlView = button;
    if (button) {
        button->setMenu(_menu);
        _updateSelection();
    }
}

std::shared_ptr<appkit::MenuItem> QZDownloadDestinationPopUpButtonCell::_item(
    const std::string& title, const char* actionName,
    void (QZDownloadDestinationPopUpButtonCell::*action)(appkit::MenuItem&)) {
    auto item = appkit::MenuItem::make(title);
    // shared_from_this() throws while no shared_ptr owns the cell, so items cannot be made in the
    // constructor; awakeFromNib() makes them later.
    item->setTargetAction(shared_from_this(), actionName, action);
    return item;
}

void QZDownloadDestinationPopUpButtonCell::awakeFromNib() {
    // Emptying the menu first lets a second call rebuild it without doubled items. Of the custom
    // folders, just the current one comes back.
    _menu->removeAllItems();
    auto downloads =
        _item(Localized("Downloads"), kClearPathActionName, &QZDownloadDestinationPopUpButtonCell::clearPath);
    downloads->setImageName(std::string(kDownloadsImageName));
    downloads->setRepresentedObject(QZPrefs::defaultDownloadsFolderURL());
    _menu->addItem(downloads);
    _menu->addSeparator();
    if (_url != QZPrefs::defaultDownloadsFolderURL()) {
        _insertCustomFolderItem(_url);
    }
    _menu->addItem(_item(Localized("Choose folder..."), kChooseFolderActionName,
                         &QZDownloadDestinationPopUpButtonCell::chooseFolder));
    _updateSelection();
}

void QZDownloadDestinationPopUpButtonCell::_insertCustomFolderItem(const foundation::URL& folder) {
    auto item = _item(folder.lastPathComponent(), kFolderHasBeenSelectedActionName,
                      &QZDownloadDestinationPopUpButtonCell::folderHasBeenSelected);
    // The folder's own icon (shown at 16 by 16 points).
    item->setImageName(appkit::Workspace::shared().iconForFile(folder.filePath().string()));
    item->setRepresentedObject(folder);
    // With the Downloads item and its separator in place, a folder goes in at index 2 and pushes
    // older ones down, which keeps the newest first. The cap keeps the index valid in a menu that
    // has fewer items.
    _menu->insertItem(item, std::min(kCustomFolderIndex, _menu->numberOfItems()));
}

// ---- selection --------------------------------------------------------------------------

std::shared_ptr<appkit::MenuItem> QZDownloadDestinationPopUpButtonCell::selectedItem() const {
    if (auto button = controlView()) {
        return button->selectedItem();
    }
    auto item = _selected.lock();
    // A remembered item that was destroyed, or that no longer belongs to this menu, counts as no
    // selection.
    return item && item->menu() == _menu.get() ? item : nullptr;
}

long QZDownloadDestinationPopUpButtonCell::indexOfSelectedItem() const {
    auto item = selectedItem();
    return item ? _menu->index(*item) : -1;
}

void QZDownloadDestinationPopUpButtonCell::_select(const std::shared_ptr<appkit::MenuItem>& item) {
    if (auto button = controlView()) {
        button->selectItem(item);
    } else {
        _selected = item;
    }
}

// Selects the first item whose URL equals _url. If none does, the previous selection stays.
void QZDownloadDestinationPopUpButtonCell::_updateSelection() {
    for (const auto& item : _menu->items()) {
        if (const auto* folder = urlOf(*item); folder && *folder == _url) {
            _select(item);
            return;
        }
    }
}

void QZDownloadDestinationPopUpButtonCell::_redisplay() {
    ++_redisplayCount;
    if (auto button = controlView()) {
        button->setNeedsDisplay(true);
    }
}

// ---- the folder ---------------------------------------------------------------------------

void QZDownloadDestinationPopUpButtonCell::setURL(std::optional<foundation::URL> url) {
    if (!url) {
        _saveSetting(QZPrefs::defaultDownloadsFolderURL(), _url);
        _select(_menu->item(0));
        return;
    }
    if (url->path() == _url.path()) {
        return;
    }
    _saveSetting(*url, _url);
    for (const auto& item : _menu->items()) {
        if (const auto* folder = urlOf(*item); folder && folder->path() == url->path()) {
            _updateSelection();
            return;
        }
    }
    _insertCustomFolderItem(*url);
    // _insertCustomFolderItem() has just put the new folder at this index, ahead of the older
    // ones.
    _select(_menu->item(kCustomFolderIndex));
}

bool QZDownloadDestinationPopUpButtonCell::_saveSetting(const foundation::URL& newFolder,
                                                        const foundation::URL& oldFolder) {
    auto engine = queue ? queue() : nullptr;
    // The question comes up only when a queue exists and something in it waits to start. Neither
    // answer cancels the change: both go on to store the new folder, and "Continue" first gives
    // waiting downloads the old one as their own.
    if (engine && engine->numberOfDownloadersWaitingToStart() > 0) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized(kWaitingDownloadsMessage));
        alert->setInformativeText(Localized(kWaitingDownloadsInformativeText, oldFolder.lastPathComponent()));
        alert->addButton(Localized("Apply"));
        alert->addButton(Localized("Continue"));
        if (alert->runModal() == appkit::alertSecondButtonReturn) {
            for (const auto& downloader : engine->downloaders()) {
                // A download with a folder of its own keeps it: "Continue"
                // only keeps the others where the old setting sent them.
                if (downloader->state() == State::waitingToStart &&
                    !downloader->customDestinationFolderURL()) {
                    downloader->setCustomDestinationFolderURL(oldFolder);
                }
            }
        }
    }
    // setURL() passes _url itself as oldFolder, by reference. This assignment therefore changes
    // oldFolder too and must stay after the alert text and the loop that use it.
    _url = newFolder;
    QZPreferences::shared()->perform([&] { QZPrefs::downloadFolderURL = newFolder; });
    return true;
}

// ---- item actions --------------------------------------------------------------------------

void QZDownloadDestinationPopUpButtonCell::clearPath(appkit::MenuItem&) {
    setURL(std::nullopt);
    _redisplay();
}

void QZDownloadDestinationPopUpButtonCell::folderHasBeenSelected(appkit::MenuItem& sender) {
    if (const auto* folder = urlOf(sender)) {
        setURL(*folder);
    } else {
        setURL(std::nullopt);
    }
    _redisplay();
}

void QZDownloadDestinationPopUpButtonCell::chooseFolder(appkit::MenuItem&) {
    auto panel = appkit::OpenPanel::make();
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    // The panel may create folders; the stand-in panel has no field for it.
    std::weak_ptr<QZDownloadDestinationPopUpButtonCell> weak = weak_from_this();
    // The closure holds the panel so that its URL can still be read when a sheet ends, but holds
    // the cell weakly: if the cell is gone by then, the answer is dropped.
    auto done = [weak, panel](appkit::ModalResponse response) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (response == appkit::modalResponseOK) {
            std::optional<foundation::URL> chosen;
            // Symbolic links are resolved before the folder is stored, so a folder picked through
            // a link and the same folder picked directly give one path. If the panel returns no
            // URL, chosen stays empty and setURL() falls back to the Downloads folder.
            if (auto url = panel->URL()) {
                const auto resolved =
                    foundation::FileManager::defaultManager().resolvingSymlinks(url->filePath());
                chosen = foundation::URL::fileURL(resolved, true);
            }
            self->setURL(chosen);
        } else {
            // The click selected "Choose folder...": show the current folder again.
            self->_updateSelection();
        }
    };
    auto button = controlView();
    // With a window the panel opens as a sheet and the answer arrives later through done; without
    // one it runs modally and done is called right here.
    if (auto* window = button ? button->window() : nullptr) {
        panel->beginSheetModal(*window, done);
    } else {
        done(panel->runModal());
    }
}
