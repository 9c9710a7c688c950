/*
 * Runs an owner check on a worker of the global queue and passes its outcome to the caller's
 * reply. The authenticator that answers is one process-wide object behind a mutex, created on
 * first use if none was installed. Each request keeps the authenticator it started with.
 */
#include "platform/localauthentication/LAContext.h"

#include "platform/localauthentication/PolkitOwnerAuthenticator.h"

#include "platform/foundation/RunLoop.h"

#include <mutex>

namespace localauthentication {

namespace {

std::mutex& installedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Touch this only with installedMutex() held; the reference itself gives no protection.
std::shared_ptr<OwnerAuthenticator>& installedAuthenticator() {
    static std::shared_ptr<OwnerAuthenticator> authenticator;
    return authenticator;
}

} // namespace

foundation::Error makeError(LAError code, std::string description) {
    return foundation::Error(kLAErrorDomain, static_cast<long>(code), std::move(description));
}

void OwnerAuthenticator::install(std::shared_ptr<OwnerAuthenticator> authenticator) {
    std::lock_guard lock(installedMutex());
    installedAuthenticator() = std::move(authenticator);
}

// Installing null therefore brings the polkit default back at the next call.
std::shared_ptr<OwnerAuthenticator> OwnerAuthenticator::installed() {
    std::lock_guard lock(installedMutex());
    if (!installedAuthenticator()) {
        installedAuthenticator() = std::make_shared<PolkitOwnerAuthenticator>();
    }
    return installedAuthenticator();
}

void LAContext::evaluatePolicy(LAPolicy policy, std::string localizedReason, Reply reply) {
    // Taken before queueing, so a later install() neither changes nor destroys the authenticator
    // of a pending request.
    auto authenticator = OwnerAuthenticator::installed();
    foundation::DispatchQueue::global().async([authenticator, policy, reason = std::move(localizedReason),
                                               reply = std::move(reply)] {
        OwnerAuthenticator::Answer answer;
        // The biometrics policy fails here without a prompt, because the authenticator is not
        // asked.
        if (policy != LAPolicy::deviceOwnerAuthentication) {
            answer.error = makeError(LAError::passcodeNotSet, "Biometric authentication is not available.");
        } else {
            answer = authenticator->authenticate(reason);
        }
        // Fail closed: a refusal without an error still is a refusal.
        if (!answer.success && !answer.error) {
            answer.error = makeError(LAError::authenticationFailed, "Authentication failed.");
        }
        // On success an error the authenticator may have set is dropped, so the reply never gets
        // both.
        reply(answer.success, answer.success ? std::nullopt : answer.error);
    });
}

} // namespace localauthentication
