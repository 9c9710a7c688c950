// The settings window and the automated-mode log of the application delegate.
#include "app/src/QZAppDelegate.h"

#include "app/src/ui/preferences/QZAdvancedPreferencesViewController.h"
#include "app/src/ui/preferences/QZAppearancePreferencesViewController.h"
#include "app/src/ui/preferences/QZBrowserExtensionsController.h"
#include "app/src/ui/preferences/QZExperimentalFeaturesViewController.h"
#include "app/src/ui/preferences/QZFilePreferencesViewController.h"
#include "app/src/ui/preferences/QZGeneralPreferencesViewController.h"
#include "app/src/ui/preferences/QZHistoryPreferencesViewController.h"
#include "app/src/ui/preferences/QZNetworkPreferencesViewController.h"
#include "app/src/ui/preferences/QZPostprocessingPreferencesViewController.h"
#include "app/src/ui/preferences/QZSearchEnginesViewController.h"
#include "app/src/ui/preferences/QZSubtitlesPreferencesViewController.h"
#include "app/src/ui/preferences/QZSupportedSitesViewController.h"
#include "app/src/ui/preferences/QZUpdatesViewController.h"
#include "app/src/ui/preferences/SuppressedActionsView.h"
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsPreferencesController.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesViewController.h"

#include "interfaces/Hushmark/HMPrivacyPolicyPreferencesViewController.h"
#include "interfaces/Hushmark/HMPrivacyPolicyRule.h"
#include "interfaces/Hushmark/HushmarkBundle.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The While Away panel and the automated-mode log came with macOS 14.
constexpr foundation::OperatingSystemVersion kSuppressedActionsLogSystem{14, 0, 0};

// Both classes are returned as the common pane type, so the list of panes below does not depend on
// the system version. The version is the one that also gates the automated-mode log.
std::shared_ptr<QZPreferencePaneViewController> makeCustomIntegrationsPane() {
    if (foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(kSuppressedActionsLogSystem)) {
        return std::make_shared<CustomIntegrationsPreferencesController>();
    }
    return std::make_shared<QZCustomIntegrationsPreferencesViewController>();
}

} // namespace

void QZAppDelegate::setupPreferences() {
    // The shared window controller doubles as the mark that setup has run. A second call leaves
    // both the panes and the privacy rules as they are.
    if (QZPreferencePanesWindowController::shared()) {
        return;
    }

    // The rules are handed over before the privacy pane is constructed further down; keep that
    // order when moving code here.
    HMPrivacyPoliciesProvider::setPrivacyPolicies({
        HMPrivacyPolicyRule::analytics(),
        HMPrivacyPolicyRule(
            Localized("Enable Top Downloads Feature"), QZPrefs::disableTopDownloadsButton,
            Localized("If enabled, downloaded links from non-adult sites are anonymously collected and top "
                      "downloads are listed under the top downloads button in the main window. No personal "
                      "information is transmitted or stored, the statistic is fully anonymous. Disabling the "
                      "button disables this data collection as well."),
            true),
        HMPrivacyPolicyRule(
            Localized("Send Anonymous Site Statistics"), QZPrefs::sendAnonymousStatistics,
            Localized(
                "An anonymous statistic is maintained containting data about from which sites users "
                "download content. This allows us to put more focus on improving support for sites that "
                "are more commonly used by Kestro's user base. During the data collection no personal "
                "information is transmitted or stored."),
            false),
    });

    QZPreferencePanesSection general({
        std::make_shared<QZGeneralPreferencesViewController>(),
        std::make_shared<QZAppearancePreferencesViewController>(),
        std::make_shared<QZFilePreferencesViewController>(),
        std::make_shared<QZHistoryPreferencesViewController>("QZHistoryPreferencesViewController",
                                                             &foundation::Bundle::main()),
        std::make_shared<QZBrowserExtensionsController>(),
    });
    QZPreferencePanesSection processing({
        std::make_shared<QZPostprocessingPreferencesViewController>(),
        std::make_shared<QZSubtitlesPreferencesViewController>(),
        std::make_shared<QZNetworkPreferencesViewController>(),
    });
    QZPreferencePanesSection sites({
        std::make_shared<QZSupportedSitesViewController>(),
        makeCustomIntegrationsPane(),
        std::make_shared<QZSearchEnginesViewController>(),
        std::make_shared<HMPrivacyPolicyPreferencesViewController>(
            HMPrivacyPolicyPreferencesViewController::kNibName, &hushmarkUIBundle()),
        std::make_shared<QZAdvancedPreferencesViewController>(),
        std::make_shared<QZUpdatesViewController>(),
        std::make_shared<QZExperimentalFeaturesViewController>(),
    });
    // The three sections are passed in the order general, processing, sites, and within each the
    // panes keep the order of the lists above. From here on the guard at the top of the method
    // returns early.
    QZPreferencePanesWindowController::createSharedController({general, processing, sites});
}

void QZAppDelegate::setupUIFeedbackProvider() {
    // Checked before the log manager is touched, so on an older system no handler is installed and
    // no panel is scheduled.
    if (!foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(kSuppressedActionsLogSystem)) {
        return;
    }
    auto log = SuppressedActionsLogManager::shared();
    // Both closures below are held elsewhere, one by the main queue and one by the shared log
    // manager. A weak pointer keeps them from extending the delegate's life, and they show nothing
    // once it is gone.
    std::weak_ptr<QZAppDelegate> weak = weak_from_this();
    // Actions suppressed while the user was away are shown once launch has
    // settled; this path leaves the per-run flag alone.
    if (!log->isEmpty()) {
        foundation::DispatchQueue::main().after(kSuppressedActionsPanelDelay, [weak] {
            if (auto self = weak.lock()) {
                self->showSuppressedActionsLog();
            }
        });
    }
    // A newly suppressed action opens the panel once per run, however many follow.
    log->setDidRecordActionHandler([weak](const SuppressedAction&) {
        // The flag is read without going through the delegate, so it does not belong to one
        // instance. If the delayed path above has already opened the panel, the flag is still
        // false, and the first new action calls the show method once more; that call leaves a
        // visible panel alone and brings back a closed one.
        if (_didShowSuppressedActionsLog) {
            return;
        }
        // Set before the panel is shown, so an action recorded while it is opening finds the flag
        // already true and returns.
        _didShowSuppressedActionsLog = true;
        if (auto self = weak.lock()) {
            self->showSuppressedActionsLog();
        }
    });
}

// Keeps one panel for the delegate's lifetime and builds it on the first call. Later calls only
// order it to the front if it is hidden, so closing the panel does not lose it and a visible one
// is not raised again.
void QZAppDelegate::showSuppressedActionsLog() {
    if (_suppressedActionsPanel) {
        if (!_suppressedActionsPanel->isVisible()) {
            _suppressedActionsPanel->orderFront();
        }
        return;
    }
    // The nonactivating style lets the user click in the panel without making the application
    // active, as AppKit defines it. The size of 260 by 480 is the starting one, since the panel is
    // resizable.
    auto panel = std::make_shared<appkit::Panel>(
        appkit::Rect{0, 0, 260, 480},
        appkit::WindowStyle::titled | appkit::WindowStyle::closable | appkit::WindowStyle::resizable |
            appkit::WindowStyle::utilityWindow | appkit::WindowStyle::nonactivatingPanel);
    panel->setContentViewController(
        std::make_shared<SuppressedActionsView>(SuppressedActionsLogManager::shared()));
    // Centring comes before the autosave name. In AppKit setting the name can restore a saved
    // frame, so the centred position serves as the default; centring afterwards would override the
    // user's own placement.
    panel->center();
    panel->setFrameAutosaveName("com.brackwell.kestro.suppressed.actions");
    panel->setFloatingPanel(true);
    panel->setExcludedFromWindowsMenu(false);
    // AppKit panels usually hide when their application is deactivated. This one has to stay,
    // because it reports what happened while the user was elsewhere.
    panel->setHidesOnDeactivate(false);
    panel->setTitle(Localized("While Away"));
    panel->orderFront();
    // Stored last, when the panel is fully configured; the early return at the top relies on a
    // stored panel needing no further setup.
    _suppressedActionsPanel = std::move(panel);
}
