#pragma once
// Child processes, started with posix_spawn from an executable and an
// argument vector: never through a shell, so arguments reach the child
// verbatim and nothing in them is interpreted. The child gets standard input
// from given bytes (or /dev/null, or ours), and its standard output and error
// are captured, inherited or discarded. No descriptor of ours leaks into it.
//
// A Process object owns its child: destroying it while the child still runs
// kills the child (SIGKILL) and reaps it, so nothing is left behind, unless
// killsChildOnDestruction is off (helpers such as an opener that starts a
// browser): then the child runs on and is reaped in the background.
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace foundation {

// The first regular, executable file called `name` in the folders of `path`
// (default: $PATH, else "/usr/local/bin:/usr/bin:/bin"). Empty and relative
// entries of the search path are skipped, so the current folder never
// supplies a program. A name containing "/" is checked as it is.
[[nodiscard]] std::optional<std::filesystem::path> findExecutable(std::string_view name,
                                                                  std::optional<std::string> path = {});

class Process final {
public:
    enum class TerminationReason { exit, uncaughtSignal };
    // What a child's standard output or error is connected to.
    enum class Output { capture, inherit, discard };
    // Where a child's standard input comes from when no data is given.
    enum class Input { null, inherit };

    struct Result {
        int terminationStatus = 0; // the exit code, or the signal number
        TerminationReason terminationReason = TerminationReason::exit;
        std::string standardOutput{}; // captured bytes
        std::string standardError{};
        bool timedOut = false; // run() stopped the child because its time was up

        [[nodiscard]] bool succeeded() const {
            return !timedOut && terminationReason == TerminationReason::exit && terminationStatus == 0;
        }
    };

    Process() = default;
    ~Process();

    // Configuration, read by launch().
    std::filesystem::path executablePath; // used as given; see findExecutable() for names
    std::vector<std::string> arguments{}; // after argv[0], which is executablePath
    // The whole environment of the child as NAME=value pairs; nullopt: ours.
    std::optional<std::map<std::string, std::string>> environment{};
    std::optional<std::filesystem::path> currentDirectory{}; // nullopt: ours
    std::optional<std::string> standardInputData{};          // written to the child, then closed
    Input standardInput = Input::null;                       // when standardInputData is not set
    Output standardOutput = Output::capture;
    Output standardError = Output::capture;
    bool killsChildOnDestruction = true;
    // Called once, on `queue`, after the child ended and its output was read.
    // Not called when the Process is destroyed first.
    void setTerminationHandler(DispatchQueue& queue, std::function<void(const Result&)> handler);

    // Starts the child. Throws Error (kPOSIXErrorDomain, code = errno) when
    // it cannot start: a missing or non-executable file, a missing folder.
    // A Process launches at most once.
    void launch();

    // Blocks until the child ended and all of its captured output was read.
    void waitUntilExit();
    // The same with a bound in real seconds; false when time ran out first.
    bool waitUntilExit(TimeInterval timeout);

    // SIGTERM / SIGINT / any signal to a running child; nothing once it ended.
    void terminate();
    void interrupt();
    void sendSignal(int signal);

    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] pid_t processIdentifier() const; // 0 before launch
    // Valid after waitUntilExit() returned (true).
    [[nodiscard]] int terminationStatus() const;
    [[nodiscard]] TerminationReason terminationReason() const;
    [[nodiscard]] std::string standardOutputData() const;
    [[nodiscard]] std::string standardErrorData() const;
    [[nodiscard]] Result result() const;

    // Runs `executable` with `arguments`, feeds it `standardInputData`, and
    // returns its status and captured output. With a timeout (real seconds)
    // the child is sent SIGTERM when time is up and SIGKILL a moment later;
    // the result then says timedOut. Blocks: for background code. Throws
    // like launch().
    static Result run(const std::filesystem::path& executable, std::vector<std::string> arguments,
                      std::optional<std::string> standardInputData = {},
                      std::optional<TimeInterval> timeout = {});

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

private:
    struct Child;
    std::shared_ptr<Child> _child{};
    DispatchQueue* _handlerQueue = nullptr;
    std::function<void(const Result&)> _handler;
};

} // namespace foundation
