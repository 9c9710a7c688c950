// What the application delegate does with opened links and documents, and
// its answers to the engine's link filter and the About window.
#include "app/src/QZAppDelegate.h"

#include "app/src/QZLaunchTrace.h"
#include "app/src/QZURLRedaction.h"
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

constexpr const char* kSupportScheme = "kestro-support";
constexpr const char* kApplicationScheme = "kestro";
constexpr const char* kCustomIntegrationExtension = "kci";
constexpr double kSupportDialogDelay = 1.0;

// A `kestro` link that asks for a page in the guided-extraction window.
std::optional<foundation::URL> guidedExtractionPage(const foundation::URL& url) {
    if (url.scheme() != kApplicationScheme) {
        return std::nullopt;
    }
    const auto query = urlQueryDictionary(url.query().value_or(""));
    const auto action = query.find("action");
    const auto page = query.find("url");
    if (action == query.end() || action->second != "open_in_uge" || page == query.end()) {
        return std::nullopt;
    }
    return foundation::URL::make(page->second);
}

void showSupportDialog() {
    HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
}

} // namespace

// MARK: - Opened links and documents

void QZAppDelegate::application(appkit::Application& application, const std::vector<foundation::URL>& urls) {
    QZLog("Received URLs: " + QZRedactedURLListString(urls));
    if (!urls.empty() && urls.front().isFileURL() &&
        urls.front().pathExtension() == kCustomIntegrationExtension) {
        // A custom-integration document is imported through its settings pane;
        // whatever came with it is not a link to download.
        if (!QZPreferencePanesWindowController::shared()) {
            setupPreferences();
        }
        auto settings = QZPreferencePanesWindowController::shared();
        auto pane = settings ? settings->pane<QZCustomIntegrationsPreferencesBaseViewController>(
                                   QZCustomIntegrationsPreferencesBaseViewController::kPaneIdentifier)
                             : nullptr;
        if (pane) {
            settings->showWindow(QZCustomIntegrationsPreferencesBaseViewController::kPaneIdentifier);
            pane->importIntegration(urls.front());
        }
    } else {
        for (const auto& url : urls) {
            handlerShouldProcessURL(url);
        }
    }
    if (!QZPrefs::showIconInDock) {
        application.setActivationPolicy(appkit::ActivationPolicy::accessory);
    }
}

void QZAppDelegate::handlerShouldProcessURL(const foundation::URL& url) {
    QZLog("Processing URL " + QZRedactedURLString(url));
    auto help = HelpBookManager::shared();
    if (help->canHandleURL(url)) {
        help->handleURL(url);
        return;
    }
    if (url.scheme() == kSupportScheme) {
        foundation::DispatchQueue::main().after(kSupportDialogDelay, [] { showSupportDialog(); });
        return;
    }
    if (auto page = guidedExtractionPage(url)) {
        QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(*page);
        return;
    }
    // Everything else, the extensions' commands included, is the engine's to
    // understand.
    QZDownloadsController::shared()->processLinks({url});
}

void QZAppDelegate::dropURLsOnDockIcon(appkit::Pasteboard& pasteboard) {
    (void)QZQueueServices::handOverPasteboard(pasteboard);
}

void QZAppDelegate::dropStringOnDockIcon(appkit::Pasteboard& pasteboard) {
    (void)QZQueueServices::handOverPasteboard(pasteboard);
}

// MARK: - The link filter and the About window

void QZAppDelegate::linkFilterWindowController(QZLinkFilterWindowController*, const foundation::URL& link) {
    QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(link);
}

void QZAppDelegate::showSupport() {
    showSupportDialog();
}
