#include "app/src/QZMainInterface.h"

#include "app/src/QZLaunchTrace.h"
#include "app/src/intake/QZReadingListImport.h"
#include "app/src/ui/open_links/QZDropZoneView.h"
#include "app/src/ui/open_links/QZOpenURLsController.h"
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/Hushmark/HMDropZoneView.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/TextField.h"

namespace {

constexpr appkit::Rect kMainWindowContent{0, 0, 1000, 600};
constexpr double kStatusBarHeight = 36;

std::shared_ptr<appkit::Button> makeButton(const std::string& title, const std::string& identifier,
                                           appkit::Rect frame) {
    auto button = std::make_shared<appkit::Button>(Localized(title));
    button->setIdentifier(identifier);
    button->setFrame(frame);
    return button;
}

using Command = void (QZAppDelegate::*)(const void* sender);

// A menu item's action that sends `command` to the delegate, with the item as sender.
appkit::MenuItem::Action send(const std::weak_ptr<QZAppDelegate>& weakDelegate, Command command) {
    return [weakDelegate, command](appkit::MenuItem& item) {
        if (auto delegate = weakDelegate.lock()) {
            ((*delegate).*command)(&item);
        }
    };
}

// The same for a control of the main window.
appkit::Control::Action sendFromControl(const std::weak_ptr<QZAppDelegate>& weakDelegate, Command command) {
    return [weakDelegate, command](appkit::Control& control) {
        if (auto delegate = weakDelegate.lock()) {
            ((*delegate).*command)(&control);
        }
    };
}

// The settings menu of the main window: the global post-processing choice and
// the preferred quality. Its items are told apart by their tags and actions;
// their enabled states are the delegate's, so the menu leaves them alone.
std::shared_ptr<appkit::Menu> makeSettingsMenu(const std::weak_ptr<QZAppDelegate>& weakDelegate,
                                               std::shared_ptr<appkit::MenuItem>& sendToMorphel) {
    auto menu = appkit::Menu::make(Localized("Settings"));
    menu->setAutoenablesItems(false);
    const std::pair<QZPostprocessingPreference, const char*> postprocessing[] = {
        {QZPostprocessingPreference::none, "No Post-Processing"},
        {QZPostprocessingPreference::mp4, "Convert to MP4"},
        {QZPostprocessingPreference::audio, "Extract Audio Only"},
        {QZPostprocessingPreference::morphel, "Send to Morphel"},
        {QZPostprocessingPreference::customScript, "Run Custom Script"},
    };
    for (const auto& [value, title] : postprocessing) {
        auto item = menu->addItem(Localized(title), QZAppDelegate::kSetPostprocessingOptionAction,
                                  [weakDelegate](appkit::MenuItem& sender) {
                                      if (auto delegate = weakDelegate.lock()) {
                                          delegate->setPostprocessingOption(sender);
                                      }
                                  });
        item->setTag(kPostprocessingMenuItemTagBase + static_cast<std::int64_t>(value));
        if (value == QZPostprocessingPreference::morphel) {
            sendToMorphel = item;
        }
    }
    menu->addSeparator();
    const std::pair<QZQualitySelectionPreference, const char*> qualities[] = {
        {QZQualitySelectionPreference::best, "Best Quality"},
        {QZQualitySelectionPreference::upTo4K, "Up to 4K"},
        {QZQualitySelectionPreference::upTo1080p, "Up to 1080p"},
        {QZQualitySelectionPreference::upTo720p, "Up to 720p"},
        {QZQualitySelectionPreference::upTo480p, "Up to 480p"},
        {QZQualitySelectionPreference::upTo360p, "Up to 360p"},
        {QZQualitySelectionPreference::upTo240p, "Up to 240p"},
        {QZQualitySelectionPreference::upTo144p, "Up to 144p"},
        {QZQualitySelectionPreference::worst, "Worst Quality"},
        {QZQualitySelectionPreference::custom, "Custom Size"},
    };
    for (const auto& [value, title] : qualities) {
        menu->addItem(Localized(title), QZAppDelegate::kSetQualitySelectionPreferenceAction,
                      [weakDelegate](appkit::MenuItem& sender) {
                          if (auto delegate = weakDelegate.lock()) {
                              delegate->setQualitySelectionPreference(sender);
                          }
                      })
            ->setTag(static_cast<std::int64_t>(value));
    }
    return menu;
}

std::shared_ptr<appkit::Menu> makeMainMenu(const std::weak_ptr<QZAppDelegate>& weakDelegate,
                                           std::shared_ptr<appkit::MenuItem>& internalItem) {
    auto mainMenu = appkit::Menu::make();
    auto submenu = [&](const std::string& title) {
        auto menu = appkit::Menu::make(Localized(title));
        mainMenu->addItem(Localized(title))->setSubmenu(menu);
        return menu;
    };
    auto add = [&](appkit::Menu& menu, const char* title, const char* actionName, Command command,
                   std::string key = {}) {
        return menu.addItem(Localized(title), actionName, send(weakDelegate, command), std::move(key));
    };

    auto application = submenu("Kestro");
    add(*application, "About Kestro", "showAboutWindow:", &QZAppDelegate::showAboutWindow);
    application->addSeparator();
    add(*application, "Settings...", "showPreferences:", &QZAppDelegate::showPreferences, ",");
    add(*application, "Check for Updates...", "checkForUpdates:", &QZAppDelegate::checkForUpdates);
    application->addSeparator();
    application->addItem(
        Localized("Quit Kestro"),
        "terminate:", [](appkit::MenuItem&) { appkit::Application::shared()->terminate(); }, "q");

    auto file = submenu("File");
    file->addItem(
        Localized("Open Links..."), "showOpenLinksSheet:",
        [](appkit::MenuItem&) { QZQueueServices::run(QZQueueServices::openLinksSheet); }, "o");
    file->addItem(
        Localized("Add From Pasteboard"), "loadFromPasteboard:",
        [weakDelegate](appkit::MenuItem&) {
            auto delegate = weakDelegate.lock();
            if (delegate && delegate->queueManager) {
                delegate->queueManager->loadFromPasteboard();
            }
        },
        "v");
    file->addSeparator();
    add(*file, "Import From File...", "importFromFile:", &QZAppDelegate::importFromFile);
    add(*file, "Import Safari Reading List...",
        "importLinksFromSafariReadingList:", &QZAppDelegate::importLinksFromSafariReadingList);

    auto downloads = submenu("Downloads");
    add(*downloads, "Start", "start:", &QZAppDelegate::start);
    add(*downloads, "Pause All", "pauseAllDownloaders:", &QZAppDelegate::pauseAllDownloaders);
    add(*downloads, "Retry All", "retryAll:", &QZAppDelegate::retryAll);
    add(*downloads, "Delayed Start...", "delayedStart:", &QZAppDelegate::delayedStart);
    downloads->addSeparator();
    add(*downloads, "Clear Finished Downloads",
        "clearFinishedDownloads:", &QZAppDelegate::clearFinishedDownloads);
    add(*downloads, "Clear Inactive Downloads",
        "clearInactiveDownloads:", &QZAppDelegate::clearInactiveDownloads);
    downloads->addSeparator();
    add(*downloads, "Search...", "search:", &QZAppDelegate::search, "f");

    auto window = submenu("Window");
    add(*window, "Main Window", "showMainWindow:", &QZAppDelegate::showMainWindow);
    add(*window, "History", "showHistory:", &QZAppDelegate::showHistory);
    add(*window, "User-Guided Extraction...",
        "startUserGuidedExtraction:", &QZAppDelegate::startUserGuidedExtraction);
    add(*window, "Show Login Browser...", "showLoginDialogForURL:", &QZAppDelegate::showLoginDialogForURL);

    auto help = submenu("Help");
    add(*help, "Kestro Support...", "showSupport:", &QZAppDelegate::showSupport);
    add(*help, "Quick Start", "showQuickStart:", &QZAppDelegate::showQuickStart);
    add(*help, "Release Notes", "showReleaseNotes:", &QZAppDelegate::showReleaseNotes);
    add(*help, "License Agreement", "openEULA:", &QZAppDelegate::openEULA);
    help->addSeparator();
    add(*help, "Rate Kestro on MacUpdate", "openMUSite:", &QZAppDelegate::openMUSite);
    add(*help, "Like Kestro on Facebook", "openFBSite:", &QZAppDelegate::openFBSite);

    // Developer tools; launch takes the item away outside debug mode.
    auto internal = appkit::Menu::make(Localized("Internal"));
    internalItem = mainMenu->addItem(Localized("Internal"));
    internalItem->setSubmenu(internal);
    add(*internal, "Debug Downloader...", "debugDownloader:", &QZAppDelegate::debugDownloader);
    add(*internal, "Custom Integrations Console",
        "showCustomIntegrationsConsole:", &QZAppDelegate::showCustomIntegrationsConsole);
    return mainMenu;
}

// The commands the queue views, the tiles and the menu-bar popover reach
// through their services.
void installQueueServices(const std::weak_ptr<QZAppDelegate>& weakDelegate) {
    auto command = [weakDelegate](Command method) -> QZQueueServices::Command {
        return [weakDelegate, method] {
            if (auto delegate = weakDelegate.lock()) {
                ((*delegate).*method)(nullptr);
            }
        };
    };
    QZQueueServices::showHistory = command(&QZAppDelegate::showHistory);
    QZQueueServices::showUserGuidedExtraction = command(&QZAppDelegate::startUserGuidedExtraction);
    QZQueueServices::delayedStart = command(&QZAppDelegate::delayedStart);
    QZQueueServices::clearInactiveDownloads = command(&QZAppDelegate::clearInactiveDownloads);
    QZQueueServices::importFromFile = command(&QZAppDelegate::importFromFile);
    QZQueueServices::showPreferences = command(&QZAppDelegate::showPreferences);
    QZQueueServices::checkForUpdates = command(&QZAppDelegate::checkForUpdates);
    QZQueueServices::showReleaseNotes = command(&QZAppDelegate::showReleaseNotes);
    QZQueueServices::showHelp = command(&QZAppDelegate::showQuickStart);
    QZQueueServices::showSupport = command(&QZAppDelegate::showSupport);
    QZQueueServices::showLoginBrowser = command(&QZAppDelegate::showLoginDialogForURL);
    QZQueueServices::aboutKestro = command(&QZAppDelegate::showAboutWindow);
    // Drops, paste and the Services messages end in the intake gate.
    QZDragOperationProcessor::installAsQueueServices();
    QZQueueServices::openLinksSheet = [weakDelegate] {
        if (auto delegate = weakDelegate.lock(); delegate && delegate->openURLsController) {
            delegate->openURLsController->runOpenPanel();
        }
    };
    QZAppDelegate::importSafariReadingList = [weakDelegate] {
        if (auto delegate = weakDelegate.lock()) {
            QZReadingListImport::importLinksFromSafariReadingList(delegate->window());
        }
    };
    QZDropZoneView::clearFinishedDownloads = [weakDelegate] {
        if (auto delegate = weakDelegate.lock()) {
            delegate->clearFinishedDownloads(nullptr);
        }
    };
    // The main queue asks the delegate for the finish notification and the rating request.
    QZMainWindowQueueManager::applicationDelegate.scheduleNotification =
        [weakDelegate](const std::shared_ptr<QZDownloader>& downloader) {
            if (auto delegate = weakDelegate.lock()) {
                delegate->scheduleNotification(downloader);
            }
        };
    QZMainWindowQueueManager::applicationDelegate.askForRatings = [weakDelegate] {
        if (auto delegate = weakDelegate.lock()) {
            delegate->askForRatings();
        }
    };
    // A tile's report button asks the delegate about its failed download.
    QZDownloadTileServices::reportDownloaderFailure =
        [weakDelegate](const std::shared_ptr<QZDownloader>& downloader) {
            if (auto delegate = weakDelegate.lock()) {
                delegate->reportDownloaderFailure(downloader);
            }
        };
}

} // namespace

QZMainInterface QZLoadMainInterface(const QZMainInterfaceOptions& options) {
    QZMainInterface interface;
    interface.delegate =
        options.crashMarkerFile ? QZAppDelegate::make(*options.crashMarkerFile) : QZAppDelegate::make();
    const std::weak_ptr<QZAppDelegate> weakDelegate = interface.delegate;

    if (options.willCreateMainWindow) {
        options.willCreateMainWindow();
    }
    QZLaunchTrace::record("mainWindow");
    interface.window = std::make_shared<QZMainWindow>(kMainWindowContent);
    interface.window->setTitle(Localized("Kestro"));
    interface.window->setFrameAutosaveName("QZMainWindow");

    const double width = kMainWindowContent.size.width;
    const double height = kMainWindowContent.size.height;
    auto content = std::make_shared<appkit::View>(appkit::Rect{0, 0, width, height});
    interface.window->setContentView(content);

    const appkit::Rect queueFrame{0, kStatusBarHeight, width, height - kStatusBarHeight};
    interface.collectionView = std::make_shared<QZCollectionView>(queueFrame);
    interface.collectionView->setIdentifier("queue");
    content->addSubview(interface.collectionView);
    interface.canvas = std::make_shared<QZDropZoneView>(queueFrame);
    interface.canvas->setIdentifier("canvas");
    content->addSubview(interface.canvas);

    interface.statusBarView =
        std::make_shared<appkit::VisualEffectView>(appkit::Rect{0, 0, width, kStatusBarHeight});
    interface.statusBarView->setIdentifier("statusBar");
    content->addSubview(interface.statusBarView);
    interface.loadFromPasteboardButton = std::make_shared<HMTooltipButton>(Localized("Add"));
    interface.loadFromPasteboardButton->setIdentifier("loadFromPasteboard");
    interface.loadFromPasteboardButton->setFrame({8, 6, 40, 24});
    interface.statisticsLabel = appkit::TextField::labelWithString({});
    interface.statisticsLabel->setIdentifier("statistics");
    interface.statisticsLabel->setFrame({56, 10, width - 300, 16});
    interface.historyButton = makeButton("History", "history", {width - 236, 6, 70, 24});
    interface.searchButton = makeButton("Search", "search", {width - 160, 6, 70, 24});
    interface.settingsButton = makeButton("Settings", "settings", {width - 84, 6, 36, 24});
    interface.supportButton = makeButton("Support", "support", {width - 44, 6, 36, 24});
    for (const auto& view : std::vector<std::shared_ptr<appkit::View>>{
             interface.loadFromPasteboardButton, interface.statisticsLabel, interface.historyButton,
             interface.searchButton, interface.settingsButton, interface.supportButton}) {
        interface.statusBarView->addSubview(view);
    }
    interface.historyButton->setAction("showHistory:",
                                       sendFromControl(weakDelegate, &QZAppDelegate::showHistory));
    interface.searchButton->setAction("search:", sendFromControl(weakDelegate, &QZAppDelegate::search));
    interface.supportButton->setAction("showSupport:",
                                       sendFromControl(weakDelegate, &QZAppDelegate::showSupport));

    interface.settingsMenu = makeSettingsMenu(weakDelegate, interface.sendToMorphelPostprocessingMenuItem);
    interface.settingsButton->setMenu(interface.settingsMenu);
    interface.mainMenu = makeMainMenu(weakDelegate, interface.internalMenuItem);

    // The queue controller comes after the delegate: the queue is restored by then.
    QZLaunchTrace::record("queueManager");
    interface.queueManager = QZQueueManagerBase::create<QZMainWindowQueueManager>();

    // The loading indicator over the status bar, shown while links are processed.
    auto loadingIndicator = std::make_shared<QZView>(appkit::Rect{56, 6, 220, 24});
    loadingIndicator->setIdentifier("loadingIndicator");
    auto loadingSpinner = std::make_shared<appkit::ProgressIndicator>(appkit::Rect{0, 4, 16, 16});
    auto loadingLabel = appkit::TextField::labelWithString({});
    loadingLabel->setFrame({22, 4, 198, 16});
    loadingIndicator->addSubview(loadingSpinner);
    loadingIndicator->addSubview(loadingLabel);
    interface.statusBarView->addSubview(loadingIndicator);

    // Outlets.
    interface.window->canvas = interface.canvas;
    interface.queueManager->window = interface.window;
    interface.queueManager->_canvas = interface.canvas;
    interface.queueManager->_supportButton = interface.supportButton;
    interface.queueManager->_windowLoadingIndicatorView = loadingIndicator;
    interface.queueManager->_loadingIndicatorView = loadingSpinner;
    interface.queueManager->_loadingIndicatorLabel = loadingLabel;
    interface.queueManager->collectionView = interface.collectionView;
    interface.queueManager->statisticsLabel = interface.statisticsLabel;
    interface.queueManager->_accessoryView = interface.statusBarView;
    interface.queueManager->_loadFromPasteboardButton = interface.loadFromPasteboardButton;

    auto& delegate = *interface.delegate;
    delegate.setWindow(interface.window);
    delegate.queueManager = interface.queueManager;
    delegate._historyButton = interface.historyButton;
    delegate._supportButton = interface.supportButton;
    delegate._searchButton = interface.searchButton;
    delegate._statusBarView = interface.statusBarView;
    delegate._settingsMenu = interface.settingsMenu;
    delegate._sendToMorphelPostprocessingMenuItem = interface.sendToMorphelPostprocessingMenuItem;
    delegate._internalMenuItem = interface.internalMenuItem;
    delegate.canvas = interface.canvas;
    delegate.openURLsController = QZOpenURLsController::make(interface.window, interface.delegate);
    delegate.tableView = interface.collectionView;

    appkit::Application::shared()->setMainMenu(interface.mainMenu);

    // Awake, the delegate first so the others find it published.
    interface.delegate->awakeFromNib();
    installQueueServices(weakDelegate);
    interface.window->awakeFromNib();
    interface.canvas->awakeFromNib();
    interface.queueManager->awakeFromNib();
    return interface;
}

void QZLaunchApplication(const QZMainInterface& interface, const std::vector<foundation::URL>& urlsToOpen) {
    auto application = appkit::Application::shared();
    application->setDelegate(std::weak_ptr<appkit::ApplicationDelegate>(interface.delegate));
    application->finishLaunching(urlsToOpen);
}
