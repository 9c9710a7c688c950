#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::RunLoop;
using foundation::UserDefaults;
using foundation::Value;
namespace fs = std::filesystem;
namespace plist = foundation::plist;

namespace {

Value onDisk(const fs::path& file) {
    return plist::readFile(file);
}

} // namespace

TEST(UserDefaults, StoresEveryKindAndReadsDefaults) {
    testsupport::TemporaryFolder folder;
    UserDefaults d("test.domain", folder / "test.domain.plist");
    d.registerDefaults({{"QZShowIconInDock", Value(true)}, {"QZQueueSorting", Value(2)}});
    EXPECT_TRUE(d.boolean("QZShowIconInDock"));
    EXPECT_EQ(d.integer("QZQueueSorting"), 2);
    EXPECT_FALSE(d.boolean("absent"));
    EXPECT_EQ(d.integer("absent"), 0);
    EXPECT_EQ(d.doubleValue("absent"), 0.0);
    EXPECT_EQ(d.string("absent"), std::nullopt);
    EXPECT_EQ(d.object("absent"), std::nullopt);

    d.set(Value(false), "QZShowIconInDock");
    d.set(Value(7), "int");
    d.set(Value(2.5), "real");
    d.set(Value("text"), "string");
    d.set(Value(Data{1, 2}), "data");
    d.set(Value(Date(1800000000)), "date");
    d.set(Value(Array{Value(1), Value("a")}), "array");
    d.set(Value(Dictionary{{"k", Value(true)}}), "dictionary");
    EXPECT_FALSE(d.boolean("QZShowIconInDock"));
    EXPECT_EQ(d.integer("int"), 7);
    EXPECT_EQ(d.doubleValue("real"), 2.5);
    EXPECT_EQ(d.string("string"), "text");
    EXPECT_EQ(d.string("int"), "7"); // numbers read as text, as the platform does
    EXPECT_EQ(d.object("data"), Value(Data{1, 2}));

    ASSERT_TRUE(d.synchronize());
    const Value stored = onDisk(d.file());
    EXPECT_EQ(stored, Value(d.dictionaryRepresentation()));
    EXPECT_TRUE(stored["QZShowIconInDock"].isBool());
    EXPECT_TRUE(stored["int"].isInteger());
    // Registered defaults are never written.
    EXPECT_TRUE(stored["QZQueueSorting"].isNull());

    d.set(Value(), "int");
    d.removeObject("string");
    EXPECT_EQ(d.object("int"), std::nullopt);
    d.removeObject("QZShowIconInDock");
    EXPECT_TRUE(d.boolean("QZShowIconInDock")); // the registered default again
    ASSERT_TRUE(d.synchronize());
    EXPECT_TRUE(onDisk(d.file())["int"].isNull());
    EXPECT_TRUE(onDisk(d.file())["string"].isNull());
}

TEST(UserDefaults, ChangesInOneTurnBecomeOneSaveOnTheNextTurn) {
    testsupport::TemporaryFolder folder;
    UserDefaults d("coalesce", folder / "coalesce.plist");
    const std::size_t before = RunLoop::main().pendingCount();
    d.set(Value(1), "a");
    d.set(Value(2), "b");
    d.set(Value(3), "a");
    EXPECT_EQ(RunLoop::main().pendingCount(), before + 1);
    EXPECT_FALSE(fs::exists(d.file()));
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(fs::exists(d.file()));
    EXPECT_EQ(onDisk(d.file()), Value(Dictionary{{"a", Value(3)}, {"b", Value(2)}}));
    // A later change schedules a new save.
    d.set(Value(4), "c");
    EXPECT_EQ(RunLoop::main().pendingCount(), before + 1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(onDisk(d.file())["c"], Value(4));
}

TEST(UserDefaults, SettingTheValueAKeyAlreadyHasWritesNothing) {
    testsupport::TemporaryFolder folder;
    UserDefaults d("unchanged", folder / "unchanged.plist");
    d.set(Value(true), "flag");
    ASSERT_TRUE(d.synchronize());
    // Changed behind its back: only a real change would write it again.
    testsupport::writeFile(d.file(), "marker");
    const std::size_t before = RunLoop::main().pendingCount();
    d.set(Value(true), "flag");
    EXPECT_EQ(RunLoop::main().pendingCount(), before);
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(testsupport::readFile(d.file()), "marker");
    d.set(Value(false), "flag");
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(onDisk(d.file())["flag"], Value(false));
}

TEST(UserDefaults, PersistsAcrossNewInstancesAndSharedResets) {
    auto suite = UserDefaults::suite("group.com.brackwell.Kestro");
    EXPECT_EQ(suite, UserDefaults::suite("group.com.brackwell.Kestro"));
    EXPECT_EQ(suite->file(), foundation::folders::preferencesFile("group.com.brackwell.Kestro"));
    suite->set(Value(true), "QZKestro4FirstLaunch");
    UserDefaults::standard().set(Value("x"), "QZFailureSound");
    EXPECT_EQ(UserDefaults::standard().domain(), foundation::Bundle::main().bundleIdentifier);
    EXPECT_EQ(UserDefaults::standard().file(),
              foundation::folders::preferencesFile(foundation::Bundle::main().bundleIdentifier));
    RunLoop::main().runUntilIdle();

    UserDefaults::resetSharedForTesting();
    auto again = UserDefaults::suite("group.com.brackwell.Kestro");
    EXPECT_NE(again, suite);
    EXPECT_TRUE(again->boolean("QZKestro4FirstLaunch"));
    EXPECT_EQ(UserDefaults::standard().string("QZFailureSound"), "x");
}

TEST(UserDefaults, DestructorWritesPendingChanges) {
    testsupport::TemporaryFolder folder;
    const auto file = folder / "pending.plist";
    {
        UserDefaults d("pending", file);
        d.set(Value(42), "answer");
    }
    // The save that was scheduled finds the instance gone and does nothing.
    RunLoop::main().runUntilIdle();
    UserDefaults reread("pending", file);
    EXPECT_EQ(reread.integer("answer"), 42);
}

TEST(UserDefaults, ResetDropsChangesThatWereNotWritten) {
    auto suite = UserDefaults::suite("dropped.suite");
    suite->set(Value(1), "k");
    UserDefaults::resetSharedForTesting();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(fs::exists(suite->file()));
    EXPECT_EQ(UserDefaults::suite("dropped.suite")->object("k"), std::nullopt);
}

TEST(UserDefaults, UnreadableFilesAreIgnoredAndReplaced) {
    testsupport::TemporaryFolder folder;
    const std::string deep = [] {
        std::string s = "<plist>";
        for (int i = 0; i < 50000; ++i) {
            s += "<array>";
        }
        return s;
    }();
    const std::string cases[] = {
        "garbage",
        "",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key><true/>", // cut off mid-write
        "<plist><array><true/></array></plist>",                   // not a dictionary
        std::string("bplist00\0\0\0\0", 12),
        deep,
    };
    int n = 0;
    for (const auto& contents : cases) {
        SCOPED_TRACE(contents.substr(0, 40));
        const auto file = folder / ("corrupt" + std::to_string(n++) + ".plist");
        testsupport::writeFile(file, contents);
        foundation::log::Capture capture;
        UserDefaults d("corrupt", file);
        EXPECT_TRUE(d.dictionaryRepresentation().empty());
        EXPECT_TRUE(capture.contains(file.string())) << "no log line";
        d.set(Value(true), "fresh");
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(onDisk(file), Value(Dictionary{{"fresh", Value(true)}}));
    }
}

TEST(UserDefaults, ReadsBinaryPreferenceFiles) {
    testsupport::TemporaryFolder folder;
    const auto file = folder / "binary.plist";
    const Data bytes = plist::writeBinary(Value(Dictionary{{"QZDisableGrid", Value(true)}, {"n", Value(3)}}));
    testsupport::writeFile(file, std::string(bytes.begin(), bytes.end()));
    UserDefaults d("binary", file);
    EXPECT_TRUE(d.boolean("QZDisableGrid"));
    EXPECT_EQ(d.integer("n"), 3);
}

TEST(UserDefaults, WritesReplaceTheFileAtomically) {
    testsupport::TemporaryFolder folder;
    const auto file = folder / "nested" / "atomic.plist";
    UserDefaults d("atomic", file);
    d.set(Value(1), "v");
    ASSERT_TRUE(d.synchronize());
    struct stat first {};
    ASSERT_EQ(::stat(file.c_str(), &first), 0);
    EXPECT_EQ(first.st_mode & 0777, 0600u);
    d.set(Value(2), "v");
    ASSERT_TRUE(d.synchronize());
    struct stat second {};
    ASSERT_EQ(::stat(file.c_str(), &second), 0);
    // A new file took the old one's name; nothing else is left beside it.
    EXPECT_NE(first.st_ino, second.st_ino);
    EXPECT_EQ(foundation::FileManager::defaultManager().contentsOfDirectory(file.parent_path()).size(), 1u);
    EXPECT_EQ(UserDefaults("atomic", file).integer("v"), 2);
}

TEST(UserDefaults, AFailedWriteKeepsTheValuesAndRetries) {
    testsupport::TemporaryFolder folder;
    const auto file = folder / "blocked.plist";
    fs::create_directories(file); // a folder where the file should be
    foundation::log::Capture capture;
    UserDefaults d("blocked", file);
    d.set(Value("kept"), "k");
    EXPECT_FALSE(d.synchronize());
    EXPECT_TRUE(capture.contains("blocked.plist"));
    EXPECT_EQ(d.string("k"), "kept");
    fs::remove(file);
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(onDisk(file)["k"], Value("kept"));
}

TEST(UserDefaults, ValuesThatAreNotPropertyListsAreRefused) {
    testsupport::TemporaryFolder folder;
    foundation::log::Capture capture;
    UserDefaults d("refused", folder / "refused.plist");
    d.set(Value(Array{Value(1), Value()}), "bad");
    EXPECT_EQ(d.object("bad"), std::nullopt);
    EXPECT_TRUE(capture.contains("bad"));
    EXPECT_TRUE(d.synchronize());
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    testsupport::TemporaryFolder folder;
    UserDefaults d("threads", folder / "threads.plist");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&d, t] {
            for (int i = 0; i < 200; ++i) {
                d.set(Value(i), "t" + std::to_string(t) + "." + std::to_string(i));
                (void)d.integer("t0.0");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(d.dictionaryRepresentation().size(), 800u);
    EXPECT_EQ(onDisk(d.file()).dictionary()->size(), 800u);
}
