#include "interfaces/Hushmark/HMCrashBookkeeping.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"

#include <fstream>
#include <sstream>

namespace {

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks
// after boot. With the pid it names one process for good (a pid is reused,
// the pair is not).
std::string startTimeOf(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return {};
    }
    // The command name (field 2) may hold spaces; the fields after it are plain.
    auto close = line.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            return field;
        }
    }
    return {};
}

} // namespace

std::filesystem::path HMCrashBookkeeping::defaultMarkerFile() {
    return foundation::folders::state() / QZAppSetup::bundleIdentifier() / "LaunchInProgress";
}

HMCrashBookkeeping::HMCrashBookkeeping(std::filesystem::path markerFile)
    : _markerFile(std::move(markerFile)) {}

std::string HMCrashBookkeeping::processIdentity(pid_t pid) {
    std::string id = std::to_string(pid);
    std::string startTime = startTimeOf(id);
    return startTime.empty() ? std::string() : id + " " + startTime;
}

bool HMCrashBookkeeping::isOtherLiveProcess(const std::string& identity) {
    std::istringstream in(identity);
    std::string pid, startTime;
    if (!(in >> pid >> startTime) || pid == std::to_string(getpid())) {
        return false;
    }
    for (char c : pid) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return startTimeOf(pid) == startTime;
}

HMCrashBookkeeping::LaunchRecord HMCrashBookkeeping::recordLaunch() {
    auto& files = foundation::FileManager::defaultManager();
    LaunchRecord record;
    auto previous = files.contents(_markerFile);
    if (previous && isOtherLiveProcess(std::string(previous->begin(), previous->end()))) {
        record.anotherInstanceIsRunning = true;
        record.lastLaunchDidCrash = QZPrefs::lastLaunchDidCrash;
        record.numberOfConsecutiveCrashes = QZPrefs::numberOfConsecutiveCrashes;
        return record;
    }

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
