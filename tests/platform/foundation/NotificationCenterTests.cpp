/*
 * Registers observers on a notification center, posts to it and checks who was called and in what
 * order. Registration lasts as long as the returned token: resetting or destroying the token ends
 * it, so each test keeps its tokens in variables. Handlers have run by the time post returns,
 * which lets the tests read the results right after it. Apart from the last test, each one uses
 * its own center.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using foundation::Notification;
using foundation::NotificationCenter;

TEST(NotificationCenter, DeliversToMatchingObserversInRegistrationOrder) {
    NotificationCenter center;
    int sender = 0, otherSender = 0;
    std::vector<std::string> calls;
    auto observe = [&](std::string name, const void* object, std::string tag) {
        // The tag is copied into the handler because it is a parameter of this helper and is gone
        // once the helper returns; calls outlives the handlers and is taken by reference.
        return center.addObserver(std::move(name), object,
                                  [&calls, tag](const Notification&) { calls.push_back(tag); });
    };
    auto t1 = observe("QZQueueOrderingDidChange", nullptr, "name/any");
    auto t2 = observe("", nullptr, "any/any");
    auto t3 = observe("QZQueueOrderingDidChange", &sender, "name/sender");
    auto t4 = observe("", &otherSender, "any/other");
    auto t5 = observe("QZGridDisabledDidChange", nullptr, "other name");

    struct Case {
        std::string name;
        const void* object;
        std::vector<std::string> expected;
    };
    // Order follows registration, not how closely an observer matches, so "name/sender" comes
    // after "any/any". A post without an object does not reach observers bound to a sender, and a
    // post from otherSender skips the one bound to sender.
    std::vector<Case> cases = {
        {"QZQueueOrderingDidChange", nullptr, {"name/any", "any/any"}},
        {"QZQueueOrderingDidChange", &sender, {"name/any", "any/any", "name/sender"}},
        {"QZQueueOrderingDidChange", &otherSender, {"name/any", "any/any", "any/other"}},
        {"Unrelated", &otherSender, {"any/any", "any/other"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        center.post(c.name, c.object);
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST(NotificationCenter, CarriesNameObjectAndUserInfo) {
    NotificationCenter center;
    int sender = 0;
    Notification received;
    auto token = center.addObserver("QZQualitySelectionPreferenceDidChange", nullptr,
                                    [&](const Notification& n) { received = n; });
    // The value is wrapped in std::string on purpose: std::any_cast needs the exact stored type,
    // and a bare literal would be stored as const char* and make the cast below throw.
    center.post("QZQualitySelectionPreferenceDidChange", &sender, {{"quality", std::string("1080p")}});
    EXPECT_EQ(received.name, "QZQualitySelectionPreferenceDidChange");
    EXPECT_EQ(received.object, &sender);
    EXPECT_EQ(std::any_cast<std::string>(received.userInfo.at("quality")), "1080p");
}

TEST(NotificationCenter, ObserversChangedDuringAPostFollowTheSnapshot) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared before the handler that refers to them, so that it can fill one token and reset the
    // other while a post is under way.
    NotificationCenter::Token late, second;
    auto first = center.addObserver("N", nullptr, [&](const Notification&) {
        calls.push_back("first");
        // Without this check the second post would register "late" again and overwrite the token
        // that keeps the first registration alive.
        if (!late) {
            late = center.addObserver("N", nullptr, [&](const Notification&) { calls.push_back("late"); });
        }
        second.reset(); // removed before its turn: it must not be called
    });
    second = center.addObserver("N", nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.post("N");
    // The first post starts with "first" and "second". "late" joins too late for this round and
    // "second" is gone before its turn, so one call remains. The next post finds "first" and
    // "late".
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileItRuns) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::Token self;
    self = center.addObserver("N", nullptr, [&](const Notification&) {
        ++calls;
        // Drops the registration whose handler is still running, so the center has to keep that
        // handler alive until it returns. The second post then finds nobody.
        self.reset();
    });
    center.post("N");
    center.post("N");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, TokenUnregistersAndMayOutliveTheCenter) {
    NotificationCenter::Token survivor;
    {
        NotificationCenter center;
        int calls = 0;
        {
            auto token = center.addObserver("N", nullptr, [&](const Notification&) { ++calls; });
            center.post("N");
        }
        // The token died with the inner scope, so this post must leave the count at 1.
        center.post("N");
        EXPECT_EQ(calls, 1);
        survivor = center.addObserver("N", nullptr, [](const Notification&) {});
    }
    survivor.reset(); // the center is gone: nothing to do, nothing to crash
    SUCCEED();
}

TEST(NotificationCenter, PostsAndRegistrationsFromManyThreads) {
    NotificationCenter center;
    // Atomic because handlers run on the posting threads, here up to four at once.
    std::atomic<int> delivered = 0;
    auto counter = center.addObserver("Count", nullptr, [&](const Notification&) { ++delivered; });
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 500; ++i) {
                    // Registers and, at the end of each turn, unregisters, so the list of
                    // observers changes while other threads post.
                    auto churn = center.addObserver("Other", nullptr, [](const Notification&) {});
                    center.post("Count");
                    center.post("Other");
                }
            });
        }
    }
    // 4 threads with 500 posts each. The counter was registered before the threads started, so a
    // lower number means that a post was lost.
    EXPECT_EQ(delivered, 2000);
}

TEST(NotificationCenter, DefaultCenterIsOneInstance) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
