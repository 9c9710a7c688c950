#pragma once
// Starts the service's programs as child processes for the socket tests.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace metadata_fixtures {

struct ChildOptions {
    // NAME=VALUE entries added to (or replacing those of) this process's environment.
    std::vector<std::string> environment;
    // A descriptor the child gets as its descriptor 3, as a service manager passes a socket.
    std::optional<int> descriptor3;
    bool captureOutput = false;
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess(); // kills a child that is still running

    [[nodiscard]] pid_t pid() const { return _pid; }
    void signal(int number) const;
    // Waits for the end; the exit status, or 128 + the signal that ended it.
    int wait();
    // Standard output, read to its end (captureOutput only).
    [[nodiscard]] std::string readOutput();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

private:
    pid_t _pid = -1;
    int _output = -1;
    std::optional<int> _status;
};

struct ChildResult {
    int status;
    std::string output;
};
// Runs a program to its end and collects its standard output.
ChildResult run(const std::vector<std::string>& argv, const ChildOptions& options = {});

} // namespace metadata_fixtures
