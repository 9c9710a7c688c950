#pragma once
// The "Advanced" settings pane: automated mode, chunked downloads, the
// engine's own HLS downloader, how HLS and DASH downloads are post-processed,
// live-stream handling, which files stay on disk, a custom FFmpeg program,
// and the switch that disables adult sites, which changes only after the
// owner of the computer has authenticated (and springs back otherwise). The
// settings window can reset the pane.
//
// Controls are found by their outlet's name as their identifier. Main thread;
// the authentication's answer is brought back to it.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PathControl.h"
#include "platform/appkit/PopUpButton.h"

#include <memory>
#include <optional>
#include <string>

class QZAdvancedPreferencesViewController final : public QZPreferencePaneViewController,
                                                  public appkit::OpenPanelDelegate {
public:
    static constexpr const char* kPaneIdentifier = "QZAdvancedPreferencesViewController";
    // The extended attribute that marks a file downloaded and never opened.
    static constexpr const char* kQuarantineAttribute = "com.apple.quarantine";
    static constexpr const char* kFFmpegFileName = "ffmpeg";

    QZAdvancedPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "AdvancedPreferences"; }
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }
    [[nodiscard]] bool supportsReset() const override { return true; }

    void loadPreferences() override;
    void resetPreferences() override;

    void toggleAutomatedMode(appkit::Control& sender);
    void toggleChunkedDownloadsEnabled(appkit::Control& sender);
    void toggleDisableAdultSites(appkit::Control& sender);
    void forcedPostprocessingDidChange(appkit::Control& sender);
    void toggleKeepFilesOfFailedDownloads(appkit::Control& sender);
    void toggleKeepOriginalDownloadFiles(appkit::Control& sender);
    void toggleUseNativeHLSDownloadEngine(appkit::Control& sender);
    void toggleUsesTSContainer(appkit::Control& sender);
    void toggleInterruptLiveDownloadsOnLowDiskSpace(appkit::Control& sender);
    void selectFFmpeg(appkit::Control& sender);
    void resetFFmpeg(appkit::Control& sender);

    // panel(_:shouldEnable:): folders (to move through) and files named
    // exactly "ffmpeg".
    bool panelShouldEnable(appkit::OpenPanel& panel, const foundation::URL& url) override;

protected:
    void loadView() override;

private:
    std::weak_ptr<appkit::Button> _automatedModeButton;
    std::weak_ptr<appkit::Button> _chunkedDownloadsEnabledButton;
    std::weak_ptr<appkit::PathControl> _customFFmpegToolPathControl;
    std::weak_ptr<appkit::Button> _disableAdultSitesButton;
    std::weak_ptr<appkit::PopUpButton> _forcedPostprocessingPopUpButton;
    std::weak_ptr<appkit::Button> _keepFilesOfFailedDownloadsButton;
    std::weak_ptr<appkit::Button> _keepOriginalDownloadFilesButton;
    std::weak_ptr<appkit::Button> _useNativeHLSDownloadEngineButton;
    std::weak_ptr<appkit::Button> _useTSContainerForLiveStreamsButton;
    std::weak_ptr<appkit::Button> _interruptLiveStreamsOnLowDiskSpaceButton;
};
