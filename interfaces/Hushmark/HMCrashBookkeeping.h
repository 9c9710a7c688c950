#pragma once
// The kits' crash bookkeeping across runs. A launch writes a marker file and
// a clean termination removes it, so a marker found at the next launch means
// that launch crashed (or was killed). Each launch updates the preferences
// QZPrefs::lastLaunchDidCrash and QZPrefs::numberOfConsecutiveCrashes (a
// clean previous run sets the count back to 0) and writes them at once.
//
// The marker names the process that wrote it; a marker of another process
// that is still running means a second instance, which leaves the running
// one's bookkeeping and marker alone.
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <unistd.h>

class HMCrashBookkeeping final {
public:
    struct LaunchRecord {
        bool lastLaunchDidCrash = false;
        std::int64_t numberOfConsecutiveCrashes = 0;
        // Another instance holds the marker; nothing was changed.
        bool anotherInstanceIsRunning = false;
    };

    // <state folder>/<bundle identifier>/LaunchInProgress
    [[nodiscard]] static std::filesystem::path defaultMarkerFile();

    explicit HMCrashBookkeeping(std::filesystem::path markerFile = defaultMarkerFile());

    // Reads the previous launch's marker, updates the preferences and writes
    // this launch's marker. Call once per launch.
    LaunchRecord recordLaunch();
    // Removes the marker this launch wrote (a clean termination); later calls do nothing.
    void recordCleanTermination();

    [[nodiscard]] const std::filesystem::path& markerFile() const { return _markerFile; }
    [[nodiscard]] bool ownsMarker() const { return _ownsMarker; }

    // "<pid> <start time>": who a process is, as the marker says it (empty
    // for a process that does not run).
    [[nodiscard]] static std::string processIdentity(pid_t pid);
    [[nodiscard]] static std::string currentProcessIdentity() { return processIdentity(getpid()); }
    // Whether the process named by a marker's text runs now (and is not this one).
    [[nodiscard]] static bool isOtherLiveProcess(const std::string& identity);

private:
    std::filesystem::path _markerFile;
    bool _ownsMarker = false;
};
