#pragma once
// The application log: one line per call, appended to a file under the XDG
// state folder and, when asked, echoed to standard error. Thread-safe.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::log {

void write(std::string_view line);
void setFile(const std::filesystem::path& file);  // default: <state>/Kestro/Kestro.log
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
};

}  // namespace foundation::log
