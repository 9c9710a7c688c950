/*
 * Copies seven named variables from the current process and adds the caller's PATH; an unset
 * variable becomes an empty string instead of missing from the map.
 */
#include "tests/support/ChildEnvironment.h"

#include <cstdlib>

namespace testsupport {

std::map<std::string, std::string> childEnvironment(const std::string& path) {
    std::map<std::string, std::string> environment;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        environment[name] = value ? value : "";
    }
    environment["PATH"] = path;
    return environment;
}

} // namespace testsupport
