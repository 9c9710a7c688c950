#pragma once
// The context menu of a download tile and the commands in it: start, pause,
// resume, stop and remove; a live recording's stop date; open, reveal,
// convert or preview the file; retry or report a failure; the page in the
// browser or the guided-extraction window; copy a link; rename; the
// download's own destination folder; save its thumbnail and metadata. The
// priority, post-processing and preset submenus come from
// QZDownloadChoiceMenus.
//
// The menu is built from scratch each time it opens, from the downloader's
// state at that moment. Its items target the tile and each command reads the
// tile's downloader when it runs, so a command chosen after the tile was
// reused acts on the download the tile then shows. Without a downloader the
// menu is not shown and no command does anything.
//
// Links and files from the web are handled with care: only http and https
// pages are opened in the browser or the guided-extraction window, a
// downloaded file is only handed to a viewer (never one that would run it),
// proposed file names are one safe component, and the saved metadata leaves
// out cookies and request headers.
//
// The tile's showMenu(_:), rightMouseDown(with:) and renameDownload(_:)
// forward here. Main thread only, except where Retry prepares the download.
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZError.h"

#include "platform/appkit/Geometry.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>

class QZDownloadCollectionViewItem;

namespace appkit {
class View;
}

class QZDownloadContextMenu final {
public:
    // Action names, as menus validate them and tests look them up.
    static constexpr const char* kStartDownload = "_startDownload";
    static constexpr const char* kPauseDownload = "_pauseDownload";
    static constexpr const char* kResumeDownload = "_resumeDownload";
    static constexpr const char* kStopDownload = "_stopDownload";
    static constexpr const char* kRemoveDownload = "_removeDownload";
    static constexpr const char* kSetStopDate = "_setStopDate";
    static constexpr const char* kOpenWithApplication = "_openWithApplication:";
    static constexpr const char* kOpenInExternalApplication = "openInExternalApplication:";
    static constexpr const char* kRevealDownloadInFinder = "revealDownloadInFinder:";
    static constexpr const char* kReloadConfiguration = "reloadConfiguration:";
    static constexpr const char* kReportFailedDownload = "reportFailedDownload:";
    static constexpr const char* kOpenInUserGuidedExtraction = "openInUserGuidedExtraction:";
    static constexpr const char* kOpenSelectedLinkInBrowser = "openSelectedLinkInBrowser:";
    static constexpr const char* kCopySelectedLink = "copySelectedLink:";
    static constexpr const char* kRenameDownload = "renameDownload:";
    static constexpr const char* kSelectDestination = "selectDestination:";
    static constexpr const char* kOpenInMorphel = "openInMorphel:";
    static constexpr const char* kSaveThumbnail = "saveThumbnail:";
    static constexpr const char* kSaveMetadata = "saveMetadata:";
    static constexpr const char* kQuickLook = "quickLook:";

    static constexpr double kMenuFontSize = 11;
    // A stop date is proposed this far from now.
    static constexpr double kStopDateOffset = 1800;
    static constexpr const char* kStopDateMessage = "Select date when to stop live stream recording:";
    static constexpr const char* kRenameMessage = "Enter new name:";
    static constexpr const char* kDoneMessage = "Done";

    // ---- the menu ------------------------------------------------------------
    // The menu for the tile's downloader as it is now; null without one.
    [[nodiscard]] static std::shared_ptr<appkit::Menu> makeMenu(QZDownloadCollectionViewItem& tile);
    // showMenu(_:): builds the menu and pops it up under the options button.
    static void showMenu(QZDownloadCollectionViewItem& tile);
    // rightMouseDown(with:): the same menu; the event goes no further.
    static void rightMouseDown(QZDownloadCollectionViewItem& tile) { showMenu(tile); }
    // Where the menu opens in the options button's coordinates: the button's
    // height down, 14 points to the left on macOS 26 and later.
    [[nodiscard]] static appkit::Point popUpLocation(const appkit::View& optionsButton);

    // The page a download came from: its referrer when it has one, else its link.
    [[nodiscard]] static foundation::URL pageLink(const QZDownloader& downloader);
    // "Report..." is offered for a failure unless the tile's start button
    // deals with it (codes 5, 13, 14 and 16).
    [[nodiscard]] static bool offersReport(QZError::ErrorType code);
    // "Send to Morphel" is offered for a finished download without error that
    // produced a file, while the converter offers at least one preset.
    [[nodiscard]] static bool offersConversion(const QZDownloader& downloader, bool converterHasPresets);
    // The metadata as "Save Metadata JSON..." writes it: the engine's
    // dictionary without cookies or request headers, at any depth.
    [[nodiscard]] static foundation::Dictionary metadataForExport(const QZDownloader::Metadata& metadata);
    // `dictionary` without the entries whose keys name cookies or headers, at any depth.
    [[nodiscard]] static foundation::Dictionary
    withoutPrivateEntries(const foundation::Dictionary& dictionary);

    // ---- commands ------------------------------------------------------------
    static void _startDownload(QZDownloadCollectionViewItem& tile);
    static void _pauseDownload(QZDownloadCollectionViewItem& tile);
    static void _resumeDownload(QZDownloadCollectionViewItem& tile);
    static void _stopDownload(QZDownloadCollectionViewItem& tile);
    static void _removeDownload(QZDownloadCollectionViewItem& tile);
    static void _setStopDate(QZDownloadCollectionViewItem& tile);
    // The sender's represented object is the application's URL.
    static void _openWithApplication(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);
    static void openInExternalApplication(QZDownloadCollectionViewItem& tile);
    static void revealDownloadInFinder(QZDownloadCollectionViewItem& tile);
    // Retry: prepares the failed download again.
    static void reloadConfiguration(QZDownloadCollectionViewItem& tile);
    static void reportFailedDownload(QZDownloadCollectionViewItem& tile);
    static void openInUserGuidedExtraction(QZDownloadCollectionViewItem& tile);
    static void openSelectedLinkInBrowser(QZDownloadCollectionViewItem& tile);
    // The page link, or the download's own link for the alternate item or
    // when there is no referrer.
    static void copySelectedLink(QZDownloadCollectionViewItem& tile, const appkit::MenuItem& sender);
    static void renameDownload(QZDownloadCollectionViewItem& tile);
    static void selectDestination(QZDownloadCollectionViewItem& tile);
    // The sender's represented object is a QZMorphelPreset.
    static void openInMorphel(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);
    static void saveThumbnail(QZDownloadCollectionViewItem& tile);
    static void saveMetadata(QZDownloadCollectionViewItem& tile);
    static void quickLook(QZDownloadCollectionViewItem& tile);

    // ---- seams ---------------------------------------------------------------
    // The queue the commands act on (the progress manager's engine, or
    // QZDownloadsController.shared).
    using QueueProvider = std::function<std::shared_ptr<QZDownloadsController>()>;
    static QueueProvider queue;
    // Whether a downloaded file may be handed to a viewer: a file that would
    // run (an execute bit, a program or launcher extension) may not.
    using FileCheck = std::function<bool(const foundation::URL&)>;
    static FileCheck isSafeToOpen;
    // Puts the seams back (tests).
    static void resetForTesting();

    QZDownloadContextMenu() = delete;

private:
    [[nodiscard]] static std::shared_ptr<QZDownloadsController> _queue();
};
