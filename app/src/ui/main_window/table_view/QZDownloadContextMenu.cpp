/*
 * Builds the options menu of a download tile and carries out the commands chosen from it. makeMenu
 * picks the items from the downloader's state, error, links and metadata, and gives each command a
 * weak reference to the tile plus a plain function to call. When an item is chosen, that function
 * asks the tile for its downloader afresh, and the commands that start, pause, resume or stop
 * check the state again, since the download goes on while the menu is open. The queue and the file
 * check are static hooks shared by all tiles, and they can be replaced and reset.
 */
#include "app/src/ui/main_window/table_view/QZDownloadContextMenu.h"

#include "app/src/ui/main_window/table_view/QZDownloadChoiceMenus.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadConverter.h"
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "app/src/ui/main_window/table_view/QZTileAppearance.h"
#include "app/src/ui/quick_look/QZQuickLookWindowController.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "interfaces/Hushmark/HMOpenWithMenu.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Workspace.h"
#include "platform/appkit/XdgWorkspaceBackend.h"

#include <optional>
#include <string>

namespace {

using State = QZDownloader::State;
using Command = void (*)(QZDownloadCollectionViewItem&);
using SenderCommand = void (*)(QZDownloadCollectionViewItem&, appkit::MenuItem&);

// The tile must already be owned by a shared pointer, otherwise there is no ownership to share.
// The cast is needed because shared_from_this may return a base type.
std::shared_ptr<QZDownloadCollectionViewItem> sharedTile(QZDownloadCollectionViewItem& tile) {
    return std::static_pointer_cast<QZDownloadCollectionViewItem>(tile.shared_from_this());
}

// One item of the menu, targeting the tile without keeping it alive.
std::shared_ptr<appkit::MenuItem> addCommand(appkit::Menu& menu,
                                             const std::shared_ptr<QZDownloadCollectionViewItem>& tile,
                                             const std::string& title, const char* actionName,
                                             SenderCommand command, const char* symbol) {
    // The same weak reference serves as the item's target and inside its action, so choosing an
    // item after the tile has gone does nothing.
    std::weak_ptr<QZDownloadCollectionViewItem> weak = tile;
    auto item = makeMenuItem(
        Localized(title), weak, actionName,
        [weak, command](appkit::MenuItem& sender) {
            if (auto t = weak.lock()) {
                command(*t, sender);
            }
        },
        symbol ? std::optional<std::string>(symbol) : std::nullopt);
    // Handed back so that the caller can still adjust the item, as makeMenu does when it turns one
    // into an Option alternate.
    return menu.addItem(item);
}

// Adapts a command that needs no sender to the SenderCommand signature. The command is a template
// argument, so each use is a function of its own and its plain pointer can be passed without any
// captured state.
template <Command command> void ignoringSender(QZDownloadCollectionViewItem& tile, appkit::MenuItem&) {
    command(tile);
}

// Needed because copySelectedLink takes a const sender, and a pointer to it does not convert to
// SenderCommand.
void copyLinkCommand(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender) {
    QZDownloadContextMenu::copySelectedLink(tile, sender);
}

// An alternate item takes the place of the item before it while its modifier, here Option, is held
// down.
void makeOptionAlternate(appkit::MenuItem& item) {
    item.setAlternate(true);
    item.setKeyEquivalentModifierMask(appkit::EventModifierFlags::option);
}

// Either sign is enough: the downloader's own type, or a class description that marks its
// downloads as direct files.
bool isPlainFileDownloader(const QZDownloader& downloader) {
    return dynamic_cast<const HTTPDirectDownloader*>(&downloader) != nullptr ||
           downloader.downloaderClassInfo().isDirectFile;
}

// Without a selected quality the download counts as not live, so no stop date is offered.
bool isLive(const QZDownloader& downloader) {
    const auto quality = downloader.selectedQuality();
    return quality && quality->isLiveStream;
}

// The downloaded file when it may be handed to a viewer; logged and refused otherwise.
std::optional<foundation::URL> openableFile(const QZDownloader& downloader) {
    const auto file = downloader.fileURL();
    if (!file) {
        return std::nullopt;
    }
    // The order matters: a URL that is not a file never reaches the hook, and an empty hook
    // refuses the file before it could be called. Replacing the hook with nothing therefore blocks
    // opening and does not allow it.
    if (!file->isFileURL() || !QZDownloadContextMenu::isSafeToOpen ||
        !QZDownloadContextMenu::isSafeToOpen(*file)) {
        QZLog("Refused to open the downloaded file of " + downloader.description() +
              ": it is not a document a viewer can show.");
        return std::nullopt;
    }
    return file;
}

bool defaultFileCheck(const foundation::URL& url) {
    return appkit::XdgWorkspaceBackend::isSafeToOpen(url);
}

// The progress manager's engine comes first, so commands act on the queue that it runs. The shared
// controller steps in when there is no manager or it has no engine yet.
std::shared_ptr<QZDownloadsController> defaultQueue() {
    if (auto manager = QZProgressManager::shared()) {
        if (const auto& engine = manager->engine()) {
            return engine;
        }
    }
    return QZDownloadsController::shared();
}

} // namespace

// Both hooks are process-wide, so a replacement affects every tile until resetForTesting puts the
// defaults back.
QZDownloadContextMenu::QueueProvider QZDownloadContextMenu::queue = defaultQueue;
QZDownloadContextMenu::FileCheck QZDownloadContextMenu::isSafeToOpen = defaultFileCheck;

void QZDownloadContextMenu::resetForTesting() {
    queue = defaultQueue;
    isSafeToOpen = defaultFileCheck;
}

std::shared_ptr<QZDownloadsController> QZDownloadContextMenu::_queue() {
    // An empty hook falls back to the shared controller, but a provider may itself return null,
    // which is why the callers test the result.
    return queue ? queue() : QZDownloadsController::shared();
}

// ---- rules ---------------------------------------------------------------------------

foundation::URL QZDownloadContextMenu::pageLink(const QZDownloader& downloader) {
    if (auto referer = downloader.refererURL()) {
        return *referer;
    }
    return downloader.url();
}

bool QZDownloadContextMenu::offersReport(QZError::ErrorType code) {
    using Code = QZError::ErrorType;
    // Lists the exceptions and not the reportable codes, so an error type added later offers a
    // report unless it is named here.
    return code != Code::downloadFailed && code != Code::cancelled && code != Code::retried &&
           code != Code::needsGuidedExtraction;
}

// makeMenu passes whether presets exist, while openInMorphel passes true because it already holds
// a chosen preset. A true result also means that the file URL was set, which openInMorphel relies
// on when it dereferences it.
bool QZDownloadContextMenu::offersConversion(const QZDownloader& downloader, bool converterHasPresets) {
    // Only a finished download that wrote a file has something to convert; a
    // failed one, or one that wrote nothing of its own, would hand the
    // converter a missing or partial file.
    return converterHasPresets && downloader.state() == State::finished && !downloader.error() &&
           downloader.producesFile() && downloader.fileURL().has_value();
}

// The point is in the button's own coordinates, since showMenu passes that button as the view. A
// button 24 points high gives (0, 24), or (-14, 24) with glass.
appkit::Point QZDownloadContextMenu::popUpLocation(const appkit::View& optionsButton) {
    return {QZTileAppearance::usesGlass() ? -14.0 : 0.0, optionsButton.frame().height()};
}

// ---- building ------------------------------------------------------------------------

std::shared_ptr<appkit::Menu> QZDownloadContextMenu::makeMenu(QZDownloadCollectionViewItem& tile) {
    // A tile without a download has no menu, and showMenu treats the null result as nothing to
    // show.
    const auto downloader = tile.downloader();
    if (!downloader) {
        return nullptr;
    }
    auto self = sharedTile(tile);
    auto menu = appkit::Menu::make();
    menu->setFont(appkit::Font::systemFont(kMenuFontSize));
    auto& m = *menu;
    // State and error are read once, so the sections below that branch on them agree with each
    // other even if the download moves on while the menu is being built.
    const auto state = downloader->state();
    const auto error = downloader->error();

    switch (state) {
    // The groups offered here mirror the state checks in the command functions. An item added for
    // a further state does nothing until its command accepts that state too.
    case State::preparing:
        addCommand(m, self, "Stop", kStopDownload, ignoringSender<_stopDownload>, "stop");
        break;
    case State::waitingToStart:
        addCommand(m, self, "Start", kStartDownload, ignoringSender<_startDownload>, "play");
        addCommand(m, self, "Remove", kRemoveDownload, ignoringSender<_removeDownload>, "xmark.circle");
        // Only a live stream has no natural end, so only then is a stop date offered.
        if (isLive(*downloader)) {
            addCommand(m, self, "Set Stop Date...", kSetStopDate, ignoringSender<_setStopDate>, "stopwatch");
            m.addSeparator();
        }
        break;
    case State::paused:
        addCommand(m, self, "Resume", kResumeDownload, ignoringSender<_resumeDownload>, "play");
        addCommand(m, self, "Stop", kStopDownload, ignoringSender<_stopDownload>, "stop");
        break;
    case State::downloading:
    case State::processing:
        addCommand(m, self, "Pause", kPauseDownload, ignoringSender<_pauseDownload>, "pause");
        addCommand(m, self, "Stop", kStopDownload, ignoringSender<_stopDownload>, "stop");
        if (isLive(*downloader)) {
            addCommand(m, self, "Set Stop Date...", kSetStopDate, ignoringSender<_setStopDate>, "stopwatch");
            m.addSeparator();
        }
        break;
    case State::finished:
        if (!error) {
            addCommand(m, self, "Open in External Application", kOpenInExternalApplication,
                       ignoringSender<openInExternalApplication>, "app.grid");
            auto openWith = appkit::MenuItem::make(Localized("Open With"));
            // The submenu is built from the file's URL. Without one the item still appears, with
            // an empty submenu, so the menu keeps its layout.
            if (const auto file = downloader->fileURL()) {
                std::weak_ptr<QZDownloadCollectionViewItem> weak = self;
                openWith->setSubmenu(
                    HMOpenWithMenu::make(*file, weak, kOpenWithApplication, [weak](appkit::MenuItem& sender) {
                        if (auto t = weak.lock()) {
                            _openWithApplication(*t, sender);
                        }
                    }));
            } else {
                openWith->setSubmenu(appkit::Menu::make());
            }
            m.addItem(openWith);
            m.addSeparator();
            addCommand(m, self, "Reveal in Finder", kRevealDownloadInFinder,
                       ignoringSender<revealDownloadInFinder>, "finder");
            m.addSeparator();
            addCommand(m, self, "Remove", kRemoveDownload, ignoringSender<_removeDownload>, "xmark.circle");
        } else {
            // A failed download gets Retry in place of the items that open or reveal a file.
            addCommand(m, self, "Retry", kReloadConfiguration, ignoringSender<reloadConfiguration>,
                       "arrow.clockwise");
            addCommand(m, self, "Remove", kRemoveDownload, ignoringSender<_removeDownload>, "xmark.circle");
        }
        break;
    }

    QZDownloadChoiceMenus::addPriorityMenu(tile, m);
    if (QZDownloadChoiceMenus::addPostprocessingMenu(tile, m, kMenuFontSize)) {
        m.addSeparator();
    }
    // Closes the section with a single separator: if the post-processing menu has just added one,
    // the last item already is a separator and no second one follows.
    if (m.numberOfItems() > 0 && !m.items().back()->isSeparatorItem()) {
        m.addSeparator();
    }

    if (error) {
        if (offersReport(error->code)) {
            addCommand(m, self, "Report...", kReportFailedDownload, ignoringSender<reportFailedDownload>,
                       "exclamationmark.triangle");
        }
        auto guided = addCommand(m, self, "Open in User-Guided Extraction", kOpenInUserGuidedExtraction,
                                 ignoringSender<openInUserGuidedExtraction>, "globe");
        // For a plain file downloader the item is visible at once; for other downloaders it waits
        // behind the Option key.
        if (!isPlainFileDownloader(*downloader)) {
            makeOptionAlternate(*guided);
        }
        m.addSeparator();
    }

    addCommand(m, self, "Open URL in Browser", kOpenSelectedLinkInBrowser,
               ignoringSender<openSelectedLinkInBrowser>, "safari");
    addCommand(m, self, "Copy URL", kCopySelectedLink, copyLinkCommand, "document.on.document");
    // Offered only when the two links differ, as both items would otherwise copy the same URL. It
    // has to follow "Copy URL" directly, because an alternate replaces the item right before it.
    // The two share one command, which tells them apart by the sender's alternate flag.
    if (const auto referer = downloader->refererURL(); referer && *referer != downloader->url()) {
        auto copyDownload = addCommand(m, self, "Copy Download URL", kCopySelectedLink, copyLinkCommand,
                                       "document.on.document");
        makeOptionAlternate(*copyDownload);
    }

    m.addSeparator();
    addCommand(m, self, "Rename...", kRenameDownload, ignoringSender<renameDownload>, "pencil");
    // The same two states that selectDestination accepts after its panel closes; keep both in
    // step.
    if (state == State::preparing || state == State::waitingToStart) {
        addCommand(m, self, "Select Destination Folder...", kSelectDestination,
                   ignoringSender<selectDestination>, "folder");
    }
    // The preset hook may be empty, so it is tested before the call. The presets are asked for
    // each time a menu is built, so a change shows up the next time it opens.
    const bool converterHasPresets =
        QZDownloadConverter::availablePresets && !QZDownloadConverter::availablePresets().empty();
    if (offersConversion(*downloader, converterHasPresets)) {
        auto convert = appkit::MenuItem::make(Localized("Send to Morphel"));
        convert->setSubmenu(QZDownloadChoiceMenus::presetMenu(
            self, kOpenInMorphel,
            [](QZDownloadCollectionViewItem& t, appkit::MenuItem& sender) { openInMorphel(t, sender); },
            std::nullopt, m.font()));
        m.addItem(convert);
    }

    m.addSeparator();
    if (downloader->metadata().previewImage) {
        addCommand(m, self, "Save Thumbnail Image...", kSaveThumbnail, ignoringSender<saveThumbnail>,
                   "photo");
    }
    addCommand(m, self, "Save Metadata JSON...", kSaveMetadata, ignoringSender<saveMetadata>, "curlybraces");

    // Quick Look appears only when the downloader names a quality that can be previewed, which may
    // be the case before the download has finished.
    if (downloader->qualityForQuickLook()) {
        m.addSeparator();
        addCommand(m, self, "Quick Look", kQuickLook, ignoringSender<quickLook>, "eye");
    }
    return menu;
}

void QZDownloadContextMenu::showMenu(QZDownloadCollectionViewItem& tile) {
    auto menu = makeMenu(tile);
    const auto& button = tile.optionsButton();
    if (!menu || !button) {
        return;
    }
    // With a null item no entry is lined up with the point; the menu is placed by its own corner.
    menu->popUp(nullptr, popUpLocation(*button), button.get());
}

// ---- start, pause, resume, stop, remove ------------------------------------------------

void QZDownloadContextMenu::_startDownload(QZDownloadCollectionViewItem& tile) {
    // Checked again because a queue that starts downloads by itself may have started this one
    // while the menu was open.
    if (auto d = tile.downloader(); d && d->state() == State::waitingToStart) {
        d->start();
    }
}

void QZDownloadContextMenu::_pauseDownload(QZDownloadCollectionViewItem& tile) {
    // Accepts both states for which the menu shows Pause, so a download that passes from
    // downloading to processing in the meantime is still paused.
    if (auto d = tile.downloader();
        d && (d->state() == State::downloading || d->state() == State::processing)) {
        d->pause();
    }
}

void QZDownloadContextMenu::_resumeDownload(QZDownloadCollectionViewItem& tile) {
    if (auto d = tile.downloader(); d && d->state() == State::paused) {
        d->resume();
    }
}

void QZDownloadContextMenu::_stopDownload(QZDownloadCollectionViewItem& tile) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    // The way to stop depends on the state. While preparing, the queue is asked to cancel; once
    // running or paused, the downloader stops itself. A waiting or finished download has nothing
    // to stop. The cases are spelled out without a default, so a compiler can warn when a state is
    // added.
    switch (d->state()) {
    case State::preparing:
        if (auto q = _queue()) {
            q->cancelProcessing(d);
        }
        break;
    case State::paused:
    case State::downloading:
    case State::processing:
        d->stop();
        break;
    case State::waitingToStart:
    case State::finished:
        break;
    }
}

// Removal goes through the queue, which owns the list, and not through the downloader. It is not
// tied to a state, so a download that finishes while the menu is open can still be removed.
void QZDownloadContextMenu::_removeDownload(QZDownloadCollectionViewItem& tile) {
    if (auto d = tile.downloader()) {
        if (auto q = _queue()) {
            q->removeDownloaders({d});
        }
    }
}

// ---- the file ----------------------------------------------------------------------------

void QZDownloadContextMenu::openInExternalApplication(QZDownloadCollectionViewItem& tile) {
    if (auto d = tile.downloader()) {
        // The file has to pass openableFile first; a refusal is logged there and nothing opens.
        if (auto file = openableFile(*d)) {
            appkit::Workspace::shared().open(*file);
        }
    }
}

void QZDownloadContextMenu::_openWithApplication(QZDownloadCollectionViewItem& tile,
                                                 appkit::MenuItem& sender) {
    const auto d = tile.downloader();
    // The Open With submenu stores the application's URL in each item. An item that carries
    // something else gives null, and the command then does nothing.
    const auto* application = sender.representedObjectAs<foundation::URL>();
    if (!d || !application) {
        return;
    }
    // Choosing the application by hand does not skip the check: the file passes the same test as
    // with the default application.
    if (auto file = openableFile(*d)) {
        appkit::Workspace::shared().open({*file}, *application, appkit::WorkspaceOpenConfiguration{});
    }
}

void QZDownloadContextMenu::revealDownloadInFinder(QZDownloadCollectionViewItem& tile) {
    if (auto d = tile.downloader()) {
        // No openableFile here, since the file is only selected in the file viewer and not opened.
        if (auto file = d->fileURL()) {
            appkit::Workspace::shared().activateFileViewerSelecting({*file});
        }
    }
}

void QZDownloadContextMenu::openInMorphel(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender) {
    const auto d = tile.downloader();
    const auto* preset = sender.representedObjectAs<QZMorphelPreset>();
    // Everything is checked again, as the menu may have been open for a while. Passing true for
    // the presets is right because a preset was just chosen from them.
    if (!d || !preset || !offersConversion(*d, true) || !QZDownloadConverter::convertFile) {
        return;
    }
    try {
        (void)QZDownloadConverter::convertFile(*d->fileURL(), *preset);
    } catch (const foundation::Error& error) {
        appkit::Alert::withError(error)->runModal();
    }
}

void QZDownloadContextMenu::quickLook(QZDownloadCollectionViewItem& tile) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    auto controller = QZQuickLookWindowController::shared();
    // One shared window serves all tiles, so the order counts: the new download is set, its media
    // loaded, and only then is the window shown. Showing it earlier could display the previous
    // download.
    controller->setDownloader(d);
    controller->_reloadMedia();
    controller->showWindow();
}

// ---- failures ------------------------------------------------------------------------------

void QZDownloadContextMenu::reportFailedDownload(QZDownloadCollectionViewItem& tile) {
    if (auto d = tile.downloader()) {
        QZDownloadTileServices::reportFailure(d);
    }
}

// ---- the page link ---------------------------------------------------------------------------

void QZDownloadContextMenu::openInUserGuidedExtraction(QZDownloadCollectionViewItem& tile) {
    if (auto d = tile.downloader()) {
        // Hands over the page and not the media address when a referer is known, as the extraction
        // starts from a page.
        QZDownloadTileServices::openInGuidedExtraction(pageLink(*d));
    }
}

void QZDownloadContextMenu::openSelectedLinkInBrowser(QZDownloadCollectionViewItem& tile) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    const auto link = pageLink(*d);
    // The link comes from the download, so its scheme is tested before the system opens it;
    // anything but a web page is refused and logged.
    if (!QZDownloadTileServices::isWebPage(link)) {
        // The scheme only: the rest of a link may carry what logs must not keep.
        QZLog("Refused to open a link with the scheme \"" + link.scheme().value_or("") +
              "\" in the browser; only web pages open there.");
        return;
    }
    appkit::Workspace::shared().open(link);
}

void QZDownloadContextMenu::copySelectedLink(QZDownloadCollectionViewItem& tile,
                                             const appkit::MenuItem& sender) {
    const auto d = tile.downloader();
    if (!d) {
        return;
    }
    const auto referer = d->refererURL();
    // Three cases: the plain item copies the referer, the Option alternate copies the download's
    // own URL, and without a referer both come down to the download's own URL.
    const foundation::URL link = (sender.isAlternate() || !referer) ? d->url() : *referer;
    auto& pasteboard = appkit::Pasteboard::general();
    // Types are declared first because declaring them clears the pasteboard; done after the
    // writes, it would discard them. The link is then stored both as a URL and as plain text, so
    // text fields can paste it too.
    pasteboard.declareTypes(appkit::Pasteboard::writableTypes(link));
    pasteboard.writeURL(link);
    pasteboard.setString(link.absoluteString(), appkit::PasteboardType::string);
}
