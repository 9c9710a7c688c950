#pragma once
// What a notification says and carries. A value: requests copy it.
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace usernotifications {

struct NotificationSound {
    // Empty: the system's default sound.
    std::string name;

    [[nodiscard]] static NotificationSound defaultSound() { return {}; }
    [[nodiscard]] static NotificationSound named(std::string name) {
        return NotificationSound{std::move(name)};
    }
    [[nodiscard]] bool isDefault() const { return name.empty(); }
    bool operator==(const NotificationSound&) const = default;
};

struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    std::optional<int> badge;
    // None: the notification is silent.
    std::optional<NotificationSound> sound;
    std::string categoryIdentifier;
    std::string threadIdentifier;
    foundation::Dictionary userInfo;

    bool operator==(const NotificationContent&) const = default;
};

} // namespace usernotifications
