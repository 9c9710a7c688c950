/*
 * Records update checks and holds the updater's settings for the one provider that shared()
 * creates on first use. The check count, last sender and busy flag belong to the instance, while
 * the two automatic-update settings sit in function-local statics that every instance goes
 * through. Replacing the shared instance therefore leaves those settings as they were.
 */
#include "interfaces/Updating/BWUpdateProvider.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"

namespace {

std::shared_ptr<BWUpdateProvider>& sharedSlot() {
    static std::shared_ptr<BWUpdateProvider> slot;
    return slot;
}

QZPreferenceProperty<bool>& automaticChecks() {
    static QZPreferenceProperty<bool> property{"BWAutomaticallyChecksForUpdates", true};
    return property;
}

QZPreferenceProperty<bool>& automaticDownloads() {
    static QZPreferenceProperty<bool> property{"BWAutomaticallyDownloadsUpdates", false};
    return property;
}

} // namespace

std::shared_ptr<BWUpdateProvider> BWUpdateProvider::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<BWUpdateProvider>();
    }
    return slot;
}

void BWUpdateProvider::resetSharedForTesting() {
    // Drops only the slot's reference: a caller still holding the old pointer keeps that provider
    // alive, and the next shared() starts a new one with zero checks.
    sharedSlot().reset();
}

void BWUpdateProvider::checkForUpdates(const void* sender) {
    ++_checks;
    _lastSender = sender;
    QZLog(kCheckLogLine);
}

bool BWUpdateProvider::automaticallyChecksForUpdates() const {
    return automaticChecks();
}

void BWUpdateProvider::setAutomaticallyChecksForUpdates(bool checks) {
    automaticChecks() = checks;
}

bool BWUpdateProvider::automaticallyDownloadsUpdates() const {
    return automaticDownloads();
}

void BWUpdateProvider::setAutomaticallyDownloadsUpdates(bool downloads) {
    automaticDownloads() = downloads;
}

BWUpdateProvider::NotificationCategory BWUpdateProvider::notificationsCategory() const {
    return {notificationsCategoryIdentifier,
            {{updateNotificationInstallActionIdentifier, Localized("Install Update")}}};
}
