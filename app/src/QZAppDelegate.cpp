/*
 * Carries the application from the delegate's construction through launch and reopening to the
 * quit. Construction does the work that must precede the interface: settings migration, the
 * queue's restore, the engine's question callbacks and a fresh temporary folder. awakeFromNib()
 * then publishes the delegate through a static shared pointer, and the two launch callbacks build
 * on that by handing out weak references to it. Quitting is a chain of questions in which the
 * first refusal stops everything, and the queue is saved after the last one has been passed.
 * Launch and quit steps leave named marks in QZLaunchTrace just before they run, so a stalled
 * start shows how far it got.
 */
#include "app/src/QZAppDelegate.h"

#include "app/src/QZCommandLine.h"
#include "app/src/QZKestroApplicationStateProvider.h"
#include "app/src/QZLaunchTrace.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/guided_extraction/QZDownloaderDebuggerWindowController.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/preferences/QZIntroWindowController.h"
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsOnlineRegistry.h"
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"
#include "app/src/ui/status_bar_item/QZStatusBarItemView.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/utils/QZLaunchQueueResetter.h"
#include "app/src/utils/SandboxMigration.h"

#include "interfaces/Hushmark/HushmarkPreferences.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/KestroCore/UIRequestManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

// The constructor is private, so the factories are the way in. They put the object straight into a
// shared_ptr, which shared_from_this() in awakeFromNib() and at launch depends on.
// std::make_shared could not reach the private constructor.
std::shared_ptr<QZAppDelegate> QZAppDelegate::make() {
    return std::shared_ptr<QZAppDelegate>(new QZAppDelegate(true, std::nullopt));
}

std::shared_ptr<QZAppDelegate> QZAppDelegate::make(std::filesystem::path crashMarkerFile) {
    return std::shared_ptr<QZAppDelegate>(new QZAppDelegate(true, std::move(crashMarkerFile)));
}

// Passing false skips the registration of the main bundle; the rest of the start-up work in
// _innerInit() still runs.
std::shared_ptr<QZAppDelegate> QZAppDelegate::makeFromCoder() {
    return std::shared_ptr<QZAppDelegate>(new QZAppDelegate(false, std::nullopt));
}

// The base class gets the given marker path, or the default one when the optional is empty. No
// shared_ptr owns the object while this body runs, so neither it nor _innerInit() may call
// shared_from_this(); work that needs a reference to the delegate belongs in awakeFromNib() or
// later.
QZAppDelegate::QZAppDelegate(bool registersBundle, std::optional<std::filesystem::path> crashMarkerFile)
    : HMAppDelegate(crashMarkerFile ? *crashMarkerFile : HMCrashBookkeeping::defaultMarkerFile()),
      _searchPopover(std::make_shared<appkit::Popover>()) {
    // Registration comes before _innerInit(), so the main bundle is already known to the
    // localisation centre if the start-up work has to show text.
    if (registersBundle) {
        QZLocalizationCenter::shared()->registerBundle(foundation::Bundle::main(), kLocalizationIdentifier);
    }
    _innerInit();
}

QZAppDelegate::~QZAppDelegate() = default;

// These statics outlive any single delegate, so one test would otherwise see the previous test's
// windows and flags. Resetting _sharedDelegate drops just this reference: a delegate still held
// elsewhere lives on, although sharedDelegate() already returns null.
void QZAppDelegate::resetSharedForTesting() {
    _sharedDelegate.reset();
    _suppressedActionsPanel.reset();
    _didShowSuppressedActionsLog = false;
    QZGuidedExtractionWindowController::_shared.reset();
    QZTouchBarController::resetSharedForTesting();
    usernotifications::UserNotificationCenter::resetForTesting();
}

// MARK: - Creation

void QZAppDelegate::_innerInit() {
    QZLaunchTrace::record("sandboxMigration");
    // Migration runs ahead of the other steps, so that the queue's restore and everything after it
    // work on migrated data.
    SandboxMigration().performIfNecessary();

    // May ask whether to reset the queue; always ends with the queue restored,
    // so the queue views find it when they are made.
    QZLaunchTrace::record("restoreQueue");
    QZLaunchQueueResetter::checkForOptionKeyHeldDownOrPreviousCrash();

    QZLaunchTrace::record("feedbackProvider");
    // The callbacks are filled in before the provider is handed to the engine's request manager,
    // so the engine never gets a provider that this code has not yet wired up.
    _installFeedbackProviderSeams();
    UIRequestManager::shared()->setFeedbackProvider(KestroCoreUIProvider::shared());

    // The downloader's self test costs start-up time and is limited to debug mode.
    if (QZAppSetup::isRunningInDebugMode()) {
        QZLaunchTrace::record("selfTest");
        QZDownloader::performSelfTest();
    }

    // Every run starts with an empty temporary folder.
    QZLaunchTrace::record("temporaryFolder");
    // Removing and then recreating the folder is what empties it. A foundation::Error from either
    // step is swallowed, so a launch continues even when the folder could not be made; code that
    // uses the folder cannot take its existence for granted.
    const auto temporary = QZPathUtilities::temporaryDirectoryURL().filePath();
    _removeTemporaryFolder();
    try {
        foundation::FileManager::defaultManager().createDirectory(temporary, true);
    } catch (const foundation::Error&) {
    }
}

// Connects the engine's four kinds of request (alert, message, text entry, opening a URL) to the
// user interface. The lambdas capture nothing, so the shared provider holds no reference to the
// delegate and they stay valid whatever happens to it.
void QZAppDelegate::_installFeedbackProviderSeams() {
    auto provider = KestroCoreUIProvider::shared();
    provider->setAlertPresenter([](const QZUIAlertRequest& request) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(request.message);
        alert->setInformativeText(request.informativeText);
        alert->setAlertStyle(request.isCritical ? appkit::AlertStyle::critical : appkit::AlertStyle::warning);
        for (const auto& title : request.buttons) {
            auto button = alert->addButton(title);
            // The answer the engine takes when nobody is asked is the one
            // Escape gives (the first button keeps Return).
            if (button->tag() == request.defaultResponse && button->tag() != appkit::alertFirstButtonReturn) {
                button->setKeyEquivalent("\x1b");
            }
        }
        if (request.suppressionButtonTitle) {
            alert->setShowsSuppressionButton(true);
            alert->suppressionButton().setTitle(*request.suppressionButtonTitle);
        }
        QZUIAlertResponse response;
        // runModal() blocks until the user answers, so the engine's call returns with the final
        // response. The checkbox is read afterwards, when its state can no longer change, and
        // wasShown tells the engine that a person really was asked.
        response.response = static_cast<int>(alert->runModal());
        response.suppressionButtonChecked = alert->isSuppressionChecked();
        response.wasShown = true;
        return response;
    });
    provider->setMessagePresenter([](const std::string& message, const std::string& informativeText) {
        // An empty informative text becomes nullopt, so the notification is built without that
        // part instead of with a blank one.
        QZSystemNotificationCenter::shared()->showNotification(QZSystemNotification(
            std::nullopt, message, informativeText.empty() ? std::nullopt : std::optional(informativeText),
            "com.brackwell.Kestro.engine.message"));
    });
    provider->setTextPresenter([](const QZUITextRequest& request) -> std::optional<std::string> {
        auto alert = appkit::Alert::make();
        alert->setMessageText(request.message);
        alert->setInformativeText(request.informativeText);
        // OK is added first and so becomes the alert's default button, answering to Return.
        addOKButton(*alert);
        addCancelButton(*alert);
        return runModalWithTextField(*alert, request.initialText, request.isSecure);
    });
    provider->setURLOpener([](const foundation::URL& url) { return appkit::Workspace::shared().open(url); });
}

// Used both at creation and at termination. A failure to remove, for instance because the folder
// is not there, is ignored, since neither starting nor quitting should fail over leftovers.
void QZAppDelegate::_removeTemporaryFolder() {
    try {
        foundation::FileManager::defaultManager().removeItem(
            QZPathUtilities::temporaryDirectoryURL().filePath());
    } catch (const foundation::Error&) {
    }
}

// MARK: - The interface has loaded

void QZAppDelegate::awakeFromNib() {
    QZLaunchTrace::record("awakeFromNib");
    _updateAppearance();
    // The observer's token is stored in the delegate, so a strong capture could keep the delegate
    // alive through its own observation. The weak pointer is locked at each notification, and
    // nothing happens once the delegate is gone.
    std::weak_ptr<QZAppDelegate> weak = weak_from_this();
    _appearanceObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        AppearanceSettingsDidChange, nullptr, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_updateAppearance();
            }
        });
    QZAppSetup::setApplicationStateProvider(std::make_shared<QZKestroApplicationStateProvider>());
    // Publishing has to come before the two calls below: the URL handler is registered from
    // _sharedDelegate, and a weak pointer made from a null one could never be locked. This static
    // reference also keeps the delegate alive for the rest of the process.
    _sharedDelegate = shared_from_this();
    // Open-URL events of the application's schemes come to the delegate.
    QZURLHandler::registerHandler(std::weak_ptr<QZURLHandler>(_sharedDelegate));
    // From now on state changes may move the Dock tile.
    QZProgressManager::noteApplicationDelegatePublished();
}

// Called once from awakeFromNib() and again at each appearance change. Setting no appearance name
// clears an explicit one, so the views follow the appearance they inherit. Outlets may be
// unconnected, hence the null checks.
void QZAppDelegate::_updateAppearance() {
    if (_historyButton) {
        _historyButton->setAppearanceName(std::nullopt);
    }
    if (_supportButton) {
        _supportButton->setAppearanceName(std::nullopt);
    }
    if (auto main = window()) {
        main->setAppearanceName(std::nullopt);
    }
}

// MARK: - Launch

void QZAppDelegate::applicationWillFinishLaunching(appkit::Application& application) {
    QZLaunchTrace::record("willFinishLaunching");
    // The preference is read once into a local, so the activation policy and the menu-bar check
    // below act on the same value.
    const bool showIconInDock = QZPrefs::showIconInDock;
    application.setActivationPolicy(showIconInDock ? appkit::ActivationPolicy::regular
                                                   : appkit::ActivationPolicy::accessory);
    // Never without both the Dock icon and the menu-bar item.
    if (!showIconInDock && !QZPrefKeys::showKestroInMenuBar.read()) {
        QZPreferences::shared()->perform([] {
            QZPrefKeys::showKestroInMenuBar.write(true);
            QZStatusBarItem::shared()->updateVisibility();
        });
    }
}

void QZAppDelegate::applicationDidFinishLaunching(appkit::Application& application) {
    QZLaunchTrace::record("didFinishLaunching");
    // The base class handles the event before the subclass adds its own set-up, so the steps below
    // can build on the base's launch work.
    HMAppDelegate::applicationDidFinishLaunching(application);

    // Valid because the factories return the object already owned by a shared_ptr. The services
    // provider, window delegate, link filter and delayed block receive weak pointers made from it,
    // so none of them extends the delegate's life.
    auto self = shared_from_this();
    application.setServicesProvider(std::weak_ptr<void>(self));

    QZLaunchTrace::record("completedDownloads");
    (void)QZCompletedDownloadsController::shared();

    if (auto main = window()) {
        main->setDelegate(std::weak_ptr<appkit::WindowDelegate>(self));
        localize(*main, foundation::Bundle::main());
    }

    QZLaunchTrace::record("setupSupport");
    setupSupport();
    QZLaunchTrace::record("setupPreferences");
    setupPreferences();
    QZLaunchTrace::record("setupUserNotifications");
    setupUserNotifications();
    QZLaunchTrace::record("setupUIFeedbackProvider");
    setupUIFeedbackProvider();

    QZLaunchTrace::record("dockProgress");
    auto dock = QZKestroDockProgress::kestroDockIconProgress();
    // Skipped when the Dock progress is switched off, which leaves the icon as it is.
    if (dock->showFlag()) {
        dock->updateDockIcon();
    }

    QZLinkFilterWindowController::userGuidedExtractionDelegate =
        std::weak_ptr<QZLinkFilterWindowControllerUGEDelegate>(self);

    QZLaunchTrace::record("updateProvider");
    auto updates = BWUpdateProvider::shared();
    // The provider is fetched in every build, but the check at launch is limited to beta builds.
    if (QZAppSetup::isBetaBuild()) {
        QZLaunchTrace::record("checkForUpdates");
        updates->checkForUpdates(nullptr);
    }

    QZLaunchTrace::record("updateMainMenuBar");
    updateMainMenuBar();

    (void)QZMorphelIntegration::shared();

    // The onboarding runs modally before the main window comes forward.
    QZLaunchTrace::record("intro");
    QZIntroWindowController::presentIfNecessary();

    // Without a Dock icon the main window is not brought forward at launch; the status-bar popover
    // takes its place, as in applicationOpenUntitledFile().
    if (QZPrefs::showIconInDock) {
        QZLaunchTrace::record("mainWindowFront");
        if (auto main = window()) {
            main->makeKeyAndOrderFront();
        }
    }

    QZLaunchTrace::record("settingsMenuAndTouchBar");
    registerForSettingsMenuAndTouchBarUpdates();

    std::weak_ptr<QZAppDelegate> weak = self;
    // The notices wait kNetworkFilterNoticeDelay (1.0 second) on the main queue, so they do not
    // hold up the launch. The weak pointer turns the block into a no-op if the delegate has gone
    // by then.
    foundation::DispatchQueue::main().after(kNetworkFilterNoticeDelay, [weak] {
        if (auto delegate = weak.lock()) {
            QZLaunchTrace::record("networkFilterNotices");
            delegate->_detectAdLock();
            delegate->_detectLittleSnitchOrHandsOff();
        }
    });

    QZLaunchTrace::record("marketReload");
    CustomIntegrationsOnlineRegistry::shared()->reload(&CustomIntegrationsOnlineRegistry::initialize);

    // Script commands and shortcuts from other programs, now that the
    // delegate can answer them.
    QZCommandLine::registerInstanceCommands();
}

void QZAppDelegate::showMainWindow(const void*) {
    if (auto main = window()) {
        main->makeKeyAndOrderFront();
    }
}

// MARK: - Reopen and sheets

bool QZAppDelegate::applicationOpenUntitledFile(appkit::Application&) {
    if (QZPrefs::showIconInDock) {
        showMainWindow(nullptr);
        return true;
    }
    // The application lives in the menu bar: its popover stands for the window.
    const auto& view = QZStatusBarItem::shared()->itemView();
    // The call is a toggle, so it is made just for a popover that is not shown; otherwise a second
    // reopen would close what the user asked to see. Without an item view nothing opens, yet the
    // answer is still true, which marks the request as handled.
    if (view && !view->popover()->isShown()) {
        view->_togglePopover();
    }
    return true;
}

// The flag for visible windows is left unnamed and plays no part: a reopen behaves the same
// whether or not a window is already showing.
bool QZAppDelegate::applicationShouldHandleReopen(appkit::Application& application, bool) {
    return applicationOpenUntitledFile(application);
}

appkit::Rect QZAppDelegate::windowWillPositionSheet(appkit::Window& window, appkit::Window&, appkit::Rect) {
    const auto frame = window.frame();
    // The rectangle is in the window's own coordinates, with the origin at the bottom left. A
    // window 800 wide and 600 high gives {5, 578, 790, 0}: the sheet hangs 22 points below the top
    // edge, inset by 5 on either side. The height of 0 makes it a line to hang from, not an area.
    return {5, frame.size.height - 22, frame.size.width - 10, 0};
}

// MARK: - Quit

appkit::TerminateReply QZAppDelegate::applicationShouldTerminate(appkit::Application& application) {
    QZLaunchTrace::record("shouldTerminate");
    // This branch must stay ahead of the questions below, because a modal alert with nobody to
    // answer it would block the system's request to end.
    if (application.isTerminatingWithoutQuestions()) {
        // Nobody is there to answer (the system asked the program to end):
        // the queue is saved, so its downloads go on at the next start.
        QZLog("Quitting without questions; the unfinished downloads are saved.");
        QZLaunchTrace::record("saveUnfinishedDownloads");
        QZDownloadsController::shared()->saveUnfinishedDownloads();
        return HMAppDelegate::applicationShouldTerminate(application);
    }
    // The questions run in a fixed order: downloads, guided extraction, update. Each refusal
    // returns at once, so a later question is not put to a user who has already decided to stay.
    if (!_confirmQuit()) {
        return appkit::TerminateReply::terminateCancel;
    }
    if (!_guidedExtractionWindowAllowsQuit()) {
        return appkit::TerminateReply::terminateCancel;
    }
    if (BWUpdateProvider::shared()->isCurrentlyDownloadingOrInstallingUpdate()) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized("There is an update in progress. Do you really want to quit?"));
        alert->setInformativeText(Localized(
            "Kestro is either currently checking for available updates, or downloading an update. If you "
            "quit, the downloaded update will be discarded."));
        alert->addButton(Localized("Cancel"));
        alert->addButton(Localized("Quit"));
        // Cancel was added first, so it is the first button's response and keeps the application
        // running.
        if (alert->runModal() == appkit::alertFirstButtonReturn) {
            return appkit::TerminateReply::terminateCancel;
        }
    }
    // Only a quit that goes ahead saves: a refused one leaves everything running.
    QZLaunchTrace::record("saveUnfinishedDownloads");
    QZDownloadsController::shared()->saveUnfinishedDownloads();
    return HMAppDelegate::applicationShouldTerminate(application);
}

bool QZAppDelegate::_confirmQuit() {
    std::vector<std::shared_ptr<QZDownloader>> inProgress;
    for (const auto& downloader : QZDownloadsController::shared()->downloaders()) {
        const auto state = downloader->state();
        // Paused downloads count as in progress too, since quitting interrupts them just as it
        // does running ones. With none in these three states the quit goes ahead without a
        // question.
        if (state == QZDownloader::State::paused || state == QZDownloader::State::downloading ||
            state == QZDownloader::State::processing) {
            inProgress.push_back(downloader);
        }
    }
    if (inProgress.empty()) {
        return true;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("There are still some downloads in progress. Do you really want to quit?"));
    // The queue is saved at the quit, and what the engine can continue goes
    // on at the next start: the question says so rather than warn of a loss
    // that does not happen.
    const bool allResume = std::all_of(inProgress.begin(), inProgress.end(),
                                       [](const auto& downloader) { return downloader->resumesAfterQuit(); });
    alert->setInformativeText(allResume
                                  ? Localized(kQuitResumesText)
                                  : Localized("The downloads cannot be resumed and will hence be aborted."));
    alert->addButton(Localized("Cancel"));
    alert->addButton(Localized("Quit"));
    // Quit was added second, so agreement is exactly the second button's response; any other
    // response leaves the application running.
    return alert->runModal() == appkit::alertSecondButtonReturn;
}

bool QZAppDelegate::_guidedExtractionWindowAllowsQuit() {
    // The local copy of the shared pointer keeps the controller alive while the run loop spins
    // below, even if an event handled there resets _shared.
    auto controller = QZGuidedExtractionWindowController::_shared;
    if (!controller) {
        return true;
    }
    // The window clears the flag on the main thread, so the wait runs the main
    // run loop. It gives up after a while: a hand-over that never ends must
    // not make the application impossible to quit.
    auto& loop = foundation::RunLoop::main();
    const auto deadline = loop.now().addingTimeInterval(kGuidedExtractionQuitWaitLimit);
    // The flag is tested before any waiting, so an idle window costs no delay. Each pass runs the
    // loop for up to 0.1 seconds and then tests again, until the flag clears or the 5-second
    // deadline passes, which is about 50 passes at full steps.
    while (controller->_isAddingLinksToQueue && loop.now() < deadline) {
        loop.runUntilDate(loop.now().addingTimeInterval(kGuidedExtractionQuitWaitStep));
    }
    if (controller->_isAddingLinksToQueue) {
        QZLog("The guided extraction was still adding links to the queue; quitting without waiting longer.");
    }
    // The window has the last word even after the wait ran out: its answer to a close request
    // decides whether the quit continues.
    return controller->windowShouldClose(*controller->window());
}

void QZAppDelegate::applicationWillTerminate(appkit::Application& application) {
    QZLaunchTrace::record("willTerminate");
    // Reached once termination is settled, so files in the temporary folder are no longer needed.
    // A refused quit does not come this far and leaves the folder intact for running downloads.
    _removeTemporaryFolder();
    HMAppDelegate::applicationWillTerminate(application);
}
