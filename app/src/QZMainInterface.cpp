/*
 * Builds the main window's object graph in code and then launches the application on it.
 * QZLoadMainInterface() makes the delegate, window, menus and queue controller in that order,
 * connects them by plain assignment, and awakens them only once the outlets are set. Control
 * actions and the static service hooks hold the delegate or the queue weakly, so the caller has to
 * keep the returned QZMainInterface. QZLaunchApplication() takes that same struct afterwards and
 * makes its delegate the application's own.
 */
#include "app/src/QZMainInterface.h"

#include "app/src/QZLaunchTrace.h"
#include "app/src/QZMainMenu.h"
#include "app/src/QZMainWindowContentView.h"
#include "app/src/intake/QZReadingListImport.h"
#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "app/src/ui/open_links/QZDropZoneView.h"
#include "app/src/ui/open_links/QZOpenURLsController.h"
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/Hushmark/HMDropZoneView.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TextField.h"

namespace {

// The main window's content (the whole window: its title bar is transparent
// over the content) and the smallest it may become.
constexpr appkit::Rect kMainWindowContent{0, 0, 1000, 600};
constexpr appkit::Size kMainWindowMinimumSize{480, 300};

using Command = void (QZAppDelegate::*)(const void* sender);

// A control's action that sends `command` to the delegate, with the control as sender.
appkit::Control::Action sendFromControl(const std::weak_ptr<QZAppDelegate>& weakDelegate, Command command) {
    // The sender reaches the command as the untyped address of an appkit::Control, so a command
    // that casts it back must name that type, not the button's class. Menu items pass an
    // appkit::MenuItem in the same way and the services pass null, so a command reachable from
    // several places can't assume one kind of sender.
    return [weakDelegate, command](appkit::Control& control) {
        if (auto delegate = weakDelegate.lock()) {
            ((*delegate).*command)(&control);
        }
    };
}

// The commands the queue views, the tiles and the menu-bar popover reach
// through their services.
void installQueueServices(const std::weak_ptr<QZAppDelegate>& weakDelegate) {
    // Works in two steps: the outer call binds one delegate method, and the inner lambda is the
    // parameterless command that gets stored. The inner one copies the weak pointer and the method
    // because it outlives both this function and the helper. With no control behind it, the sender
    // is null.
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
    // Two checks are needed: the delegate may be gone, and its openURLsController is a member that
    // is filled only late in QZLoadMainInterface(). In either case the command does nothing.
    QZQueueServices::openLinksSheet = [weakDelegate] {
        if (auto delegate = weakDelegate.lock(); delegate && delegate->openURLsController) {
            delegate->openURLsController->runOpenPanel();
        }
    };
    // The window is asked for at each call rather than captured, so the import gets whichever
    // window the delegate holds at that moment.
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

    // The delegate exists here but has no window, outlets or awakeFromNib() yet, so the hook sees
    // just what its creation did.
    if (options.willCreateMainWindow) {
        options.willCreateMainWindow();
    }
    // Steps are recorded before their work. A trace whose last step is "mainWindow" stopped while
    // the window, its views or the menus were being built; one that goes on to "queueManager" got
    // past them.
    QZLaunchTrace::record("mainWindow");
    interface.window = std::make_shared<QZMainWindow>(
        kMainWindowContent, appkit::Window::defaultStyle() | appkit::WindowStyle::fullSizeContentView);
    interface.window->setTitle(Localized("Kestro"));
    interface.window->setFrameAutosaveName("QZMainWindow");
    interface.window->setContentSize(kMainWindowContent.size);
    interface.window->setMinSize(kMainWindowMinimumSize);
    // The new content takes the frame of the view it replaces, so the window gets its content size
    // first.
    auto content = std::make_shared<QZMainWindowContentView>(interface.window->contentView()->frame());
    interface.window->setContentView(content);

    interface.contentView = content;

    content->historyButton->setAction("showHistory:",
                                      sendFromControl(weakDelegate, &QZAppDelegate::showHistory));
    content->searchButton->setAction("search:", sendFromControl(weakDelegate, &QZAppDelegate::search));
    content->supportButton->setAction("showSupport:",
                                      sendFromControl(weakDelegate, &QZAppDelegate::showSupport));

    // Made once and shared: the button pops it up, and the delegate gets the same menu and its
    // Morphel item, so a state set on an item shows wherever the menu opens.
    auto settings = QZMainMenu::makeSettingsMenu(weakDelegate);
    interface.settingsMenu = settings.menu;
    interface.sendToMorphelPostprocessingMenuItem = settings.sendToMorphel;
    // A click opens the settings menu under the button; a right click too.
    content->settingsButton->setMenu(interface.settingsMenu);
    // The menu is read from the button at the moment of the click, so the action captures nothing
    // and does nothing if the button has no menu.
    content->settingsButton->setAction("showSettingsMenu:", [](appkit::Control& sender) {
        if (auto menu = sender.menu()) {
            menu->popUp(nullptr, {0, 0}, &sender);
        }
    });
    auto mainMenu = QZMainMenu::makeMainMenu(weakDelegate);
    interface.mainMenu = mainMenu.menu;
    interface.internalMenuItem = mainMenu.internalItem;

    // The queue controller comes after the delegate: the queue is restored by then.
    QZLaunchTrace::record("queueManager");
    interface.queueManager = QZQueueManagerBase::create<QZMainWindowQueueManager>();
    // This button goes straight to the queue, not through the delegate. The queue receives the
    // same button as an outlet below, so a strong capture here could make the two keep each other
    // alive.
    const std::weak_ptr<QZMainWindowQueueManager> weakQueue = interface.queueManager;
    content->loadFromPasteboardButton->setAction("loadFromPasteboard:", [weakQueue](appkit::Control&) {
        if (auto queue = weakQueue.lock()) {
            queue->loadFromPasteboard();
        }
    });

    // Outlets.
    interface.window->canvas = content->canvas;
    // As in a loaded interface file, the outlets are connected before any awakeFromNib() runs, so
    // an object that awakes can already use them.
    auto& queue = *interface.queueManager;
    queue.window = interface.window;
    queue._canvas = content->canvas;
    queue._supportButton = content->supportButton;
    queue._windowLoadingIndicatorView = content->loadingIndicator;
    queue._loadingIndicatorView = content->loadingSpinner;
    queue._loadingIndicatorLabel = content->loadingLabel;
    queue.collectionView = content->collectionView;
    queue.statisticsLabel = content->statisticsLabel;
    queue._accessoryView = content->statusBarView;
    queue._loadFromPasteboardButton = content->loadFromPasteboardButton;
    queue._titleBarBlurView = content->titleBarBlurView;
    queue._scrollViewTopLayoutConstraint = content->scrollViewTopConstraint;
    queue._scrollViewBottomLayoutConstraint = content->scrollViewBottomConstraint;

    auto& delegate = *interface.delegate;
    delegate.setWindow(interface.window);
    delegate.queueManager = interface.queueManager;
    delegate._historyButton = content->historyButton;
    delegate._supportButton = content->supportButton;
    delegate._searchButton = content->searchButton;
    delegate._statusBarView = content->statusBarView;
    delegate._settingsMenu = interface.settingsMenu;
    delegate._sendToMorphelPostprocessingMenuItem = interface.sendToMorphelPostprocessingMenuItem;
    delegate._internalMenuItem = interface.internalMenuItem;
    delegate.canvas = content->canvas;
    delegate.openURLsController = QZOpenURLsController::make(interface.window, interface.delegate);
    delegate.tableView = content->collectionView;

    auto application = appkit::Application::shared();
    application->setMainMenu(interface.mainMenu);
    application->setWindowsMenu(mainMenu.windowsMenu);

    // Awake, the delegate first so the others find it published.
    interface.delegate->awakeFromNib();
    // Runs after the delegate awakes and before the window, the content and the queue do, so a
    // service called from their awakeFromNib() already has a command behind it. The hooks are
    // static: building a second interface points them at the new delegate.
    installQueueServices(weakDelegate);
    interface.window->awakeFromNib();
    content->awakeFromNib();
    interface.queueManager->awakeFromNib();
    // Set-up moved the queue under the bars and may have floated the bar in glass.
    content->queueDidFinishSetUp();
    return interface;
}

void QZLaunchApplication(const QZMainInterface& interface, const std::vector<foundation::URL>& urlsToOpen) {
    auto application = appkit::Application::shared();
    // The application gets a weak pointer, so the caller must hold the interface for as long as
    // the application runs. The delegate is set before finishLaunching(), whose callbacks go to
    // it.
    application->setDelegate(std::weak_ptr<appkit::ApplicationDelegate>(interface.delegate));
    application->finishLaunching(urlsToOpen);
}
