#include "platform/foundation/Bundle.h"

#include <cstdlib>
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

} // namespace foundation
