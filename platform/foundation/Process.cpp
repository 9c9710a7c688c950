/*
 * Runs a child process and collects what it prints. launch() makes the pipes, starts the child
 * with posix_spawn and hands the parent's pipe ends to a Child, which the Process shares with one
 * pump thread. That thread feeds the input, reads the output, reaps the child and publishes the
 * result under the Child's mutex, waking the callers blocked in waitUntilExit(). Signals take the
 * same mutex, and a byte on the wake pipe tells the pump to give up on the streams. The static
 * run() puts these steps together and adds a timeout.
 */
#include "platform/foundation/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace foundation {

namespace {

Error posixError(int code, const std::string& description) {
    return Error(kPOSIXErrorDomain, code, description, std::strerror(code));
}

// Closes a descriptor once; -1 means closed.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A descriptor that is never 0, 1 or 2, so the dup2 of a file action never
// meets itself (which would keep close-on-exec set in the child).
int aboveStandardStreams(int fd) {
    if (fd > 2) {
        return fd;
    }
    // Takes the lowest free number from 3 up. The old descriptor is closed either way, so after a
    // failure the caller gets -1 and has nothing left to close. A pipe end can arrive as 1, for
    // example, when the program itself was started with standard output closed.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// Has no destructor: each end stays open until it is closed by hand, which lets launch() pass an
// end on to the Child by copying the number.
struct Pipe {
    int read = -1;
    int write = -1;
    void make() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw posixError(errno, "Couldn't create a pipe for the child process.");
        }
        read = aboveStandardStreams(fds[0]);
        write = aboveStandardStreams(fds[1]);
        if (read < 0 || write < 0) {
            // Saved first, since closing the other end may overwrite errno.
            int e = errno;
            close();
            throw posixError(e, "Couldn't create a pipe for the child process.");
        }
    }
    void close() {
        closeFd(read);
        closeFd(write);
    }
};

// A descriptor that polls readable once the process has ended. With -1, run() leaves it out of the
// poll set and notices the end only by the streams closing.
int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

void setNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

// Folders usually carry the execute permission too, so access() alone would accept them. stat()
// follows symbolic links, so a link to a program counts.
bool isExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::filesystem::path> findExecutable(std::string_view name, std::optional<std::string> path) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string_view::npos) {
        std::filesystem::path candidate(name);
        return isExecutableFile(candidate) ? std::optional(candidate) : std::nullopt;
    }
    if (!path) {
        const char* env = std::getenv("PATH");
        // An empty PATH is treated like an unset one. An empty `path` given by the caller is not:
        // it has no usable folder, so nothing is found.
        path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    }
    std::string_view rest = *path;
    while (true) {
        auto colon = rest.find(':');
        // Without a further colon this takes all of the rest. "/usr/bin::bin" yields "/usr/bin",
        // "" and "bin", of which only the first is searched.
        std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && folder.front() == '/') {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (isExecutableFile(candidate)) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// MARK: - The child and its pump thread

struct Process::Child {
    // This and the fields down to `input` are filled in by launch() before the pump starts. pid
    // does not change afterwards, so it can be read without the lock.
    pid_t pid = 0;
    int pidfd = -1;
    // The parent's ends of the child's streams, -1 where there is no pipe. Once the pump runs, it
    // alone uses and closes them.
    int stdinWrite = -1;
    int stdoutRead = -1;
    int stderrRead = -1;
    Pipe wake; // tells the pump to stop reading pipes
    std::string input;

    // Guards the flags, the status, the collected output and the handler below, which the pump and
    // the callers share.
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool reaped = false;
    bool done = false; // reaped and all output read
    bool abandonPipes = false;
    int status = 0;
    TerminationReason reason = TerminationReason::exit;
    std::string output;
    std::string errorOutput;
    DispatchQueue* handlerQueue = nullptr;
    std::function<void(const Result&)> handler;
    // Must be joined or detached before the Child goes, as destroying a joinable std::thread ends
    // the program. ~Process() does one or the other.
    std::thread pump;

    ~Child() {
        closeFd(pidfd);
        wake.close();
    }
    void run();
    void signal(int sig) {
        std::lock_guard lock(mutex);
        // The child is reaped only under this lock, so its pid cannot have
        // been handed to another process yet.
        if (!reaped && pid > 0) {
            ::kill(pid, sig);
        }
    }
    // Ends only the reading: the pump still waits for the child to exit. Callers that go on to
    // wait therefore kill the child first.
    void stopReading() {
        {
            // The flag is set before the byte is written, so the pump finds it set when poll()
            // wakes.
            std::lock_guard lock(mutex);
            abandonPipes = true;
        }
        char byte = 1;
        (void)!::write(wake.write, &byte, 1);
    }
    // The caller holds the mutex. timedOut is always false here; Process::run() sets it in its own
    // copy.
    Result resultLocked() const { return {status, reason, output, errorOutput, false}; }
};

// The body of the pump thread. It works on the streams until all are closed or abandoned, then
// waits for the exit and publishes everything in one step. Output gathers in local strings, so
// result() shows none of it before `done`. With no pipes at all the loop is skipped and only the
// wait remains.
void Process::Child::run() {
    // A child that stops reading its input must not kill us with SIGPIPE:
    // the write fails with EPIPE instead. The pending signal dies with this
    // thread.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::size_t written = 0;
    if (stdinWrite >= 0) {
        // A blocking write of a large input could hang while the child is itself stuck writing
        // output that nobody reads.
        setNonBlocking(stdinWrite);
        if (input.empty()) {
            closeFd(stdinWrite);
        }
    }
    bool childExited = false;
    std::string out;
    std::string err;
    char buffer[65536];
    // Before the exit this does a single read on a descriptor poll() has reported, so a blocking
    // one is fine. After the exit the descriptor is non-blocking and is read until empty, then
    // closed: with 100 bytes left, one read takes them and the next one's end of file or EAGAIN
    // leads to closeFd().
    auto readSome = [&](int& fd, std::string& into) {
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, static_cast<std::size_t>(n));
                if (!childExited) {
                    return; // back to poll, so no stream starves the other
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno == EAGAIN && !childExited) {
                return;
            }
            closeFd(fd); // end of stream, an error, or drained after exit
            return;
        }
    };

    while (stdinWrite >= 0 || stdoutRead >= 0 || stderrRead >= 0) {
        // Room for three streams, the pidfd and the wake pipe. The set is rebuilt each round, and
        // an index of -1 means "not in this round": with only stdout captured and a pidfd, stdout
        // is 0, the pidfd 1 and the wake pipe 2.
        pollfd fds[5];
        int count = 0;
        int inIndex = -1, outIndex = -1, errIndex = -1, pidIndex = -1;
        if (stdinWrite >= 0) {
            inIndex = count;
            fds[count++] = {stdinWrite, POLLOUT, 0};
        }
        if (stdoutRead >= 0) {
            outIndex = count;
            fds[count++] = {stdoutRead, POLLIN, 0};
        }
        if (stderrRead >= 0) {
            errIndex = count;
            fds[count++] = {stderrRead, POLLIN, 0};
        }
        if (pidfd >= 0 && !childExited) {
            pidIndex = count;
            fds[count++] = {pidfd, POLLIN, 0};
        }
        const int wakeIndex = count;
        fds[count++] = {wake.read, POLLIN, 0};
        if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Looked at before the streams, so that an abandoned pump reads no more. What it has
        // gathered so far is still published.
        if (fds[wakeIndex].revents) {
            std::lock_guard lock(mutex);
            if (abandonPipes) {
                break;
            }
        }
        if (inIndex >= 0 && fds[inIndex].revents) {
            ssize_t n = ::write(stdinWrite, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            // Closing is what gives the child its end of file. If the pipe takes 65536 of 100000
            // bytes, `written` becomes 65536 and a later round sends the other 34464. EPIPE, when
            // the child no longer reads, also closes the end and drops the rest.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                closeFd(stdinWrite);
            }
        }
        if (pidIndex >= 0 && fds[pidIndex].revents) {
            // The child is gone. What it wrote is in the pipes; read that
            // and stop, even if a grandchild still holds the write ends.
            childExited = true;
            closeFd(stdinWrite);
            if (stdoutRead >= 0) {
                setNonBlocking(stdoutRead);
                readSome(stdoutRead, out);
            }
            if (stderrRead >= 0) {
                setNonBlocking(stderrRead);
                readSome(stderrRead, err);
            }
            // With childExited set, readSome() returns only after closing its descriptor, so all
            // three streams are now -1 and the loop ends.
            continue;
        }
        if (outIndex >= 0 && fds[outIndex].revents) {
            readSome(stdoutRead, out);
        }
        if (errIndex >= 0 && fds[errIndex].revents) {
            readSome(stderrRead, err);
        }
    }
    // Needed after a break, which can leave streams open; for those already closed it does
    // nothing.
    closeFd(stdinWrite);
    closeFd(stdoutRead);
    closeFd(stderrRead);

    // Wait without reaping, then reap under the lock (see signal()).
    siginfo_t info{};
    // This possibly long wait happens without the lock, so signal() can still reach the child
    // meanwhile.
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    Result result;
    DispatchQueue* queue = nullptr;
    std::function<void(const Result&)> callback;
    {
        std::lock_guard lock(mutex);
        int raw = 0;
        // The child has already ended, so this does not hold the lock for long.
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
        // An exit code of 3 gives `exit` and 3; a death by SIGKILL gives `uncaughtSignal` and 9.
        if (WIFSIGNALED(raw)) {
            reason = TerminationReason::uncaughtSignal;
            status = WTERMSIG(raw);
        } else {
            reason = TerminationReason::exit;
            status = WEXITSTATUS(raw);
        }
        output = std::move(out);
        errorOutput = std::move(err);
        done = true;
        result = resultLocked();
        queue = handlerQueue;
        callback = std::move(handler);
        handler = nullptr;
    }
    finished.notify_all();
    // Queued outside the lock, with its own copy of the result, so the handler may call back into
    // the Process and does not depend on the Child.
    if (callback && queue) {
        queue->async([callback = std::move(callback), result = std::move(result)] { callback(result); });
    }
}

// MARK: - Process

Process::~Process() {
    if (!_child) {
        return;
    }
    {
        std::lock_guard lock(_child->mutex);
        _child->handler = nullptr;
    }
    if (!killsChildOnDestruction) {
        // The thread holds the child's state and reaps it when it ends.
        _child->pump.detach();
        return;
    }
    // The order matters: join() returns only after the pump has reaped the child, so the child has
    // to be killed first, and stopReading() keeps a grandchild that holds the pipes from delaying
    // the pump.
    _child->signal(SIGKILL);
    _child->stopReading();
    _child->pump.join();
}

// launch() moves the handler into the Child, so one set later has no effect on that child. The
// queue is kept as a plain pointer and has to outlive its use by the pump.
void Process::setTerminationHandler(DispatchQueue& queue, std::function<void(const Result&)> handler) {
    _handlerQueue = &queue;
    _handler = std::move(handler);
}

// _child is set only once the spawn has succeeded, so after an error the settings and the handler
// are still in place and launch() can be called again.
void Process::launch() {
    if (_child) {
        throw posixError(EBUSY, "The process was already launched.");
    }
    const std::string path = executablePath.string();
    if (path.empty()) {
        throw posixError(ENOENT, "Couldn't launch a process without an executable.");
    }
    auto failure = [&](int code) {
        return posixError(code, "Couldn't launch “" + path + "”: " + std::strerror(code) + ".");
    };
    // The child gets C strings, which end at the first NUL: "a\0b" would silently arrive as "a".
    if (hasNul(path) || std::any_of(arguments.begin(), arguments.end(), hasNul)) {
        throw failure(EINVAL);
    }

    std::vector<std::string> environmentStrings;
    if (environment) {
        for (const auto& [name, value] : *environment) {
            // A name holding "=" would be split in the wrong place: "A=B" with the value "c"
            // becomes "A=B=c", which reads as A with the value "B=c".
            if (name.empty() || name.find('=') != std::string::npos || hasNul(name) || hasNul(value)) {
                throw failure(EINVAL);
            }
            environmentStrings.push_back(name + "=" + value);
        }
    }

    auto child = std::make_shared<Child>();
    Pipe in, out, err;
    try {
        child->wake.make();
        if (standardInputData) {
            in.make();
        }
        if (standardOutput == Output::capture) {
            out.make();
        }
        if (standardError == Output::capture) {
            err.make();
        }
    } catch (...) {
        in.close();
        out.close();
        err.close();
        child->wake.close();
        throw;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Given data takes precedence over standardInput. For `inherit` no action is added, so the
    // child keeps our descriptor; the same goes for the two outputs below.
    if (standardInputData) {
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    } else if (standardInput == Input::null) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (standardOutput == Output::capture) {
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    } else if (standardOutput == Output::discard) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (standardError == Output::capture) {
        posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    } else if (standardError == Output::discard) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // Anything opened without close-on-exec elsewhere in the process stays
    // out of the child as well.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The actions run in the child before the program is started, so a relative executablePath is
    // resolved from this folder.
    if (currentDirectory) {
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory->c_str());
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals would otherwise pass to the new program: a child of a program
    // that ignores SIGPIPE would ignore it as well.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // These arrays point into `path`, `arguments` and `environmentStrings`, which must stay
    // unchanged until posix_spawn() returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment) {
        for (auto& entry : environmentStrings) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
    }

    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(),
                           environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copies by now. If ours stayed open, the output pipes would never
    // report end of file, and writing to a child that is gone would not fail with EPIPE.
    closeFd(in.read);
    closeFd(out.write);
    closeFd(err.write);
    if (rc != 0) {
        in.close();
        out.close();
        err.close();
        child->wake.close();
        // ENOENT can mean the program or the folder. As the program is there, the message names
        // the folder too.
        if (currentDirectory && rc == ENOENT && isExecutableFile(executablePath)) {
            throw posixError(rc, "Couldn't launch “" + path + "” in “" + currentDirectory->string() +
                                     "”: " + std::strerror(rc) + ".");
        }
        throw failure(rc);
    }

    child->pid = pid;
    child->pidfd = openPidfd(pid);
    if (child->pidfd >= 0 && child->pidfd <= 2) {
        child->pidfd = aboveStandardStreams(child->pidfd);
    }
    child->stdinWrite = in.write;
    child->stdoutRead = out.read;
    child->stderrRead = err.read;
    child->input = standardInputData.value_or(std::string());
    child->handlerQueue = _handlerQueue;
    child->handler = std::move(_handler);
    _child = child;
    // Started last, when all the fields it reads are set. The lambda's own reference keeps the
    // Child alive if the Process goes first.
    child->pump = std::thread([child] { child->run(); });
}

void Process::waitUntilExit() {
    if (!_child) {
        return;
    }
    std::unique_lock lock(_child->mutex);
    _child->finished.wait(lock, [&] { return _child->done; });
}

bool Process::waitUntilExit(TimeInterval timeout) {
    if (!_child) {
        return true;
    }
    std::unique_lock lock(_child->mutex);
    // A negative timeout counts as 0, which only checks whether the child is done.
    return _child->finished.wait_for(lock, std::chrono::duration<double>(std::max(timeout, 0.0)),
                                     [&] { return _child->done; });
}

void Process::terminate() {
    sendSignal(SIGTERM);
}

void Process::interrupt() {
    sendSignal(SIGINT);
}

void Process::sendSignal(int signal) {
    if (_child) {
        _child->signal(signal);
    }
}

bool Process::isRunning() const {
    if (!_child) {
        return false;
    }
    std::lock_guard lock(_child->mutex);
    // Stays true after the child's exit until its output has been read and published.
    return !_child->done;
}

pid_t Process::processIdentifier() const {
    return _child ? _child->pid : 0;
}

int Process::terminationStatus() const {
    return result().terminationStatus;
}

Process::TerminationReason Process::terminationReason() const {
    return result().terminationReason;
}

std::string Process::standardOutputData() const {
    return result().standardOutput;
}

std::string Process::standardErrorData() const {
    return result().standardError;
}

// Before launch, and until the pump has published, this reads as exit code 0 with no output, just
// like a success, hence the need to wait first. Each single-value getter above copies the whole
// result, output included.
Process::Result Process::result() const {
    if (!_child) {
        return {};
    }
    std::lock_guard lock(_child->mutex);
    return _child->resultLocked();
}

Process::Result Process::run(const std::filesystem::path& executable, std::vector<std::string> arguments,
                             std::optional<std::string> standardInputData,
                             std::optional<TimeInterval> timeout) {
    Process process;
    process.executablePath = executable;
    process.arguments = std::move(arguments);
    process.standardInputData = std::move(standardInputData);
    process.launch();
    bool timedOut = false;
    // A timeout of 5 seconds can take about 9: 5 for the child, up to 2 after SIGTERM and up to 2
    // after SIGKILL. timedOut stays set even if the child exits with 0 on SIGTERM.
    if (timeout && !process.waitUntilExit(*timeout)) {
        timedOut = true;
        process.terminate();
        if (!process.waitUntilExit(2.0)) {
            process.sendSignal(SIGKILL);
            if (!process.waitUntilExit(2.0)) {
                // Someone else holds the pipes open; the child itself is dead.
                process._child->stopReading();
                // Waits for the pump to publish, so the result holds the status and the output
                // read up to then.
                process.waitUntilExit();
            }
        }
    } else {
        process.waitUntilExit();
    }
    Result result = process.result();
    result.timedOut = timedOut;
    return result;
}

} // namespace foundation
