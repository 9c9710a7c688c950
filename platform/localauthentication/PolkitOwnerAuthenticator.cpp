/*
 * Runs pkcheck as a child process and turns its exit status into an answer. authenticate() finds
 * the program, passes it arguments() and waits for it to end, then leaves the mapping to
 * answerForExitStatus(). Nothing is kept between calls beyond the optional program path.
 */
#include "platform/localauthentication/PolkitOwnerAuthenticator.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

#include <unistd.h>

namespace localauthentication {

std::vector<std::string> PolkitOwnerAuthenticator::arguments() {
    std::string process = std::to_string(::getpid());
    // With pid 4321, start time 98765 and user 1000 the subject is "4321,98765,1000"; when the
    // start time cannot be read it is the pid alone.
    if (auto start = foundation::ProcessInfo::startTimeOfProcess(::getpid()); !start.empty()) {
        process += "," + start + "," + std::to_string(::getuid());
    }
    return {"--action-id", kActionIdentifier, "--process", process, "--allow-user-interaction"};
}

// Only status 0 is a yes. The diagnostic is used only for statuses without a case of their own,
// where it follows the fixed sentence.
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

// The reason is not passed on, so the caller's text does not reach pkcheck.
OwnerAuthenticator::Answer PolkitOwnerAuthenticator::authenticate(const std::string&) {
    auto program =
        _pkcheck ? std::optional<std::filesystem::path>(*_pkcheck) : foundation::findExecutable("pkcheck");
    if (!program) {
        return {false, makeError(LAError::passcodeNotSet,
                                 "Authentication is not available: polkit (pkcheck) is not installed.")};
    }
    try {
        auto result = foundation::Process::run(*program, arguments());
        // A pkcheck that did not exit by itself has no exit status to trust, so -1 selects the
        // default failure.
        if (result.terminationReason != foundation::Process::TerminationReason::exit) {
            return answerForExitStatus(-1, {});
        }
        std::string diagnostic = result.standardError;
        // Trailing line ends are cut because the text is put into a log line and an error
        // sentence.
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
