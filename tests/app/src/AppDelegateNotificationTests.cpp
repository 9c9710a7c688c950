// The system notifications of finished and failed downloads: categories,
// requests, the rule while the application is in front, and what each
// answer of the user does.
#include "tests/app/src/MenusTestSupport.h"

#include "platform/appkit/Display.h"
#include "platform/foundation/Log.h"
#include "platform/usernotifications/RecordingNotificationBackend.h"

namespace menustest {
namespace {

namespace un = usernotifications;
using State = QZDownloader::State;

// Follows a download's notification from the delegate's request to the user's answer, with a
// recording backend in place of the system. Downloads are finished or failed by hand,
// scheduleNotification posts them, and settle lets the pending work reach the backend before its
// records are read. Answers travel back through the notification center to the delegate, which
// acts on the path, UUID and link stored in the request. Whether the application is in front
// decides if a banner shows, so many tests deactivate it first.
class NotificationTest : public MenusTest {
protected:
    // The backend goes in before a test calls launch, because launching already asks for
    // authorization and registers the categories.
    void SetUp() override {
        MenusTest::SetUp();
        notifications = un::RecordingNotificationBackend::install();
    }
    // The last notification handed to the system.
    [[nodiscard]] const un::Notification& last() const {
        // Needs at least one presentation, since back() on an empty list is undefined. Tests that
        // are not sure of one assert it first.
        return notifications->presentations().back().notification;
    }
    // Posts the download's notification and keeps its request.
    un::NotificationRequest post(const std::shared_ptr<QZDownloader>& downloader) {
        // Returns a copy of the request, so it stays usable after later notifications have become
        // the last one.
        interface.delegate->scheduleNotification(downloader);
        settle();
        return last().request;
    }
    // The user answers the notification of `request` (delivered afresh: an
    // answered notification leaves the list).
    void answer(const un::NotificationRequest& request, const std::string& action) {
        // The first settle delivers the notification, so that there is something to respond to;
        // the second lets the delegate's reaction finish before the caller checks it.
        un::UserNotificationCenter::current().add(request);
        settle();
        notifications->respond(request.identifier, action);
        settle();
    }

    // Shared with the installed backend, so a test can set its answers and errors beforehand and
    // read what was presented afterwards.
    std::shared_ptr<un::RecordingNotificationBackend> notifications;
};

TEST_F(NotificationTest, LaunchRegistersTheThreeCategoriesAndAsksForBanners) {
    foundation::log::Capture log;
    // The refusal must be set before launch, because the request is made during it. Refusing is
    // not an error, which is why the log line below ends in "nil", and the categories are
    // registered all the same.
    notifications->setAuthorizationAnswer(false);
    launch();
    ASSERT_EQ(notifications->authorizationRequests().size(), 1u);
    EXPECT_EQ(notifications->authorizationRequests().front(), un::AuthorizationOptions::alert);
    EXPECT_TRUE(log.contains("Notifications authorization: success (false) - nil"));

    const auto& categories = un::UserNotificationCenter::current().notificationCategories();
    // Asserted rather than expected, as the lines below index up to categories[2]. The order is
    // fixed too: success, failure, then the updater's own.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0],
              un::NotificationCategory::make(
                  "com.brackwell.Kestro.download.success",
                  {un::NotificationAction::make("com.brackwell.Kestro.Open", "Open"),
                   un::NotificationAction::make("com.brackwell.Kestro.RevealInFinder", "Reveal in Finder")},
                  {}, std::nullopt, "Finished %li downloads"));
    EXPECT_EQ(categories[1], un::NotificationCategory::make(
                                 "com.brackwell.Kestro.download.failure",
                                 {un::NotificationAction::make("com.brackwell.Kestro.Retry", "Retry")}, {},
                                 std::nullopt, "Failed %li downloads"));
    EXPECT_EQ(categories[2].identifier, BWUpdateProvider::notificationsCategoryIdentifier);
    ASSERT_FALSE(categories[2].actions.empty());
    EXPECT_EQ(categories[2].actions.front().identifier,
              BWUpdateProvider::updateNotificationInstallActionIdentifier);
    EXPECT_EQ(un::UserNotificationCenter::current().delegate(), interface.delegate);
}

TEST_F(NotificationTest, AFinishedDownloadPostsItsRequestUnderItsUUID) {
    launch();
    app()->deactivate();
    auto done = enqueue("https://example.com/page?token=1", State::downloading);
    done->setTitle("A Clip");
    // The path given here comes back in the request's user info, which is how the Open and Reveal
    // actions later find the file.
    done->finish("/downloads/A Clip.mp4");
    // The main queue asks for it as the download finishes; so may anyone else.
    interface.delegate->scheduleNotification(done);
    settle();
    ASSERT_FALSE(notifications->presentations().empty());
    const auto request = last().request;
    // Using the UUID as identifier ties each download to one notification: a second post replaces
    // the first instead of adding another.
    EXPECT_EQ(request.identifier, done->uuid());
    // A request without a trigger is delivered right away.
    EXPECT_FALSE(request.trigger);
    EXPECT_EQ(request.content.title, "Download finished.");
    EXPECT_EQ(request.content.subtitle, "A Clip");
    EXPECT_EQ(request.content.categoryIdentifier, "com.brackwell.Kestro.download.success");
    EXPECT_FALSE(request.content.sound);
    EXPECT_FALSE(request.content.badge);
    // Whole dictionaries are compared, so an extra key fails the test as well. The link keeps its
    // query, "?token=1", because a retry may have to queue it again.
    EXPECT_EQ(request.content.userInfo, (foundation::Dictionary{
                                            {"com.brackwell.Kestro.path", "/downloads/A Clip.mp4"},
                                            {"com.brackwell.Kestro.uuid", done->uuid()},
                                            {"com.brackwell.Kestro.url", "https://example.com/page?token=1"},
                                        }));
    // Its category's actions come with it.
    ASSERT_TRUE(notifications->presentations().back().category);
    EXPECT_EQ(notifications->presentations().back().category->actions.size(), 2u);

    auto failed = enqueue("https://example.com/broken", State::downloading);
    failed->fail(QZError::ErrorType::httpError);
    interface.delegate->scheduleNotification(failed);
    settle();
    EXPECT_EQ(last().request.content.title, "Download failed.");
    EXPECT_EQ(last().request.content.subtitle, "");
    EXPECT_EQ(last().request.content.categoryIdentifier, "com.brackwell.Kestro.download.failure");
    // A failed download carries no path, as there is no file to open. Its UUID and link are what
    // Retry works with.
    EXPECT_EQ(last().request.content.userInfo,
              (foundation::Dictionary{{"com.brackwell.Kestro.uuid", failed->uuid()},
                                      {"com.brackwell.Kestro.url", "https://example.com/broken"}}));
}

TEST_F(NotificationTest, WithTheEnginesSettingOffNothingIsPosted) {
    QZPrefs::postsNotificationWhenDone = false;
    launch();
    auto done = enqueue("https://example.com/a", State::downloading);
    done->finish("/downloads/a.mp4");
    auto failed = enqueue("https://example.com/b", State::downloading);
    failed->fail(QZError::ErrorType::networkError);
    // The explicit calls must stay silent too, so the setting holds for direct callers and not
    // just for the queue's own posts.
    interface.delegate->scheduleNotification(done);
    interface.delegate->scheduleNotification(failed);
    settle();
    EXPECT_TRUE(notifications->presentations().empty());
}

TEST_F(NotificationTest, AnotherPostForTheSameDownloadReplacesTheFirst) {
    launch();
    app()->deactivate();
    auto failed = enqueue("https://example.com/b", State::downloading);
    failed->fail(QZError::ErrorType::networkError);
    interface.delegate->scheduleNotification(failed);
    // The download now counts as finished, so the second post differs from the first in content.
    // Its UUID is unchanged, and one delivered notification remains where two would show a
    // mismatch of identifiers.
    failed->finish();
    interface.delegate->scheduleNotification(failed);
    settle();
    EXPECT_EQ(un::UserNotificationCenter::current().deliveredNotifications().size(), 1u);
}

TEST_F(NotificationTest, DownloadNotificationsShowOnlyWhileAnotherApplicationIsInFront) {
    launch();
    auto done = enqueue("https://example.com/a", State::downloading);
    done->finish("/downloads/a.mp4");

    app()->activate(true);
    interface.delegate->scheduleNotification(done);
    settle();
    // The backend records a presentation even when the delegate lets nothing show, so the test
    // asks shown() instead of counting entries.
    EXPECT_FALSE(notifications->presentations().back().shown());

    app()->deactivate();
    interface.delegate->scheduleNotification(done);
    settle();
    EXPECT_EQ(notifications->presentations().back().options, un::PresentationOptions::banner);

    // The updater's own notification shows even in front.
    app()->activate(true);
    un::NotificationContent update;
    update.title = "An update is available.";
    // The category alone marks this as the updater's notification; it does not come from
    // scheduleNotification and has no user info.
    update.categoryIdentifier = BWUpdateProvider::notificationsCategoryIdentifier;
    un::UserNotificationCenter::current().add(un::NotificationRequest::make("update", update));
    settle();
    EXPECT_EQ(notifications->presentations().back().options, un::PresentationOptions::banner);
}

// A front like the terminal, which cannot tell whether anyone sees it.
class UnseenDisplay final : public appkit::Display {
public:
    void setNeedsRedraw(const appkit::Window*) override {}
    void redraw() override {}
    // This answer is what lifts the rule for the application in front: being active no longer
    // proves that the user sees the result.
    [[nodiscard]] bool knowsWhetherItIsSeen() const override { return false; }
};

TEST_F(NotificationTest, AFrontThatCannotTellWhetherItIsSeenShowsEveryDownloadNotification) {
    launch();
    app()->setDisplay(std::make_shared<UnseenDisplay>());
    auto done = enqueue("https://example.com/a", State::downloading);
    done->finish("/downloads/a.mp4");
    // With the ordinary display, activating the application hides the banner. Here it must show
    // all the same.
    app()->activate(true);
    interface.delegate->scheduleNotification(done);
    settle();
    EXPECT_EQ(notifications->presentations().back().options, un::PresentationOptions::banner);
}

TEST_F(NotificationTest, ASuccessOpensOrRevealsItsFile) {
    launch();
    app()->deactivate();
    auto done = enqueue("https://example.com/a", State::downloading);
    done->finish("/downloads/a.mp4");
    const auto request = post(done);
    const auto file = foundation::URL::fileURL("/downloads/a.mp4");

    answer(request, "com.brackwell.Kestro.Open");
    EXPECT_EQ(workspace->openedURLs(), std::vector<foundation::URL>{file});
    EXPECT_TRUE(workspace->revealedURLs().empty());

    // The default action is what the system reports when the user clicks the notification itself,
    // so a plain click reveals the file and does not open it.
    for (const char* action :
         {"com.brackwell.Kestro.RevealInFinder", un::kNotificationDefaultActionIdentifier}) {
        SCOPED_TRACE(action);
        // Forgets the URLs of the previous answer; otherwise the file opened first would still be
        // listed.
        workspace->clear();
        answer(request, action);
        EXPECT_EQ(workspace->revealedURLs(), std::vector<foundation::URL>{file});
        EXPECT_TRUE(workspace->openedURLs().empty());
    }
}

TEST_F(NotificationTest, RetryRestartsAFailedDownloadOrQueuesItsLinkAgain) {
    launch();
    app()->deactivate();
    // The link points at the local machine, so the real restart below sends nothing out to the
    // network.
    auto failed = enqueue("http://127.0.0.1:9/clip.mp4", State::downloading);
    failed->fail(QZError::ErrorType::networkError);
    const auto request = post(failed);

    // Still in the queue and failed: restarted, the same object.
    answer(request, "com.brackwell.Kestro.Retry");
    // A cleared error shows that the restart took hold; the state alone could still be on its way
    // through the queue.
    EXPECT_FALSE(failed->error());
    EXPECT_NE(failed->state(), State::finished);

    // Restarted and running: nothing more happens.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return failed->state() == State::waitingToStart || failed->state() == State::downloading; },
        10));
    // Pins the state, so that the next Retry surely meets a running download and any change can be
    // blamed on that answer.
    failed->setState(State::downloading);
    // Starts only now, so that the log covers the two answers below and not the restart before
    // them.
    foundation::log::Capture log;
    answer(request, "com.brackwell.Kestro.Retry");
    settle();
    EXPECT_EQ(failed->state(), State::downloading);
    EXPECT_FALSE(failed->error());
    EXPECT_FALSE(log.contains("Processing URL"));

    // Gone from the queue: its link goes through the URL handler again.
    QZDownloadsController::shared()->removeDownloaders({failed});
    // The UUID in the request no longer leads to a queued download, so the stored link is used. A
    // plain click on a failure counts as Retry, which the default action shows here.
    answer(request, un::kNotificationDefaultActionIdentifier);
    EXPECT_TRUE(log.contains("Processing URL http://127.0.0.1:9/clip.mp4"));
}

TEST_F(NotificationTest, UserInfoThatIsNotTextDoesNothing) {
    launch();
    // User info is an untyped dictionary, so its values need not be text. A number for a path,
    // UUID or link must be passed over like a missing entry, and a text that is no URL must not
    // reach the URL handler.
    const foundation::Dictionary cases[] = {
        {{"com.brackwell.Kestro.path", 7}},
        {{"com.brackwell.Kestro.path", ""}},
        {{"com.brackwell.Kestro.uuid", 7}, {"com.brackwell.Kestro.url", 8}},
        {{"com.brackwell.Kestro.url", "not a url"}},
        {},
    };
    foundation::log::Capture log;
    for (const auto& userInfo : cases) {
        // Called directly, because the delegate's own requests would not contain such values.
        interface.delegate->_performAction("com.brackwell.Kestro.Open", userInfo);
    }
    settle();
    EXPECT_TRUE(workspace->calls().empty());
    EXPECT_FALSE(log.contains("Processing URL"));
}

TEST_F(NotificationTest, TheUpdatersInstallActionChecksForUpdatesAndNothingElse) {
    launch();
    // Read after launch and compared as a difference, so checks made while launching do not
    // matter.
    const int before = BWUpdateProvider::shared()->checkCount();
    // The path would be enough to reveal a file, yet the workspace must stay untouched: the
    // action's identifier is looked at before the user info.
    interface.delegate->_performAction(BWUpdateProvider::updateNotificationInstallActionIdentifier,
                                       {{"com.brackwell.Kestro.path", "/downloads/a.mp4"}});
    EXPECT_EQ(BWUpdateProvider::shared()->checkCount(), before + 1);
    EXPECT_TRUE(workspace->calls().empty());
}

TEST_F(NotificationTest, ARefusedRequestIsLogged) {
    launch();
    app()->deactivate();
    // The error reaches the delegate only when the request is delivered, so the log line is
    // expected after settle and not straight after scheduling.
    notifications->setPresentError(foundation::Error("UNErrorDomain", 1, "Notifications are not allowed."));
    auto done = enqueue("https://example.com/a", State::downloading);
    done->finish("/downloads/a.mp4");
    foundation::log::Capture log;
    interface.delegate->scheduleNotification(done);
    settle();
    EXPECT_TRUE(log.contains("Could not schedule notification: Notifications are not allowed."));
}

} // namespace
} // namespace menustest
