/*
 * Plays a notification service in memory: what the centre asks for is copied into bounded lists,
 * and its callbacks are answered at once from the scripted values. User answers run the other way,
 * through the handler that the centre sets when the backend is installed in it.
 */
#include "platform/usernotifications/RecordingNotificationBackend.h"

#include "platform/usernotifications/UserNotificationCenter.h"

namespace usernotifications {

std::shared_ptr<RecordingNotificationBackend> RecordingNotificationBackend::install() {
    auto backend = std::make_shared<RecordingNotificationBackend>();
    // setBackend also sets the response handler, so respond and expire reach the centre from here
    // on.
    UserNotificationCenter::current().setBackend(backend);
    return backend;
}

void RecordingNotificationBackend::respond(const std::string& requestIdentifier,
                                           const std::string& actionIdentifier) {
    if (_handler) {
        _handler(requestIdentifier, actionIdentifier);
    }
}

void RecordingNotificationBackend::expire(const std::string& requestIdentifier) {
    if (_handler) {
        // No action means the notification went away unanswered: the centre drops it from its
        // delivered list and does not call the delegate.
        _handler(requestIdentifier, std::nullopt);
    }
}

std::vector<RecordingNotificationBackend::Presentation> RecordingNotificationBackend::shown() const {
    std::vector<Presentation> out;
    for (const auto& p : _presentations) {
        if (p.shown()) {
            out.push_back(p);
        }
    }
    return out;
}

// Empties the records only; the scripted answers and the handler stay.
void RecordingNotificationBackend::clear() {
    _authorizations.clear();
    _registrations.clear();
    _presentations.clear();
    _withdrawn.clear();
}

void RecordingNotificationBackend::requestAuthorization(AuthorizationOptions options,
                                                        AuthorizationAnswer answer) {
    keep(_authorizations, options);
    answer(_granted, _authorizationError);
}

void RecordingNotificationBackend::setNotificationCategories(
    const std::vector<NotificationCategory>& categories) {
    keep(_registrations, categories);
}

void RecordingNotificationBackend::present(const Notification& notification,
                                           const std::optional<NotificationCategory>& category,
                                           PresentationOptions options, Completion done) {
    // Recorded before the answer, so a presentation scripted to fail is listed too.
    keep(_presentations, Presentation{notification, category, options});
    done(_presentError);
}

void RecordingNotificationBackend::withdraw(const std::vector<std::string>& requestIdentifiers) {
    for (const auto& identifier : requestIdentifiers) {
        // One entry for each identifier, not one for each call.
        keep(_withdrawn, identifier);
    }
}

} // namespace usernotifications
