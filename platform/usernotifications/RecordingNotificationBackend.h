#pragma once
// The notification backend of tests, and of a program that finds no desktop
// notification service: shows nothing, remembers everything it was asked,
// answers from a script, and lets a test play the user's answer.
// Main thread only. Keeps the most recent kMaxRecords entries of each list.
#include "platform/usernotifications/NotificationBackend.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace usernotifications {

class RecordingNotificationBackend final : public NotificationBackend {
public:
    static constexpr std::size_t kMaxRecords = 200;

    struct Presentation {
        Notification notification;
        std::optional<NotificationCategory> category;
        PresentationOptions options = PresentationOptions::none;
        [[nodiscard]] bool shown() const { return isShown(options); }
    };

    // Makes a recorder and installs it in the current centre.
    static std::shared_ptr<RecordingNotificationBackend> install();

    // Script.
    void setAuthorizationAnswer(bool granted, std::optional<foundation::Error> error = std::nullopt) {
        _granted = granted;
        _authorizationError = std::move(error);
    }
    // Every later presentation fails with `error` (none: they succeed).
    void setPresentError(std::optional<foundation::Error> error) { _presentError = std::move(error); }

    // The user's side: an action chosen on a delivered notification (one of
    // its category's, or the default or dismiss identifier), or the
    // notification going away unanswered. The centre hears of it on the main
    // queue.
    void respond(const std::string& requestIdentifier, const std::string& actionIdentifier);
    void expire(const std::string& requestIdentifier);

    // Records.
    [[nodiscard]] const std::deque<AuthorizationOptions>& authorizationRequests() const {
        return _authorizations;
    }
    [[nodiscard]] const std::deque<std::vector<NotificationCategory>>& categoryRegistrations() const {
        return _registrations;
    }
    // Every notification handed over, shown or not, in order.
    [[nodiscard]] const std::deque<Presentation>& presentations() const { return _presentations; }
    // The ones that appeared.
    [[nodiscard]] std::vector<Presentation> shown() const;
    [[nodiscard]] const std::deque<std::string>& withdrawn() const { return _withdrawn; }
    void clear();

    void requestAuthorization(AuthorizationOptions options, AuthorizationAnswer answer) override;
    void setNotificationCategories(const std::vector<NotificationCategory>& categories) override;
    void present(const Notification& notification, const std::optional<NotificationCategory>& category,
                 PresentationOptions options, Completion done) override;
    void withdraw(const std::vector<std::string>& requestIdentifiers) override;
    void setResponseHandler(ResponseHandler handler) override { _handler = std::move(handler); }

private:
    template <typename T> static void keep(std::deque<T>& list, T value) {
        list.push_back(std::move(value));
        if (list.size() > kMaxRecords) {
            list.pop_front();
        }
    }

    bool _granted = true;
    std::optional<foundation::Error> _authorizationError;
    std::optional<foundation::Error> _presentError;
    ResponseHandler _handler;
    std::deque<AuthorizationOptions> _authorizations;
    std::deque<std::vector<NotificationCategory>> _registrations;
    std::deque<Presentation> _presentations;
    std::deque<std::string> _withdrawn;
};

} // namespace usernotifications
