/*
 * Exercises a log of suppressed actions that is kept in a JSON file. Persistence is tested by
 * making a second manager on the same path, which sees only what the first one wrote.
 * Announcements arrive through the main run loop, so those tests have to run it before they count
 * anything. Other tests cover damaged files, the size limit and hashing.
 */
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <unordered_set>

namespace {

foundation::URL url(const char* text) {
    // Dereferences without a check, so pass only text that parses as a URL.
    return *foundation::URL::make(text);
}

class SuppressedActionsTest : public testing::Test {
protected:
    // Reset on both sides of a test, so no shared manager is carried in or left behind.
    void SetUp() override { SuppressedActionsLogManager::resetSharedForTesting(); }
    void TearDown() override { SuppressedActionsLogManager::resetSharedForTesting(); }
    testsupport::TemporaryFolder folder{"suppressed"};
    // Initialised from folder, so it must stay declared after it. Nothing here creates the "log"
    // subfolder.
    std::filesystem::path file = folder / "log" / "SuppressedActions.json";
};

} // namespace

TEST_F(SuppressedActionsTest, ActionsPersistInOrderAcrossLaunches) {
    auto log = SuppressedActionsLogManager::make(file);
    log->add(SuppressedAction::Kind::duplicateDownloadPrompt, url("https://example.com/a"),
             "Duplicate \"a\"");
    // Moves the run loop's time on by 5 seconds without a real wait, which is why the dates below
    // can be compared exactly.
    foundation::RunLoop::main().advance(5);
    log->add(SuppressedAction::Kind::loginPrompt, url("https://example.com/login?next=%2F"), "Login");
    log->add(SuppressedAction::Kind::unsupportedLink, url("https://example.com/c"), "Unsupported");

    auto reread = SuppressedActionsLogManager::make(file)->actions();
    ASSERT_EQ(reread.size(), 3u);
    EXPECT_EQ(reread, log->actions());
    EXPECT_EQ(reread[0].kind, SuppressedAction::Kind::duplicateDownloadPrompt);
    EXPECT_EQ(reread[0].text, "Duplicate \"a\"");
    EXPECT_EQ(reread[1].url.absoluteString(), "https://example.com/login?next=%2F");
    EXPECT_EQ(reread[1].date.timeIntervalSince(reread[0].date), 5.0);

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask strips the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SuppressedActionsTest, RemoveAndClearAreKeptToo) {
    auto log = SuppressedActionsLogManager::make(file);
    for (const char* link : {"https://e.x/1", "https://e.x/2", "https://e.x/3"}) {
        log->add(SuppressedAction::Kind::unsupportedLink, url(link), link);
    }
    // Indexes count from zero, so this takes out ".../2" and leaves two entries, which puts 7 out
    // of range.
    log->remove(1);
    log->remove(7); // out of range: ignored
    auto left = SuppressedActionsLogManager::make(file)->actions();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].text, "https://e.x/1");
    EXPECT_EQ(left[1].text, "https://e.x/3");

    log->clear();
    EXPECT_EQ(log->count(), 0u);
    EXPECT_TRUE(SuppressedActionsLogManager::make(file)->isEmpty());
}

TEST_F(SuppressedActionsTest, ChangesAndNewActionsAreAnnouncedOnTheMainThread) {
    auto log = SuppressedActionsLogManager::make(file);
    int changes = 0;
    std::vector<std::string> recorded;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        SuppressedActionsLogManager::didChangeNotification, log.get(),
        [&](const foundation::Notification&) { ++changes; });
    log->setDidRecordActionHandler([&](const SuppressedAction& action) {
        EXPECT_TRUE(foundation::RunLoop::main().isMainThread());
        recorded.push_back(action.text);
    });

    std::thread worker(
        [&] { log->add(SuppressedAction::Kind::loginPrompt, url("https://e.x/w"), "from a worker"); });
    // After the join the action has been added, but the handler waits for the main run loop. That
    // makes the empty check below reliable and not a race.
    worker.join();
    EXPECT_TRUE(recorded.empty());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorded, std::vector<std::string>{"from a worker"});

    log->remove(0);
    log->clear(); // already empty: no change
    foundation::RunLoop::main().runUntilIdle();
    // One for the add and one for the remove.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(recorded.size(), 1u); // removals are not new actions
}

TEST_F(SuppressedActionsTest, UnreadableLogIsMovedAsideAndStartsEmpty) {
    testsupport::writeFile(file, "{ not json");
    // Has to exist before make(), which reads the file and logs the failure.
    foundation::log::Capture capture;
    auto log = SuppressedActionsLogManager::make(file);
    EXPECT_TRUE(log->isEmpty());
    EXPECT_TRUE(capture.contains("could not be read"));
    EXPECT_FALSE(std::filesystem::exists(file));

    // Entries that cannot be used are skipped, the rest kept.
    testsupport::writeFile(file, R"({"version":1,"actions":[{"kind":1,"url":"not a url"},
        {"kind":9,"url":"https://e.x/odd","date":3,"text":"odd kind"}, 7]})");
    auto partial = SuppressedActionsLogManager::make(file)->actions();
    // Of the three entries, the first has no usable URL and the last is a bare number. The middle
    // one survives with its kind still 9.
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(static_cast<int>(partial[0].kind), 9);
}

TEST_F(SuppressedActionsTest, KeepsOnlyTheNewestActions) {
    auto log = SuppressedActionsLogManager::make(file);
    // Texts run from "0" to maximum + 2. The three oldest, "0", "1" and "2", are pushed out, so
    // "3" comes first.
    for (std::size_t i = 0; i < SuppressedActionsLogManager::maximumNumberOfActions + 3; ++i) {
        log->add(SuppressedAction::Kind::unsupportedLink, url("https://e.x/"), std::to_string(i));
    }
    auto actions = log->actions();
    ASSERT_EQ(actions.size(), SuppressedActionsLogManager::maximumNumberOfActions);
    EXPECT_EQ(actions.front().text, "3");
}

TEST_F(SuppressedActionsTest, EqualActionsHashAlike) {
    SuppressedAction a{url("https://e.x/1"), SuppressedAction::Kind::loginPrompt, foundation::Date(1), "t"};
    SuppressedAction b = a;
    SuppressedAction c = a;
    c.kind = SuppressedAction::Kind::unsupportedLink;
    // b equals a and collapses into it, which needs equal hashes as well as equality; c differs
    // only in kind and stays, giving 2.
    std::unordered_set<SuppressedAction> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
}
