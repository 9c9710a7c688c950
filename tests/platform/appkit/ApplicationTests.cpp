/*
 * Takes the shared application through launch, activation, termination, modal runs and window
 * ordering. A delegate logs its callbacks as text, so one comparison checks both which ones ran
 * and in what order. Answers the application asks for, such as the reply to a quit request, come
 * from fields of that delegate which a test sets beforehand. Work put off to a later turn, such as
 * a sheet's answer or quitting after the last window, needs the main run loop to be run before it
 * is checked.
 */
#include "AppKitTest.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/Panel.h"
#include "platform/appkit/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

using namespace appkit;
using foundation::URL;

namespace {

// Tests compare the whole log, so adding an entry to a callback changes what they expect. The
// question about the last window and the dock menu request are answered without an entry.
class Delegate : public ApplicationDelegate {
public:
    void applicationWillFinishLaunching(Application&) override { log.push_back("willFinish"); }
    void applicationDidFinishLaunching(Application&) override { log.push_back("didFinish"); }
    void application(Application&, const std::vector<URL>& urls) override {
        log.push_back("open " + std::to_string(urls.size()));
    }
    bool applicationOpenUntitledFile(Application&) override {
        log.push_back("untitled");
        return true;
    }
    bool applicationShouldHandleReopen(Application&, bool visible) override {
        log.push_back(std::string("reopen ") + (visible ? "visible" : "hidden"));
        return true;
    }
    TerminateReply applicationShouldTerminate(Application&) override {
        log.push_back("shouldTerminate");
        return reply;
    }
    void applicationWillTerminate(Application&) override { log.push_back("willTerminate"); }
    void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
    void applicationDidResignActive(Application&) override { log.push_back("inactive"); }
    bool applicationShouldTerminateAfterLastWindowClosed(Application&) override {
        return quitAfterLastWindow;
    }
    std::shared_ptr<Menu> applicationDockMenu(Application&) override {
        auto menu = Menu::make();
        menu->addItem("Add From Pasteboard...");
        return menu;
    }

    std::vector<std::string> log;
    TerminateReply reply = TerminateReply::terminateNow;
    // False by default, so that tests which close windows do not end the application as a side
    // effect.
    bool quitAfterLastWindow = false;
};

class ApplicationTest : public AppKitTest {
protected:
    void SetUp() override {
        // Has to come first: it resets the shared application, and one fetched earlier would not
        // be the one under test.
        AppKitTest::SetUp();
        app = Application::shared();
        delegate = std::make_shared<Delegate>();
        app->setDelegate(delegate);
    }
    std::shared_ptr<Application> app;
    // The application does not keep its delegate alive, so this pointer is what holds it for the
    // length of a test.
    std::shared_ptr<Delegate> delegate;
};

} // namespace

TEST_F(ApplicationTest, LaunchOrderWithAndWithoutURLs) {
    app->finishLaunching();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"willFinish", "didFinish", "active", "untitled"}));
    EXPECT_TRUE(app->isRunning());
    app->finishLaunching(); // only once
    EXPECT_EQ(delegate->log.size(), 4u);

    Application::resetSharedForTesting();
    // Launching acts only once per application, so the case with URLs needs a new one.
    auto second = Application::shared();
    auto d = std::make_shared<Delegate>();
    second->setDelegate(d);
    // URLs that arrive before launch wait for it and join those given at launch.
    second->openURLs({*URL::make("kestro://QZOpenLink?url=a")});
    EXPECT_TRUE(d->log.empty());
    // The waiting URL and the one passed here arrive in a single call, hence "open 2", between
    // willFinish and didFinish. As there was something to open, no untitled file is asked for.
    second->finishLaunching({*URL::make("file:///tmp/list.csv")});
    EXPECT_EQ(d->log, (std::vector<std::string>{"willFinish", "open 2", "didFinish", "active"}));
    // After launch nothing is held back: the URL reaches the delegate within the call, on its own.
    second->openURLs({*URL::make("https://example.com/")});
    EXPECT_EQ(d->log.back(), "open 1");
}

TEST_F(ApplicationTest, AccessoryApplicationsDoNotActivateAtLaunch) {
    // Set before launching, since launch is where a regular application would become active.
    app->setActivationPolicy(ActivationPolicy::accessory);
    app->finishLaunching();
    EXPECT_FALSE(app->isActive());
    EXPECT_EQ(app->activationPolicy(), ActivationPolicy::accessory);
}

TEST_F(ApplicationTest, ActivationPostsNotificationsOnce) {
    int resigned = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        Application::didResignActiveNotification, nullptr,
        [&](const foundation::Notification&) { ++resigned; });
    app->activate();
    // The repeated calls change no state, so they add neither a log entry nor a notification.
    app->activate();
    app->deactivate();
    app->deactivate();
    EXPECT_EQ(resigned, 1);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"active", "inactive"}));
}

TEST_F(ApplicationTest, TerminateReplies) {
    delegate->reply = TerminateReply::terminateCancel;
    app->terminate();
    EXPECT_FALSE(app->isTerminated());

    delegate->reply = TerminateReply::terminateLater;
    int handlerRuns = 0;
    // Runs only when the application really terminates, so it must stay silent through the refused
    // reply below and count 1 at the end.
    app->setTerminationHandler([&] { ++handlerRuns; });
    app->terminate();
    EXPECT_TRUE(app->isTerminationPending());
    app->terminate(); // a second request while one waits is not asked again
    // One question came from the cancelled attempt and one from the first request of the pending
    // pair.
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "shouldTerminate"), 2);
    app->replyToApplicationShouldTerminate(false);
    EXPECT_FALSE(app->isTerminationPending());
    EXPECT_FALSE(app->isTerminated());

    // The refusal cleared the pending state, so this request asks the delegate again, and its
    // reply is still terminateLater.
    app->terminate();
    app->replyToApplicationShouldTerminate(true);
    EXPECT_TRUE(app->isTerminated());
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(delegate->log.back(), "willTerminate");
    app->replyToApplicationShouldTerminate(true); // nothing pending any more
    EXPECT_EQ(handlerRuns, 1);
}

TEST_F(ApplicationTest, TerminateWithLaterReplyFromAnAlertSheet) {
    // The pattern an application uses: ask on a sheet, reply later.
    auto window = std::make_shared<Window>();
    window->makeKeyAndOrderFront();
    struct Asking : Delegate {
        std::shared_ptr<Window> window;
        TerminateReply applicationShouldTerminate(Application& app) override {
            auto alert = Alert::make();
            alert->setMessageText("Quit?");
            alert->addButton("Cancel");
            alert->addButton("Quit");
            // Quit is the second button, so 1001 replies true and Cancel, 1000, replies false. The
            // callback holds the application by reference and runs after this method has returned;
            // the fixture's app keeps that object alive.
            alert->beginSheetModal(
                *window, [&app](ModalResponse r) { app.replyToApplicationShouldTerminate(r == 1001); });
            return TerminateReply::terminateLater;
        }
    };
    auto asking = std::make_shared<Asking>();
    asking->window = window;
    app->setDelegate(asking);
    presenter->answer("Quit?", 1001);
    app->terminate();
    // The delegate answered terminateLater and the sheet's answer waits for the run loop, so the
    // application is still running here.
    EXPECT_FALSE(app->isTerminated());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(app->isTerminated());
}

TEST_F(ApplicationTest, AGoneDelegateIsNotCalled) {
    // Drops the last strong reference. Without a delegate there is nobody to ask, so terminate
    // goes through at once and there is no dock menu.
    delegate.reset();
    app->finishLaunching();
    app->terminate();
    EXPECT_TRUE(app->isTerminated());
    EXPECT_EQ(app->dockMenu(), nullptr);
}

TEST_F(ApplicationTest, ReopenReportsVisibleWindows) {
    app->reopen();
    auto window = std::make_shared<Window>();
    window->orderFront();
    // The application is already active, so no second "active" is logged, and with a visible
    // window no untitled file is requested.
    app->reopen();
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"active", "reopen hidden", "untitled", "reopen visible"}));
}

TEST_F(ApplicationTest, ModalWindowRunEndsWhenTheContentStopsIt) {
    auto window = std::make_shared<Window>();
    window->setTitle("Import");
    auto done = Button::make("Done");
    window->contentView()->addSubview(done);
    done->setAction("done:", [&](Control&) { app->stopModal(modalResponseOK); });
    // Registered before the run, because runModal does not return until the run is over. The
    // handler runs inside it, and the click leads through the button's action to stopModal.
    presenter->onModalWindow("Import", [&](Window& w) {
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(app->modalWindow(), &w);
        done->performClick();
    });
    EXPECT_EQ(app->runModal(*window), modalResponseOK);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(app->modalWindow(), nullptr);
    // The run made the window key and, on ending, neither closed it nor took that status away.
    EXPECT_TRUE(window->isKeyWindow());
    auto runs = presenter->ofKind(ScriptedPresenter::Presentation::Kind::modalWindow);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].windowTitle, "Import");
    EXPECT_EQ(runs[0].response, modalResponseOK);
}

TEST_F(ApplicationTest, ModalWindowRunStopsFromQueuedWorkOrEndsByItself) {
    auto window = std::make_shared<Window>();
    window->setTitle("Intro");
    // Work posted while the run is going runs inside it.
    presenter->onModalWindow(
        "Intro", [&](Window&) { foundation::DispatchQueue::main().async([&] { app->stopModal(); }); });
    // The stop is only queued when the handler returns, so the run has to work through the main
    // queue before falling back on its default. stopModal without an argument gives
    // modalResponseStop.
    EXPECT_EQ(app->runModal(*window), modalResponseStop);

    // Nothing stops it: the presenter ends it with its default.
    auto other = std::make_shared<Window>();
    presenter->setDefaultModalWindowResponse(modalResponseCancel);
    EXPECT_EQ(app->runModal(*other), modalResponseCancel);
    // stopModal with no run is ignored.
    app->stopModal(5);
}

TEST_F(ApplicationTest, ClosingTheModalWindowAbortsItsRun) {
    auto window = std::make_shared<Window>();
    window->setTitle("Import");
    // Closing from inside the run ends it with the abort response rather than the presenter's
    // default.
    presenter->onModalWindow("Import", [](Window& w) { w.close(); });
    EXPECT_EQ(app->runModal(*window), modalResponseAbort);
}

TEST_F(ApplicationTest, KeyMainAndOrder) {
    auto main = std::make_shared<Window>();
    auto panel = std::make_shared<Panel>();
    main->makeKeyAndOrderFront();
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_TRUE(main->isMainWindow());
    panel->makeKeyAndOrderFront();
    // A panel takes key status but the main window stays main.
    EXPECT_TRUE(panel->isKeyWindow());
    EXPECT_TRUE(main->isMainWindow());
    EXPECT_TRUE(panel->isFront());
    // The list goes from front to back, and the panel was ordered front last.
    EXPECT_EQ(app->orderedWindows(), (std::vector<Window*>{panel.get(), main.get()}));
    panel->close();
    // Closing the key window does not pass key status on; the main window only moves to the front.
    EXPECT_EQ(app->keyWindow(), nullptr);
    EXPECT_TRUE(main->isFront());
    // A closed window still counts as long as the object exists. The application does not own its
    // windows, so releasing the last pointer is what takes one off the list.
    EXPECT_EQ(app->windows().size(), 2u);
    panel.reset();
    EXPECT_EQ(app->windows(), std::vector<Window*>{main.get()});
    main.reset();
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->orderedWindows().empty());
}

TEST_F(ApplicationTest, ClosingTheLastWindowCanQuit) {
    delegate->quitAfterLastWindow = true;
    auto window = std::make_shared<Window>();
    window->makeKeyAndOrderFront();
    // Closing alone does not ask the delegate; the question waits for the run loop.
    window->close();
    EXPECT_FALSE(app->isTerminated()); // asked once the window is gone, on a later turn
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(app->isTerminated());
}

TEST_F(ApplicationTest, DockMenuComesFromTheDelegate) {
    auto menu = app->dockMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->item(0)->title(), "Add From Pasteboard...");
}
