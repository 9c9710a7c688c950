/*
 * Writes lines through the log functions and reads them back in two ways: from the file on disk,
 * where each line carries a timestamp, and from Capture objects, which hold the bare text while
 * they live. The file path and the minimum level are shared state, so the tests that call setFile
 * or setMinimumLevel set the default again before they end.
 */
#include "platform/foundation/Log.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace flog = foundation::log;
using testsupport::readFile;

namespace {

// A closing newline adds no entry, while a blank line in the middle does, so the number of lines
// also reveals doubled newlines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(Log, AppendsTimestampedLinesToTheStateFolderCreatingIt) {
    auto file = foundation::folders::state() / "Kestro" / "Kestro.log";
    // Must hold before the first write, or the test could not show that writing creates the
    // folders. It needs a state folder no other test has written to.
    ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
    EXPECT_EQ(flog::file(), file);
    flog::write("Sandbox migration performed.");
    flog::write("Second line\n");
    auto lines = linesOf(readFile(file));
    // The second message brings its own newline. Two lines, not three, show that it gets no
    // further one.
    ASSERT_EQ(lines.size(), 2u);
    // The test clock starts at 1800000000.
    EXPECT_EQ(lines[0], "2027-01-15 08:00:00.000Z Sandbox migration performed.");
    EXPECT_TRUE(
        std::regex_match(lines[1], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z Second line)")));
}

TEST(Log, FollowsTheStateFolderOfTheEnvironment) {
    testsupport::TemporaryFolder elsewhere("state");
    // Set while the process runs, so the path has to be worked out after this point and not kept
    // from an earlier write.
    setenv("XDG_STATE_HOME", elsewhere.path().c_str(), 1);
    flog::write("moved");
    EXPECT_NE(readFile(elsewhere / "Kestro/Kestro.log").find("moved"), std::string::npos);
}

TEST(Log, AFileThatCannotBeOpenedLosesTheLineButNothingElse) {
    testsupport::TemporaryFolder folder("log");
    testsupport::writeFile(folder / "plain", "not a folder");
    // The parent is a regular file, so neither the folder nor the log inside it can be created.
    flog::setFile(folder / "plain" / "Kestro.log");
    flog::Capture capture;
    EXPECT_NO_THROW(flog::write("still captured"));
    EXPECT_TRUE(capture.contains("still captured"));
    flog::setFile({});
    EXPECT_EQ(flog::file(), foundation::folders::state() / "Kestro" / "Kestro.log");
}

TEST(Log, CapturesRecordWithoutTimestampWhileAlive) {
    flog::write("before");
    flog::Capture outer;
    flog::write("one");
    {
        flog::Capture inner;
        flog::write("two");
        // Nested captures do not hide each other: "two" lands in the inner one and, as checked
        // below, in the outer one too.
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"two"}));
    }
    flog::write("three");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(outer.contains("hre"));
    EXPECT_FALSE(outer.contains("before"));
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    flog::Capture capture;
    {
        // Leaving the scope joins the threads, so the counts below are read after the last write:
        // 4 threads with 200 lines each give 800.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < 200; ++i) {
                    flog::write("thread " + std::to_string(t) + " line " + std::to_string(i) +
                                std::string(100, 'x'));
                }
            });
        }
    }
    EXPECT_EQ(capture.lines().size(), 800u);
    auto lines = linesOf(readFile(flog::file()));
    ASSERT_EQ(lines.size(), 800u);
    // The pattern must cover the whole line, so two writes mixed into one line fail it. The long
    // tail of x makes such mixing easier to catch.
    std::regex whole(R"(\S+ \S+ thread \d line \d+x{100})");
    for (const auto& line : lines) {
        ASSERT_TRUE(std::regex_match(line, whole)) << line;
    }
}

TEST(Log, DebugLinesAreLeftOutUnlessTheLevelIsLowered) {
    flog::Capture capture;
    EXPECT_EQ(flog::minimumLevel(), flog::Level::info) << "the default";
    flog::write(flog::Level::debug, "Updating stats to 1 download");
    flog::write("an info line");
    flog::write(flog::Level::error, "an error line");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"an info line", "an error line"}));
    EXPECT_EQ(readFile(flog::file()).find("Updating stats"), std::string::npos);

    flog::setMinimumLevel(flog::Level::debug);
    // The text differs from the first debug message, so the check below cannot be met by the line
    // that was dropped.
    flog::write(flog::Level::debug, "Updating stats to 2 downloads");
    flog::setMinimumLevel(flog::Level::info);
    EXPECT_TRUE(capture.contains("Updating stats to 2 downloads"));
}
