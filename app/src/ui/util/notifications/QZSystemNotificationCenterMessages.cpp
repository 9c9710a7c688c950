/*
 * Builds a confirmation notification from the text, optional subtitle and identifier, then shows
 * it on the given centre.
 */
#include "app/src/ui/util/notifications/QZSystemNotificationCenterMessages.h"

void showMessage(QZSystemNotificationCenter& center, const std::string& message,
                 const std::optional<std::string>& description, const std::string& identifier) {
    center.show(QZSystemNotification::makeConfirmation(message, description, identifier));
}
