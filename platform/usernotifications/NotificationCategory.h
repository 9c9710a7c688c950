/*
 * Plain value types that describe the buttons and options of a kind of notification. Two option
 * enums act as bit sets through their own operator| and contains, and the make functions gather
 * the fields into a category that holds its actions by value. UserNotificationCenter keeps the
 * registered categories, looks one up by the identifier in a request's content and hands it to the
 * backend. The centre itself tests customDismissAction alone, before it passes a dismissal on to
 * its delegate.
 */
#pragma once
// What a kind of notification offers: its actions (buttons), in order, and
// how the system treats it. Registered with the centre once; requests name
// their category by identifier.
#include <optional>
#include <string>
#include <vector>

namespace usernotifications {

// Each value but none has a bit of its own, so that options combine without loss; a new one must
// take a free bit.
enum class NotificationActionOptions : unsigned {
    none = 0,
    authenticationRequired = 1 << 0,
    destructive = 1 << 1,
    foreground = 1 << 2,
};
constexpr NotificationActionOptions operator|(NotificationActionOptions a, NotificationActionOptions b) {
    return static_cast<NotificationActionOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// True when the two share a bit. authenticationRequired | foreground is 1 | 4 = 5, and 5 & 2 = 0,
// so that set does not contain destructive. Asking for none gives false.
constexpr bool contains(NotificationActionOptions set, NotificationActionOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

struct NotificationAction {
    std::string identifier;
    std::string title;
    NotificationActionOptions options = NotificationActionOptions::none;

    [[nodiscard]] static NotificationAction
    make(std::string identifier, std::string title,
         NotificationActionOptions options = NotificationActionOptions::none) {
        return NotificationAction{std::move(identifier), std::move(title), options};
    }
    bool operator==(const NotificationAction&) const = default;
};

enum class NotificationCategoryOptions : unsigned {
    none = 0,
    // The delegate also hears of the user closing the notification.
    customDismissAction = 1 << 0,
    allowInCarPlay = 1 << 1,
    hiddenPreviewsShowTitle = 1 << 2,
    hiddenPreviewsShowSubtitle = 1 << 3,
};
constexpr NotificationCategoryOptions operator|(NotificationCategoryOptions a,
                                                NotificationCategoryOptions b) {
    return static_cast<NotificationCategoryOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(NotificationCategoryOptions set, NotificationCategoryOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
    std::vector<std::string> intentIdentifiers;
    std::optional<std::string> hiddenPreviewsBodyPlaceholder;
    // How a group of these is summed up ("Finished %li downloads").
    std::optional<std::string> categorySummaryFormat;
    NotificationCategoryOptions options = NotificationCategoryOptions::none;

    [[nodiscard]] static NotificationCategory
    make(std::string identifier, std::vector<NotificationAction> actions,
         std::vector<std::string> intentIdentifiers = {},
         std::optional<std::string> hiddenPreviewsBodyPlaceholder = std::nullopt,
         std::optional<std::string> categorySummaryFormat = std::nullopt,
         NotificationCategoryOptions options = NotificationCategoryOptions::none) {
        // Filled in declaration order: the two optional strings are of one type, so exchanging
        // them would still compile and mix up the texts.
        return NotificationCategory{std::move(identifier),
                                    std::move(actions),
                                    std::move(intentIdentifiers),
                                    std::move(hiddenPreviewsBodyPlaceholder),
                                    std::move(categorySummaryFormat),
                                    options};
    }
    // Finds the first action with this identifier, or null. The pointer goes into the actions
    // vector, so it must not outlive this category or a change to that vector.
    [[nodiscard]] const NotificationAction* action(const std::string& actionIdentifier) const {
        for (const auto& a : actions) {
            if (a.identifier == actionIdentifier) {
                return &a;
            }
        }
        return nullptr;
    }
    bool operator==(const NotificationCategory&) const = default;
};

} // namespace usernotifications
