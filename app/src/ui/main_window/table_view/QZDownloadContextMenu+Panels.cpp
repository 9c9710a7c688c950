// The context menu's commands that ask first: the stop date of a live
// recording, the new title, the download's own destination folder, and the
// save panels for the thumbnail and the metadata.
#include "app/src/ui/main_window/table_view/QZDownloadContextMenu.h"

#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZProposedFileName.h"
#include "interfaces/Hushmark/HMAlertExtensions.h"
#include "interfaces/Hushmark/HMAppDelegate.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/SavePanel.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using State = QZDownloader::State;

// The application's main window while it is shown; sheets hang from it.
std::shared_ptr<appkit::Window> visibleMainWindow() {
    // A delegate of another type, a missing window and a hidden one all give null, and
    // renameDownload then runs its dialog without a sheet.
    auto delegate = std::dynamic_pointer_cast<HMAppDelegate>(appkit::Application::shared()->delegate());
    auto window = delegate ? delegate->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

void applyTitle(QZDownloader& downloader, const std::string& title) {
    // Four writes in this order, so the engine sees the custom title drop,
    // the edit mark, the new title, and the custom title come back.
    auto metadata = downloader.metadata();
    metadata.hasCustomTitle = false;
    downloader.setMetadata(metadata);
    // Read again before each write, so that anything the downloader changed in answer to the last
    // setMetadata is carried along and not overwritten from an older copy.
    metadata = downloader.metadata();
    metadata.titleWasEdited = true;
    downloader.setMetadata(metadata);
    metadata = downloader.metadata();
    metadata.title = title;
    downloader.setMetadata(metadata);
    metadata = downloader.metadata();
    metadata.hasCustomTitle = true;
    downloader.setMetadata(metadata);
}

// Keys that carry a site's cookies or the headers a request was sent with.
bool isPrivateKey(std::string key) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold in non-ASCII keys. The key is a by-value copy, so the caller's
    // spelling stays as it was.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A match anywhere in the key counts: "HTTPHeaders" becomes "httpheaders" and is private, and
    // so is "cookieJar".
    return key.find("cookie") != std::string::npos || key.find("header") != std::string::npos;
}

// Declared ahead because the two overloads call each other: a dictionary holds values, and a value
// may be a dictionary again.
foundation::Value withoutPrivateKeys(const foundation::Value& value);

// A private key is dropped with everything below it, while other keys stay and have their values
// filtered in turn. From {title, request: {Cookies, method}} this leaves {title, request:
// {method}}.
foundation::Dictionary withoutPrivateKeys(const foundation::Dictionary& dictionary) {
    foundation::Dictionary kept;
    for (const auto& [key, value] : dictionary) {
        if (!isPrivateKey(key)) {
            kept.emplace(key, withoutPrivateKeys(value));
        }
    }
    return kept;
}

foundation::Value withoutPrivateKeys(const foundation::Value& value) {
    if (const auto* dictionary = value.dictionary()) {
        return withoutPrivateKeys(*dictionary);
    }
    // Array elements have no key of their own to test, but dictionaries among them do, so each one
    // is filtered. Their number and order stay the same.
    if (const auto* array = value.array()) {
        foundation::Array kept;
        for (const auto& element : *array) {
            kept.push_back(withoutPrivateKeys(element));
        }
        return kept;
    }
    return value;
}

// Blocks until the alert is dismissed, so it has to be called on the main thread.
void showErrorModally(const foundation::Error& error) {
    appkit::Alert::withError(error)->runModal();
}

} // namespace

// ---- stop date ---------------------------------------------------------------------------

void QZDownloadContextMenu::_setStopDate(QZDownloadCollectionViewItem& tile) {
    // The shared pointer keeps this download alive while the alert runs. The date goes to the
    // download the dialog was opened for, even if the tile shows another one by then.
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(kStopDateMessage));
    // OK has to be added before Cancel, because alertFirstButtonReturn below stands for the button
    // added first.
    addOKButton(*alert);
    addCancelButton(*alert);
    const auto now = foundation::RunLoop::main().now();
    // The calendar opens at the present moment plus kStopDateOffset. Its date is read only after
    // OK; any other answer leaves the stop date as it was.
    auto picker = addCalendarView(*alert, now.addingTimeInterval(kStopDateOffset));
    if (alert->runModal() == appkit::alertFirstButtonReturn) {
        d->setAutomaticStopDate(picker->dateValue());
    }
}

// ---- rename ------------------------------------------------------------------------------

void QZDownloadContextMenu::renameDownload(QZDownloadCollectionViewItem& tile) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(kRenameMessage));
    alert->addButton(Localized("Rename"));
    alert->addButton(Localized("Cancel"));
    const std::string current = d->metadata().title.value_or("");

    // A sheet can outlast this call, so the closure must not rely on the tile reference. It holds
    // the tile weakly and the download strongly, which lets the rename succeed even when the tile
    // is gone.
    std::weak_ptr<QZDownloadCollectionViewItem> weak =
        std::static_pointer_cast<QZDownloadCollectionViewItem>(tile.shared_from_this());
    // No value means that nothing is renamed. An empty string is a value and would be set as the
    // title.
    auto apply = [weak, d](const std::optional<std::string>& text) {
        if (!text) {
            return;
        }
        applyTitle(*d, *text);
        // The tile may show another download by now; its title is its own.
        if (auto t = weak.lock(); t && t->downloader() == d) {
            t->reloadTitle();
        }
    };
    // The sheet hands its text to the closure later, whereas the modal dialog returns it at once.
    // Both paths end in the same closure, so the rules for applying a title exist only once.
    if (auto window = visibleMainWindow()) {
        beginSheetModalWithTextField(alert, current, false, *window, apply);
    } else {
        apply(runModalWithTextField(*alert, current, false));
    }
}

// ---- destination ---------------------------------------------------------------------------

void QZDownloadContextMenu::selectDestination(QZDownloadCollectionViewItem& tile) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    auto panel = appkit::OpenPanel::make();
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    // The download may have started meanwhile; its folder is settled then.
    const auto state = d->state();
    // makeMenu offers the command in these same two states, so the two conditions have to change
    // together.
    if (state == State::preparing || state == State::waitingToStart) {
        d->setCustomDestinationFolderURL(*panel->URL());
    }
}

// ---- thumbnail and metadata -----------------------------------------------------------------

void QZDownloadContextMenu::saveThumbnail(QZDownloadCollectionViewItem& tile) {
    // Held across the modal panel, so the image written belongs to the download that was clicked,
    // whatever the tile shows afterwards.
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    auto panel = appkit::SavePanel::make();
    panel->setAllowedFileTypes({"jpg"});
    panel->setNameFieldStringValue(QZProposedFileName::make(d->metadata().title, "jpg"));
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    d->writeThumbnailJPEG(*panel->URL(), [](std::optional<foundation::Error> error) {
        // The outcome is passed on to the main queue because both the alert and the notification
        // are UI work. The error is moved into the block, as the callback's own parameter is gone
        // by the time the block runs.
        foundation::DispatchQueue::main().async([error = std::move(error)] {
            if (error) {
                showErrorModally(*error);
                return;
            }
            // A new UUID for each confirmation keeps a second saved thumbnail from sharing the
            // first one's.
            QZSystemNotificationCenter::shared()->showNotification(QZSystemNotification::makeConfirmation(
                Localized(kDoneMessage), std::nullopt, foundation::makeUUIDString()));
        });
    });
}

foundation::Dictionary
QZDownloadContextMenu::withoutPrivateEntries(const foundation::Dictionary& dictionary) {
    return withoutPrivateKeys(dictionary);
}

// Filters the dictionary form of the metadata, so private entries at any depth stay out of the
// exported file. saveMetadata must write this result and not the plain representation.
foundation::Dictionary QZDownloadContextMenu::metadataForExport(const QZDownloader::Metadata& metadata) {
    return withoutPrivateEntries(metadata.dictionaryRepresentation());
}

void QZDownloadContextMenu::saveMetadata(QZDownloadCollectionViewItem& tile) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    // Copied before the panel opens, so that the proposed name and the exported contents come from
    // one snapshot even if the download's metadata changes while the user picks a place.
    const auto metadata = d->metadata();
    auto panel = appkit::SavePanel::make();
    panel->setAllowedFileTypes({"json"});
    panel->setNameFieldStringValue(QZProposedFileName::make(metadata.title, "json"));
    // The panel starts in the folder of the downloaded file when there is one; otherwise its
    // starting folder is left alone.
    if (d->producesFile()) {
        if (auto file = d->fileURL()) {
            panel->setDirectoryURL(file->deletingLastPathComponent());
        }
    }
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    // Serialising and writing share one handler, so a failure of either is shown to the user. The
    // atomic write puts the complete text in place at once, which keeps a failed write from
    // leaving half a JSON file. Success shows no message here.
    try {
        const auto text = foundation::serializeJSON(foundation::jsonFromValue(metadataForExport(metadata)));
        foundation::FileManager::defaultManager().writeAtomically(panel->URL()->filePath(), text);
    } catch (const foundation::Error& error) {
        showErrorModally(error);
    }
}
