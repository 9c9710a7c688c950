/*
 * Starts real system programs through Process and checks what reaches the child and what comes
 * back. A test either sets the fields, calls launch and then waits, or uses Process::run, which
 * does all of it in one call and returns a Result. Covered are arguments, environment, working
 * directory, the three standard streams, exit status, time limits and the fate of the child when
 * its Process object goes away. The last tests look up executables on a search path and read the
 * start times of processes.
 */
#include "platform/foundation/Process.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using foundation::Error;
using foundation::Process;
using testsupport::TemporaryFolder;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        out.push_back(line);
    }
    return out;
}

// The mode is set explicitly after writing, so it does not depend on the umask. Passing 0644
// yields a file that exists but cannot be executed.
void makeExecutable(const std::filesystem::path& path, const std::string& script, mode_t mode = 0755) {
    testsupport::writeFile(path, script);
    ::chmod(path.c_str(), mode);
}

} // namespace

TEST(ProcessTests, ArgumentsReachTheChildVerbatimAndAreNeverInterpreted) {
    TemporaryFolder folder;
    const std::vector<std::string> arguments = {"two words",
                                                "\"double\"",
                                                "'single'",
                                                "a;b",
                                                "; touch injected",
                                                "$(touch injected)",
                                                "`touch injected`",
                                                "$HOME",
                                                "*",
                                                "",
                                                "back\\slash",
                                                "-n",
                                                "| cat",
                                                "> out",
                                                "é ☃"};
    Process process;
    process.executablePath = "/usr/bin/printf";
    // printf repeats its format until the arguments run out, so each argument gets a line of its
    // own. The brackets make leading and trailing spaces visible. The doubled backslash leaves the
    // \n for printf to interpret.
    process.arguments = {"[%s]\\n"};
    process.arguments.insert(process.arguments.end(), arguments.begin(), arguments.end());
    // If a shell ever saw these arguments, "touch injected" or "> out" would create files here,
    // where the checks at the end look for them.
    process.currentDirectory = folder.path();
    process.launch();
    // The output and the status are read only after the child has ended.
    process.waitUntilExit();

    std::vector<std::string> expected;
    for (const auto& argument : arguments) {
        expected.push_back("[" + argument + "]");
    }
    EXPECT_EQ(lines(process.standardOutputData()), expected);
    EXPECT_EQ(process.terminationStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST(ProcessTests, ReportsExitCodesAndSignals) {
    struct Case {
        const char* script;
        int status;
        Process::TerminationReason reason;
    };
    // $$ is the process id of the shell, so the last two scripts kill the shell itself. The status
    // then holds the signal number, and only the reason tells an exit code of 9 from a death by
    // SIGKILL, which is also 9.
    const Case cases[] = {
        {"exit 0", 0, Process::TerminationReason::exit},
        {"exit 3", 3, Process::TerminationReason::exit},
        {"exit 255", 255, Process::TerminationReason::exit},
        {"kill -KILL $$", SIGKILL, Process::TerminationReason::uncaughtSignal},
        {"kill -TERM $$", SIGTERM, Process::TerminationReason::uncaughtSignal},
    };
    for (const Case& c : cases) {
        auto result = Process::run("/bin/sh", {"-c", c.script});
        EXPECT_EQ(result.terminationStatus, c.status) << c.script;
        EXPECT_EQ(result.terminationReason, c.reason) << c.script;
        EXPECT_EQ(result.succeeded(), c.status == 0) << c.script;
    }
}

TEST(ProcessTests, LaunchFailuresThrowWithErrno) {
    TemporaryFolder folder;
    makeExecutable(folder / "plain.txt", "#!/bin/sh\necho hi\n", 0644);
    struct Case {
        std::filesystem::path executable;
        std::optional<std::filesystem::path> directory;
        int code;
    };
    // The error code is the errno of the step that failed: a missing file gives ENOENT, a file
    // without execute permission or a folder gives EACCES. In the last case the program exists and
    // the working directory does not.
    const Case cases[] = {
        {folder / "missing", std::nullopt, ENOENT},
        {folder / "plain.txt", std::nullopt, EACCES},
        {folder.path(), std::nullopt, EACCES},
        {"/bin/true", folder / "no-such-folder", ENOENT},
    };
    for (const Case& c : cases) {
        Process process;
        process.executablePath = c.executable;
        process.currentDirectory = c.directory;
        try {
            process.launch();
            // Reached only when launch did not throw, so a launch that wrongly succeeds is
            // reported too.
            ADD_FAILURE() << c.executable << " launched";
        } catch (const Error& error) {
            EXPECT_EQ(error.domain, foundation::kPOSIXErrorDomain);
            EXPECT_EQ(error.code, c.code) << c.executable;
            // The message names the executable even when the working directory was the cause.
            EXPECT_NE(error.description.find(c.executable.string()), std::string::npos) << error.description;
        }
        EXPECT_FALSE(process.isRunning());
    }
}

TEST(ProcessTests, StandardInputRoundTripsThroughTheChild) {
    std::string input;
    // 3 MiB is far more than a pipe holds. cat writes while it reads, so input and output have to
    // be moved at the same time, or both sides would block. As 7 and 256 share no factor, the
    // bytes run through all 256 values.
    for (int i = 0; i < 3 * 1024 * 1024; ++i) {
        input += static_cast<char>(i * 7 % 256); // NUL bytes included
    }
    auto result = Process::run("/bin/cat", {}, input);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput.size(), input.size());
    // Compared as a bool so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(result.standardOutput == input);

    // Without input data the child reads an empty stream, not ours.
    EXPECT_EQ(Process::run("/bin/cat", {}).standardOutput, "");
}

TEST(ProcessTests, LargeOutputOnBothStreamsDoesNotDeadlock) {
    // Error output first: a reader that drains standard output before
    // standard error would block forever here.
    auto result = Process::run(
        "/bin/sh",
        {"-c", "head -c 3000000 /dev/zero >&2; head -c 5000000 /dev/zero; head -c 1000 /dev/zero >&2"},
        std::nullopt, 60);
    // The limit of 60 seconds turns a deadlock into a failed check instead of a test that never
    // ends.
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput.size(), 5000000u);
    // The two writes to standard error add up, 3000000 + 1000, so the part sent after the big
    // standard output must arrive as well.
    EXPECT_EQ(result.standardError.size(), 3001000u);
}

TEST(ProcessTests, ChildInputThatIsNeverReadDoesNotHurtUs) {
    // The child exits without reading a large input: our write gets EPIPE
    // instead of killing the process with SIGPIPE.
    auto result = Process::run("/bin/true", {}, std::string(4 * 1024 * 1024, 'x'), 30);
    // Success is judged by how the child ended, not by whether it took all of its input.
    EXPECT_TRUE(result.succeeded());
}

TEST(ProcessTests, EnvironmentAndWorkingDirectoryAreTheGivenOnes) {
    TemporaryFolder folder;
    Process env;
    env.executablePath = "/usr/bin/env";
    // The map replaces the inherited environment instead of adding to it, so env prints exactly
    // this one line. The $(x) shows that values are not expanded either.
    env.environment = std::map<std::string, std::string>{{"ONLY", "this value; $(x)"}};
    env.launch();
    env.waitUntilExit();
    EXPECT_EQ(env.standardOutputData(), "ONLY=this value; $(x)\n");

    Process pwd;
    pwd.executablePath = "/bin/pwd";
    pwd.currentDirectory = folder.path();
    pwd.launch();
    pwd.waitUntilExit();
    // pwd prints the resolved path, so the expected one is resolved too in case the temporary
    // folder lies behind a symbolic link.
    EXPECT_EQ(pwd.standardOutputData(), std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(ProcessTests, NoDescriptorLeaksIntoTheChild) {
    // A descriptor opened elsewhere without close-on-exec.
    int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // A descriptor made by dup2 does not have close-on-exec set, so a plain fork and exec would
    // hand 57 to the child. The high number stands out from the few that ls uses itself.
    ASSERT_EQ(::dup2(leaked, 57), 57);
    ::close(leaked);

    auto result = Process::run("/usr/bin/ls", {"-1", "/proc/self/fd"});
    ::close(57);
    ASSERT_TRUE(result.succeeded()) << result.standardError;
    // ls itself holds 0-2 and the folder it lists.
    for (const auto& fd : lines(result.standardOutput)) {
        EXPECT_LE(std::stoi(fd), 3) << result.standardOutput;
    }
}

TEST(ProcessTests, TimeoutStopsTheChild) {
    // The child would sleep for 30 seconds and is stopped after 0.2. SIGTERM is enough, as sleep
    // does not catch it.
    auto result = Process::run("/bin/sleep", {"30"}, std::nullopt, 0.2);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.terminationReason, Process::TerminationReason::uncaughtSignal);
    EXPECT_EQ(result.terminationStatus, SIGTERM);
}

TEST(ProcessTests, OutputIsCompleteEvenWhenAGrandchildKeepsThePipeOpen) {
    // The shell ends at once, but the sleep in the background inherited its output pipe and holds
    // it for 3 more seconds, so the pipe has not reached its end when the child is gone. The limit
    // of 20 lies well beyond that.
    auto result = Process::run("/bin/sh", {"-c", "sleep 3 & echo started"}, std::nullopt, 20);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, "started\n");
}

TEST(ProcessTests, TerminationHandlerRunsOnTheGivenQueue) {
    std::optional<Process::Result> seen;
    bool onMain = false;
    Process process;
    process.executablePath = "/bin/sleep";
    process.arguments = {"30"};
    // Set before launch so that even a child that ends at once is reported. The handler writes to
    // locals by reference, so they must stay alive until it has run.
    process.setTerminationHandler(foundation::DispatchQueue::main(), [&](const Process::Result& result) {
        seen = result;
        onMain = foundation::RunLoop::main().isMainThread();
    });
    process.launch();
    EXPECT_TRUE(process.isRunning());
    EXPECT_GT(process.processIdentifier(), 0);
    process.terminate();
    // The handler is queued on the main queue and can run only while this loop turns.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return seen.has_value(); }, 10));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(seen->terminationReason, Process::TerminationReason::uncaughtSignal);
    EXPECT_EQ(seen->terminationStatus, SIGTERM);
    EXPECT_FALSE(process.isRunning());
    process.terminate(); // a finished child is not signalled again
}

TEST(ProcessTests, DestroyingARunningProcessKillsItsChild) {
    pid_t pid = 0;
    {
        Process process;
        process.executablePath = "/bin/sleep";
        process.arguments = {"30"};
        process.launch();
        pid = process.processIdentifier();
        // Signal 0 delivers nothing and only asks whether the process exists, which shows that the
        // child was running before the scope ends.
        ASSERT_EQ(::kill(pid, 0), 0);
    }
    // Reaped, not a zombie: the pid no longer names our child.
    EXPECT_NE(::waitpid(pid, nullptr, WNOHANG), 0);
}

TEST(ProcessTests, AChildCanOutliveItsProcessObjectWhenAsked) {
    pid_t pid = 0;
    {
        Process process;
        process.executablePath = "/bin/sleep";
        process.arguments = {"30"};
        // Without this the destructor would kill the child at the end of the scope, as the test
        // above shows.
        process.killsChildOnDestruction = false;
        process.launch();
        pid = process.processIdentifier();
    }
    // The Process object is gone and the child still answers. The test then has to kill it itself,
    // or sleep would stay behind for 30 seconds.
    ASSERT_EQ(::kill(pid, 0), 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // The background reaper collects it: the pid stops naming a process.
    auto gone = [pid] { return ::kill(pid, 0) != 0; };
    // A killed child that nobody has waited for still answers signal 0, so gone() turns true only
    // after it has been reaped. 1000 turns of 0.01 seconds give that about 10 seconds.
    for (int turn = 0; turn < 1000 && !gone(); ++turn) {
        foundation::RunLoop::main().runUntil(gone, 0.01);
    }
    EXPECT_TRUE(gone());
}

TEST(ProcessTests, FindExecutableSearchesAbsoluteFoldersOnly) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    makeExecutable(folder / "a" / "kestro-tool", "#!/bin/sh\n", 0644); // not executable: skipped
    makeExecutable(folder / "b" / "kestro-tool", "#!/bin/sh\n");
    const std::string searchPath = (folder / "a").string() + ":" + (folder / "b").string();
    // Folder a comes first but its file has no execute permission, so the search goes on to b
    // instead of stopping at the first name that fits.
    EXPECT_EQ(foundation::findExecutable("kestro-tool", searchPath), folder / "b" / "kestro-tool");
    EXPECT_EQ(foundation::findExecutable("sh", "/nonexistent:/bin"), std::filesystem::path("/bin/sh"));
    EXPECT_EQ(foundation::findExecutable("kestro-tool", "/nonexistent"), std::nullopt);
    EXPECT_EQ(foundation::findExecutable("", searchPath), std::nullopt);
    // A name that is already a full path is taken as it is, without regard to the search path.
    EXPECT_EQ(foundation::findExecutable((folder / "b" / "kestro-tool").string(), "/x"),
              folder / "b" / "kestro-tool");

    // Empty and relative entries would mean the current folder.
    auto previous = std::filesystem::current_path();
    // The tool exists in this folder, so an entry that was taken to mean the current folder would
    // find it and fail the check.
    std::filesystem::current_path(folder / "b");
    auto found = foundation::findExecutable("kestro-tool", ":.:b");
    // The current folder belongs to the whole process. It is put back before the result is checked
    // and before the temporary folder goes away.
    std::filesystem::current_path(previous);
    EXPECT_EQ(found, std::nullopt);
}

TEST(ProcessTests, StartTimesAreReadPastCommandNamesWithSpacesAndParentheses) {
    auto isNumber = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::string own = foundation::ProcessInfo::startTimeOfProcess(::getpid());
    EXPECT_TRUE(isNumber(own)) << own;

    // A name that would shift every field if it were split on spaces or cut
    // at its first parenthesis.
    TemporaryFolder folder;
    // Linux shows the command name in parentheses in /proc/<pid>/stat, here as (a) 1 2 (b). The
    // real fields start after the last closing parenthesis; cutting at the first would take 1 and
    // 2 for fields.
    const auto sleeper = folder / "a) 1 2 (b";
    std::filesystem::copy_file("/bin/sleep", sleeper);
    std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);
    Process child;
    child.executablePath = sleeper;
    child.arguments = {"30"};
    child.launch();
    // Has to be read while the child runs. Once it has been terminated and waited for, its id no
    // longer names a process, as the check further down shows.
    const std::string started = foundation::ProcessInfo::startTimeOfProcess(child.processIdentifier());
    child.terminate();
    child.waitUntilExit();
    // Stops the test here if the text is not a number, because std::stoull would throw on it.
    ASSERT_TRUE(isNumber(started)) << started;
    // The child started after this process. Equality is allowed because start times are counted in
    // coarse ticks and both may fall into the same one.
    EXPECT_GE(std::stoull(started), std::stoull(own));

    EXPECT_EQ(foundation::ProcessInfo::startTimeOfProcess(child.processIdentifier()), "");
    EXPECT_EQ(foundation::ProcessInfo::startTimeOfProcess(0), "");
}
