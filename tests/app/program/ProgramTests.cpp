// The kestro program run as a person or a script runs it: with a private
// home, against a server on 127.0.0.1, with nothing on standard input.
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testsupport::LoopbackHTTPServer;

std::string randomBytes(std::size_t count) {
    // A fixed seed: the same count gives the same bytes in every run.
    std::mt19937 generator(17);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            // Splits at the first "=", so "A=b=c" becomes "A" with the value "b=c". The copy is
            // what start() hands to each child.
            if (equals != std::string::npos) {
                environment[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        // at() throws when HOME is not set, so the test fails here instead of working with an
        // empty path.
        home = environment.at("HOME");
    }
    void TearDown() override { server.stop(); }

    // Starts kestro with `arguments`; standard input is /dev/null.
    std::unique_ptr<foundation::Process> start(std::vector<std::string> arguments) {
        auto process = std::make_unique<foundation::Process>();
        process->executablePath = KESTRO_PROGRAM;
        process->arguments = std::move(arguments);
        process->environment = environment;
        process->launch();
        return process;
    }
    foundation::Process::Result run(std::vector<std::string> arguments, double timeout = 60) {
        auto process = start(std::move(arguments));
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. The failure
        // is recorded, and the process is then killed so that it does not outlive the test.
        EXPECT_TRUE(process->waitUntilExit(timeout)) << "kestro did not end";
        if (process->isRunning()) {
            process->sendSignal(SIGKILL);
            (void)process->waitUntilExit(5);
        }
        return process->result();
    }
    [[nodiscard]] fs::path downloads() const { return home / "Downloads"; }
    [[nodiscard]] fs::path queueFile() const {
        return fs::path(environment.at("XDG_DATA_HOME")) / "Kestro" / "Queue.jsonl";
    }
    // The partial files in the download folder.
    [[nodiscard]] std::vector<fs::path> partialFiles() const {
        std::vector<fs::path> found;
        // The error code makes a download folder that does not exist yet count as empty.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(downloads(), ec)) {
            if (entry.path().extension() == ".part") {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::map<std::string, std::string> environment;
    fs::path home;
    LoopbackHTTPServer server;
};

TEST_F(ProgramTest, VersionHelpAndUnknownOptions) {
    auto version = run({"--version"});
    EXPECT_EQ(version.terminationStatus, 0);
    // The expression must match the whole output, for example "kestro 1.2.3" and one newline, with
    // nothing before or after.
    EXPECT_THAT(version.standardOutput, testing::MatchesRegex("kestro [0-9]+\\.[0-9]+\\.[0-9]+\n"));

    auto help = run({"--help"});
    EXPECT_EQ(help.terminationStatus, 0);
    for (const char* option : {"--quit-when-done", "--version", "--help", "--script start",
                               "--script queue-text", "--intent download-urls", "--intent download-text",
                               "--postprocessing", "--destination", "--debug-intro", "--"}) {
        EXPECT_THAT(help.standardOutput, HasSubstr(option));
    }

    // The valid link after the unknown option must not be started either; the download folder that
    // was never created shows this.
    auto unknown = run({"--frobnicate", "https://example.com/a.mp4"});
    EXPECT_EQ(unknown.terminationStatus, 2);
    EXPECT_THAT(unknown.standardError, HasSubstr("unknown option \"--frobnicate\""));
    EXPECT_FALSE(fs::exists(downloads())) << "nothing was started";
}

TEST_F(ProgramTest, QuitWhenDoneEndsWithOneAfterAFailureAndZeroWhenEverythingFinished) {
    const std::string body = randomBytes(300 * 1000);
    server.serveStatic("/clip.mp4", {.body = body, .contentType = "video/mp4"});
    server.serveStatic("/other.mp4", {.body = body, .contentType = "video/mp4"});
    server.serveStatus("/missing.mp4", 404);
    server.start();

    auto failed = run({"--quit-when-done", server.url("/missing.mp4")});
    EXPECT_EQ(failed.terminationStatus, 1) << failed.standardError;

    // This run uses the same home as the failed one, so a status of 0 also shows that the earlier
    // failure does not count against it.
    auto good = run({"--quit-when-done", server.url("/clip.mp4")});
    EXPECT_EQ(good.terminationStatus, 0) << good.standardError;
    EXPECT_EQ(testsupport::readFile(downloads() / "clip.mp4"), body);
    // Per-event lines are debug lines, off by default.
    const auto log =
        testsupport::readFile(fs::path(environment.at("XDG_STATE_HOME")) / "Kestro" / "Kestro.log");
    EXPECT_THAT(log, HasSubstr("Processing URL"));
    EXPECT_THAT(log, testing::Not(HasSubstr("Updating stats to")));

    // A text file stands for the links it holds.
    testsupport::writeFile(home / "links.txt", "Tonight:\n" + server.url("/other.mp4") + "\n");
    auto fromFile = run({"--quit-when-done", (home / "links.txt").string()});
    EXPECT_EQ(fromFile.terminationStatus, 0) << fromFile.standardError;
    EXPECT_EQ(testsupport::readFile(downloads() / "other.mp4"), body);
}

TEST_F(ProgramTest, SIGTERMSavesTheQueueAndTheDownloadResumesAtTheNextStart) {
    const std::string body = randomBytes(4 * 1000 * 1000);
    // 4000000 bytes at 400000 a second take about ten seconds, so the signal sent after some
    // 200000 bytes arrives well before the end. The ETag is the same in both runs and marks the
    // content as unchanged.
    server.serveStatic("/big.bin", {.body = body, .etag = "\"b1\"", .bytesPerSecond = 400.0 * 1000});
    server.start();

    auto kestro = start({server.url("/big.bin")});
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] {
            auto partial = partialFiles();
            std::error_code ec;
            return partial.size() == 1 && fs::file_size(partial[0], ec) > 200 * 1000;
        },
        30));
    const auto signalled = std::chrono::steady_clock::now();
    kestro->sendSignal(SIGTERM);
    ASSERT_TRUE(kestro->waitUntilExit(5));
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    // A process that the signal itself had ended would report another reason. An exit with status
    // 0 shows that kestro handled SIGTERM.
    EXPECT_EQ(kestro->terminationReason(), foundation::Process::TerminationReason::exit);
    EXPECT_EQ(kestro->terminationStatus(), 0) << kestro->standardErrorData();
    EXPECT_THAT(testsupport::readFile(queueFile()), HasSubstr(server.url("/big.bin")));
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(partialFiles().size(), 1u);
    // Measured after the exit, when the partial file has its final size.
    const auto kept = fs::file_size(partialFiles()[0]);

    // The next start continues from the partial file.
    server.serveStatic("/big.bin", {.body = body, .etag = "\"b1\""});
    // Drops the first run's requests, so that front() below is the first request of the second
    // run.
    server.clearRequests();
    // No link is passed: the download can only come from the saved queue.
    auto next = run({"--quit-when-done"});
    EXPECT_EQ(next.terminationStatus, 0) << next.standardError;
    EXPECT_EQ(testsupport::readFile(downloads() / "big.bin"), body);
    const auto requests = server.requests("/big.bin");
    ASSERT_FALSE(requests.empty());
    const auto range = requests.front().header("Range");
    ASSERT_THAT(range, testing::StartsWith("bytes="));
    // With 250000 bytes kept, the header would be "bytes=250000-": from the first missing byte to
    // the end. Starting elsewhere would repeat or skip data.
    EXPECT_EQ(range, "bytes=" + std::to_string(kept) + "-") << "it went on from what was there";
    EXPECT_TRUE(partialFiles().empty());
}

} // namespace
