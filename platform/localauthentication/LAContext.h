#pragma once
// The owner's authentication (the platform's LAContext): a caller asks
// whether the person at the computer is its owner, with a reason, and hears
// the answer later on a thread of the system's choosing (here a worker of
// the global queue), never on the calling thread:
//
//     localauthentication::LAContext().evaluatePolicy(
//         localauthentication::LAPolicy::deviceOwnerAuthentication, "toggle adult sites",
//         [](bool success, std::optional<foundation::Error> error) { ... });
//
// The answer comes from the installed OwnerAuthenticator: by default polkit
// (PolkitOwnerAuthenticator); tests install one that answers as scripted.
// Anything that is not a clear yes is a failure with an error: a missing
// authenticator, an error while asking, a refusal, a dismissed prompt.
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace localauthentication {

inline constexpr const char* kLAErrorDomain = "com.apple.LocalAuthentication";

// The platform's error codes.
enum class LAError : long {
    authenticationFailed = -1,
    userCancel = -2,
    systemCancel = -4,
    passcodeNotSet = -5,
    notInteractive = -1004,
};

// The platform's raw values.
enum class LAPolicy : long {
    deviceOwnerAuthenticationWithBiometrics = 1,
    deviceOwnerAuthentication = 2,
};

// An error of the domain above with its code and a sentence for the person.
[[nodiscard]] foundation::Error makeError(LAError code, std::string description);

// Whoever proves that the person is the owner. authenticate() blocks until
// the person answered; it runs on a worker thread.
class OwnerAuthenticator {
public:
    struct Answer {
        bool success = false;
        std::optional<foundation::Error> error; // set whenever success is false
    };
    virtual ~OwnerAuthenticator() = default;
    virtual Answer authenticate(const std::string& reason) = 0;

    // The authenticator LAContext uses; none installed means polkit.
    static void install(std::shared_ptr<OwnerAuthenticator> authenticator);
    [[nodiscard]] static std::shared_ptr<OwnerAuthenticator> installed();
};

class LAContext final {
public:
    using Reply = std::function<void(bool success, std::optional<foundation::Error> error)>;

    // evaluatePolicy(_:localizedReason:reply:): the reply runs once, on a
    // worker of the global queue.
    void evaluatePolicy(LAPolicy policy, std::string localizedReason, Reply reply);
};

} // namespace localauthentication
