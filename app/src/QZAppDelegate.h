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
#include "interfaces/KestroCore/QZLinkFilterWindowController.h"
#include "interfaces/QZAboutWindow/QZAboutWindowController.h"
#include "interfaces/QZCoreUI/QZURLHandler.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/Panel.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownloaderDebuggerWindowController;
class QZMainWindowQueueManager;
class QZOpenURLsController;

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
    void applicationWillTerminate(appkit::Application& application) override;
    // The longest the quit waits for the guided-extraction window to finish
    // handing links to the queue.
    static constexpr double kGuidedExtractionQuitWaitLimit = 5.0;
    static constexpr double kGuidedExtractionQuitWaitStep = 0.1;

    // Launch steps that the menus, the settings menu, notifications and the
    // network-filter notices fill in.
    void setupUserNotifications();
    void updateMainMenuBar();
    void registerForSettingsMenuAndTouchBarUpdates();
    void _detectAdLock();
    void _detectLittleSnitchOrHandsOff();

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

    // Waits (spinning the main run loop) while the guided-extraction window
    // hands links to the queue, then lets it refuse. Answers whether the quit
    // may go on.
    bool _guidedExtractionWindowAllowsQuit();
    void _installFeedbackProviderSeams();
    // Removes the engine's temporary folder; errors are ignored.
    static void _removeTemporaryFolder();

    static inline std::shared_ptr<QZAppDelegate> _sharedDelegate;
    foundation::NotificationCenter::Token _appearanceObservation;
};
