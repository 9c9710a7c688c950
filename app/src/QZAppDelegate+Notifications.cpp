// The system notifications of finished and failed downloads: their
// categories and actions, posting one per finished download, whether one is
// shown while the application is in front, and what the chosen action does.
// The updater's category is registered beside the application's two and its
// install action goes back to the updater.
#include "app/src/QZAppDelegate.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Display.h"
#include "platform/appkit/Workspace.h"

namespace {

namespace un = usernotifications;

un::NotificationCategory updaterCategory() {
    const auto category = BWUpdateProvider::shared()->notificationsCategory();
    std::vector<un::NotificationAction> actions;
    for (const auto& action : category.actions) {
        actions.push_back(un::NotificationAction::make(action.identifier, action.title));
    }
    return un::NotificationCategory::make(category.identifier, std::move(actions));
}

const std::string* stringValue(const foundation::Dictionary& userInfo, const char* key) {
    const auto it = userInfo.find(key);
    return it == userInfo.end() ? nullptr : it->second.string();
}

} // namespace

void QZAppDelegate::setupUserNotifications() {
    auto& center = un::UserNotificationCenter::current();
    // Banners are what the notifications are for; an empty set of options
    // would authorise nothing to be shown.
    center.requestAuthorization(
        un::AuthorizationOptions::alert, [](bool granted, std::optional<foundation::Error> error) {
            QZLog(std::string("Notifications authorization: success (") + (granted ? "true" : "false") +
                  ") - " + (error ? error->description : std::string("nil")));
        });

    auto success = un::NotificationCategory::make(
        kSuccessCategoryIdentifier,
        {un::NotificationAction::make(kOpenActionIdentifier, Localized("Open")),
         un::NotificationAction::make(kRevealInFinderActionIdentifier, Localized("Reveal in Finder"))},
        {}, std::nullopt, Localized("Finished %li downloads"));
    auto failure = un::NotificationCategory::make(
        kFailureCategoryIdentifier,
        {un::NotificationAction::make(kRetryActionIdentifier, Localized("Retry"))}, {}, std::nullopt,
        Localized("Failed %li downloads"));
    center.setNotificationCategories({success, failure, updaterCategory()});
    center.setDelegate(std::weak_ptr<un::UserNotificationCenterDelegate>(shared_from_this()));
}

void QZAppDelegate::scheduleNotification(const std::shared_ptr<QZDownloader>& downloader) {
    if (!downloader || !QZPrefs::postsNotificationWhenDone) {
        return;
    }
    const bool failed = downloader->error().has_value();
    un::NotificationContent content;
    content.title = failed ? Localized("Download failed.") : Localized("Download finished.");
    content.subtitle = downloader->metadata().title.value_or("");
    content.categoryIdentifier = failed ? kFailureCategoryIdentifier : kSuccessCategoryIdentifier;
    if (!failed) {
        const auto file = downloader->fileURL();
        content.userInfo[kPathUserInfoKey] = file ? file->filePath().string() : std::string();
    }
    content.userInfo[kUUIDUserInfoKey] = downloader->uuid();
    content.userInfo[kURLUserInfoKey] = downloader->url().absoluteString();

    un::UserNotificationCenter::current().add(
        un::NotificationRequest::make(downloader->uuid(), std::move(content)),
        [](std::optional<foundation::Error> error) {
            if (error) {
                QZLog("Could not schedule notification: " + error->description);
            }
        });
}

void QZAppDelegate::willPresent(un::UserNotificationCenter&, const un::Notification& notification,
                                std::function<void(un::PresentationOptions)> completion) {
    const auto& userInfo = notification.request.content.userInfo;
    // A download's notification says nothing new while the queue is in front
    // (a front that cannot tell whether it is seen shows them all).
    const auto application = appkit::Application::shared();
    if (userInfo.count(kUUIDUserInfoKey) && application->isActive() &&
        application->display().knowsWhetherItIsSeen()) {
        completion(un::PresentationOptions::none);
        return;
    }
    completion(un::PresentationOptions::banner);
}

void QZAppDelegate::didReceive(un::UserNotificationCenter&, const un::NotificationResponse& response,
                               std::function<void()> completion) {
    _performAction(response.actionIdentifier, response.notification.request.content.userInfo);
    completion();
}

void QZAppDelegate::_performAction(const std::string& actionIdentifier,
                                   const foundation::Dictionary& userInfo) {
    if (actionIdentifier == BWUpdateProvider::updateNotificationInstallActionIdentifier) {
        BWUpdateProvider::shared()->checkForUpdates(nullptr);
        return;
    }
    if (userInfo.count(kPathUserInfoKey)) {
        const auto* path = stringValue(userInfo, kPathUserInfoKey);
        // A finished download that wrote no file has nothing to open or show.
        if (!path || path->empty()) {
            return;
        }
        if (actionIdentifier == kOpenActionIdentifier) {
            appkit::Workspace::shared().openFile(*path);
        } else {
            // A click on the notification itself reveals the file too.
            appkit::Workspace::shared().selectFile(*path, "");
        }
        return;
    }
    if (const auto* uuid = stringValue(userInfo, kUUIDUserInfoKey)) {
        for (const auto& downloader : QZDownloadsController::shared()->downloaders()) {
            if (downloader->uuid() != *uuid) {
                continue;
            }
            if (downloader->state() == QZDownloader::State::finished && downloader->error()) {
                downloader->restart();
            }
            return;
        }
    }
    if (!userInfo.count(kURLUserInfoKey)) {
        return;
    }
    // The download has left the queue: its link is queued anew.
    const auto* link = stringValue(userInfo, kURLUserInfoKey);
    auto url = link ? foundation::URL::make(*link) : std::nullopt;
    if (url) {
        handlerShouldProcessURL(*url);
    }
}
