#pragma once
// The environment for a program a test starts: the test's private HOME and
// XDG folders and TMPDIR, and the given PATH; nothing else of ours.
#include <map>
#include <string>

namespace testsupport {

[[nodiscard]] std::map<std::string, std::string> childEnvironment(const std::string& path);

} // namespace testsupport
