#pragma once
// The application log: one line per call, appended to a file under the XDG
// state folder and, when asked, echoed to standard error. Thread-safe.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::log {

void write(std::string_view line);
// Default (also after an empty path): <state>/Kestro/Kestro.log.
void setFile(const std::filesystem::path& file);
[[nodiscard]] std::filesystem::path file();  // where lines go now
void setEchoToStandardError(bool echo);

// Records every line written while it lives (tests).
class Capture {
public:
    Capture();
    ~Capture();
    [[nodiscard]] std::vector<std::string> lines() const;
    [[nodiscard]] bool contains(std::string_view fragment) const;
    void clear();

    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace foundation::log
