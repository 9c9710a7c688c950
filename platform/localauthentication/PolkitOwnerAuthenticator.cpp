#include "platform/localauthentication/PolkitOwnerAuthenticator.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace localauthentication {

namespace {

// Field 22 of /proc/self/stat: when the process started, in clock ticks
// since boot. The command name (field 2) may hold spaces and parentheses,
// so counting starts after its closing parenthesis.
std::string processStartTime() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            return field;
        }
    }
    return {};
}

} // namespace

std::vector<std::string> PolkitOwnerAuthenticator::arguments() {
    std::string process = std::to_string(::getpid());
    if (auto start = processStartTime(); !start.empty()) {
        process += "," + start + "," + std::to_string(::getuid());
    }
    return {"--action-id", kActionIdentifier, "--process", process, "--allow-user-interaction"};
}

OwnerAuthenticator::Answer PolkitOwnerAuthenticator::answerForExitStatus(int status,
                                                                         const std::string& diagnostic) {
    switch (status) {
    case 0:
        return {true, std::nullopt};
    case 1:
        return {false, makeError(LAError::authenticationFailed, "Authentication failed.")};
    case 2:
        return {false, makeError(LAError::notInteractive,
                                 "There is no authentication agent that could ask for your password.")};
    case 3:
        return {false, makeError(LAError::userCancel, "Authentication was cancelled.")};
    default:
        return {false, makeError(LAError::passcodeNotSet,
                                 "Authentication is not available." +
                                     (diagnostic.empty() ? std::string() : " " + diagnostic))};
    }
}

OwnerAuthenticator::Answer PolkitOwnerAuthenticator::authenticate(const std::string&) {
    auto program =
        _pkcheck ? std::optional<std::filesystem::path>(*_pkcheck) : foundation::findExecutable("pkcheck");
    if (!program) {
        return {false, makeError(LAError::passcodeNotSet,
                                 "Authentication is not available: polkit (pkcheck) is not installed.")};
    }
    try {
        auto result = foundation::Process::run(*program, arguments());
        if (result.terminationReason != foundation::Process::TerminationReason::exit) {
            return answerForExitStatus(-1, {});
        }
        std::string diagnostic = result.standardError;
        while (!diagnostic.empty() && (diagnostic.back() == '\n' || diagnostic.back() == '\r')) {
            diagnostic.pop_back();
        }
        if (result.terminationStatus != 0 && !diagnostic.empty()) {
            foundation::log::write("pkcheck: " + diagnostic);
        }
        return answerForExitStatus(result.terminationStatus, diagnostic);
    } catch (const foundation::Error& error) {
        return {false,
                makeError(LAError::passcodeNotSet, "Authentication is not available: " + error.description)};
    }
}

} // namespace localauthentication
