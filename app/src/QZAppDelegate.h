#pragma once
// The application delegate, the spine of the application: what runs while it
// is created (migration, the queue's restore, the engine's feedback provider,
// a fresh temporary folder), when the main interface has loaded it, before
// and after launch finishes (activation policy, support dialog, settings
// window, automated-mode log, Dock progress, update check, onboarding, the
// main window), reopening, sheet placement and the quit sequence.
//
// Made by the main interface (QZMainInterface), which connects the outlets
// below and then calls awakeFromNib(); from then on every part of the
// application reaches it through QZAppDelegate::sharedDelegate().
#include "interfaces/Hushmark/HMAppDelegate.h"
#include "interfaces/Hushmark/HMSupportTypes.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZLinkFilterWindowController.h"
#include "interfaces/QZAboutWindow/QZAboutWindowController.h"
#include "interfaces/QZCoreUI/QZURLHandler.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/Panel.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownloader;
class QZDownloaderDebuggerWindowController;
class QZMainWindowQueueManager;
class QZOpenURLsController;
class QZTouchBar;

namespace appkit {
class Alert;
} // namespace appkit

namespace intents {
class Intent;
class IntentHandler;
} // namespace intents

// A browsing activity handed over from another device (the platform's user
// activity): its type and the web page it carries.
struct QZUserActivity {
    static constexpr const char* kBrowsingWebType = "NSUserActivityTypeBrowsingWeb";
    std::string activityType;
    std::optional<foundation::URL> webpageURL;
};

class QZAppDelegate final : public HMAppDelegate,
                            public appkit::WindowDelegate,
                            public QZURLHandler,
                            public QZLinkFilterWindowControllerUGEDelegate,
                            public HMSettingsWarningProvider,
                            public QZAboutWindowControllerDelegate,
                            public usernotifications::UserNotificationCenterDelegate,
                            public std::enable_shared_from_this<QZAppDelegate> {
public:
    // init(): registers the main bundle with the localisation centre, then
    // runs the creation's start-up work (_innerInit()).
    static std::shared_ptr<QZAppDelegate> make();
    // init(coder:): the same without the bundle registration.
    static std::shared_ptr<QZAppDelegate> makeFromCoder();
    // With the crash marker somewhere else (tests).
    static std::shared_ptr<QZAppDelegate> make(std::filesystem::path crashMarkerFile);

    // The one delegate; none until awakeFromNib() ran.
    [[nodiscard]] static std::shared_ptr<QZAppDelegate> sharedDelegate() { return _sharedDelegate; }
    // Forgets the process-wide state of the delegate (tests).
    static void resetSharedForTesting();

    ~QZAppDelegate() override;

    // Outlets, connected by the main interface.
    std::shared_ptr<QZMainWindowQueueManager> queueManager;
    std::shared_ptr<appkit::Button> _historyButton;
    std::shared_ptr<appkit::MenuItem> _sendToMorphelPostprocessingMenuItem;
    std::shared_ptr<appkit::Menu> _settingsMenu;
    std::shared_ptr<appkit::MenuItem> _internalMenuItem;
    std::shared_ptr<appkit::Button> _searchButton;
    std::shared_ptr<appkit::View> _statusBarView;
    std::shared_ptr<appkit::Button> _supportButton;
    std::shared_ptr<appkit::View> canvas;
    std::shared_ptr<appkit::View> tableView;
    // The search panel's popover, made with the delegate.
    std::shared_ptr<appkit::Popover> _searchPopover;
    std::shared_ptr<QZOpenURLsController> openURLsController;
    std::shared_ptr<QZDownloaderDebuggerWindowController> _debugController;

    // The While Away panel: made on first show, kept for the process.
    static inline std::shared_ptr<appkit::Panel> _suppressedActionsPanel;
    static inline bool _didShowSuppressedActionsLog = false;

    // Launch.
    void _innerInit();
    void awakeFromNib();
    void applicationWillFinishLaunching(appkit::Application& application) override;
    void applicationDidFinishLaunching(appkit::Application& application) override;

    // The settings window, built once from three sections of panes.
    void setupPreferences();
    // Wires the engine's log of suppressed actions to the While Away panel.
    void setupUIFeedbackProvider();
    // The support dialog's pages, providers and holiday.
    void setupSupport();
    // HMSettingsWarningProvider: the settings that may explain a problem,
    // worked out afresh at each read.
    [[nodiscard]] std::vector<HMSettingsWarning> potentiallyMisconfiguredSettings() const override;
    // The hand-over of a browsing activity: a page of the support site opens
    // the support dialog. Answers whether it was handled.
    bool applicationContinueUserActivity(appkit::Application& application, const QZUserActivity& activity);

    void _updateAppearance();
    void showMainWindow(const void* sender);
    // Opens the While Away panel (or brings it to the front).
    void showSuppressedActionsLog();

    // Opened documents and links, and the kit's URL handler.
    void application(appkit::Application& application, const std::vector<foundation::URL>& urls) override;
    void handlerShouldProcessURL(const foundation::URL& url) override;

    // The Services messages: both hand the pasteboard to the intake gate and
    // report nothing back.
    void dropURLsOnDockIcon(appkit::Pasteboard& pasteboard);
    void dropStringOnDockIcon(appkit::Pasteboard& pasteboard);

    // Reopen and untitled documents.
    bool applicationOpenUntitledFile(appkit::Application& application) override;
    bool applicationShouldHandleReopen(appkit::Application& application, bool hasVisibleWindows) override;

    // Where sheets on the main window hang.
    appkit::Rect windowWillPositionSheet(appkit::Window& window, appkit::Window& sheet,
                                         appkit::Rect defaultRect) override;

    // Quit.
    appkit::TerminateReply applicationShouldTerminate(appkit::Application& application) override;
    bool _confirmQuit();
    // The running-downloads question's informative text when every download
    // in progress goes on at the next start.
    static constexpr const char* kQuitResumesText =
        "The downloads will be resumed the next time Kestro starts.";
    void applicationWillTerminate(appkit::Application& application) override;
    // The longest the quit waits for the guided-extraction window to finish
    // handing links to the queue.
    static constexpr double kGuidedExtractionQuitWaitLimit = 5.0;
    static constexpr double kGuidedExtractionQuitWaitStep = 0.1;

    // MARK: Commands of the main menu and the main window's buttons
    // (QZAppDelegate+MainMenu.cpp). The sender is the item or button, or null.
    void showPreferences(const void* sender);
    void showHistory(const void* sender);
    void search(const void* sender);
    void start(const void* sender);
    void pauseAllDownloaders(const void* sender);
    void retryAll(const void* sender);
    // Both also bring the Dock tile's progress up to date.
    void clearFinishedDownloads(const void* sender);
    void clearInactiveDownloads(const void* sender);
    void delayedStart(const void* sender);
    void importFromFile(const void* sender);
    void importLinksFromSafariReadingList(const void* sender);
    void startUserGuidedExtraction(const void* sender);
    void showLoginDialogForURL(const void* sender);
    void showCustomIntegrationsConsole(const void* sender);
    void debugDownloader(const void* sender);
    void showSupport(const void* sender);
    void checkForUpdates(const void* sender);
    void showAboutWindow(const void* sender);
    void showQuickStart(const void* sender);
    void showReleaseNotes(const void* sender);
    void openEULA(const void* sender);
    void openMUSite(const void* sender);
    void openFBSite(const void* sender);
    // The main window's Touch Bar.
    [[nodiscard]] std::shared_ptr<QZTouchBar> makeTouchBar();
    // The Dock menu, made afresh each time.
    std::shared_ptr<appkit::Menu> applicationDockMenu(appkit::Application& application) override;
    // Asked by the main queue after the tenth completed download.
    void askForRatings();
    // Finishes the main menu once at launch.
    void updateMainMenuBar();

    // The reading-list import of link intake, which needs the main window
    // (installed with the main interface; until then the command does nothing).
    static inline std::function<void()> importSafariReadingList;

    // Titles and addresses of the login dialog.
    static constexpr const char* kLoginDialogMessage = "Enter URL to load:";
    static constexpr const char* kInvalidLoginURLMessage = "This URL seems to be invalid.";
    // What the login dialog makes of a typed address: the text as a URL with
    // "http://" in front unless it starts with "//" (then "http:") or already
    // has a web scheme (in any letter case). None when no URL can be made.
    [[nodiscard]] static std::optional<foundation::URL> loginURL(const std::string& typed);

    // MARK: The settings menu and the Touch Bar's post-processing choice
    // (QZAppDelegate+SettingsMenu.cpp).
    void registerForSettingsMenuAndTouchBarUpdates();
    void _updateSettingsMenuAndTouchBar();
    void _updateSettingsMenu();
    // setPostprocessingOption(to:): stores the choice and refreshes the menu
    // and the Touch Bar. The converter without a converter preset is refused
    // with a banner and the menu and the Touch Bar go back to the stored
    // choice. Answers whether the choice was stored.
    bool setPostprocessingOption(QZPostprocessingPreference choice);
    // Actions of the settings menu's items.
    void setPostprocessingOption(appkit::MenuItem& sender);
    void setQualitySelectionPreference(appkit::MenuItem& sender);
    static constexpr const char* kSetPostprocessingOptionAction = "setPostprocessingOption:";
    static constexpr const char* kSetQualitySelectionPreferenceAction = "setQualitySelectionPreference:";
    static constexpr std::int64_t kFirstPostprocessingTag = 101;
    static constexpr std::int64_t kLastPostprocessingTag = 105;

    // MARK: Network-filter notices (QZAppDelegate+NetworkFilters.cpp).
    void _detectAdLock();
    void _detectLittleSnitchOrHandsOff();

    // MARK: User notifications (QZAppDelegate+Notifications.cpp).
    static constexpr const char* kSuccessCategoryIdentifier = "com.brackwell.Kestro.download.success";
    static constexpr const char* kFailureCategoryIdentifier = "com.brackwell.Kestro.download.failure";
    static constexpr const char* kOpenActionIdentifier = "com.brackwell.Kestro.Open";
    static constexpr const char* kRevealInFinderActionIdentifier = "com.brackwell.Kestro.RevealInFinder";
    static constexpr const char* kRetryActionIdentifier = "com.brackwell.Kestro.Retry";
    static constexpr const char* kPathUserInfoKey = "com.brackwell.Kestro.path";
    static constexpr const char* kUUIDUserInfoKey = "com.brackwell.Kestro.uuid";
    static constexpr const char* kURLUserInfoKey = "com.brackwell.Kestro.url";
    void setupUserNotifications();
    // For every download that reached its finished state, with or without error.
    void scheduleNotification(const std::shared_ptr<QZDownloader>& downloader);
    // UserNotificationCenterDelegate.
    void willPresent(usernotifications::UserNotificationCenter& center,
                     const usernotifications::Notification& notification,
                     std::function<void(usernotifications::PresentationOptions)> completion) override;
    void didReceive(usernotifications::UserNotificationCenter& center,
                    const usernotifications::NotificationResponse& response,
                    std::function<void()> completion) override;
    void _performAction(const std::string& actionIdentifier, const foundation::Dictionary& userInfo);

    // MARK: Failure alerts (QZAppDelegate+FailureAlerts.cpp).
    // Called for a download that finished with an error when the user asks about it.
    void reportDownloaderFailure(const std::shared_ptr<QZDownloader>& downloader);

    // MARK: Shortcuts (QZAppDelegate+DownloadURLsHandler.cpp).
    class DownloadURLsHandler;
    // application(_:handlerFor:): a new handler for the two download intents,
    // none for any other.
    std::shared_ptr<intents::IntentHandler> application(appkit::Application& application,
                                                        const intents::Intent& intent);

    // QZLinkFilterWindowControllerUGEDelegate
    void linkFilterWindowController(QZLinkFilterWindowController* controller,
                                    const foundation::URL& link) override;
    // QZAboutWindowControllerDelegate
    void showSupport() override;

    // Delays of the launch.
    static constexpr double kNetworkFilterNoticeDelay = 1.0;
    static constexpr double kSuppressedActionsPanelDelay = 0.5;

    // Identifier under which the main bundle is registered for localisation.
    static constexpr const char* kLocalizationIdentifier = "com.brackwell.kestro";

    QZAppDelegate(const QZAppDelegate&) = delete;
    QZAppDelegate& operator=(const QZAppDelegate&) = delete;

private:
    QZAppDelegate(bool registersBundle, std::optional<std::filesystem::path> crashMarkerFile);

    // Runs `alert` as a sheet on the main window while it is visible, as a
    // modal alert otherwise; `answer` gets the response either way.
    void _runAlert(const std::shared_ptr<appkit::Alert>& alert,
                   std::function<void(appkit::ModalResponse)> answer);

    // Waits (spinning the main run loop) while the guided-extraction window
    // hands links to the queue, then lets it refuse. Answers whether the quit
    // may go on.
    bool _guidedExtractionWindowAllowsQuit();
    void _installFeedbackProviderSeams();
    // Removes the engine's temporary folder; errors are ignored.
    static void _removeTemporaryFolder();

    static inline std::shared_ptr<QZAppDelegate> _sharedDelegate;
    foundation::NotificationCenter::Token _appearanceObservation;
    foundation::NotificationCenter::Token _postprocessingObservation;
    foundation::NotificationCenter::Token _qualityObservation;
};
