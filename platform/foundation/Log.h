#pragma once
// The application log: one line per call, appended to a file under the XDG
// state folder and, when asked, echoed to standard error. Thread-safe.
// Lines have a level: debug lines (one per event, many a second) are left
// out unless the level is lowered, by setMinimumLevel() or by starting the
// program with KESTRO_LOG_LEVEL=debug in its environment.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::log {

enum class Level { debug, info, error };

// An info line.
void write(std::string_view line);
void write(Level level, std::string_view line);
// Lines below this level are not written; default info.
void setMinimumLevel(Level level);
[[nodiscard]] Level minimumLevel();
[[nodiscard]] bool isEnabled(Level level);
// Default (also after an empty path): <state>/Kestro/Kestro.log.
void setFile(const std::filesystem::path& file);
[[nodiscard]] std::filesystem::path file();  // where lines go now
void setEchoToStandardError(bool echo);

// Records every line written while it lives (tests); lines left out by
// their level are not recorded either.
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
