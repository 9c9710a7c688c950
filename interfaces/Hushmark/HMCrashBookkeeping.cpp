/*
 * Detects crashes by leaving a file behind: recordLaunch() judges the previous run by whether its
 * marker is still there, then writes this process's own, and recordCleanTermination() takes it
 * away. The marker's content, a pid with that process's start time, tells a leftover from a second
 * running instance. _ownsMarker links the two calls, so an instance that wrote no marker removes
 * none.
 */
#include "interfaces/Hushmark/HMCrashBookkeeping.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"

#include <charconv>
#include <sstream>

std::filesystem::path HMCrashBookkeeping::defaultMarkerFile() {
    return foundation::folders::state() / QZAppSetup::bundleIdentifier() / "LaunchInProgress";
}

HMCrashBookkeeping::HMCrashBookkeeping(std::filesystem::path markerFile)
    : _markerFile(std::move(markerFile)) {}

std::string HMCrashBookkeeping::processIdentity(pid_t pid) {
    std::string id = std::to_string(pid);
    std::string startTime = foundation::ProcessInfo::startTimeOfProcess(pid);
    return startTime.empty() ? std::string() : id + " " + startTime;
}

bool HMCrashBookkeeping::isOtherLiveProcess(const std::string& identity) {
    std::istringstream in(identity);
    std::string pid, startTime;
    // This process's own pid is ruled out, so a leftover marker that happens to carry it still
    // counts as a crash.
    if (!(in >> pid >> startTime) || pid == std::to_string(getpid())) {
        return false;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
    // The whole token must be a number: "12x" parses as 12 but stops early and is rejected.
    if (error != std::errc() || end != pid.data() + pid.size()) {
        return false;
    }
    // The start time guards against pid reuse: a crashed run's pid may now belong to another
    // program, which started at a different time.
    return foundation::ProcessInfo::startTimeOfProcess(number) == startTime;
}

HMCrashBookkeeping::LaunchRecord HMCrashBookkeeping::recordLaunch() {
    auto& files = foundation::FileManager::defaultManager();
    LaunchRecord record;
    auto previous = files.contents(_markerFile);
    if (previous && isOtherLiveProcess(std::string(previous->begin(), previous->end()))) {
        // _ownsMarker stays false on this path, so quitting the second instance leaves the first
        // one's marker in place.
        record.anotherInstanceIsRunning = true;
        record.lastLaunchDidCrash = QZPrefs::lastLaunchDidCrash;
        record.numberOfConsecutiveCrashes = QZPrefs::numberOfConsecutiveCrashes;
        return record;
    }

    // With a stored count of 2, a leftover marker makes it 3 and a missing one makes it 0.
    record.lastLaunchDidCrash = previous.has_value();
    record.numberOfConsecutiveCrashes =
        record.lastLaunchDidCrash ? QZPrefs::numberOfConsecutiveCrashes + 1 : 0;
    QZPreferences::shared()->perform([&] {
        QZPrefs::lastLaunchDidCrash = record.lastLaunchDidCrash;
        QZPrefs::numberOfConsecutiveCrashes = record.numberOfConsecutiveCrashes;
    });

    try {
        files.createDirectory(_markerFile.parent_path());
        files.writeAtomically(_markerFile, currentProcessIdentity() + "\n", 0600);
        _ownsMarker = true;
    } catch (const foundation::Error& error) {
        // Without a marker the next launch cannot tell a crash; launching goes on.
        QZLog("Could not write the launch marker: " + error.description);
    }
    return record;
}

void HMCrashBookkeeping::recordCleanTermination() {
    if (!_ownsMarker) {
        return;
    }
    _ownsMarker = false;
    std::error_code ignored;
    std::filesystem::remove(_markerFile, ignored);
}
