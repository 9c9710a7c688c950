// The market client as launch and the unhandled-links offer use it.
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsOnlineRegistry.h"

#include "interfaces/QZCore/QZExceptionCatcher.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace {

// Checks how a market entry decides whether a link is its own, and how the registry loads its
// list. reload() takes its result from the fetcher, replaces the list only on success and hands
// the answer over through the main run loop.
TEST(CustomIntegrationsOnlineRegistryTest, AnEntryClaimsTheLinksItsPatternMatches) {
    const CustomIntegrationsOnlineRegistry::Entry entry{
        "A", "Clips", "^https?://(www\\.)?clips\\.example/v/", {1, 0, 0}, "a.kci"};
    EXPECT_TRUE(entry.canHandleURL(*foundation::URL::make("https://clips.example/v/7")));
    EXPECT_TRUE(entry.canHandleURL(*foundation::URL::make("HTTP://WWW.CLIPS.EXAMPLE/v/7")));
    // The host matches, but the path lacks the /v/ that the pattern asks for.
    EXPECT_FALSE(entry.canHandleURL(*foundation::URL::make("https://clips.example/about")));

    // A pattern the regular expressions refuse throws; callers read that as no.
    const CustomIntegrationsOnlineRegistry::Entry broken{"B", "Broken", "(", {1, 0, 0}, "b.kci"};
    // Starts as true so that an answer of false would show. A caller that wants a failure to mean
    // no has to start from false.
    bool claims = true;
    const auto error = QZExceptionCatcher::performBlock(
        [&] { claims = broken.canHandleURL(*foundation::URL::make("https://clips.example/v/7")); });
    EXPECT_TRUE(error);
    EXPECT_TRUE(claims); // left as it was: the call never answered
}

TEST(CustomIntegrationsOnlineRegistryTest, AReloadAnswersOnTheMainQueueAndKeepsTheList) {
    CustomIntegrationsOnlineRegistry registry;
    foundation::log::Capture log;
    bool answered = false;
    registry.reload([&](const CustomIntegrationsOnlineRegistry::Result& result) {
        answered = true;
        ASSERT_TRUE(std::holds_alternative<std::vector<CustomIntegrationsOnlineRegistry::Entry>>(result));
    });
    // The answer never arrives inside reload() itself, so a caller can finish its own work first.
    EXPECT_FALSE(answered);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
    // Without a fetcher the load still counts as a success, with an empty list and a line in the
    // log.
    EXPECT_TRUE(registry.entries().empty());
    EXPECT_TRUE(log.contains("not available in this build"));

    registry.setFetcher([] {
        return CustomIntegrationsOnlineRegistry::Result(std::vector<CustomIntegrationsOnlineRegistry::Entry>{
            {"A", "Clips", "clips", {1, 2, 0}, "a.kci"}});
    });
    // An empty callback is allowed. The list is checked without draining the run loop, so with
    // this fetcher it is already updated when reload() returns.
    registry.reload({});
    ASSERT_EQ(registry.entries().size(), 1u);
    EXPECT_EQ(registry.entries()[0].name, "Clips");

    // A failed load keeps what was loaded before.
    registry.setFetcher(
        [] { return CustomIntegrationsOnlineRegistry::Result(foundation::Error("test", 1, "Offline.")); });
    registry.reload({});
    EXPECT_EQ(registry.entries().size(), 1u);
    EXPECT_TRUE(log.contains("Failed to load the custom integration market: Offline."));
    // Runs whatever the last two reloads left queued while the registry still exists.
    foundation::RunLoop::main().runUntilIdle();
}

} // namespace
