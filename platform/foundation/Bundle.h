#pragma once
// The running program's identity and its process information.
#include <string>
#include <vector>

namespace foundation {

class Bundle {
public:
    static Bundle& main();
    std::string bundleIdentifier = "com.brackwell.Kestro";
    std::string name = "Kestro";
    std::string shortVersion = "1.0.0";
    std::string buildVersion = "1";
};

struct OperatingSystemVersion {
    int major = 14, minor = 0, patch = 0;
    auto operator<=>(const OperatingSystemVersion&) const = default;
};

class ProcessInfo {
public:
    static ProcessInfo& processInfo();
    std::vector<std::string> arguments; // launch arguments, argv[0] first
    // The platform version the code branches on; settable so both sides of
    // every version branch can be tested.
    OperatingSystemVersion operatingSystemVersion;
    [[nodiscard]] bool isOperatingSystemAtLeast(OperatingSystemVersion v) const {
        return operatingSystemVersion >= v;
    }
    [[nodiscard]] std::string environment(const std::string& name) const; // empty when unset
    [[nodiscard]] int processIdentifier() const;
    // When process `pid` started, in clock ticks after boot (field 22 of
    // /proc/<pid>/stat); empty when there is no such process. With the pid it
    // names one process for good: a pid is reused, the pair is not.
    [[nodiscard]] static std::string startTimeOfProcess(int pid);
};

} // namespace foundation
