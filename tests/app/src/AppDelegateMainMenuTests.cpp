// The main menu's commands, the main window's buttons and the Dock menu:
// what each does to the engine's queue or which window it opens.
#include "tests/app/src/MenusTestSupport.h"

#include "app/src/QZProductPages.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/guided_extraction/QZDownloaderDebuggerWindowController.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/preferences/QZIntroWindowController.h"
#include "app/src/ui/search/QZSearchAndTopDownloadsViewController.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"

#include "interfaces/Hushmark/HMDelayedStartController.h"
#include "interfaces/KestroCore/QZLoginHelper.h"
#include "interfaces/QZAboutWindow/QZAboutWindowController.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/RunLoop.h"

#include <thread>

namespace menustest {
namespace {

using State = QZDownloader::State;
using Kind = appkit::ScriptedPresenter::Presentation::Kind;

class MainMenuTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        QZAboutWindowController::resetSharedForTesting();
        HMDelayedStartController::resetForTesting();
        // Records both the page and the thread it was opened on; the two lists grow together, so
        // equal indexes belong to the same call. Returning true reports the page as opened.
        QZLoginHelper::setBrowserOpener([this](const foundation::URL& url) {
            loginPages.push_back(url);
            loginOnMainThread.push_back(foundation::RunLoop::main().isMainThread());
            return true;
        });
        QZLoginHelper::setConfirmation([](const QZLoginHelper&) { return true; });
    }
    void TearDown() override {
        // The opener captured this fixture, so it must be removed before the fixture is destroyed.
        // Left in place, it would write into lists that no longer exist.
        QZLoginHelper::setBrowserOpener({});
        QZLoginHelper::setConfirmation({});
        HMDelayedStartController::resetForTesting();
        MenusTest::TearDown();
    }

    // Chooses the main menu's item with this action, as a click would.
    void choose(const std::string& action) {
        // The item is found by its action, so a changed title doesn't break the tests. The ASSERT
        // lines end just this helper, not the calling test, which goes on with its own checks.
        // settle() lets the work that the command queued take place before those checks.
        auto item = app()->mainMenu()->findItemWithAction(action);
        ASSERT_TRUE(item) << action;
        ASSERT_TRUE(item->performAction()) << action;
        settle();
    }
    // Searches the application's window list and needs both the title and visibility, so a window
    // that was made but is hidden doesn't count.
    [[nodiscard]] static bool windowTitled(const std::string& title) {
        for (auto* window : app()->windows()) {
            if (window->title() == title && window->isVisible()) {
                return true;
            }
        }
        return false;
    }

    std::vector<foundation::URL> loginPages;
    std::vector<bool> loginOnMainThread;
};

TEST_F(MainMenuTest, WindowCommandsOpenTheirWindows) {
    // The console is a developer's command.
    QZAppSetup::setRunningInDebugMode(true);
    launch();
    // Pairs an action with a check of its result. The checks are functions because they must run
    // after the command; values worked out while the table is built would show the state before
    // it.
    struct Case {
        const char* action;
        std::function<bool()> opened;
    };
    const Case cases[] = {
        {"showMainWindow:",
         [this] { return interface.window->isVisible() && interface.window->isKeyWindow(); }},
        {"showPreferences:",
         [] {
             return QZPreferencePanesWindowController::shared()->window().isVisible() && app()->isActive();
         }},
        {"showHistory:", [] { return QZHistoryWindowController::shared()->window()->isVisible(); }},
        {"startUserGuidedExtraction:",
         [] {
             // Reads the static pointer directly, so the check itself doesn't bring a controller
             // into being. A null pointer means that the command made none.
             auto controller = QZGuidedExtractionWindowController::_shared;
             return controller && controller->window()->isVisible();
         }},
        {"showCustomIntegrationsConsole:", [] { return windowTitled("Console"); }},
        {"showSupport:", [] { return HMSupportDialogWindowController::shared()->isVisible(); }},
        {"showAboutWindow:",
         [] {
             auto about = QZAboutWindowController::shared();
             // The window pointer is tested before it is used, so an about window that was not
             // made gives a failed check instead of a crash. The acknowledgment is compared in
             // full, including the blank lines between its paragraphs.
             return about->window() && about->window()->isVisible() &&
                    about->delegate() == QZAppDelegate::sharedDelegate() &&
                    about->acknowledgmentText() ==
                        "This software uses libraries from the FFmpeg project under the LGPLv2.1.\n\n"
                        "This software uses code of LAME licensed under LGPL.\n\n"
                        "This software uses code of Vorbis licensed under BSD.\n\n"
                        "This software uses code of OpenH264 licensed under BSD.";
         }},
    };
    // The launch leaves the main window in front, so it is hidden here. Without this the first
    // case would pass even if its command did nothing.
    interface.window->orderOut();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case starts with the application inactive. The settings case needs this, as it
        // checks that the command brings the application forward.
        app()->deactivate();
        choose(c.action);
        EXPECT_TRUE(c.opened());
    }
}

TEST_F(MainMenuTest, EachDebuggerCommandOpensAFreshDebuggerAndKeepsOnlyTheLast) {
    QZAppSetup::setRunningInDebugMode(true);
    launch();
    auto& delegate = *interface.delegate;
    choose("debugDownloader:");
    // Remembers the controller of the first command, to be compared with the one that the delegate
    // holds after the second. The delegate has a single slot, so the second command replaces what
    // was there.
    auto first = delegate._debugController;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->window()->isVisible());
    choose("debugDownloader:");
    EXPECT_TRUE(delegate._debugController);
    EXPECT_NE(delegate._debugController, first);
}

TEST_F(MainMenuTest, WebPagesOpenInTheDefaultBrowser) {
    launch();
    const std::pair<const char*, std::string> cases[] = {
        {"showReleaseNotes:", "/trial/kestro/v4/rnotes.html"},
        {"openEULA:", "/policy/eula/"},
        {"openMUSite:", "/macupdate.php"},
    };
    for (const auto& [action, path] : cases) {
        SCOPED_TRACE(action);
        // Clearing the record before each command means that the single URL checked below was
        // opened by this command and not by an earlier one.
        workspace->clear();
        choose(action);
        ASSERT_EQ(workspace->openedURLs().size(), 1u);
        // Just the path is compared here, so these cases don't fix the host or the query. The case
        // after the loop compares the whole URL.
        EXPECT_EQ(workspace->openedURLs().front().percentEncodedPath(), path);
    }
    workspace->clear();
    choose("openFBSite:");
    EXPECT_EQ(workspace->openedURLs(), std::vector<foundation::URL>{QZProductPages::facebookPage()});
}

TEST_F(MainMenuTest, CheckForUpdatesPassesItsSender) {
    launch();
    auto updates = BWUpdateProvider::shared();
    // The count is compared with its value after the launch, because a launch of a beta build runs
    // a check of its own.
    const int before = updates->checkCount();
    auto item = app()->mainMenu()->findItemWithAction("checkForUpdates:");
    item->performAction();
    EXPECT_EQ(updates->checkCount(), before + 1);
    // The menu item must arrive as the sender, which a call that passed null would not satisfy.
    EXPECT_EQ(updates->lastCheckSender(), item.get());
}

TEST_F(MainMenuTest, QuickStartRunsTheOnboardingWithoutTheAgreementAndStoresNothing) {
    launch();
    // Removed after the launch, so that the last check can tell whether the command wrote the key.
    // A removed key reads as false.
    QZPrefKeys::kestro4FirstLaunch.remove();
    // Drops whatever the launch presented, so the count of one modal run belongs to the command.
    presenter->clearRecords();
    choose("showQuickStart:");
    EXPECT_FALSE(QZIntroWindowController::shared()->showsAgreement);
    const auto runs = presenter->ofKind(Kind::modalWindow);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().windowTitle, "Welcome to Kestro");
    EXPECT_FALSE(QZPrefKeys::kestro4FirstLaunch.read());
}

// Takes one queue through the three commands in turn, each step relying on the state left by the
// one before: a waiting and a failed download, then a running one added before the second pause.
TEST_F(MainMenuTest, StartPauseAndRetryDriveTheQueue) {
    launch();
    auto waiting = enqueue("https://example.com/a", State::waitingToStart);
    auto failed = enqueue("https://example.com/b", State::waitingToStart);
    failed->fail(QZError::ErrorType::networkError);

    // Nothing runs: pausing does nothing, not even to the waiting download.
    choose("pauseAllDownloaders:");
    EXPECT_EQ(waiting->state(), State::waitingToStart);

    choose("start:");
    EXPECT_TRUE(waiting->startAsked());

    // Now there is something to pause. The same command that left the queue alone above must
    // change this download's state.
    auto running = enqueue("https://example.com/c", State::downloading);
    choose("pauseAllDownloaders:");
    EXPECT_EQ(running->state(), State::paused);

    choose("retryAll:");
    // A retry doesn't clear the error at once, so the loop runs until the error is gone or the
    // limit of 10 is reached. The check after it makes sure that the error went away because of a
    // retry and not because the download was marked as finished.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !failed->error(); }, 10));
    EXPECT_NE(failed->state(), State::finished);
}

TEST_F(MainMenuTest, ClearingFinishedKeepsFailuresAndClearingInactiveKeepsOnlyRunningAndPaused) {
    launch();
    // Adds one download for each state, with the last part of its link numbered from 0 to 6, so
    // the list of what remains can be read as states. The finished and the failed one enter the
    // queue as waiting and are then moved on by finish() and fail().
    auto make = [&] {
        std::map<std::string, std::shared_ptr<TestDownloader>> d;
        d["preparing"] = enqueue("https://example.com/0", State::preparing);
        d["waiting"] = enqueue("https://example.com/1", State::waitingToStart);
        d["paused"] = enqueue("https://example.com/2", State::paused);
        d["downloading"] = enqueue("https://example.com/3", State::downloading);
        d["processing"] = enqueue("https://example.com/4", State::processing);
        d["done"] = enqueue("https://example.com/5", State::waitingToStart);
        d["done"]->finish();
        d["failed"] = enqueue("https://example.com/6", State::waitingToStart);
        d["failed"]->fail(QZError::ErrorType::httpError);
        return d;
    };
    // Reads the engine's queue in order, so the comparisons below also check that clearing keeps
    // the order of the downloads that stay.
    auto remaining = [] {
        std::vector<std::string> links;
        for (const auto& d : queue()) {
            links.push_back(d->url().lastPathComponent());
        }
        return links;
    };

    auto dock = QZKestroDockProgress::kestroDockIconProgress();
    make();
    // A wrong value is planted on purpose. The Dock progress can match the engine's again after
    // the command just if the command refreshed it.
    dock->setProgressValue(0.9);
    // Takes away 5, the finished download, and leaves 6, because a failure can still be retried
    // with the command tested above.
    choose("clearFinishedDownloads:");
    EXPECT_EQ(remaining(), (std::vector<std::string>{"0", "1", "2", "3", "4", "6"}));
    EXPECT_DOUBLE_EQ(dock->progressValue(), QZDownloadsController::shared()->progressValue());

    // Empties the queue before it is filled again. Otherwise the survivors of the first round
    // would stand beside the new downloads and the links would appear twice.
    QZDownloadsController::shared()->removeDownloaders(queue());
    make();
    dock->setProgressValue(0.9);
    // Takes away 0, 1, 5 and 6, which are the preparing, waiting, finished and failed downloads.
    // Paused ones stay, although nothing is running in them.
    choose("clearInactiveDownloads:");
    EXPECT_EQ(remaining(), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_DOUBLE_EQ(dock->progressValue(), QZDownloadsController::shared()->progressValue());
}

TEST_F(MainMenuTest, DelayedStartIsPendingUntilItStartsTheQueueOrIsCancelled) {
    launch();
    auto engine = QZDownloadsController::shared();
    auto waiting = enqueue("https://example.com/later", State::waitingToStart);

    // The second button stands for cancelling: the dialog must have appeared, yet no start may be
    // pending afterwards.
    presenter->setDefaultResponse(appkit::alertSecondButtonReturn);
    choose("delayedStart:");
    ASSERT_FALSE(presenter->alerts().empty());
    EXPECT_FALSE(engine->isDelayedStartPending());

    presenter->setDefaultResponse(appkit::alertFirstButtonReturn);
    // The typed 5 is a number of minutes. After 4 * 60 = 240 seconds the download must still be
    // waiting; the further 60 bring the clock to 300 and start it.
    presenter->whenMessageContains("", appkit::alertFirstButtonReturn).typing("5");
    choose("delayedStart:");
    EXPECT_TRUE(engine->isDelayedStartPending());
    foundation::RunLoop::main().advance(4 * 60);
    EXPECT_FALSE(waiting->startAsked());
    foundation::RunLoop::main().advance(60);
    // The timer has fired by now; this lets the work that it set off finish before the queue is
    // looked at.
    settle();
    EXPECT_FALSE(engine->isDelayedStartPending());
    EXPECT_TRUE(waiting->startAsked());

    // A new delay can be set once the first has run out. Cancelling the task must also clear the
    // engine's pending flag, not just stop the timer.
    choose("delayedStart:");
    EXPECT_TRUE(engine->isDelayedStartPending());
    HMDelayedStartController::cancelTask();
    EXPECT_FALSE(engine->isDelayedStartPending());
}

TEST_F(MainMenuTest, TheSearchButtonTogglesATransientPopoverBelowItself) {
    launch();
    auto& delegate = *interface.delegate;
    // Gives the status bar view an appearance of its own, so the check below can show that the
    // popover takes over that view's setting.
    interface.contentView->statusBarView->setAppearanceName(std::string("NSAppearanceNameDarkAqua"));
    interface.contentView->searchButton->performClick();
    auto popover = delegate._searchPopover;
    ASSERT_TRUE(popover->isShown());
    EXPECT_TRUE(
        std::dynamic_pointer_cast<QZSearchAndTopDownloadsViewController>(popover->contentViewController()));
    EXPECT_EQ(popover->behavior(), appkit::PopoverBehavior::transient);
    EXPECT_EQ(popover->appearanceName(), std::optional<std::string>("NSAppearanceNameDarkAqua"));
    EXPECT_EQ(popover->positioningView(), interface.contentView->searchButton);
    EXPECT_EQ(popover->preferredEdge(), appkit::RectEdge::minY);
    // Kept to compare with the controller after the popover has been closed and opened again. The
    // same pointer means that the content is reused and not built anew for each opening.
    auto content = popover->contentViewController();

    interface.contentView->searchButton->performClick();
    EXPECT_FALSE(popover->isShown());
    interface.contentView->searchButton->performClick();
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->contentViewController(), content);
}

TEST_F(MainMenuTest, CommandVPastesIntoTheWindowInFrontOnly) {
    launch();
    std::vector<std::string> handed;
    // Replaces the queue's intake with a recorder, so the test sees what would be queued without
    // adding a download. A pasteboard without text is recorded as an empty string instead of being
    // skipped.
    QZQueueServices::handlePasteboardContent = [&](appkit::Pasteboard& pasteboard) {
        handed.push_back(pasteboard.string().value_or(""));
        return true;
    };
    appkit::Pasteboard::general().clearContents();
    appkit::Pasteboard::general().setString("https://example.com/pasted", appkit::PasteboardType::string);
    interface.window->makeKeyAndOrderFront();
    EXPECT_TRUE(app()->mainMenu()->performKeyEquivalent("v", appkit::EventModifierFlags::command));
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.com/pasted"}));

    auto other = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 400, 300});
    other->makeKeyAndOrderFront();
    // The shortcut still counts as handled with another window in front, so the return value is
    // true in both cases. The difference lies in the recorder, which must hold no second entry.
    EXPECT_TRUE(app()->mainMenu()->performKeyEquivalent("v", appkit::EventModifierFlags::command));
    EXPECT_EQ(handed.size(), 1u) << "another window in front queues nothing";
    other->close();
}

// Goes through the URL building alone, as a static function, so neither a launch nor a dialog is
// needed. A text that makes no URL is expected to give an empty result.
TEST_F(MainMenuTest, TheLoginDialogAddsAWebSchemeOnlyWhereOneIsMissing) {
    struct Case {
        const char* typed;
        std::optional<std::string> loaded;
    };
    const Case cases[] = {
        {"example.com/login", "http://example.com/login"},
        {"//example.com/login", "http://example.com/login"},
        {"https://example.com/login", "https://example.com/login"},
        {"http://example.com/login", "http://example.com/login"},
        {"HTTPS://example.com/login", "HTTPS://example.com/login"},
        // A host that starts with the letters of the scheme still gets one.
        {"httpbin.org/login", "http://httpbin.org/login"},
        {"https-proxy.example/x", "http://https-proxy.example/x"},
        {"exämple.com", "http://ex%C3%A4mple.com"},
        {"", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto url = QZAppDelegate::loginURL(c.typed);
        if (c.loaded) {
            ASSERT_TRUE(url);
            EXPECT_EQ(url->absoluteString(), *c.loaded);
        } else {
            EXPECT_FALSE(url);
        }
    }
}

TEST_F(MainMenuTest, TheLoginBrowserOpensOnTheMainThreadAfterGoAndNotAfterCancel) {
    launch();
    // The sheet checked below depends on a visible main window, so this is a precondition and not
    // a result.
    ASSERT_TRUE(interface.window->isVisible());
    // The answer is good for one dialog. It is used up by the first command, which lets the "Go"
    // answer below apply to the second.
    presenter->answerButton(QZAppDelegate::kLoginDialogMessage, "Cancel").times(1);
    choose("showLoginDialogForURL:");
    EXPECT_TRUE(loginPages.empty());
    // On a visible main window the dialog is a sheet.
    EXPECT_EQ(presenter->lastAlert()->kind, Kind::alertSheet);
    EXPECT_EQ(presenter->lastAlert()->alert.buttonTitles, (std::vector<std::string>{"Go", "Cancel"}));

    presenter->answerButton(QZAppDelegate::kLoginDialogMessage, "Go").typing("example.com/account");
    choose("showLoginDialogForURL:");
    // The address was typed without a scheme, so the page that reaches the browser shows that the
    // dialog's text went through loginURL().
    EXPECT_EQ(loginPages, std::vector<foundation::URL>{url("http://example.com/account")});
    EXPECT_EQ(loginOnMainThread, std::vector<bool>{true});

    // Without the main window the dialog is modal; a text that makes no URL is refused.
    interface.window->orderOut();
    // Clears the earlier dialogs so that the list of messages holds just this round: first the
    // login dialog, then the refusal.
    presenter->clearRecords();
    presenter->answerButton(QZAppDelegate::kLoginDialogMessage, "Go").typing("not a url");
    choose("showLoginDialogForURL:");
    EXPECT_EQ(presenter->alertMessages(), (std::vector<std::string>{QZAppDelegate::kLoginDialogMessage,
                                                                    QZAppDelegate::kInvalidLoginURLMessage}));
    EXPECT_EQ(presenter->alerts().front().kind, Kind::modalAlert);
    EXPECT_EQ(presenter->lastAlert()->alert.informativeText,
              "Please, enter the full URL including the http:// prefix.");
    // Still the one page from the accepted login, so the refused text opened nothing.
    EXPECT_EQ(loginPages.size(), 1u);
}

TEST_F(MainMenuTest, TheDockMenuOffersPasteGuidedExtractionAndTheLoginBrowser) {
    launch();
    std::vector<std::string> pasted;
    QZQueueServices::handlePasteboardContent = [&](appkit::Pasteboard& pasteboard) {
        pasted.push_back(pasteboard.string().value_or(""));
        return true;
    };
    appkit::Pasteboard::general().clearContents();
    appkit::Pasteboard::general().setString("https://example.com/clip", appkit::PasteboardType::string);

    // The menu is asked for directly from the delegate, as the system would do for a click on the
    // Dock icon. The items are then chosen by index, in the order of the titles checked below.
    auto menu = interface.delegate->applicationDockMenu(*app());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->displayedTitles(appkit::EventModifierFlags::none),
              (std::vector<std::string>{"Add From Pasteboard...", "User-Guided Extraction...",
                                        "Show Login Browser..."}));

    // The application is made inactive first to show the difference between the items: pasting
    // leaves it in the background, while the guided extraction and the login browser, which need
    // the user, bring it to the front.
    app()->deactivate();
    ASSERT_TRUE(menu->performActionForItem(0));
    EXPECT_EQ(pasted, std::vector<std::string>{"https://example.com/clip"});
    EXPECT_FALSE(app()->isActive());

    ASSERT_TRUE(menu->performActionForItem(1));
    EXPECT_TRUE(app()->isActive());
    EXPECT_TRUE(QZGuidedExtractionWindowController::_shared);

    // The item before this one activated the application, so it is made inactive again. Otherwise
    // the check after the login item would prove nothing.
    app()->deactivate();
    presenter->clearRecords();
    presenter->answerButton(QZAppDelegate::kLoginDialogMessage, "Cancel");
    ASSERT_TRUE(menu->performActionForItem(2));
    EXPECT_TRUE(app()->isActive());
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{QZAppDelegate::kLoginDialogMessage});
}

TEST_F(MainMenuTest, TheRatingsRequestOpensTheFacebookPageOnlyWhenAskedTo) {
    launch();
    const std::string message =
        "Thank you! This is your 10th completed download - we hope that you enjoy Kestro! "
        "Would you be interested in supporting us by liking us on Facebook?";
    // Declines the first request and is then used up. The second request below gets the
    // presenter's default answer and opens the page.
    presenter->answer(message, appkit::alertSecondButtonReturn).times(1);
    interface.delegate->askForRatings();
    // Checked between the two requests, so a page opened in spite of the refusal can't be mistaken
    // for the one opened later.
    EXPECT_TRUE(workspace->openedURLs().empty());
    EXPECT_EQ(presenter->lastAlert()->alert.buttonTitles,
              (std::vector<std::string>{"Open Facebook Page", "Cancel"}));
    EXPECT_EQ(presenter->lastAlert()->alert.informativeText,
              "We would really appreciate if you spent a few moments with rating Kestro, or liking us on "
              "Facebook.");

    interface.delegate->askForRatings();
    EXPECT_EQ(workspace->openedURLs(), std::vector<foundation::URL>{QZProductPages::facebookPage()});
}

TEST_F(MainMenuTest, ImportAndReadingListCommandsGoThroughLinkIntake) {
    launch();
    // Both flags start as false and are set just inside the callback, so the test also fails if no
    // window titled "Import" was run.
    bool transparent = false;
    bool bare = false;
    presenter->onModalWindow("Import", [&](appkit::Window& window) {
        transparent = window.titlebarAppearsTransparent();
        // Compares the whole style mask, not a single bit, so any further style beside the title
        // would make this false.
        bare = window.styleMask() == appkit::WindowStyle::titled;
    });
    presenter->clearRecords();
    choose("importFromFile:");
    const auto runs = presenter->ofKind(Kind::modalWindow);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().windowTitle, "Import");
    // No close, minimise or resize button.
    EXPECT_TRUE(transparent);
    EXPECT_TRUE(bare);

    int imports = 0;
    // Stands in for the real import, so the user's own reading list is not touched and the calls
    // can be counted.
    QZAppDelegate::importSafariReadingList = [&] { ++imports; };
    choose("importLinksFromSafariReadingList:");
    EXPECT_EQ(imports, 1);
    // The function above refers to a local counter, so it is taken out before the test returns. A
    // later call through it would write to a variable that is gone.
    QZAppDelegate::importSafariReadingList = {};
}

TEST_F(MainMenuTest, TheTouchBarIsTheControllersOne) {
    launch();
    // Compares the objects themselves: the delegate must hand out the controller's touch bar and
    // not build one of its own.
    EXPECT_EQ(interface.delegate->makeTouchBar(), QZTouchBarController::shared()->touchBar());
}

} // namespace
} // namespace menustest
