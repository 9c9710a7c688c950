/*
 * Provides the process-wide Bundle and ProcessInfo objects, each built on first use and shared by
 * all callers, and reads process facts from the environment, the system and /proc.
 */
#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace foundation {

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

ProcessInfo& ProcessInfo::processInfo() {
    static ProcessInfo info;
    return info;
}

std::string ProcessInfo::environment(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

int ProcessInfo::processIdentifier() const {
    return static_cast<int>(::getpid());
}

std::string ProcessInfo::startTimeOfProcess(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // A process that does not exist has no stat file, so getline fails and the result is empty.
    if (pid <= 0 || !std::getline(in, line)) {
        return {};
    }
    // The command name (field 2) may hold spaces and parentheses; the fields
    // after its last closing parenthesis are plain.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The text after the parenthesis begins with field 3, hence the first index. For "42 (a) b) S
    // 1 ..." the last parenthesis is the one after b, so S is field 3 and 1 is field 4.
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            return field;
        }
    }
    return {};
}

} // namespace foundation
