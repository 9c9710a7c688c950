#include "app/src/QZMainInterface.h"

#include "app/src/QZLaunchTrace.h"
#include "app/src/ui/guided_extraction/QZDownloaderDebuggerWindowController.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/Hushmark/HMDropZoneView.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Application.h"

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

void showPreferences() {
    appkit::Application::shared()->activate(true);
    if (auto settings = QZPreferencePanesWindowController::shared()) {
        settings->showWindow();
    }
}

// The settings menu of the main window: the global post-processing choice and
// the preferred quality. Its items are told apart by their tags.
std::shared_ptr<appkit::Menu> makeSettingsMenu(std::shared_ptr<appkit::MenuItem>& sendToMorphel) {
    auto menu = appkit::Menu::make(Localized("Settings"));
    const std::pair<QZPostprocessingPreference, const char*> postprocessing[] = {
        {QZPostprocessingPreference::none, "No Post-Processing"},
        {QZPostprocessingPreference::mp4, "Convert to MP4"},
        {QZPostprocessingPreference::audio, "Extract Audio Only"},
        {QZPostprocessingPreference::morphel, "Send to Morphel"},
        {QZPostprocessingPreference::customScript, "Run Custom Script"},
    };
    for (const auto& [value, title] : postprocessing) {
        auto item = menu->addItem(Localized(title), "setPostprocessingOption:");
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
        menu->addItem(Localized(title), "setQualitySelectionPreference:")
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

    auto application = submenu("Kestro");
    application->addItem(
        Localized("Settings..."), "showPreferences:", [](appkit::MenuItem&) { showPreferences(); }, ",");
    application->addItem(Localized("Check for Updates..."), "checkForUpdates:", [](appkit::MenuItem&) {
        BWUpdateProvider::shared()->checkForUpdates(nullptr);
    });
    application->addSeparator();
    application->addItem(
        Localized("Quit Kestro"),
        "terminate:", [](appkit::MenuItem&) { appkit::Application::shared()->terminate(); }, "q");

    auto window = submenu("Window");
    window->addItem(Localized("Main Window"), "showMainWindow:", [weakDelegate](appkit::MenuItem&) {
        if (auto delegate = weakDelegate.lock()) {
            delegate->showMainWindow(nullptr);
        }
    });
    window->addItem(Localized("History"), "showHistory:", [](appkit::MenuItem&) {
        QZHistoryWindowController::shared()->showWindow();
    });
    window->addItem(Localized("User-Guided Extraction..."), "startUserGuidedExtraction:",
                    [](appkit::MenuItem&) { QZGuidedExtractionWindowController::show(); });

    auto help = submenu("Help");
    help->addItem(Localized("Kestro Support..."), "showSupport:", [weakDelegate](appkit::MenuItem&) {
        if (auto delegate = weakDelegate.lock()) {
            delegate->showSupport();
        }
    });

    // Developer tools; launch takes the item away outside debug mode.
    auto internal = appkit::Menu::make(Localized("Internal"));
    internalItem = mainMenu->addItem(Localized("Internal"));
    internalItem->setSubmenu(internal);
    internal->addItem(
        Localized("Debug Downloader..."), "debugDownloader:", [weakDelegate](appkit::MenuItem&) {
            if (auto delegate = weakDelegate.lock()) {
                delegate->_debugController = std::make_shared<QZDownloaderDebuggerWindowController>();
                delegate->_debugController->showWindow();
            }
        });
    internal->addItem(Localized("Custom Integrations Console"),
                      "showCustomIntegrationsConsole:", [](appkit::MenuItem&) {
                          QZCustomIntegrationsPreferencesBaseViewController::ConsoleViewController::show();
                      });
    return mainMenu;
}

// The commands the queue views and the menu-bar popover reach through the
// queue services.
void installQueueServices(const std::weak_ptr<QZAppDelegate>& weakDelegate) {
    QZQueueServices::showHistory = [] { QZHistoryWindowController::shared()->showWindow(); };
    QZQueueServices::showUserGuidedExtraction = [] { QZGuidedExtractionWindowController::show(); };
    QZQueueServices::showPreferences = [] { showPreferences(); };
    QZQueueServices::checkForUpdates = [] { BWUpdateProvider::shared()->checkForUpdates(nullptr); };
    QZQueueServices::showSupport = [weakDelegate] {
        if (auto delegate = weakDelegate.lock()) {
            delegate->showSupport();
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
    interface.canvas = std::make_shared<HMDropZoneView>(queueFrame);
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
    interface.historyButton->setAction(
        "showHistory:", [](appkit::Control&) { QZHistoryWindowController::shared()->showWindow(); });
    interface.supportButton->setAction("showSupport:", [weakDelegate](appkit::Control&) {
        if (auto delegate = weakDelegate.lock()) {
            delegate->showSupport();
        }
    });

    interface.settingsMenu = makeSettingsMenu(interface.sendToMorphelPostprocessingMenuItem);
    interface.settingsButton->setMenu(interface.settingsMenu);
    interface.mainMenu = makeMainMenu(weakDelegate, interface.internalMenuItem);

    // The queue controller comes after the delegate: the queue is restored by then.
    QZLaunchTrace::record("queueManager");
    interface.queueManager = QZQueueManagerBase::create<QZMainWindowQueueManager>();

    // Outlets.
    interface.window->canvas = interface.canvas;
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
