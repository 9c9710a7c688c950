/*
 * Decides at launch whether the saved download queue is restored or reset, asking the user first
 * if the Option key is down or Kestro has crashed repeatedly. The answer travels in the shared
 * flag QZDownloadsController::resetQueueOnLoad, which must be set before the controller is told to
 * load.
 */
#include "app/src/utils/QZLaunchQueueResetter.h"

#include "app/src/QZAppDelegate.h"
#include "app/src/QZProductSettings.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Event.h"
#include "platform/foundation/RunLoop.h"

#include <memory>

namespace {

std::shared_ptr<appkit::Alert> makeResetAlert(const std::string& message, const std::string& informative,
                                              const std::string& resetTitle) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(message);
    alert->setInformativeText(informative);
    // The order of the buttons matters: the caller takes the second one as consent to the reset,
    // so Cancel has to be added first.
    alert->addButton(Localized("Cancel"));
    alert->addButton(resetTitle)->setHasDestructiveAction(true);
    return alert;
}

std::shared_ptr<appkit::Alert> alertForThisLaunch() {
    // The key is checked before the crash record, so holding it after repeated crashes shows this
    // alert and not the other; at most one appears.
    if (appkit::Event::isOptionKeyDown()) {
        return makeResetAlert(
            Localized("Do you want to reset the download queue?"),
            Localized(
                "You have been holding the Option key during Kestro's launch, which is why you are getting "
                "this dialog. It is useful if your download queue includes a download that causes Kestro "
                "to crash, which makes it impossible to launch Kestro."),
            Localized("Reset"));
    }
    // Both conditions are needed: a high crash count alone brings no offer if the last launch
    // ended well.
    if (QZPrefs::lastLaunchDidCrash &&
        QZPrefs::numberOfConsecutiveCrashes >= QZLaunchQueueResetter::kConsecutiveCrashesBeforeOffer) {
        return makeResetAlert(
            Localized("Kestro detected that it's been crashing a lot on you lately. If this is caused by "
                      "something that's saved in the queue, the queue can be reset now."),
            Localized("If you are experiencing crashes of Kestro, please report them to %@.",
                      QZProductSettings::supportEmailAddress()),
            Localized("Reset Queue"));
    }
    // No alert means a normal launch without a question.
    return nullptr;
}

} // namespace

void QZLaunchQueueResetter::checkForOptionKeyHeldDownOrPreviousCrash() {
    if (auto alert = alertForThisLaunch()) {
        // The application has not finished launching: a modal alert, never a sheet.
        if (alert->runModal() == appkit::alertSecondButtonReturn) {
            // The flag is only ever raised here. Cancel leaves it as it was, so a reset requested
            // before this call still happens.
            QZDownloadsController::resetQueueOnLoad = true;
        }
    }
    if (QZDownloadsController::resetQueueOnLoad) {
        auto& main = foundation::DispatchQueue::main();
        // These steps are queued and run later on the main queue, so the queue is loaded below
        // without waiting for them. The second delay starts only once the application has been
        // deactivated, which keeps the two steps in order.
        main.after(kDeactivationDelay, [] {
            appkit::Application::shared()->deactivate();
            foundation::DispatchQueue::main().after(kReactivationDelay, [] {
                appkit::Application::shared()->activate(true);
                // The delegate is looked up when the block runs, and may be absent by then.
                if (auto delegate = QZAppDelegate::sharedDelegate()) {
                    delegate->showMainWindow(nullptr);
                }
            });
        });
    }
    // Reached on each path, since it also restores the session when nothing is reset.
    QZDownloadsController::shared()->restorePreviousSessionOrResetQueue();
}
