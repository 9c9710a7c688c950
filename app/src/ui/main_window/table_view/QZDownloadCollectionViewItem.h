#pragma once
// The tile of one download in a queue view: its title, preview image, a
// status line, a details line, a thin progress bar, a start button whose
// meaning follows the download's state, a stop button, a subtitles button and
// an options button; while the pointer is over a download that is still
// going, an overlay with the quality and post-processing pop-ups replaces the
// status line.
//
// The tile owns no download logic. It re-reads the engine's downloader at
// every refresh and keeps no copy of its state, forwards the buttons to the
// downloader or the queue, and follows the download as one of its observers
// in the progress manager: setting `downloader` leaves the previous
// download's list and joins the new one's, and a freed tile leaves too.
//
// The state texts are also offered without a tile (progress(for:),
// statusText(for:), detailsLine(for:now:)) for fronts that show a download
// without one. Main thread only.
//
// Files: this one (set-up, refreshes, preview, hover, accessibility),
// +StateTexts (what each state shows), +Actions (the two buttons and their
// alerts), +DetailsLine, +Menus (the context menu and the choice menus).
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemBackgroundView.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemButton.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemPopUpButton.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemProgressIndicator.h"
#include "app/src/ui/main_window/table_view/QZDownloadProgressView.h"
#include "app/src/ui/main_window/table_view/QZDownloadTitleTextField.h"
#include "app/src/ui/main_window/table_view/QZThumbnailImageView.h"
#include "app/src/ui/main_window/table_view/QZTintableGlassEffectView.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/CollectionView.h"
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownloadCollectionViewItem : public appkit::CollectionViewItem, public QZDownloaderProgressObserver {
public:
    static constexpr const char* reuseIdentifier = "QZDownloadCollectionViewItem";

    // The status text and the bar value of a download.
    struct Progress {
        std::string text;
        double value = 0;
        bool operator==(const Progress&) const = default;
    };

    // The start button of a state: its symbol and its title (also its tool tip).
    struct StartButtonAppearance {
        std::string symbolName;
        std::string title;
        bool operator==(const StartButtonAppearance&) const = default;
    };

    // A notification posted for assistive technology (recorded for tests).
    struct AccessibilityNotification {
        enum class Kind { announcementRequested, titleChanged };
        Kind kind = Kind::titleChanged;
        std::string element;
        std::optional<std::string> announcement;
    };

    // The bar value that shows the bar's minimum stub without animation.
    static constexpr double kMinimumStubValue = -32893893.0;
    // Progress announcements come at most this often; state changes may come at once.
    static constexpr double kAnnouncementInterval = 10.0;
    static constexpr const char* kRenameActionName = "renameDownload:";
    static constexpr const char* kChangePostprocessingActionName = "changePostprocessingOption:";
    static constexpr const char* kChangePresetActionName = "changePreset:";
    static constexpr const char* kDestinationPaneIdentifier = "com.brackwell.destination.settings.pane";
    // The YouTube service's domains, for the check on systems before macOS 12.
    static constexpr const char* kYouTubeDomains[] = {"youtube.com", "youtu.be"};

    // Make with std::make_shared; a null manager means QZProgressManager::shared().
    explicit QZDownloadCollectionViewItem(std::shared_ptr<QZProgressManager> progressManager = nullptr);
    ~QZDownloadCollectionViewItem() override;
    QZDownloadCollectionViewItem(const QZDownloadCollectionViewItem&) = delete;
    QZDownloadCollectionViewItem& operator=(const QZDownloadCollectionViewItem&) = delete;

    [[nodiscard]] const std::shared_ptr<QZDownloader>& downloader() const { return _downloader; }
    // Moves the observer registration and refreshes everything (also when
    // the same downloader is set again).
    virtual void setDownloader(std::shared_ptr<QZDownloader> downloader);

    // ---- refreshes -------------------------------------------------------------
    void reloadTitle();
    void updateStartButtonImage();
    void updateDownloaderProgressAndState();
    void _updateAccessibility(bool forceAnnouncements);
    void reloadDetailsLabel();
    void _updatePreviewImage(const QZDownloader::Metadata& metadata);
    // After "QZThumbnailsDisabledDidChange": the preview again, from the current metadata.
    void toggleThumbnail();
    void updateAppearance();

    // ---- state texts -----------------------------------------------------------
    [[nodiscard]] Progress progress() const;
    // What `downloader` shows: the status text and bar value of its state.
    [[nodiscard]] static Progress progress(const QZDownloader& downloader);
    // The status line: "Preparing...", "Cancelled." or the progress text.
    [[nodiscard]] static std::string statusText(const QZDownloader& downloader);
    // The start button; none in state 0, where the spinner turns instead.
    [[nodiscard]] static std::optional<StartButtonAppearance>
    startButtonAppearance(const QZDownloader& downloader);
    // The details line as composed at `now`.
    [[nodiscard]] static std::string detailsLine(const QZDownloader& downloader, foundation::Date now);
    // The hover overlay's post-processing title for the download's option.
    [[nodiscard]] static std::string postprocessingChoiceTitle(const QZDownloader& downloader);

    // ---- actions ---------------------------------------------------------------
    void startButtonAction(appkit::Control& sender);
    void stopButtonAction(appkit::Control& sender);

    // ---- context menu and choice menus -------------------------------------
    // The options button's menu (QZDownloadContextMenu), the subtitle menu
    // (QZDownloadSubtitleMenus) and the rename.
    virtual void showMenu(appkit::Control* sender);
    // A right click opens the same menu; the event goes no further.
    void rightMouseDown(const appkit::Event& event) override;
    virtual void showSubtitlesMenu(appkit::Control* sender);
    virtual void renameDownload(appkit::Control& sender);
    // Rebuilds the quality pop-up of the hover overlay.
    virtual void _reloadQualitiesPopUpButton();
    // A post-processing choice: the sender's tag is the option's raw value.
    void changePostprocessingOption(appkit::MenuItem& sender);
    // A preset choice: the sender's represented object is a QZMorphelPreset.
    void changePreset(appkit::MenuItem& sender);

    // ---- hover -----------------------------------------------------------------
    void mouseEntered(const appkit::Event& event);
    void mouseExited(const appkit::Event& event);
    void _hideMouseOverlay();
    [[nodiscard]] bool isShowingMouseOverlay() const;

    // ---- accessibility ---------------------------------------------------------
    [[nodiscard]] bool isAccessibilityElement() const { return true; }
    [[nodiscard]] const std::string& accessibilityLabel() const { return _accessibilityLabel; }
    [[nodiscard]] double accessibilityLabelLastAnnouncement() const {
        return _accessibilityLabelLastAnnouncement;
    }
    [[nodiscard]] const std::vector<AccessibilityNotification>& accessibilityNotifications() const {
        return _accessibilityNotifications;
    }

    // ---- life ------------------------------------------------------------------
    void viewDidAppear() override;
    void prepareForReuse() override;
    // Places the views in the root view's bounds (called on every resize).
    void layoutTile();

    // QZDownloaderProgressObserver.
    void downloaderDidBegin(const std::shared_ptr<QZDownloader>& downloader) override;
    void downloaderDidFinish(const std::shared_ptr<QZDownloader>& downloader) override;
    void downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>& downloader,
                                     const QZDownloader::Metadata& metadata) override;
    void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>& downloader,
                                     const QZDownloader::Progress& progress) override;
    void downloaderDidUpdateState(const std::shared_ptr<QZDownloader>& downloader,
                                  QZDownloader::State state) override;

    // ---- outlets ---------------------------------------------------------------
    [[nodiscard]] std::shared_ptr<QZDownloadCollectionViewItemBackgroundView> backgroundView();
    [[nodiscard]] const std::shared_ptr<QZDownloadCollectionViewItemProgressIndicator>&
    activityIndicator() const {
        return _activityIndicator;
    }
    [[nodiscard]] const std::shared_ptr<QZThumbnailImageView>& backgroundImageView() const {
        return _backgroundImageView;
    }
    [[nodiscard]] const std::shared_ptr<appkit::TextField>& detailsLabel() const { return _detailsLabel; }
    [[nodiscard]] const std::shared_ptr<appkit::View>& mouseOverOptionsView() const {
        return _mouseOverOptionsView;
    }
    [[nodiscard]] const std::shared_ptr<HMTooltipButton>& optionsButton() const { return _optionsButton; }
    [[nodiscard]] const std::shared_ptr<QZDownloadCollectionViewItemPopUpButton>&
    qualitiesPopUpButton() const {
        return _qualitiesPopUpButton;
    }
    [[nodiscard]] const std::shared_ptr<QZDownloadCollectionViewItemPopUpButton>&
    postprocessingPopUpButton() const {
        return _postprocessingPopUpButton;
    }
    [[nodiscard]] const std::shared_ptr<QZDownloadProgressView>& progressView() const {
        return _progressView;
    }
    [[nodiscard]] const std::shared_ptr<HMTooltipButton>& startButton() const { return _startButton; }
    [[nodiscard]] const std::shared_ptr<appkit::TextField>& statusLabel() const { return _statusLabel; }
    [[nodiscard]] const std::shared_ptr<QZView>& statusBarView() const { return _statusBarView; }
    [[nodiscard]] const std::shared_ptr<QZDownloadCollectionViewItemButton>& stopButton() const {
        return _stopButton;
    }
    [[nodiscard]] const std::shared_ptr<HMTooltipButton>& subtitlesButton() const { return _subtitlesButton; }
    [[nodiscard]] const std::shared_ptr<QZDownloadTitleTextField>& titleLabel() const { return _titleLabel; }
    // The glass behind the status bar on newer systems; none before.
    [[nodiscard]] const std::shared_ptr<QZTintableGlassEffectView>& glassView() const { return _glassView; }
    [[nodiscard]] const std::optional<std::string>& currentStartButtonImageName() const {
        return _currentStartButtonImageName;
    }
    [[nodiscard]] const std::shared_ptr<appkit::LayoutConstraint>& leadingTopConstraint() const {
        return _leadingTopConstraint;
    }
    [[nodiscard]] const std::shared_ptr<appkit::LayoutConstraint>& leadingBottomConstraint() const {
        return _leadingBottomConstraint;
    }
    [[nodiscard]] const std::shared_ptr<appkit::LayoutConstraint>& trailingBottomConstraint() const {
        return _trailingBottomConstraint;
    }

protected:
    // The interface of the tile, built in code.
    void loadView() override;
    void viewDidLoad() override;

    [[nodiscard]] const std::shared_ptr<QZProgressManager>& progressManager() const {
        return _progressManager;
    }
    // The queue the buttons act on: the progress manager's.
    [[nodiscard]] std::shared_ptr<QZDownloadsController> _engine() const;
    [[nodiscard]] std::shared_ptr<QZDownloadCollectionViewItem> _self();

private:
    void _setUpGlass();
    void _registerNotificationObservers();
    void _setBarFlags(bool error, bool cancelled);
    void _rebuildPostprocessingPullDown();
    void _showDestinationUnavailableAlert();
    void _showYouTubeRequiresNewerSystemAlert();
    [[nodiscard]] static bool _isYouTubeHost(const std::optional<std::string>& host);

    std::shared_ptr<QZProgressManager> _progressManager;

    // Outlets, in the interface's order.
    std::shared_ptr<appkit::LayoutConstraint> _leadingBottomConstraint;
    std::shared_ptr<appkit::LayoutConstraint> _trailingBottomConstraint;
    std::shared_ptr<appkit::LayoutConstraint> _leadingTopConstraint;
    std::shared_ptr<QZDownloadCollectionViewItemProgressIndicator> _activityIndicator;
    std::shared_ptr<QZThumbnailImageView> _backgroundImageView;
    std::shared_ptr<appkit::TextField> _detailsLabel;
    std::shared_ptr<appkit::View> _mouseOverOptionsView;
    std::shared_ptr<HMTooltipButton> _optionsButton;
    std::shared_ptr<QZDownloadCollectionViewItemPopUpButton> _qualitiesPopUpButton;
    std::shared_ptr<QZDownloadCollectionViewItemPopUpButton> _postprocessingPopUpButton;
    std::shared_ptr<QZDownloadProgressView> _progressView;
    std::shared_ptr<HMTooltipButton> _startButton;
    std::shared_ptr<appkit::TextField> _statusLabel;
    std::shared_ptr<QZView> _statusBarView;
    std::shared_ptr<QZDownloadCollectionViewItemButton> _stopButton;
    std::shared_ptr<HMTooltipButton> _subtitlesButton;
    std::shared_ptr<QZDownloadTitleTextField> _titleLabel;
    std::shared_ptr<QZTintableGlassEffectView> _glassView;

    // Other fields.
    std::string _accessibilityLabel;
    double _accessibilityLabelLastAnnouncement;
    std::optional<std::string> _currentStartButtonImageName;
    std::shared_ptr<QZDownloader> _downloader;

    std::vector<foundation::NotificationCenter::Token> _notificationTokens;
    std::vector<AccessibilityNotification> _accessibilityNotifications;
};
