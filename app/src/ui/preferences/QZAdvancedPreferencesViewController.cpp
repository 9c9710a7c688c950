/*
 * Runs the Advanced pane: it builds the controls, fills them from the stored preferences and
 * writes changes back as each control is used. Every control is tied to its setting twice, once in
 * loadPreferences() and once in its action, so the two have to agree. Most actions simply store
 * the new state. The adult-site switch first asks the device owner to authenticate, and a custom
 * FFmpeg is checked before its path is stored. Resetting writes the default values and leaves most
 * controls to the next load.
 */
#include "app/src/ui/preferences/QZAdvancedPreferencesViewController.h"

#include "app/src/ui/preferences/QZPaneControls.h"
#include "app/src/ui/preferences/QZPaneLayout.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/localauthentication/LAContext.h"

#include <algorithm>

namespace {

constexpr double kWidth = 560;

void showModally(const foundation::Error& error) {
    appkit::Alert::withError(error)->runModal();
}

} // namespace

QZAdvancedPreferencesViewController::QZAdvancedPreferencesViewController()
    : QZPreferencePaneViewController("QZAdvancedPreferencesViewController") {}

std::string QZAdvancedPreferencesViewController::paneName() const {
    return Localized("Advanced");
}

void QZAdvancedPreferencesViewController::loadView() {
    // shared_from_this() needs the pane to be owned by a shared_ptr already, so the view can't be
    // loaded from the constructor.
    auto self = std::static_pointer_cast<QZAdvancedPreferencesViewController>(shared_from_this());
    using Self = QZAdvancedPreferencesViewController;
    QZPaneLayout layout(kWidth);
    // Makes one checkbox, ties it to its action and adds it to the layout at once, so the order of
    // the calls below is the order on screen.
    auto checkbox = [&](const std::string& title, const char* outlet, const char* action,
                        void (Self::*method)(appkit::Control&)) {
        auto box = appkit::Button::checkbox(title);
        box->setIdentifier(outlet);
        box->setTargetAction(self, action, method);
        layout.add(box);
        return box;
    };
    _automatedModeButton =
        checkbox(Localized("Run in automated mode (never ask, skip what needs a person)"),
                 "_automatedModeButton", "toggleAutomatedMode:", &Self::toggleAutomatedMode);
    _chunkedDownloadsEnabledButton =
        checkbox(Localized("Download in several chunks at once"), "_chunkedDownloadsEnabledButton",
                 "toggleChunkedDownloadsEnabled:", &Self::toggleChunkedDownloadsEnabled);
    _useNativeHLSDownloadEngineButton =
        checkbox(Localized("Use the built-in HLS downloader"), "_useNativeHLSDownloadEngineButton",
                 "toggleUseNativeHLSDownloadEngine:", &Self::toggleUseNativeHLSDownloadEngine);

    auto forced = std::make_shared<appkit::PopUpButton>();
    forced->setIdentifier("_forcedPostprocessingPopUpButton");
    // The order of the titles is a contract: loadPreferences() and forcedPostprocessingDidChange()
    // use the positions 0, 1 and 2, so a title added or moved here means changing both.
    forced->addItems(
        {Localized("Automatic"), Localized("Never post-process"), Localized("Always re-encode")});
    forced->setFrame({0, 0, 200, 26});
    forced->setTargetAction(self, "forcedPostprocessingDidChange:", &Self::forcedPostprocessingDidChange);
    auto forcedLabel = appkit::TextField::labelWithString(Localized("HLS and DASH post-processing:"));
    forcedLabel->setFrame({0, 0, 220, 22});
    layout.addRow({forcedLabel, forced});
    _forcedPostprocessingPopUpButton = forced;

    _useTSContainerForLiveStreamsButton =
        checkbox(Localized("Record live streams into a TS container"), "_useTSContainerForLiveStreamsButton",
                 "toggleUsesTSContainer:", &Self::toggleUsesTSContainer);
    _interruptLiveStreamsOnLowDiskSpaceButton = checkbox(
        Localized("Stop live streams when the disk is almost full"),
        "_interruptLiveStreamsOnLowDiskSpaceButton",
        "toggleInterruptLiveDownloadsOnLowDiskSpace:", &Self::toggleInterruptLiveDownloadsOnLowDiskSpace);
    _keepFilesOfFailedDownloadsButton =
        checkbox(Localized("Keep the files of failed downloads"), "_keepFilesOfFailedDownloadsButton",
                 "toggleKeepFilesOfFailedDownloads:", &Self::toggleKeepFilesOfFailedDownloads);
    _keepOriginalDownloadFilesButton = checkbox(
        Localized("Keep the original files after post-processing"), "_keepOriginalDownloadFilesButton",
        "toggleKeepOriginalDownloadFiles:", &Self::toggleKeepOriginalDownloadFiles);
    _disableAdultSitesButton = checkbox(Localized("Disable adult sites"), "_disableAdultSitesButton",
                                        "toggleDisableAdultSites:", &Self::toggleDisableAdultSites);

    auto pathLabel = appkit::TextField::labelWithString(Localized("Custom FFmpeg:"));
    pathLabel->setFrame({0, 0, 110, 22});
    auto path = std::make_shared<appkit::PathControl>(appkit::Rect{0, 0, 250, 22});
    path->setIdentifier("_customFFmpegToolPathControl");
    auto choose = appkit::Button::make(Localized("Choose..."));
    choose->setIdentifier("selectFFmpeg");
    choose->setFrame({0, 0, 90, 28});
    choose->setTargetAction(self, "selectFFmpeg:", &Self::selectFFmpeg);
    auto reset = appkit::Button::make(Localized("Reset"));
    reset->setIdentifier("resetFFmpeg");
    reset->setFrame({0, 0, 70, 28});
    reset->setTargetAction(self, "resetFFmpeg:", &Self::resetFFmpeg);
    layout.addRow({pathLabel, path, choose, reset});
    _customFFmpegToolPathControl = path;
    // The pop-up and path outlets are weak references, so the controls live on through the view
    // installed here and not through the members.
    setView(layout.finish());
}

void QZAdvancedPreferencesViewController::loadPreferences() {
    // The controls exist only once the view is loaded, so this must come before any state is set.
    loadViewIfNeeded();
    setState(_automatedModeButton, QZPrefs::runInAutomatedMode);
    setState(_chunkedDownloadsEnabledButton, QZPrefs::areChunkedDownloadsEnabled);
    setState(_disableAdultSitesButton, QZPrefs::disableAdultSites);
    setState(_keepFilesOfFailedDownloadsButton, QZPrefs::keepsFilesOfFailedDownloads);
    setState(_keepOriginalDownloadFilesButton, QZPrefs::keepOriginalDownloadFiles);
    setState(_useNativeHLSDownloadEngineButton, QZPrefs::usesNativeM3U8Downloads);
    setState(_useTSContainerForLiveStreamsButton, QZPrefs::usesTSForLiveStreams);
    setState(_interruptLiveStreamsOnLowDiskSpaceButton, QZPrefs::interruptLiveStreamsOnLowDiskSpace);
    if (auto popUp = _forcedPostprocessingPopUpButton.lock()) {
        // Two flags are shown as one choice. If both happen to be set, "Never post-process" is
        // selected, because its flag is tested first.
        popUp->selectItem(QZPrefs::disableHLSAndDASHPostprocessing ? 1L
                          : QZPrefs::forceHLSAndDASHReencode       ? 2L
                                                                   : 0L);
    }
    const std::optional<std::string> ffmpeg = QZPrefs::customFFmpegPath;
    // Without a stored path the control is left untouched, not emptied. That is why the code that
    // removes the path also clears the control.
    if (auto path = _customFFmpegToolPathControl.lock(); path && ffmpeg) {
        path->setURL(foundation::URL::fileURL(*ffmpeg));
    }
}

void QZAdvancedPreferencesViewController::toggleAutomatedMode(appkit::Control&) {
    // The state is read here and captured by value, so the block given to perform() doesn't touch
    // the control.
    const bool on = isOnNow(_automatedModeButton);
    QZPreferences::shared()->perform([on] { QZPrefs::runInAutomatedMode = on; });
}

void QZAdvancedPreferencesViewController::toggleChunkedDownloadsEnabled(appkit::Control&) {
    QZPrefs::areChunkedDownloadsEnabled = isOnNow(_chunkedDownloadsEnabledButton);
}

void QZAdvancedPreferencesViewController::toggleKeepFilesOfFailedDownloads(appkit::Control&) {
    QZPrefs::keepsFilesOfFailedDownloads = isOnNow(_keepFilesOfFailedDownloadsButton);
}

void QZAdvancedPreferencesViewController::toggleKeepOriginalDownloadFiles(appkit::Control&) {
    QZPrefs::keepOriginalDownloadFiles = isOnNow(_keepOriginalDownloadFilesButton);
}

void QZAdvancedPreferencesViewController::toggleUseNativeHLSDownloadEngine(appkit::Control&) {
    QZPrefs::usesNativeM3U8Downloads = isOnNow(_useNativeHLSDownloadEngineButton);
}

void QZAdvancedPreferencesViewController::toggleUsesTSContainer(appkit::Control&) {
    QZPrefs::usesTSForLiveStreams = isOnNow(_useTSContainerForLiveStreamsButton);
}

void QZAdvancedPreferencesViewController::toggleInterruptLiveDownloadsOnLowDiskSpace(appkit::Control&) {
    QZPrefs::interruptLiveStreamsOnLowDiskSpace = isOnNow(_interruptLiveStreamsOnLowDiskSpaceButton);
}

void QZAdvancedPreferencesViewController::forcedPostprocessingDidChange(appkit::Control&) {
    auto popUp = _forcedPostprocessingPopUpButton.lock();
    // A pop-up that is gone gives -1, which the range check rejects together with any position
    // that has no meaning here, so the stored flags stay as they are.
    const long index = popUp ? popUp->indexOfSelectedItem() : -1;
    if (index < 0 || index > 2) {
        return;
    }
    // Both flags are written together, so at most one ends up true: position 0 clears both, 1 sets
    // only the first and 2 only the second.
    QZPreferences::shared()->perform([index] {
        QZPrefs::disableHLSAndDASHPostprocessing = index == 1;
        QZPrefs::forceHLSAndDASHReencode = index == 2;
    });
}

void QZAdvancedPreferencesViewController::toggleDisableAdultSites(appkit::Control&) {
    // The reply keeps the pane alive until it has run.
    auto self = std::static_pointer_cast<QZAdvancedPreferencesViewController>(shared_from_this());
    // The click has already flipped the checkbox, but the preference changes only after the device
    // owner is authenticated. Until then the box shows a wish and not the stored value.
    localauthentication::LAContext().evaluatePolicy(
        localauthentication::LAPolicy::deviceOwnerAuthentication, Localized("toggle adult sites"),
        [self](bool success, std::optional<foundation::Error> error) {
            // The authentication reply may arrive on a thread other than the main one, while the
            // checkbox and the alert belong to the main thread, so the work is passed on.
            foundation::DispatchQueue::main().async([self, success, error] {
                if (success && !error) {
                    QZPrefs::disableAdultSites = isOnNow(self->_disableAdultSitesButton);
                    return;
                }
                // Anything but a success leaves the setting as it was.
                setState(self->_disableAdultSitesButton, QZPrefs::disableAdultSites);
                if (error) {
                    showModally(*error);
                }
            });
        });
}

bool QZAdvancedPreferencesViewController::panelShouldEnable(appkit::OpenPanel&, const foundation::URL& url) {
    if (!url.isFileURL()) {
        return false;
    }
    bool isDirectory = false;
    // Folders stay enabled so that the user can walk through them to the program. A path that
    // doesn't exist isn't a folder and falls through to the name test.
    if (foundation::FileManager::defaultManager().fileExists(url.filePath(), &isDirectory) && isDirectory) {
        return true;
    }
    // Only the last path component is compared, and it has to match exactly, so a renamed copy of
    // the program can't be picked.
    return url.filePath().filename() == kFFmpegFileName;
}

void QZAdvancedPreferencesViewController::selectFFmpeg(appkit::Control&) {
    auto panel = appkit::OpenPanel::make();
    auto self = std::static_pointer_cast<QZAdvancedPreferencesViewController>(shared_from_this());
    // The panel gets only a weak reference to its delegate; the local pointer keeps the pane alive
    // while the panel runs.
    panel->setDelegate(std::weak_ptr<appkit::OpenPanelDelegate>(self));
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    const foundation::URL chosen = *panel->URL();
    const auto& files = foundation::FileManager::defaultManager();
    std::vector<std::string> attributes;
    // The item's attributes are thrown away; that call counts only because it throws when they
    // can't be read. Either failure ends the action before anything is shown or stored.
    try {
        (void)files.attributesOfItem(chosen.filePath());
        attributes = files.extendedAttributeNames(chosen.filePath());
    } catch (const foundation::Error& error) {
        auto alert = appkit::Alert::withError(error);
        // The error becomes a sheet when the pane is in a window and a separate modal alert when
        // it isn't.
        if (appkit::Window* window = view()->window()) {
            alert->beginSheetModal(*window, [](appkit::ModalResponse) {});
        } else {
            alert->runModal();
        }
        return;
    }
    // A quarantined program is refused with instructions, and both the path control and the
    // preference keep their earlier values.
    if (std::find(attributes.begin(), attributes.end(), kQuarantineAttribute) != attributes.end()) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized("This FFmpeg binary is quarantined."));
        alert->setInformativeText(
            Localized("It has been downloaded from the Internet and hasn't been launched since. Please "
                      "right-click the binary "
                      "in Finder and select Open. Then confirm that you indeed want to launch this binary."));
        alert->runModal();
        return;
    }
    // The control is updated only after all checks have passed, so it never shows a choice that
    // was turned down.
    if (auto path = _customFFmpegToolPathControl.lock()) {
        path->setURL(chosen);
    }
    const std::string stored = chosen.filePath().string();
    QZPreferences::shared()->perform(
        [stored] { QZPrefs::customFFmpegPath = std::optional<std::string>(stored); });
}

void QZAdvancedPreferencesViewController::resetFFmpeg(appkit::Control&) {
    if (auto path = _customFFmpegToolPathControl.lock()) {
        path->setURL(std::nullopt);
    }
    // An empty optional stands for no custom program, and loadPreferences() reads it back the same
    // way.
    QZPreferences::shared()->perform([] { QZPrefs::customFFmpegPath = std::optional<std::string>(); });
}

void QZAdvancedPreferencesViewController::resetPreferences() {
    // The adult-site switch, the TS container and the low-disk stop aren't in this list and keep
    // their values. The checkboxes and the pop-up aren't redrawn here; they take the new values
    // when loadPreferences() runs next.
    QZPreferences::shared()->perform([] {
        QZPrefs::keepsFilesOfFailedDownloads = false;
        QZPrefs::keepOriginalDownloadFiles = false;
        QZPrefs::usesNativeM3U8Downloads = true;
        QZPrefs::areChunkedDownloadsEnabled = true;
        // With both post-processing flags false, the pop-up goes back to "Automatic" at the next
        // load.
        QZPrefs::forceHLSAndDASHReencode = false;
        QZPrefs::disableHLSAndDASHPostprocessing = false;
        QZPrefs::runInAutomatedMode = false;
        QZPrefs::customFFmpegPath = std::optional<std::string>();
    });
    // The path control would otherwise keep showing the removed program
    // when the window loads the pane again.
    if (auto path = _customFFmpegToolPathControl.lock()) {
        path->setURL(std::nullopt);
    }
}
