/*
 * Starts a program with posix_spawn, on request with its standard output on a pipe and a given
 * descriptor as its descriptor 3, and collects its end. The constructor does the whole start,
 * readOutput() drains the pipe, and wait() asks the system once and keeps the status. run() reads
 * to the end before it waits; the other way round, a child that fills the pipe would block and
 * never exit.
 */
#include "tests/metadata_service/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace metadata_fixtures {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
    // Keyed by name, so a later entry replaces an earlier one: A=1 inherited and A=2 in the
    // options leave only A=2.
    std::map<std::string, std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        environment[entry.substr(0, entry.find('='))] = entry;
    }
    for (const auto& entry : options.environment) {
        environment[entry.substr(0, entry.find('='))] = entry;
    }
    // These pointers lead into the map's strings, so the map must stay unchanged until the spawn
    // is done. The arguments are copied below for the same use, as posix_spawn wants pointers to
    // non-const characters.
    std::vector<char*> envp;
    for (auto& [name, entry] : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& arg : args) {
        argp.push_back(arg.data());
    }
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (options.captureOutput) {
        // Close-on-exec keeps both original ends out of the child; only the copy made as its
        // standard output survives the exec.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    int passed = -1;
    if (options.descriptor3) {
        // Moved above 3 first, so the dup2 always makes a fresh descriptor
        // without close-on-exec.
        passed = fcntl(*options.descriptor3, F_DUPFD_CLOEXEC, 10);
        posix_spawn_file_actions_adddup2(&actions, passed, 3);
    }
    // The first argument is taken as a path, with no search through PATH, so argv must hold at
    // least that one entry.
    const int spawned = posix_spawn(&_pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (passed >= 0) {
        close(passed);
    }
    // With this end left open here, readOutput() would wait forever, since the pipe would always
    // have a writer.
    if (pipeFds[1] >= 0) {
        close(pipeFds[1]);
    }
    _output = pipeFds[0];
    if (spawned != 0) {
        _pid = -1;
        throw std::runtime_error("cannot start " + argv.front());
    }
}

ChildProcess::~ChildProcess() {
    if (_pid > 0 && !_status) {
        kill(_pid, SIGKILL);
        // Collects the killed child, which would otherwise stay behind as a zombie.
        wait();
    }
    if (_output >= 0) {
        close(_output);
    }
}

void ChildProcess::signal(int number) const {
    kill(_pid, number);
}

int ChildProcess::wait() {
    if (!_status) {
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child that exits with 3 gives 3; one ended by SIGKILL, signal 9, gives 137.
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return *_status;
}

std::string ChildProcess::readOutput() {
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(_output, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // Zero bytes mean that no writer is left, so a process the child started can hold this
            // up while it keeps the same output open.
            break;
        }
    }
    return output;
}

ChildResult run(const std::vector<std::string>& argv, const ChildOptions& options) {
    ChildOptions capturing = options;
    capturing.captureOutput = true;
    ChildProcess child(argv, capturing);
    std::string output = child.readOutput();
    return {child.wait(), std::move(output)};
}

} // namespace metadata_fixtures
