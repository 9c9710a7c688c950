#pragma once
// The user-notification centre: the application registers its categories,
// asks for authorisation, adds requests and hears, through its delegate,
// when a notification is about to be shown and what the user chose. Keeps
// the pending (triggered later) and delivered notifications; a backend shows
// them (see NotificationBackend.h).
//
// Main thread only. Completions and delegate calls run on the main queue,
// whatever thread the backend answers on.
#include "platform/foundation/Error.h"
#include "platform/usernotifications/NotificationBackend.h"
#include "platform/usernotifications/NotificationCategory.h"
#include "platform/usernotifications/NotificationRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace usernotifications {

class UserNotificationCenter;

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification is about to be shown: answer how, through `completion`
    // (at once or later). Without a delegate it is shown as a banner, in the
    // list and with its sound.
    virtual void willPresent(UserNotificationCenter& center, const Notification& notification,
                             std::function<void(PresentationOptions)> completion) {
        (void)center;
        (void)notification;
        completion(PresentationOptions::banner | PresentationOptions::list | PresentationOptions::sound);
    }
    // The user clicked the notification, chose one of its actions, or closed
    // it (the dismiss identifier; only for categories that ask for it). Call
    // `completion` when done.
    virtual void didReceive(UserNotificationCenter& center, const NotificationResponse& response,
                            std::function<void()> completion) {
        (void)center;
        (void)response;
        completion();
    }
};

class UserNotificationCenter {
public:
    static UserNotificationCenter& current();

    // The delivered list forgets its oldest entries beyond this many, as a
    // notification list that nobody clears would otherwise only grow.
    static constexpr std::size_t kMaxDeliveredNotifications = 500;

    // Held weakly.
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);
    [[nodiscard]] std::shared_ptr<UserNotificationCenterDelegate> delegate() const {
        return _delegate.lock();
    }

    void requestAuthorization(AuthorizationOptions options,
                              std::function<void(bool granted, std::optional<foundation::Error>)> completion);

    // Replaces every registered category. A second category with an
    // identifier already in the list is left out.
    void setNotificationCategories(std::vector<NotificationCategory> categories);
    [[nodiscard]] const std::vector<NotificationCategory>& notificationCategories() const {
        return _categories;
    }
    void getNotificationCategories(std::function<void(std::vector<NotificationCategory>)> completion) const;

    // Delivers now (no trigger) or once its trigger is due; replaces a pending
    // or delivered request with the same identifier. `completion` gets the
    // backend's error when it could not show the notification.
    void add(NotificationRequest request,
             std::function<void(std::optional<foundation::Error>)> completion = {});

    [[nodiscard]] const std::vector<NotificationRequest>& pendingNotificationRequests() const {
        return _pending;
    }
    [[nodiscard]] const std::vector<Notification>& deliveredNotifications() const { return _delivered; }
    void
    getPendingNotificationRequests(std::function<void(std::vector<NotificationRequest>)> completion) const;
    void getDeliveredNotifications(std::function<void(std::vector<Notification>)> completion) const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();

    // The default backend records (see RecordingNotificationBackend.h).
    void setBackend(std::shared_ptr<NotificationBackend> backend);
    [[nodiscard]] NotificationBackend& backend() const { return *_backend; }

    // Forgets categories, requests, delegate and backend (a fresh recorder).
    static void resetForTesting();

    UserNotificationCenter(const UserNotificationCenter&) = delete;
    UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

private:
    UserNotificationCenter();
    void deliver(NotificationRequest request,
                 std::function<void(std::optional<foundation::Error>)> completion);
    void show(Notification notification, PresentationOptions options,
              std::function<void(std::optional<foundation::Error>)> completion);
    void receive(const std::string& requestIdentifier, const std::optional<std::string>& actionIdentifier);
    [[nodiscard]] std::optional<NotificationCategory> category(const std::string& identifier) const;
    void installResponseHandler();

    std::weak_ptr<UserNotificationCenterDelegate> _delegate;
    std::shared_ptr<NotificationBackend> _backend;
    std::vector<NotificationCategory> _categories;
    std::vector<NotificationRequest> _pending;
    std::vector<Notification> _delivered;
    // Ends work scheduled before a reset or a newer backend; shared so
    // delayed blocks can look at it after the centre moved on.
    std::shared_ptr<std::uint64_t> _generation;
};

} // namespace usernotifications
