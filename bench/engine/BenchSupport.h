#pragma once
// What the engine's timed programs share: a private home folder (so no real
// preference or queue is touched), a file-serving HTTP server on 127.0.0.1
// that sends with sendfile() so the server is never the slower side, and
// readings of time and memory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace enginebench {

// Points HOME and the XDG folders at a fresh folder under the temporary
// folder, removed when the object goes; adopts the calling thread as main.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Serves one file at "/<name>" with 200, Content-Length and Connection: close.
class FileServer {
public:
    explicit FileServer(std::filesystem::path file);
    ~FileServer();
    [[nodiscard]] std::string url() const;

    struct State;

private:
    std::shared_ptr<State> _s;
};

// A file of `bytes` bytes of varied content (not all zeros, which some file
// systems store sparsely).
void makeFile(const std::filesystem::path& path, std::uint64_t bytes);

[[nodiscard]] double secondsNow();
// Peak resident set (VmHWM) and current resident set (VmRSS), in bytes.
[[nodiscard]] std::uint64_t peakResidentBytes();
[[nodiscard]] std::uint64_t residentBytes();

} // namespace enginebench
