#pragma once
// Where the notification centre's notifications go: the recorder in tests
// (and wherever the desktop offers nothing), the desktop's notification
// service on a Linux desktop. The centre keeps the lists of pending and
// delivered notifications itself; a backend only shows, withdraws and
// reports what the user did.
#include "platform/foundation/Error.h"
#include "platform/usernotifications/NotificationCategory.h"
#include "platform/usernotifications/NotificationRequest.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace usernotifications {

enum class AuthorizationOptions : unsigned {
    none = 0,
    badge = 1 << 0,
    sound = 1 << 1,
    alert = 1 << 2,
};
constexpr AuthorizationOptions operator|(AuthorizationOptions a, AuthorizationOptions b) {
    return static_cast<AuthorizationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(AuthorizationOptions set, AuthorizationOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// How a notification is shown; what the delegate answers while the
// application is in front.
enum class PresentationOptions : unsigned {
    none = 0,
    badge = 1 << 0,
    sound = 1 << 1,
    alert = 1 << 2,
    list = 1 << 3,
    banner = 1 << 4,
};
constexpr PresentationOptions operator|(PresentationOptions a, PresentationOptions b) {
    return static_cast<PresentationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(PresentationOptions set, PresentationOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}
// Whether the notification appears at all (as a banner, an alert or in the list).
constexpr bool isShown(PresentationOptions options) {
    return contains(options, PresentationOptions::banner) || contains(options, PresentationOptions::alert) ||
           contains(options, PresentationOptions::list);
}

class NotificationBackend {
public:
    using Completion = std::function<void(std::optional<foundation::Error>)>;
    using AuthorizationAnswer = std::function<void(bool granted, std::optional<foundation::Error>)>;
    // The user answered the delivered notification `requestIdentifier`:
    // `actionIdentifier` is an action of its category or one of the default
    // and dismiss identifiers; none when it went away without an answer
    // (expired, closed elsewhere).
    using ResponseHandler = std::function<void(const std::string& requestIdentifier,
                                               std::optional<std::string> actionIdentifier)>;

    virtual ~NotificationBackend() = default;

    // Answers once, from any thread.
    virtual void requestAuthorization(AuthorizationOptions options, AuthorizationAnswer answer) = 0;
    virtual void setNotificationCategories(const std::vector<NotificationCategory>& categories) = 0;
    // Shows `notification` the way `options` say (it is not shown at all when
    // they hold none of banner, alert and list); `category` is the registered
    // category it names, if any. `done` runs once, from any thread.
    virtual void present(const Notification& notification,
                         const std::optional<NotificationCategory>& category, PresentationOptions options,
                         Completion done) = 0;
    // Takes shown notifications off the screen and out of the list.
    virtual void withdraw(const std::vector<std::string>& requestIdentifiers) = 0;
    // Installed by the centre; called from any thread.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
};

} // namespace usernotifications
