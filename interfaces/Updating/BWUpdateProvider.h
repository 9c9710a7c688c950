#pragma once
// The updater. This build never downloads or installs anything: a check for
// updates is recorded (and logged) and finds nothing to do. What callers rely
// on is here: checkForUpdates(_:), whether an update is being downloaded or
// installed (settable, so the quit question can be tested), the two
// automatic-update settings, and the user-notification category through
// which the updater offers an update with its install action.
//
// It is the support dialog's update provider (HMUpdateProvider). Main thread.
#include "interfaces/Hushmark/HMSupportTypes.h"

#include <memory>
#include <string>
#include <vector>

class BWUpdateProvider final : public HMUpdateProvider {
public:
    // The updater's notification category: an identifier and its actions
    // (identifier and title), registered with the application's own.
    struct NotificationAction {
        std::string identifier;
        std::string title;
        bool operator==(const NotificationAction&) const = default;
    };
    struct NotificationCategory {
        std::string identifier;
        std::vector<NotificationAction> actions;
        bool operator==(const NotificationCategory&) const = default;
    };

    static constexpr const char* notificationsCategoryIdentifier = "com.brackwell.updating.update-available";
    static constexpr const char* updateNotificationInstallActionIdentifier = "com.brackwell.updating.install";
    static constexpr const char* kCheckLogLine = "Update check: updates are not downloaded in this build.";

    static std::shared_ptr<BWUpdateProvider> shared();
    static void resetSharedForTesting();

    // checkForUpdates(_:): runs a check (the sender may be null).
    void checkForUpdates(const void* sender = nullptr) override;
    [[nodiscard]] int checkCount() const { return _checks; }
    [[nodiscard]] const void* lastCheckSender() const { return _lastSender; }

    [[nodiscard]] bool isCurrentlyDownloadingOrInstallingUpdate() const { return _busy; }
    void setCurrentlyDownloadingOrInstallingUpdate(bool busy) { _busy = busy; }

    // Kept in the updater's own preferences ("BWAutomaticallyChecksForUpdates",
    // "BWAutomaticallyDownloadsUpdates").
    [[nodiscard]] bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool checks);
    [[nodiscard]] bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool downloads);

    [[nodiscard]] NotificationCategory notificationsCategory() const;

private:
    int _checks = 0;
    const void* _lastSender = nullptr;
    bool _busy = false;
};
