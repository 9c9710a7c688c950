#pragma once
// The owner's authentication through polkit: pkcheck asks the session's
// authentication agent to have the person prove who they are, for the
// action kActionIdentifier (installed with the program under
// share/polkit-1/actions). The running process is named by its pid, start
// time and user, so a recycled pid cannot stand in for it.
//
// Fails closed: without pkcheck, without the action or a polkit daemon, or
// when the agent cannot ask, the answer is a failure with an error; pkcheck's
// exit status tells a refusal (1) from a dismissed prompt (3).
#include "platform/localauthentication/LAContext.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace localauthentication {

class PolkitOwnerAuthenticator final : public OwnerAuthenticator {
public:
    static constexpr const char* kActionIdentifier = "com.brackwell.kestro.authenticate-owner";

    // `pkcheck`: the program to run; none looks for pkcheck on PATH.
    explicit PolkitOwnerAuthenticator(std::optional<std::filesystem::path> pkcheck = std::nullopt)
        : _pkcheck(std::move(pkcheck)) {}

    Answer authenticate(const std::string& reason) override;

    // pkcheck's arguments for this process.
    [[nodiscard]] static std::vector<std::string> arguments();
    // The answer that pkcheck's exit status stands for.
    [[nodiscard]] static Answer answerForExitStatus(int status, const std::string& diagnostic);

private:
    std::optional<std::filesystem::path> _pkcheck;
};

} // namespace localauthentication
