/*
 * Routes each URL the application is asked to open to one handler. handlerShouldProcessURL tries
 * its branches in a fixed order and returns at the first match, so the intake processor gets just
 * what the earlier branches let through. openURLs sits above it: it looks at the first URL for a
 * custom-integration document and otherwise passes the list on one by one. Link-list files go
 * around the intake processor and reach the shared engine after a delay, with slow lookups moved
 * off the main thread.
 */
#include "app/src/intake/QZURLHandling.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"
#include "app/src/ui/util/intake/QZIntakeLogging.h"
#include "app/src/ui/util/intake/QZLinkListParser.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowercased(std::string text) {
    // tolower needs a value in the unsigned char range; a plain char can be negative for bytes
    // above 127, hence the parameter type.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Opened lists go to the queue directly, a moment later, in file order.
// A list that cannot be read is logged and queues nothing. When its links
// must be asked about (seconds each), that happens off the main thread, so
// the queue's saves and the instance channel go on meanwhile, and the list
// is queued once the answers are in.
void importLinkList(const foundation::URL& file) {
    auto imports = QZImportsFromLinkListFile(file);
    if (!imports) {
        return;
    }
    const auto add = [](const std::vector<std::shared_ptr<QZDownloader>>& downloaders) {
        QZIntakeEngine::shared().addDownloaders(downloaders);
    };
    if (!QZImportsNeedServers(*imports)) {
        // The downloaders are built in the capture, so that work happens now on the calling
        // thread; only the hand-over to the queue waits.
        foundation::DispatchQueue::main().after(
            QZURLHandling::kLinkListDelay,
            [add, downloaders = QZDownloadersForImports(*imports).downloaders] { add(downloaders); });
        return;
    }
    // The due time is fixed before the background work starts, so time spent asking servers counts
    // towards the delay instead of adding to it.
    const auto due = foundation::RunLoop::main().now().addingTimeInterval(QZURLHandling::kLinkListDelay);
    foundation::DispatchQueue::global().async([add, due, imports = std::move(*imports)] {
        auto downloaders = QZDownloadersForImports(imports).downloaders;
        foundation::DispatchQueue::main().async([add, due, downloaders = std::move(downloaders)] {
            // If the answers took 0.1 s of the 0.25 s delay, about 0.15 s remain; if they took 3
            // s, the difference is negative and becomes 0.
            const double wait = std::max(0.0, due.timeIntervalSince(foundation::RunLoop::main().now()));
            foundation::DispatchQueue::main().after(wait, [add, downloaders] { add(downloaders); });
        });
    });
}

void importCustomIntegration(const foundation::URL& document, const std::function<void()>& setupPreferences) {
    if (!QZPreferencePanesWindowController::shared() && setupPreferences) {
        setupPreferences();
    }
    // Asked for again because setupPreferences may just have created the window; if there is still
    // none, the document is dropped without an import.
    auto settings = QZPreferencePanesWindowController::shared();
    if (!settings) {
        return;
    }
    const std::string identifier = QZCustomIntegrationsPreferencesBaseViewController::kPaneIdentifier;
    auto pane = settings->pane<QZCustomIntegrationsPreferencesBaseViewController>(identifier);
    if (!pane) {
        return;
    }
    // The pane is brought up before the import starts, so the settings window is already showing
    // it when importIntegration runs.
    settings->showWindow(identifier);
    pane->importIntegration(document);
}

} // namespace

bool QZURLHandling::mayOpenInGuidedExtraction(const foundation::URL& url) {
    const auto scheme = url.scheme();
    if (!scheme) {
        return false;
    }
    const auto name = lowercased(*scheme);
    // The scheme was lowercased first, so HTTPS passes like https. A link with an absent or empty
    // host is refused.
    return (name == "http" || name == "https") && url.host() && !url.host()->empty();
}

std::optional<foundation::URL> QZURLHandling::guidedExtractionPage(const foundation::URL& url) {
    // A URL without a scheme compares unequal to the constant and ends here too. Unlike the page's
    // own scheme, this one must match exactly, case included.
    if (url.scheme() != kApplicationScheme) {
        return std::nullopt;
    }
    const auto query = urlQueryDictionary(url.query().value_or(""));
    const auto action = query.find("action");
    const auto page = query.find("url");
    // The end checks come first so that neither iterator is read when its key is absent.
    if (action == query.end() || action->second != kGuidedExtractionAction || page == query.end()) {
        return std::nullopt;
    }
    auto pageURL = foundation::URL::make(page->second);
    if (!pageURL || !mayOpenInGuidedExtraction(*pageURL)) {
        return std::nullopt;
    }
    return pageURL;
}

void QZURLHandling::handlerShouldProcessURL(const foundation::URL& url) {
    QZLog("Processing URL " + QZRedactedURLString(url));
    auto help = HelpBookManager::shared();
    if (help->canHandleURL(url)) {
        help->handleURL(url);
        return;
    }
    if (url.scheme() == kSupportScheme) {
        // Nothing from the support URL is passed on: any URL with this scheme opens the same
        // dialog.
        foundation::DispatchQueue::main().after(kSupportDialogDelay, [] {
            HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
        });
        return;
    }
    if (QZLinkListParser::isLinkListFile(url)) {
        importLinkList(url);
        return;
    }
    // A kestro URL with another action, or with a page that is not allowed, gives no page and
    // falls through to the processor below.
    if (auto page = guidedExtractionPage(url)) {
        QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(*page);
        return;
    }
    // Everything else, the extensions' commands included, is the engine's to
    // understand; the gate shows its own refusals.
    (void)QZDragOperationProcessor().processURLs({url});
}

void QZURLHandling::openURLs(appkit::Application& application, const std::vector<foundation::URL>& urls,
                             const std::function<void()>& setupPreferences) {
    QZLog("Received URLs: " + QZRedactedURLListString(urls));
    // The empty check guards front(). Only the first URL is looked at, so an integration document
    // later in the list takes the ordinary route.
    if (!urls.empty() && urls.front().isFileURL() &&
        urls.front().pathExtension() == kCustomIntegrationExtension) {
        // A custom-integration document is imported through its settings
        // pane; whatever came with it is not handled.
        importCustomIntegration(urls.front(), setupPreferences);
        // Leaving here also skips the Dock policy step at the end.
        return;
    }
    for (const auto& url : urls) {
        handlerShouldProcessURL(url);
    }
    // Applied after the URLs are handled, and also when the list was empty.
    if (!QZPrefs::showIconInDock) {
        application.setActivationPolicy(appkit::ActivationPolicy::accessory);
    }
}
