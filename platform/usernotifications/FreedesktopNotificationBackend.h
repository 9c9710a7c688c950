#pragma once
// Notifications on a Linux desktop: shown by the desktop's notification
// service (org.freedesktop.Notifications on the session bus), with the
// category's actions as notification actions. The service's ActionInvoked
// and NotificationClosed signals come back as the user's answers; only
// signals from the service that showed the notification count.
//
// Bus traffic runs on the connection's own thread; nothing here blocks the
// main thread.
#include "platform/dbus/Connection.h"
#include "platform/usernotifications/NotificationBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace usernotifications {

class FreedesktopNotificationBackend final : public NotificationBackend {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    // Connects to the bus at `address`, or with none to the session bus (only
    // when DBUS_SESSION_BUS_ADDRESS is set). Null when there is no bus or it
    // does not answer.
    [[nodiscard]] static std::shared_ptr<FreedesktopNotificationBackend>
    connect(std::optional<std::string> address = std::nullopt,
            std::optional<std::string> applicationName = std::nullopt);
    // Installs a connected backend in the current centre; without a session
    // bus the centre keeps its recorder. Returns whether it installed one.
    static bool installIfAvailable();

    ~FreedesktopNotificationBackend() override;

    void requestAuthorization(AuthorizationOptions options, AuthorizationAnswer answer) override;
    void setNotificationCategories(const std::vector<NotificationCategory>& categories) override;
    void present(const Notification& notification, const std::optional<NotificationCategory>& category,
                 PresentationOptions options, Completion done) override;
    void withdraw(const std::vector<std::string>& requestIdentifiers) override;
    void setResponseHandler(ResponseHandler handler) override;

    struct State;
    explicit FreedesktopNotificationBackend(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> _state;
};

} // namespace usernotifications
