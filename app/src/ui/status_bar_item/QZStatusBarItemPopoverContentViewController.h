#pragma once
// The content of the menu-bar popover: a compact, one-column copy of the
// queue, a bar that shows while the engine processes links, an empty state
// with a picture and a hint, and a button with the application menu. Its
// height follows the number of downloads. Its view is built in code (what
// its interface file holds elsewhere) when the view is loaded.
#include "app/src/ui/status_bar_item/QZSimpleRowQueueManager.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/ImageView.h"
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/ViewController.h"
#include "platform/appkit/VisualEffectView.h"

#include <memory>
#include <string>
#include <vector>

class QZCollectionView;

class QZStatusBarItemPopoverContentViewController final : public appkit::ViewController,
                                                          public QZLinkProcessingProgressObserver,
                                                          public QZQueueStateObserver {
public:
    static constexpr const char* kNibName = "QZStatusBarItemPopoverContentViewController";
    static constexpr double kEmptyStateHeight = 180;
    static constexpr double kMaximumHeight = 700;
    static constexpr double kWidth = 360;

    // init(): a null manager means QZProgressManager::shared().
    explicit QZStatusBarItemPopoverContentViewController(
        std::shared_ptr<QZProgressManager> progressManager = nullptr);
    ~QZStatusBarItemPopoverContentViewController() override;

    // The popover that shows this controller (set by the menu-bar item).
    std::weak_ptr<appkit::Popover> enclosingPopover;

    // Outlets (made with the view).
    std::weak_ptr<QZCollectionView> _collectionView;
    std::weak_ptr<appkit::MenuItem> _checkForUpdatesMenuItem;
    std::weak_ptr<appkit::View> _linkProcessingIndicatorView;
    std::weak_ptr<appkit::TextField> _linkProcessingLabel;
    std::weak_ptr<appkit::ProgressIndicator> _linkProcessingProgressView;
    std::weak_ptr<appkit::Menu> _menu;
    std::weak_ptr<appkit::Button> _menuButton;
    std::weak_ptr<appkit::ImageView> _noDownloadsImageView;
    std::weak_ptr<appkit::View> _noDownloadsView;
    std::shared_ptr<QZSimpleRowQueueManager> _queueManager;
    std::weak_ptr<appkit::LayoutConstraint> _trailingActionButtonConstraint;
    std::weak_ptr<appkit::View> _statusView;

    // The application menu (also popped up by the menu-bar item's right click).
    [[nodiscard]] std::shared_ptr<appkit::Menu> menu() const { return _menu.lock(); }
    void viewWillAppear() override;

    // QZLinkProcessingProgressObserver, QZQueueStateObserver.
    void linkProcessingDidBegin() override;
    void linkProcessingDidEnd(const std::vector<QZDownloadsController::ProcessedURL>& failed) override;
    void queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) override;
    void queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) override;

    // The menu's and button's actions.
    void start();
    void pauseAllDownloaders();
    void delayedStart();
    void clearFinishedDownloader();
    void clearInactiveDownloads();
    void importFromFile();
    void showHistory();
    void showUserGuidedExtraction();
    void preferences();
    void checkForUpdates();
    void showReleaseNotes();
    void showHelp();
    void showSupport();
    void showLoginBrowser();
    void aboutKestro();
    void quit();

    // The height the last size computation gave.
    [[nodiscard]] double contentHeight() const { return _contentHeight; }
    // Whether the link-processing bar shows and the spinner runs.
    [[nodiscard]] bool isShowingLinkProcessing() const { return _showingLinkProcessing; }
    void _updateContentSize();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void _buildMenu();
    void _closePopover();
    void _updateEmptyState();
    // Places the views for the view's size (the popover gives it its height).
    void _layoutView();

    std::shared_ptr<QZProgressManager> _progressManager;
    // Strong holds for what the interface file would own.
    std::shared_ptr<appkit::Menu> _ownedMenu;
    std::shared_ptr<appkit::VisualEffectView> _accessoryBar;
    std::weak_ptr<appkit::View> _accessoryBarContent;
    std::weak_ptr<appkit::ScrollView> _scrollView;
    double _contentHeight = 0;
    bool _showingLinkProcessing = false;
};
