/*
 * Questions for the user travel from a caller through the shared UIRequestManager to a feedback
 * provider, and these tests check what comes back along the way. The fixture installs a scripted
 * provider, so a test sets the answer first, makes the call, then reads what the provider
 * recorded. The login helper tests add a browser step before the question, and automated mode
 * diverts both kinds of request to the shared log of suppressed actions. Calls from worker threads
 * are answered on the main thread, so the test body has to keep the main run loop turning. The
 * last test stands apart and checks a weakly held delegate.
 */
#include "interfaces/KestroCore/UIRequestManager.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZLinkFilterWindowController.h"
#include "interfaces/KestroCore/QZLoginHelper.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A provider that records what it was asked and answers from a script.
class RecordingProvider final : public UIFeedbackProvider {
public:
    // Stores just the message, so a test can count the alerts and compare their wording, but
    // cannot see the buttons or the default response.
    QZUIAlertResponse runAlert(const QZUIAlertRequest& request) override {
        // The flag is combined with its old value, so one call from another thread leaves it false
        // whatever follows.
        onMainThread = onMainThread && foundation::RunLoop::main().isMainThread();
        alerts.push_back(request.message);
        return {answer, false, true};
    }
    void showMessage(const std::string& message, const std::string&) override { messages.push_back(message); }
    std::optional<std::string> askForText(const QZUITextRequest&) override { return text; }
    bool openURL(const foundation::URL& url) override {
        opened.push_back(url.absoluteString());
        return opens;
    }

    // askUser turns 1000 into true and 1001 into false, so a provider left alone agrees to
    // everything.
    int answer = 1000;
    // Without a value until a test sets one.
    std::optional<std::string> text;
    bool opens = true;
    // Starts true and stays true when no alert arrives, so it proves something only together with
    // a sign that an alert was answered.
    bool onMainThread = true;
    std::vector<std::string> alerts, messages, opened;
};

// Installs a fresh provider for each test and clears the hooks afterwards. The manager, the log
// and the login helper's hooks are shared by the whole process, so whatever is left in them would
// reach the next test.
class UIRequestTest : public testing::Test {
protected:
    void SetUp() override {
        // Tests expect an exact number of logged actions, so entries of an earlier test must be
        // gone.
        SuppressedActionsLogManager::resetSharedForTesting();
        UIRequestManager::shared()->setFeedbackProvider(provider);
    }
    void TearDown() override {
        UIRequestManager::shared()->setFeedbackProvider(nullptr);
        // The openers set by the tests capture local variables by reference. Those are gone once
        // the test body returns, so the hooks must not outlive it.
        QZLoginHelper::setBrowserOpener(nullptr);
        QZLoginHelper::setConfirmation(nullptr);
        SuppressedActionsLogManager::resetSharedForTesting();
    }
    // The manager holds the provider weakly, so this member is what keeps it alive during a test.
    // Resetting it is enough to make the provider disappear.
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
};

// Dereferences the parsed result without looking at it, so it is fit only for literals that are
// known to parse.
foundation::URL url(const char* text) {
    return *foundation::URL::make(text);
}

} // namespace

// Walks through the three kinds of request with a living provider, then repeats an alert after the
// provider is gone.
TEST_F(UIRequestTest, RequestsReachTheProviderAndGoneProvidersGiveTheDefault) {
    auto manager = UIRequestManager::shared();
    EXPECT_TRUE(manager->askUser("Download again?", "", "Download", "Cancel"));
    provider->answer = 1001;
    EXPECT_FALSE(manager->askUser("Download again?", "", "Download", "Cancel"));
    provider->text = "typed";
    EXPECT_EQ(manager->askForText({"Name?", "", "", false}), "typed");
    manager->showMessage("Saved", "");
    EXPECT_TRUE(provider->messages.empty()); // delivered on the next turn
    // showMessage does not wait for the provider. It queues the delivery, and running the loop
    // until it is idle carries it out.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider->messages, std::vector<std::string>{"Saved"});
    // The two askUser calls are the alerts. The text request and the message take other methods of
    // the provider and do not count here.
    EXPECT_EQ(provider->alerts.size(), 2u);

    provider.reset(); // held weakly
    QZUIAlertRequest request;
    request.message = "Nobody there";
    request.buttons = {"OK", "Cancel"};
    // The scripted answer was 1001 as well, so the number alone would not tell a default from a
    // real answer. wasShown does.
    request.defaultResponse = 1001;
    auto response = manager->runAlert(request);
    EXPECT_EQ(response.response, 1001);
    EXPECT_FALSE(response.wasShown);
}

// In automated mode a request is answered without the provider and leaves an entry in the log,
// unless its options override the mode.
TEST_F(UIRequestTest, AutomatedModeSkipsRequestsAndRecordsTheActionsItStandsFor) {
    QZPrefs::runInAutomatedMode = true;
    // The options name the action that the question stands for. The log entry takes its kind and
    // URL from here and its text from the message.
    QZUIRequestOptions duplicate;
    duplicate.suppressedActionKind = SuppressedAction::Kind::duplicateDownloadPrompt;
    duplicate.suppressedActionURL = url("https://example.com/v");
    // The provider is scripted to say yes, so a false result shows that the answer did not come
    // from it.
    EXPECT_FALSE(UIRequestManager::shared()->askUser("This was downloaded before.", "", "Download", "Skip",
                                                     duplicate));
    EXPECT_TRUE(provider->alerts.empty());
    auto actions = SuppressedActionsLogManager::shared()->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, SuppressedAction::Kind::duplicateDownloadPrompt);
    EXPECT_EQ(actions[0].url.absoluteString(), "https://example.com/v");
    EXPECT_EQ(actions[0].text, "This was downloaded before.");

    // These options carry only the override, so this question goes to the provider and gets its
    // yes.
    QZUIRequestOptions overriding;
    overriding.overrideAutomatedMode = true;
    EXPECT_TRUE(UIRequestManager::shared()->askUser("Really?", "", "Yes", "No", overriding));
    // One alert in total: the overriding one. The first question is still missing from the list.
    EXPECT_EQ(provider->alerts.size(), 1u);
}

// A worker that asks the user is blocked until the main thread has run the alert.
TEST_F(UIRequestTest, WorkerThreadsWaitForTheAnswerFromTheMainThread) {
    // Both values are written by the worker and read by the main thread, hence atomics.
    std::atomic<bool> answered{false};
    std::atomic<bool> result{false};
    std::thread worker([&] {
        result = UIRequestManager::shared()->askUser("From a worker", "", "Yes", "No");
        // Set after the result, so a main thread that sees true here can rely on the result being
        // stored.
        answered = true;
    });
    // The main thread has to turn its run loop here. Joining the worker straight away would leave
    // both threads waiting for each other, because the alert needs the main thread. The second
    // argument limits the wait.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return answered.load(); }, 10));
    worker.join();
    EXPECT_TRUE(result);
    // The provider noted the thread of each alert, and the true result above shows that an alert
    // did run.
    EXPECT_TRUE(provider->onMainThread);
}

// MARK: - Login helper

TEST_F(UIRequestTest, LoginOpensThePageAndAnswersWhetherTheUserConfirmed) {
    std::vector<std::string> opened;
    // Replaces the real browser. The return value tells the helper whether the page could be
    // opened.
    QZLoginHelper::setBrowserOpener([&](const foundation::URL& page) {
        opened.push_back(page.absoluteString());
        return true;
    });
    // The first URL is the page to open, the second the address the login is wanted for.
    QZLoginHelper helper(url("https://site.example/login"), url("https://site.example/video/1"));
    provider->answer = 1000;
    // No confirmation hook is set, so the question goes through the manager to the provider, where
    // 1000 counts as confirmed.
    EXPECT_TRUE(helper.runModal());
    provider->answer = 1001;
    EXPECT_FALSE(helper.runModal());
    // Each run opens the login page anew, and the video address is not opened.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://site.example/login", "https://site.example/login"}));
    ASSERT_EQ(provider->alerts.size(), 2u);
    EXPECT_EQ(provider->alerts[0], "Log in to site.example in your browser.");

    // A page that cannot be opened asks nothing.
    QZLoginHelper::setBrowserOpener([](const foundation::URL&) { return false; });
    // The count of alerts stays at two: a failed opening ends the run before the question.
    EXPECT_FALSE(helper.runModal());
    EXPECT_EQ(provider->alerts.size(), 2u);
}

// The helper takes the override as an argument of runModal, where the manager takes it from the
// request options.
TEST_F(UIRequestTest, LoginInAutomatedModeIsRecordedUnlessOverridden) {
    int opened = 0;
    QZLoginHelper::setBrowserOpener([&](const foundation::URL&) {
        ++opened;
        return true;
    });
    // Stands in for the question to the user and would confirm any login, so a false result below
    // means it was not consulted.
    QZLoginHelper::setConfirmation([](const QZLoginHelper&) { return true; });
    QZPrefs::runInAutomatedMode = true;

    QZLoginHelper helper(url("https://site.example/login"), url("https://site.example/video/1"));
    // Automated mode ends the run before the browser step, which the untouched counter confirms.
    EXPECT_FALSE(helper.runModal(false));
    EXPECT_EQ(opened, 0);
    auto actions = SuppressedActionsLogManager::shared()->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, SuppressedAction::Kind::loginPrompt);
    // The entry holds the address the login was for, not the login page.
    EXPECT_EQ(actions[0].url.absoluteString(), "https://site.example/video/1");

    // With the override the same helper goes through both steps: the page is opened once and the
    // hook confirms.
    EXPECT_TRUE(helper.runModal(true));
    EXPECT_EQ(opened, 1);
}

TEST_F(UIRequestTest, LoginRunFromAWorkerUsesTheMainThread) {
    // Starts false, so finding it true shows both that the opener ran and that it ran on the main
    // thread.
    std::atomic<bool> onMain{false};
    QZLoginHelper::setBrowserOpener([&](const foundation::URL&) {
        onMain = foundation::RunLoop::main().isMainThread();
        return true;
    });
    std::atomic<bool> done{false}, confirmed{false};
    std::thread worker([&] {
        // The second URL may be absent. The confirmation comes from the provider, whose default
        // answer is yes.
        confirmed = QZLoginHelper(url("https://site.example/login"), std::nullopt).runModal(true);
        done = true;
    });
    // As with askUser, the worker can finish only while the main run loop turns.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done.load(); }, 10));
    worker.join();
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(confirmed);
}

// MARK: - Link filter delegate

namespace {
// Keeps the links it is handed, in order of arrival.
class RecordingUGEDelegate final : public QZLinkFilterWindowControllerUGEDelegate {
public:
    void linkFilterWindowController(QZLinkFilterWindowController*, const foundation::URL& link) override {
        links.push_back(link.absoluteString());
    }
    std::vector<std::string> links;
};
} // namespace

// The delegate is a static member without ownership, so the result tells whether somebody was
// there to take the link.
TEST(LinkFilterWindowController, AsksTheGuidedExtractionDelegateWhileItLives) {
    auto delegate = std::make_shared<RecordingUGEDelegate>();
    QZLinkFilterWindowController::userGuidedExtractionDelegate = delegate;
    EXPECT_TRUE(QZLinkFilterWindowController::openLinkInUserGuidedExtraction(url("https://e.x/page")));
    EXPECT_EQ(delegate->links, std::vector<std::string>{"https://e.x/page"});
    // Drops the only owner. The static member is not cleared, yet the next call finds nobody and
    // returns false.
    delegate.reset();
    EXPECT_FALSE(QZLinkFilterWindowController::openLinkInUserGuidedExtraction(url("https://e.x/page")));
}
