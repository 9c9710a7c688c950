/*
 * Drives the notification centre against a recording backend: requests go in through the centre,
 * and what would reach the desktop is read back from the recorder, which also plays the user's
 * answers. The centre is shared by the whole process, so the fixture clears it and installs a new
 * recorder and delegate before each test. Completions and delegate calls are queued on the main
 * run loop, so a test acts, lets the loop run idle and then checks. Timed requests become due by
 * advancing that loop.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/usernotifications/RecordingNotificationBackend.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using namespace usernotifications;

// Answers will-present from a script (at once, or later through the stored
// completion) and records every response.
class ScriptedDelegate final : public UserNotificationCenterDelegate {
public:
    // Empty means "hold": willPresent then stores the completion instead of calling it. The
    // default lets a request be shown, so tests that don't care about the delegate still find
    // their notifications in the delivered list.
    std::optional<PresentationOptions> answer = PresentationOptions::banner;
    std::vector<Notification> asked;
    // Kept past the willPresent call, in the order asked, so a test can answer at a time of its
    // choosing, or twice.
    std::vector<std::function<void(PresentationOptions)>> heldCompletions;
    std::vector<NotificationResponse> responses;
    // Runs parallel to `responses`: entry i says whether response i arrived on the main thread.
    std::vector<bool> responsesOnMainThread;

    void willPresent(UserNotificationCenter&, const Notification& notification,
                     std::function<void(PresentationOptions)> completion) override {
        // Recorded before the answer is chosen, so `asked` counts held questions as well as
        // answered ones.
        asked.push_back(notification);
        if (answer) {
            completion(*answer);
        } else {
            heldCompletions.push_back(std::move(completion));
        }
    }
    void didReceive(UserNotificationCenter&, const NotificationResponse& response,
                    std::function<void()> completion) override {
        responses.push_back(response);
        responsesOnMainThread.push_back(foundation::RunLoop::main().isMainThread());
        completion();
    }
};

// The identifier is repeated in userInfo so that a response can be traced back to the request it
// came from. Requests sharing an identifier differ in their title, which shows which of them
// survived. The default category matters only in tests that register successCategory().
NotificationRequest request(const std::string& identifier, const std::string& title = "Download finished.",
                            const std::string& category = "com.example.success") {
    NotificationContent content;
    content.title = title;
    content.subtitle = "A title";
    content.categoryIdentifier = category;
    content.userInfo = {{"com.example.uuid", identifier}};
    return NotificationRequest::make(identifier, content);
}

// Its identifier has to match the default category of request(), because that text is the only
// link between the two. The options are a parameter so that the dismissal test can vary them
// alone.
NotificationCategory
successCategory(NotificationCategoryOptions options = NotificationCategoryOptions::none) {
    return NotificationCategory::make("com.example.success",
                                      {NotificationAction::make("com.example.Open", "Open"),
                                       NotificationAction::make("com.example.Reveal", "Reveal in Finder")},
                                      {}, std::nullopt, "Finished %li downloads", options);
}

class UserNotificationCenterTest : public testing::Test {
protected:
    void SetUp() override {
        // Cleared first, so that the recorder and delegate set below belong to a centre without
        // categories or notifications from an earlier test.
        UserNotificationCenter::resetForTesting();
        recorder = RecordingNotificationBackend::install();
        delegate = std::make_shared<ScriptedDelegate>();
        center().setDelegate(delegate);
    }
    static UserNotificationCenter& center() { return UserNotificationCenter::current(); }
    // Runs the work queued on the main loop from within the test. Until this is called, queued
    // completions and responses have not happened, which some tests check on purpose.
    static void idle() { foundation::RunLoop::main().runUntilIdle(); }

    std::shared_ptr<RecordingNotificationBackend> recorder;
    // The fixture's reference keeps the delegate alive for the length of a test; dropping it is
    // how a test makes the delegate disappear.
    std::shared_ptr<ScriptedDelegate> delegate;
};

TEST_F(UserNotificationCenterTest, CategoriesReplaceTheSetAndKeepTheFirstOfAnIdentifier) {
    auto failure = NotificationCategory::make("com.example.failure",
                                              {NotificationAction::make("com.example.Retry", "Retry")});
    // Same identifier as successCategory() but without actions, so comparing whole categories
    // below tells which of the two was kept.
    auto impostor = NotificationCategory::make("com.example.success", {});
    center().setNotificationCategories({successCategory(), failure, impostor});

    // Three categories go in and two remain, in the order in which their identifiers first
    // appeared. The backend gets this reduced list, in a single registration.
    ASSERT_EQ(center().notificationCategories().size(), 2u);
    EXPECT_EQ(center().notificationCategories()[0], successCategory());
    EXPECT_EQ(center().notificationCategories()[1], failure);
    ASSERT_EQ(recorder->categoryRegistrations().size(), 1u);
    EXPECT_EQ(recorder->categoryRegistrations()[0], center().notificationCategories());

    center().setNotificationCategories({failure});
    EXPECT_EQ(center().notificationCategories(), std::vector<NotificationCategory>{failure});

    // A backend installed later is told the categories at once.
    auto later = RecordingNotificationBackend::install();
    ASSERT_EQ(later->categoryRegistrations().size(), 1u);
    EXPECT_EQ(later->categoryRegistrations()[0], std::vector<NotificationCategory>{failure});
}

TEST_F(UserNotificationCenterTest, AuthorizationAnswersComeOnTheMainQueueWithTheScriptedAnswer) {
    struct Case {
        bool granted;
        std::optional<foundation::Error> error;
    };
    for (const auto& c :
         {Case{true, std::nullopt}, Case{false, foundation::Error("UNErrorDomain", 1, "Not allowed.")}}) {
        recorder->setAuthorizationAnswer(c.granted, c.error);
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // an error. A refusal with an error and no answer at all therefore stay distinct.
        std::optional<std::pair<bool, std::optional<foundation::Error>>> answer;
        center().requestAuthorization(
            AuthorizationOptions::alert | AuthorizationOptions::sound,
            [&](bool granted, std::optional<foundation::Error> error) { answer.emplace(granted, error); });
        EXPECT_FALSE(answer) << "answered before the main queue ran";
        idle();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->first, c.granted);
        EXPECT_EQ(answer->second.has_value(), c.error.has_value());
        if (c.error) {
            EXPECT_EQ(answer->second->description, "Not allowed.");
        }
    }
    // The recorder is shared by both rounds of the loop, so its requests add up to two.
    ASSERT_EQ(recorder->authorizationRequests().size(), 2u);
    EXPECT_EQ(recorder->authorizationRequests()[0],
              AuthorizationOptions::alert | AuthorizationOptions::sound);
}

TEST_F(UserNotificationCenterTest, ARequestWithoutTriggerIsDeliveredAtOnceAndReplacesItsNamesake) {
    center().setNotificationCategories({successCategory()});
    std::vector<std::optional<foundation::Error>> completions;
    // All three requests are queued before the loop runs, so the second "A" meets the first one
    // within the same idle() call.
    center().add(request("A", "first"), [&](auto error) { completions.push_back(error); });
    center().add(request("B"), [&](auto error) { completions.push_back(error); });
    center().add(request("A", "second"), [&](auto error) { completions.push_back(error); });
    idle();

    ASSERT_EQ(completions.size(), 3u);
    for (const auto& e : completions) {
        EXPECT_FALSE(e.has_value());
    }
    EXPECT_TRUE(center().pendingNotificationRequests().empty());
    // The replacement goes to the end instead of taking the old position: A, B, A leaves B
    // followed by the second A.
    ASSERT_EQ(center().deliveredNotifications().size(), 2u);
    EXPECT_EQ(center().deliveredNotifications()[0].request.identifier, "B");
    EXPECT_EQ(center().deliveredNotifications()[1].request.content.title, "second");
    // Exact equality works because delivery dates come from the run loop's clock and the loop is
    // not advanced in this test.
    EXPECT_EQ(center().deliveredNotifications()[1].date, foundation::RunLoop::main().now());

    // The backend is handed the replaced notification too, so it sees three presentations for two
    // survivors. Each comes with the category looked up by the request's identifier for it.
    ASSERT_EQ(recorder->presentations().size(), 3u);
    EXPECT_EQ(recorder->presentations()[0].category, successCategory());
    EXPECT_TRUE(recorder->withdrawn().empty()) << "a shown replacement takes the older one's place";
}

TEST_F(UserNotificationCenterTest, TheDelegatesAnswerDecidesWhetherItIsShown) {
    struct Case {
        PresentationOptions options;
        bool shown;
    };
    // Banner, list or alert puts a notification on view and into the delivered list. Sound and
    // badge alone do not, even when combined.
    const Case cases[] = {
        {PresentationOptions::none, false},
        {PresentationOptions::sound | PresentationOptions::badge, false},
        {PresentationOptions::banner, true},
        {PresentationOptions::list, true},
        {PresentationOptions::alert | PresentationOptions::sound, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        delegate->answer = c.options;
        // A new identifier for each case keeps replacement out of the picture; a reused one would
        // mix the result of one case with the next.
        std::string id = "N" + std::to_string(n++);
        center().add(request(id));
        idle();
        // The backend is told about hidden notifications as well, with the delegate's options
        // unchanged, so back() belongs to the current case even for `none`.
        ASSERT_FALSE(recorder->presentations().empty());
        EXPECT_EQ(recorder->presentations().back().options, c.options);
        bool delivered =
            std::any_of(center().deliveredNotifications().begin(), center().deliveredNotifications().end(),
                        [&](const Notification& x) { return x.request.identifier == id; });
        EXPECT_EQ(delivered, c.shown) << id;
    }
    EXPECT_EQ(delegate->asked.size(), std::size(cases));
    // Five presentations were made, but shown() holds just the three whose options make them
    // visible.
    EXPECT_EQ(recorder->shown().size(), 3u);
}

TEST_F(UserNotificationCenterTest, ALateAnswerShowsOnceAndWithoutADelegateItIsShown) {
    delegate->answer.reset();
    center().add(request("A"));
    idle();
    EXPECT_TRUE(recorder->presentations().empty());
    ASSERT_EQ(delegate->heldCompletions.size(), 1u);
    // Both answers are given before the loop runs again, so the first must win by order of
    // calling, not because it was already carried out.
    delegate->heldCompletions[0](PresentationOptions::banner);
    delegate->heldCompletions[0](PresentationOptions::none); // a second answer changes nothing
    idle();
    ASSERT_EQ(recorder->presentations().size(), 1u);
    EXPECT_EQ(recorder->presentations()[0].options, PresentationOptions::banner);

    // The delegate is held weakly: once it is gone notifications show in full.
    delegate.reset();
    center().add(request("B"));
    idle();
    ASSERT_EQ(recorder->presentations().size(), 2u);
    // Tested with contains() instead of equality, so the full presentation may hold further
    // options.
    EXPECT_TRUE(contains(recorder->presentations()[1].options, PresentationOptions::banner));
    EXPECT_TRUE(contains(recorder->presentations()[1].options, PresentationOptions::sound));
}

TEST_F(UserNotificationCenterTest, ReplacingAShownNotificationWithAHiddenOneWithdrawsIt) {
    center().add(request("A"));
    idle();
    delegate->answer = PresentationOptions::none;
    // Nothing visible takes the place of the first "A" this time, so the backend has to be told to
    // take it down.
    center().add(request("A"));
    idle();
    EXPECT_TRUE(center().deliveredNotifications().empty());
    EXPECT_EQ(recorder->withdrawn(), std::deque<std::string>{"A"});
}

TEST_F(UserNotificationCenterTest, TheUsersAnswerReachesTheDelegateOnTheMainQueueOnce) {
    center().setNotificationCategories({successCategory()});
    center().add(request("A"));
    center().add(request("B"));
    idle();

    recorder->respond("A", "com.example.Open");
    EXPECT_TRUE(delegate->responses.empty()) << "answered before the main queue ran";
    idle();
    recorder->respond("A", "com.example.Open"); // already answered: gone from the list
    recorder->respond("nobody", "com.example.Open");
    // Of the four answers given, two count: the first for "A" and this one for "B". The repeated
    // and the unknown identifier are dropped without a response.
    recorder->respond("B", kNotificationDefaultActionIdentifier);
    idle();

    ASSERT_EQ(delegate->responses.size(), 2u);
    EXPECT_EQ(delegate->responses[0].actionIdentifier, "com.example.Open");
    EXPECT_EQ(delegate->responses[0].notification.request.identifier, "A");
    EXPECT_EQ(delegate->responses[0].notification.request.content.userInfo.at("com.example.uuid"),
              foundation::Value("A"));
    EXPECT_EQ(delegate->responses[1].actionIdentifier, kNotificationDefaultActionIdentifier);
    EXPECT_EQ(delegate->responsesOnMainThread, (std::vector<bool>{true, true}));
    EXPECT_TRUE(center().deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, DismissingReachesTheDelegateOnlyForCategoriesThatAskForIt) {
    for (bool asks : {false, true}) {
        SCOPED_TRACE(asks);
        // Cleared so that the count below covers one round. "A" can be used again because the
        // dismissal takes it off the delivered list in both rounds.
        delegate->responses.clear();
        center().setNotificationCategories({successCategory(
            asks ? NotificationCategoryOptions::customDismissAction : NotificationCategoryOptions::none)});
        center().add(request("A"));
        idle();
        recorder->respond("A", kNotificationDismissActionIdentifier);
        idle();
        EXPECT_TRUE(center().deliveredNotifications().empty());
        ASSERT_EQ(delegate->responses.size(), asks ? 1u : 0u);
        if (asks) {
            EXPECT_EQ(delegate->responses[0].actionIdentifier, kNotificationDismissActionIdentifier);
        }
    }
}

TEST_F(UserNotificationCenterTest, ANotificationThatExpiresLeavesTheListSilently) {
    center().add(request("A"));
    idle();
    recorder->expire("A");
    idle();
    EXPECT_TRUE(center().deliveredNotifications().empty());
    EXPECT_TRUE(delegate->responses.empty());
}

TEST_F(UserNotificationCenterTest, ABackendErrorReachesTheCompletionAndNothingStaysDelivered) {
    // Set before the request is added, since it is the presentation that fails. The delegate still
    // answers with a banner, so the empty list below is due to the error.
    recorder->setPresentError(foundation::Error("UNErrorDomain", 1401, "Notifications are not allowed."));
    std::optional<foundation::Error> error;
    center().add(request("A"), [&](auto e) { error = e; });
    idle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 1401);
    EXPECT_TRUE(center().deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, TriggeredRequestsWaitAsPendingUntilDue) {
    auto& loop = foundation::RunLoop::main();
    auto later = [](std::string id, double seconds, std::string title) {
        auto r = request(std::move(id), std::move(title));
        r.trigger = TimeIntervalNotificationTrigger{seconds};
        return r;
    };
    bool added = false;
    // The completion reports that the request was accepted, not that it was delivered: `added` is
    // true while both requests are still pending.
    center().add(later("A", 10, "first"), [&](auto error) { added = !error; });
    center().add(later("B", 10, "other"));
    idle();
    EXPECT_TRUE(added);
    EXPECT_EQ(center().pendingNotificationRequests().size(), 2u);

    // Adding "A" again at 5 s moves its due time from 10 s to 15 s. At 10.1 s the first wait would
    // have ended, yet nothing is delivered. At 15.1 s the second "A" arrives, once.
    loop.advance(5);
    center().add(later("A", 10, "second")); // starts A's wait again
    center().removePendingNotificationRequests({"B"});
    loop.advance(5.1);
    EXPECT_TRUE(center().deliveredNotifications().empty());
    ASSERT_EQ(center().pendingNotificationRequests().size(), 1u);

    loop.advance(5);
    ASSERT_EQ(center().deliveredNotifications().size(), 1u);
    EXPECT_EQ(center().deliveredNotifications()[0].request.content.title, "second");
    EXPECT_TRUE(center().pendingNotificationRequests().empty());

    center().add(later("C", 1, "c"));
    center().removeAllPendingNotificationRequests();
    // Goes past the 1 s at which "C" was due. The count stays at one, the "A" delivered earlier.
    loop.advance(2);
    EXPECT_EQ(center().deliveredNotifications().size(), 1u);
}

TEST_F(UserNotificationCenterTest, RemovingDeliveredNotificationsWithdrawsOnlyThoseDelivered) {
    for (const char* id : {"A", "B", "C"}) {
        center().add(request(id));
    }
    idle();
    center().removeDeliveredNotifications({"B", "unknown"});
    // Checked without running the loop: withdrawals reach the backend during the call itself. The
    // unknown identifier produces none.
    EXPECT_EQ(recorder->withdrawn(), std::deque<std::string>{"B"});
    center().removeAllDeliveredNotifications();
    // The record accumulates, so "B" from the earlier call comes first, followed by the rest in
    // delivery order.
    EXPECT_EQ(recorder->withdrawn(), (std::deque<std::string>{"B", "A", "C"}));
    EXPECT_TRUE(center().deliveredNotifications().empty());

    // Starts empty instead of at zero, so the final comparison also fails if the callback never
    // ran.
    std::optional<std::size_t> count;
    center().getDeliveredNotifications([&](std::vector<Notification> list) { count = list.size(); });
    idle();
    EXPECT_EQ(count, 0u);
}

TEST_F(UserNotificationCenterTest, AnswersFromAReplacedBackendAreIgnored) {
    center().add(request("A"));
    idle();
    // Installing a new backend leaves "A" in the centre's list, which is why the newer one can
    // still answer for it. The fixture keeps the old recorder alive so that it can send its late
    // answer.
    auto newer = RecordingNotificationBackend::install();
    recorder->respond("A", "com.example.Open");
    idle();
    EXPECT_TRUE(delegate->responses.empty());
    newer->respond("A", "com.example.Open");
    idle();
    EXPECT_EQ(delegate->responses.size(), 1u);
}

TEST_F(UserNotificationCenterTest, TheRecorderKeepsOnlyRecentRecords) {
    // Five more than the limit, under distinct identifiers: N0 to N4 are pushed out and N5 becomes
    // the oldest record.
    for (std::size_t i = 0; i < RecordingNotificationBackend::kMaxRecords + 5; ++i) {
        center().add(request("N" + std::to_string(i)));
    }
    idle();
    ASSERT_EQ(recorder->presentations().size(), RecordingNotificationBackend::kMaxRecords);
    EXPECT_EQ(recorder->presentations().front().notification.request.identifier, "N5");
}

} // namespace
