// What the application delegate does with opened links and documents, and
// its answers to the engine's link filter and the About window.
#include "app/src/QZAppDelegate.h"

#include "app/src/QZLaunchTrace.h"
#include "app/src/logging/QZURLRedaction.h"
#include "app/src/intake/QZURLHandling.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/foundation/RunLoop.h"

namespace {

void showSupportDialog() {
    HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
}

} // namespace

// MARK: - Opened links and documents

void QZAppDelegate::application(appkit::Application& application, const std::vector<foundation::URL>& urls) {
    QZURLHandling::openURLs(application, urls, [this] { setupPreferences(); });
}

void QZAppDelegate::handlerShouldProcessURL(const foundation::URL& url) {
    QZURLHandling::handlerShouldProcessURL(url);
}

void QZAppDelegate::dropURLsOnDockIcon(appkit::Pasteboard& pasteboard) {
    (void)QZQueueServices::handOverPasteboard(pasteboard);
}

void QZAppDelegate::dropStringOnDockIcon(appkit::Pasteboard& pasteboard) {
    (void)QZQueueServices::handOverPasteboard(pasteboard);
}

// MARK: - The link filter and the About window

void QZAppDelegate::linkFilterWindowController(QZLinkFilterWindowController*, const foundation::URL& link) {
    // The window is a browser: a link that came from outside must not make it
    // load local files or other schemes. Queueing it again would loop back here.
    if (!QZURLHandling::mayOpenInGuidedExtraction(link)) {
        QZLog("Ignoring a non-web link for guided extraction.");
        return;
    }
    QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(link);
}

void QZAppDelegate::showSupport() {
    showSupportDialog();
}
