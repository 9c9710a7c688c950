#pragma once
// A request to show a notification, the notification once delivered, and the
// user's answer to it.
#include "platform/foundation/Date.h"
#include "platform/usernotifications/NotificationContent.h"

#include <optional>
#include <string>

namespace usernotifications {

// The action identifiers of a click on the notification itself and of the
// user closing it (the latter only for categories with customDismissAction).
inline constexpr const char* kNotificationDefaultActionIdentifier =
    "com.apple.UNNotificationDefaultActionIdentifier";
inline constexpr const char* kNotificationDismissActionIdentifier =
    "com.apple.UNNotificationDismissActionIdentifier";

// Delivers a request once, `timeInterval` seconds after it was added.
struct TimeIntervalNotificationTrigger {
    foundation::TimeInterval timeInterval = 0;
    bool operator==(const TimeIntervalNotificationTrigger&) const = default;
};

struct NotificationRequest {
    // A later request with the same identifier replaces this one, pending or
    // delivered.
    std::string identifier;
    NotificationContent content;
    // None: delivered at once.
    std::optional<TimeIntervalNotificationTrigger> trigger;

    [[nodiscard]] static NotificationRequest
    make(std::string identifier, NotificationContent content,
         std::optional<TimeIntervalNotificationTrigger> trigger = std::nullopt) {
        return NotificationRequest{std::move(identifier), std::move(content), trigger};
    }
    bool operator==(const NotificationRequest&) const = default;
};

struct Notification {
    foundation::Date date;
    NotificationRequest request;
    bool operator==(const Notification&) const = default;
};

struct NotificationResponse {
    Notification notification;
    std::string actionIdentifier;
    bool operator==(const NotificationResponse&) const = default;
};

} // namespace usernotifications
