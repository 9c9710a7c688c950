// The kestro program, killed with SIGKILL at chosen moments of a download
// and started again: every link handed to it comes back exactly once, and
// every file is there once, byte for byte as the server sent it.
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/TemporaryFolder.h"

#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::LoopbackHTTPServer;

namespace {

const std::string kProgram = KESTRO_PROGRAM;

// Polls `condition` every few milliseconds for at most `seconds`.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
    // The steady clock keeps the limit independent of changes to the system time. The condition is
    // tested before the deadline, so it is evaluated at least once however short the limit is.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// kestro as the running instance, its input a pipe that stays open (the end
// of input would be a request to quit), its output in a file.
class Kestro {
public:
    explicit Kestro(const std::vector<std::string>& arguments, const fs::path& output) {
        int input[2];
        // Close-on-exec matters for the write end: a child that kept a copy would hold the pipe
        // open, and closing ours in quit() would then not be seen as the end of input. The copy
        // that dup2 makes on descriptor 0 does not carry the flag, so it survives the exec.
        if (::pipe2(input, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe");
        }
        // argv[0] is the program itself. The strings are built before the fork and stay alive in
        // the child until execv replaces it.
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(input[0], 0);
            // Several processes write to this one file: both runs of kestro and each hand-over.
            // Appending keeps them from overwriting one another, and log() shows all of it in a
            // failure message.
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> raw;
            for (auto& a : argv) {
                raw.push_back(a.data());
            }
            // execv finds the end of the arguments by this null pointer.
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        ::close(input[0]);
        // Only the write end is kept. As long as it is open, kestro's input does not end.
        _input = input[1];
    }
    // A test that leaves early through a failed ASSERT still ends its process here. After kill()
    // or a successful quit() the pid is -1 and the process has been reaped, so nothing is
    // signalled twice.
    ~Kestro() {
        if (_pid > 0) {
            kill();
        }
        if (_input >= 0) {
            ::close(_input);
        }
    }
    // Call this only while the process is running: with a pid of -1, ::kill would address every
    // process the user may signal.
    void signal(int number) const { ::kill(_pid, number); }
    void kill() {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    // The end of input: the quit sequence; false when it did not end in time.
    bool quit(double seconds = 20) {
        ::close(_input);
        // Keeps the destructor from closing the same descriptor number again, which could by then
        // belong to something else.
        _input = -1;
        // With WNOHANG, waitpid returns 0 while the process runs and its pid once, when it reaps
        // it. If time runs out, the pid is kept so that the destructor kills the process.
        const bool ended = waitUntil([&] { return ::waitpid(_pid, nullptr, WNOHANG) == _pid; }, seconds);
        if (ended) {
            _pid = -1;
        }
        return ended;
    }

private:
    pid_t _pid = -1;
    int _input = -1;
};

// A second `kestro LINK…`: hands the links over and ends.
int handOver(const std::vector<std::string>& links, const fs::path& output) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // An input that is at its end at once, in contrast to the open pipe of the running
        // instance.
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, 0);
        // After "--" the links cannot be taken for options.
        std::vector<std::string> argv{kProgram, "--"};
        argv.insert(argv.end(), links.begin(), links.end());
        std::vector<char*> raw;
        for (auto& a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Follows the shell's convention: an exit status as it is, or 128 plus the signal number, so a
    // death by SIGKILL (9) gives 137. Zero therefore means a normal, successful end.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string randomBytes(std::size_t n, unsigned seed) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(seed);
    std::string s(n, '\0');
    for (auto& c : s) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return s;
}

class ProgramKillTest : public testing::Test {
protected:
    void SetUp() override { server.start(); }
    void TearDown() override { server.stop(); }

    fs::path downloads() const { return foundation::folders::home() / "Downloads"; }
    fs::path output() const { return foundation::folders::temporary() / "kestro.out"; }
    fs::path queueFile() const {
        // With the error code, a folder that does not exist yet gives no entries instead of an
        // exception. The file is searched for by name at any depth below the folder.
        std::error_code ec;
        for (const auto& entry :
             fs::recursive_directory_iterator(foundation::folders::applicationSupport(), ec)) {
            if (entry.path().filename() == "Queue.jsonl") {
                return entry.path();
            }
        }
        return {};
    }
    std::string queueText() const {
        const auto file = queueFile();
        // An empty text can mean that no queue has been saved yet. Callers that look for a missing
        // link must check queueFile() as well.
        return file.empty() ? std::string() : testsupport::readFile(file);
    }
    // The folder's visible files and its partial ones.
    std::vector<std::string> files(bool partial) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(downloads(), ec)) {
            const auto name = entry.path().filename().string();
            // The prefix test is compared with the wanted kind: ".kestro-1" is listed for true
            // only, "big.zip" for false only.
            if ((name.rfind(".kestro-", 0) == 0) == partial) {
                names.push_back(name);
            }
        }
        // Directory order is unspecified; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::uintmax_t partialSize() const {
        std::error_code ec;
        // The first partial file decides, which is enough for tests with a single download.
        // Without one the size is 0.
        for (const auto& name : files(true)) {
            return fs::file_size(downloads() / name, ec);
        }
        return 0;
    }
    std::string log() const { return testsupport::readFile(output()); }

    LoopbackHTTPServer server;
};

// momentName() uses these values as indexes, so the order here and the order of its names must
// stay the same.
enum class Moment { beforeTheFirstByte, halfWay, allBytesButUnfinished, justAfterCompletion, afterTheSave };

class DownloadKillTest : public ProgramKillTest, public testing::WithParamInterface<Moment> {};

TEST_P(DownloadKillTest, ADownloadKilledAtThisMomentIsRestoredOnceWithTheSameBytes) {
    const Moment moment = GetParam();
    const std::string body = randomBytes(1 << 20, 51);
    // Read by the route's handler and cleared by the test between the two runs: the first download
    // is held up, the second is served normally.
    std::atomic<bool> firstRun{true};
    server.route("/big.zip", [&](const LoopbackHTTPServer::Request& request) {
        auto r = LoopbackHTTPServer::staticResponse(request, {.body = body});
        if (firstRun.load()) {
            switch (moment) {
            case Moment::beforeTheFirstByte:
                r.delayBeforeHeaders = 60;
                break;
            case Moment::halfWay:
                // Half of 1048576 is 524288 bytes. The wait below asks for that many in the
                // partial file, so the server must send at least as much before it stalls.
                r.stallAfterBodyBytes = body.size() / 2;
                break;
            case Moment::allBytesButUnfinished:
                // No length: only the end of the connection would end it.
                r.omitContentLength = true;
                r.stallAfterBodyBytes = body.size();
                break;
            // 1048576 bytes at 409600 a second take about 2.6 seconds.
            case Moment::justAfterCompletion:
                // Slow enough for the queue to be saved while it runs.
                r.bytesPerSecond = 400.0 * 1024;
                break;
            // afterTheSave needs no slowing down: the download may simply finish.
            default:
                break;
            }
        }
        return r;
    });
    const std::string link = server.url("/big.zip");

    {
        // The inner scope ends the first run completely, pipe included, before the second one
        // starts on the same folders.
        Kestro kestro({}, output());
        // The greeting in the output is the sign that the instance is up. A hand-over started
        // earlier might find nobody to take the link.
        ASSERT_TRUE(waitUntil([&] { return log().find("Welcome") != std::string::npos; }, 30)) << log();
        ASSERT_EQ(handOver({link}, output()), 0) << log();
        switch (moment) {
        case Moment::beforeTheFirstByte:
            break; // the answer came: the link is on disk
        case Moment::halfWay:
            ASSERT_TRUE(waitUntil([&] { return partialSize() >= body.size() / 2; }, 30)) << log();
            break;
        case Moment::allBytesButUnfinished:
            ASSERT_TRUE(waitUntil([&] { return partialSize() == body.size(); }, 30)) << log();
            break;
        case Moment::justAfterCompletion:
            // Saved as downloading, then renamed into place: killed before the next save.
            ASSERT_TRUE(waitUntil([&] { return queueText().find("partialPath") != std::string::npos; }, 30))
                << log();
            ASSERT_TRUE(waitUntil([&] { return fs::exists(downloads() / "big.zip"); }, 30)) << log();
            break;
        case Moment::afterTheSave:
            ASSERT_TRUE(waitUntil(
                [&] {
                    // The queue file has to exist before the missing name counts: without a file
                    // queueText() is empty, and "not found" would be true too early.
                    return fs::exists(downloads() / "big.zip") && !queueFile().empty() &&
                           queueText().find("big.zip") == std::string::npos;
                },
                30))
                << log();
            break;
        }
        kestro.kill();
    }
    firstRun.store(false);

    Kestro again({}, output());
    ASSERT_TRUE(waitUntil(
        [&] {
            std::error_code ec;
            // On an error file_size returns the largest possible value, which never equals the
            // body's size, so a missing file just keeps the wait going.
            return fs::file_size(downloads() / "big.zip", ec) == body.size() && files(true).empty() &&
                   queueText().find("big.zip") == std::string::npos;
        },
        60))
        << log();
    // The folder is inspected after the program has ended, when it can no longer change it.
    ASSERT_TRUE(again.quit()) << log();
    // Comparing the whole list also catches a second copy saved under another name.
    EXPECT_EQ(files(false), std::vector<std::string>{"big.zip"});
    EXPECT_TRUE(files(true).empty());
    EXPECT_EQ(testsupport::readFile(downloads() / "big.zip"), body);
}

std::string momentName(const testing::TestParamInfo<Moment>& info) {
    static const char* const names[] = {"BeforeTheFirstByte", "HalfWay", "AllBytesButUnfinished",
                                        "JustAfterCompletion", "AfterTheSave"};
    // Test names may hold only letters, digits and underscores, hence these plain words.
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, DownloadKillTest,
                         testing::Values(Moment::beforeTheFirstByte, Moment::halfWay,
                                         Moment::allBytesButUnfinished, Moment::justAfterCompletion,
                                         Moment::afterTheSave),
                         momentName);

TEST_F(ProgramKillTest, ALinkHandedToAStoppedKestroAndHandedOverAgainIsAddedOnce) {
    server.serveStatic("/once.zip", {.body = "just once"});
    const std::string link = server.url("/once.zip");
    Kestro kestro({}, output());
    ASSERT_TRUE(waitUntil([&] { return log().find("Welcome") != std::string::npos; }, 30)) << log();

    // SIGSTOP cannot be caught, so kestro freezes without any chance to answer or clean up.
    kestro.signal(SIGSTOP);
    EXPECT_NE(handOver({link}, output()), 0) << "no answer comes from a stopped Kestro";
    kestro.signal(SIGCONT);
    // The user tries again; the first hand-off is taken meanwhile too.
    ASSERT_EQ(handOver({link}, output()), 0) << log();
    ASSERT_TRUE(waitUntil(
        [&] {
            return fs::exists(downloads() / "once.zip") && files(true).empty() && !queueFile().empty() &&
                   queueText().find("once") == std::string::npos;
        },
        60))
        << log();
    ASSERT_TRUE(kestro.quit()) << log();
    EXPECT_EQ(files(false), std::vector<std::string>{"once.zip"});
    // One request in all: the repeated hand-over did not fetch the file a second time.
    EXPECT_EQ(server.requests("/once.zip").size(), 1u);
}

TEST_F(ProgramKillTest, AThousandLinksKilledHalfASecondAfterTheHandOffAreAllRestoredOnce) {
    // Each body names its own path, so contents swapped between two files would show up.
    server.setFallback([](const LoopbackHTTPServer::Request& request) {
        return LoopbackHTTPServer::staticResponse(request, {.body = "the file at " + request.path});
    });
    std::vector<std::string> links;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        links.push_back(server.url("/f" + std::to_string(i) + ".zip"));
        expected.push_back("f" + std::to_string(i) + ".zip");
    }
    // Text order, as in files(): "f10.zip" comes before "f2.zip".
    std::sort(expected.begin(), expected.end());

    {
        Kestro kestro({}, output());
        ASSERT_TRUE(waitUntil([&] { return log().find("Welcome") != std::string::npos; }, 30)) << log();
        ASSERT_EQ(handOver(links, output()), 0) << log();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kestro.kill();
    }

    Kestro again({}, output());
    // `>=` rather than `==`: surplus copies end the wait and then fail the comparison below with
    // their names, instead of running into the time limit.
    ASSERT_TRUE(waitUntil([&] { return files(false).size() >= expected.size() && files(true).empty(); }, 240))
        << files(false).size() << " files\n"
        << log().substr(0, 2000);
    // Every file is in place: what the program does next does not matter.
    again.kill();
    EXPECT_EQ(files(false), expected);
    for (int i = 0; i < 1000; ++i) {
        const auto name = "f" + std::to_string(i) + ".zip";
        ASSERT_EQ(testsupport::readFile(downloads() / name), "the file at /" + name) << name;
    }
}

} // namespace
