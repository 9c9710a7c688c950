// The commands of the main menu and of the main window's buttons, the Dock
// menu, the small windows those commands open (search, login browser,
// Import, About) and the finishing of the main menu at launch.
#include "app/src/QZAppDelegate.h"

#include "app/src/QZProductPages.h"
#include "app/src/intake/ImportFromFileViewController.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/guided_extraction/QZDownloaderDebuggerWindowController.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/preferences/QZIntroWindowController.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"
#include "app/src/ui/search/QZSearchAndTopDownloadsViewController.h"
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/Hushmark/HMDelayedStartController.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZLoginHelper.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "interfaces/QZAboutWindow/QZAboutWindowController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace {

// The whole text is passed to Localized as one string, so changing a single word changes what is
// looked up for translation.
constexpr const char* kAcknowledgmentText =
    "This software uses libraries from the FFmpeg project under the LGPLv2.1.\n\n"
    "This software uses code of LAME licensed under LGPL.\n\n"
    "This software uses code of Vorbis licensed under BSD.\n\n"
    "This software uses code of OpenH264 licensed under BSD.";

// A text shorter than the prefix compares unequal, so no length check is needed: "/" does not
// start with "//".
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    // std::equal reads as many characters from the text as the prefix has, so a shorter text must
    // be turned away first or the read would run past its end.
    if (text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // tolower is undefined for negative values, which bytes above 127 become where char is
        // signed; hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Copies the engine's overall progress to the Dock icon. Taking downloads out of the queue can
// change that value, so removeDownloaders calls this last.
void refreshDockProgress() {
    QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(
        QZDownloadsController::shared()->progressValue());
}

// The matches are gathered first and removed in one call, so the engine's list is not changed
// while it is being walked. The test is a plain function pointer, which means the lambdas passed
// in cannot capture anything.
void removeDownloaders(bool (*shouldRemove)(const QZDownloader&)) {
    auto engine = QZDownloadsController::shared();
    std::vector<std::shared_ptr<QZDownloader>> removed;
    for (const auto& downloader : engine->downloaders()) {
        if (shouldRemove(*downloader)) {
            removed.push_back(downloader);
        }
    }
    engine->removeDownloaders(removed);
    refreshDockProgress();
}

// Runs the browser modally, so this returns once the user is done with it. The helper lives on the
// stack and must not be needed after that.
void openLoginBrowser(const foundation::URL& url) {
    QZLoginHelper helper(url, std::nullopt, QZLoginHelper::Configuration::defaultConfiguration());
    // It shows even in automated mode: the user asked for it.
    (void)helper.runModal(true);
}

} // namespace

// MARK: - Windows

void QZAppDelegate::showPreferences(const void*) {
    // The application comes forward even when there is no settings controller to show.
    appkit::Application::shared()->activate(true);
    if (auto settings = QZPreferencePanesWindowController::shared()) {
        settings->showWindow();
    }
}

void QZAppDelegate::showHistory(const void*) {
    QZHistoryWindowController::shared()->showWindow();
}

void QZAppDelegate::search(const void*) {
    // The content is built on the first search and kept for later ones. The appearance is read
    // from the status bar view at that moment only, so a later change there does not reach the
    // popover through this method.
    if (!_searchPopover->contentViewController()) {
        _searchPopover->setContentViewController(std::make_shared<QZSearchAndTopDownloadsViewController>());
        _searchPopover->setBehavior(appkit::PopoverBehavior::transient);
        _searchPopover->setAppearanceName(_statusBarView ? _statusBarView->appearanceName() : std::nullopt);
    }
    // The command is a toggle: a second call closes the open popover. Without a search button
    // there is nothing to anchor it to, and it stays closed.
    if (_searchPopover->isShown()) {
        _searchPopover->close();
    } else if (_searchButton) {
        _searchPopover->show(_searchButton->bounds(), *_searchButton, appkit::RectEdge::minY);
    }
}

void QZAppDelegate::startUserGuidedExtraction(const void*) {
    QZGuidedExtractionWindowController::show();
}

void QZAppDelegate::showCustomIntegrationsConsole(const void*) {
    QZCustomIntegrationsPreferencesBaseViewController::ConsoleViewController::show();
}

void QZAppDelegate::debugDownloader(const void*) {
    // Each call makes a new controller. The member holds it while its window is in use and lets go
    // of the previous one.
    _debugController = std::make_shared<QZDownloaderDebuggerWindowController>();
    _debugController->showWindow();
}

void QZAppDelegate::showSupport(const void*) {
    HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
}

void QZAppDelegate::checkForUpdates(const void* sender) {
    BWUpdateProvider::shared()->checkForUpdates(sender);
}

void QZAppDelegate::showAboutWindow(const void*) {
    auto about = QZAboutWindowController::shared();
    about->setAcknowledgmentText(Localized(kAcknowledgmentText));
    // The window gets a weak reference, so it does not keep the delegate alive. shared_from_this()
    // requires that the delegate is already owned by a shared_ptr.
    about->setDelegate(std::weak_ptr<QZAboutWindowControllerDelegate>(shared_from_this()));
    about->showWindow();
}

void QZAppDelegate::showQuickStart(const void*) {
    auto intro = QZIntroWindowController::shared();
    // The controller is shared, so the flag stays false after this run; code that wants the
    // agreement shown has to set it again.
    intro->showsAgreement = false;
    // Unlike the first launch, nothing is stored afterwards.
    appkit::Application::shared()->runModal(*intro->window());
}

void QZAppDelegate::showReleaseNotes(const void*) {
    appkit::Workspace::shared().open(QZProductPages::releaseNotes());
}

void QZAppDelegate::openEULA(const void*) {
    appkit::Workspace::shared().open(QZProductPages::eula());
}

void QZAppDelegate::openMUSite(const void*) {
    appkit::Workspace::shared().open(QZProductPages::macUpdate());
}

void QZAppDelegate::openFBSite(const void*) {
    appkit::Workspace::shared().open(QZProductPages::facebookPage());
}

std::shared_ptr<QZTouchBar> QZAppDelegate::makeTouchBar() {
    return QZTouchBarController::shared()->touchBar();
}

// MARK: - The queue

void QZAppDelegate::start(const void*) {
    QZDownloadsController::shared()->startDownloads();
}

void QZAppDelegate::pauseAllDownloaders(const void*) {
    auto engine = QZDownloadsController::shared();
    if (engine->numberOfDownloadersInProgress() > 0) {
        engine->pauseAllDownloaders();
    }
}

void QZAppDelegate::retryAll(const void*) {
    QZDownloadsController::shared()->retryAll();
}

// Drops downloads that are in the finished state and carry no error.
void QZAppDelegate::clearFinishedDownloads(const void*) {
    // Failed downloads stay, so their errors can still be looked at.
    removeDownloaders([](const QZDownloader& downloader) {
        return downloader.state() == QZDownloader::State::finished && !downloader.error();
    });
}

// Names the states to keep instead of those to remove: paused, downloading and processing stay,
// and everything else goes. A finished download with an error, which clearFinishedDownloads keeps,
// is removed here, and so would be any state added later.
void QZAppDelegate::clearInactiveDownloads(const void*) {
    removeDownloaders([](const QZDownloader& downloader) {
        const auto state = downloader.state();
        return state != QZDownloader::State::paused && state != QZDownloader::State::downloading &&
               state != QZDownloader::State::processing;
    });
}

// Schedules a start and marks the engine as waiting for it. Both callbacks clear that mark; the
// first one then starts the queue as well.
void QZAppDelegate::delayedStart(const void*) {
    auto task = HMDelayedStartController::scheduleDelayedStart(
        [] {
            auto engine = QZDownloadsController::shared();
            engine->setDelayedStartPending(false);
            engine->startDownloads();
        },
        [] { QZDownloadsController::shared()->setDelayedStartPending(false); },
        HMDelayedStartController::defaultTaskIdentifier);
    // Without a task neither callback has anything to end, so the pending mark is set only when
    // scheduling returned one.
    if (task) {
        QZDownloadsController::shared()->setDelayedStartPending(true);
    }
}

void QZAppDelegate::importFromFile(const void*) {
    // Its own window, run modally; the content ends the run itself.
    (void)ImportFromFileViewController::runModalWindow();
}

void QZAppDelegate::importLinksFromSafariReadingList(const void*) {
    // The import is a replaceable function; while none is set the command does nothing.
    if (importSafariReadingList) {
        importSafariReadingList();
    }
}

// MARK: - Login browser

std::optional<foundation::URL> QZAppDelegate::loginURL(const std::string& typed) {
    auto text = fixedUpURLStringByEscapingNonASCIICharacters(typed);
    if (startsWith(text, "//")) {
        text = "http:" + text;
    } else if (!startsWithIgnoringCase(text, "http://") && !startsWithIgnoringCase(text, "https://")) {
        // A host that merely starts with the letters h, t, t, p still needs a scheme.
        text = "http://" + text;
    }
    auto url = foundation::URL::make(text);
    if (!url || !url->host() || url->host()->empty()) {
        return std::nullopt;
    }
    return url;
}

void QZAppDelegate::showLoginDialogForURL(const void*) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(kLoginDialogMessage));
    alert->addButton(Localized("Go"));
    alert->addButton(Localized("Cancel"));

    // Handles the typed address for both ways of showing the dialog. It captures nothing, so it
    // can still run as the sheet's callback after showLoginDialogForURL has returned.
    auto proceed = [](std::optional<std::string> typed) {
        // No text means the dialog ended without an address to open, so it stops quietly; an empty
        // string is different and gets the error alert below.
        if (!typed) {
            return;
        }
        auto url = loginURL(*typed);
        if (!url) {
            // After this alert the login dialog is not shown again; the user has to choose the
            // command once more.
            auto invalid = appkit::Alert::make();
            invalid->setMessageText(Localized(kInvalidLoginURLMessage));
            invalid->setInformativeText(
                Localized("Please, enter the full URL including the http:// prefix."));
            invalid->addButton(Localized("OK"));
            invalid->runModal();
            return;
        }
        // The login browser asks its question with the application's windows,
        // which belong to the main thread; it starts once this dialog is gone.
        foundation::DispatchQueue::main().async([url = *url] { openLoginBrowser(url); });
    };

    auto main = window();
    // A visible main window gets the dialog as a sheet; otherwise it runs on its own and its
    // result goes straight to proceed.
    if (main && main->isVisible()) {
        beginSheetModalWithTextField(alert, "", false, *main, proceed);
    } else {
        proceed(runModalWithTextField(*alert, "", false));
    }
}

// MARK: - Dock menu

std::shared_ptr<appkit::Menu> QZAppDelegate::applicationDockMenu(appkit::Application&) {
    // A new menu is built for each request. Its items hold the delegate weakly, so a menu that is
    // still around does not keep it alive, and choosing an item after the delegate is gone does
    // nothing to it.
    auto menu = appkit::Menu::make();
    std::weak_ptr<QZAppDelegate> weak = weak_from_this();
    // Links from the pasteboard go to the queue without bringing the application forward.
    menu->addItem(QZMenuItem::make(Localized("Add From Pasteboard..."), std::nullopt, [weak](QZMenuItem&) {
        auto self = weak.lock();
        // The queue manager may not be set, in which case the item has no effect.
        if (self && self->queueManager) {
            self->queueManager->loadFromPasteboard();
        }
    }));
    menu->addItem(QZMenuItem::make(Localized("User-Guided Extraction..."), std::nullopt, [](QZMenuItem&) {
        // The extraction opens a window, so unlike the pasteboard item this one brings the
        // application forward first.
        appkit::Application::shared()->activate(true);
        QZGuidedExtractionWindowController::show();
    }));
    menu->addItem(QZMenuItem::make(Localized("Show Login Browser..."), std::nullopt, [weak](QZMenuItem&) {
        appkit::Application::shared()->activate(true);
        if (auto self = weak.lock()) {
            self->showLoginDialogForURL(nullptr);
        }
    }));
    return menu;
}

// MARK: - Ratings

void QZAppDelegate::askForRatings() {
    // The method counts nothing itself: the caller must make sure that this is the tenth completed
    // download. It blocks until the alert is answered, and any answer but the first button leaves
    // things as they are.
    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("Thank you! This is your 10th completed download - we hope that you enjoy "
                  "Kestro! Would you be interested in supporting us by liking us on "
                  "Facebook?"));
    alert->setInformativeText(Localized("We would really appreciate if you spent a few moments with rating "
                                        "Kestro, or liking us on Facebook."));
    alert->addButton(Localized("Open Facebook Page"));
    alert->addButton(Localized("Cancel"));
    if (alert->runModal() == appkit::alertFirstButtonReturn) {
        openFBSite(nullptr);
    }
}

// MARK: - Launch

void QZAppDelegate::updateMainMenuBar() {
    auto application = appkit::Application::shared();
    const auto& mainMenu = application->mainMenu();
    // The kit's debug-log menu, when it offers one.
    auto debugMenu = QZQueueServices::debugMenu();
    // The debug menu is added when it has items and is not in the main menu yet. A negative index
    // means it was not found, so calling this again does not add it twice. This comes before the
    // localizing below so that the added menu is covered too.
    if (mainMenu && debugMenu->numberOfItems() > 0 && mainMenu->indexOfItemWithSubmenu(*debugMenu) < 0) {
        mainMenu->addItem(debugMenu->title())->setSubmenu(debugMenu);
    }
    // The status bar item does not depend on the main menu and is updated even when there is none.
    QZStatusBarItem::shared()->updateVisibility();
    if (!mainMenu) {
        return;
    }
    // The kits keep no texts of their own here: the main bundle's are all.
    localize(*mainMenu, foundation::Bundle::main());
    // The internal item remains in the menu in debug mode only.
    if (!QZAppSetup::isRunningInDebugMode() && _internalMenuItem) {
        mainMenu->removeItem(_internalMenuItem);
    }
}
