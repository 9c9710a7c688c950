// The application's contribution to the support dialog: its configuration
// at launch, the settings that may explain a problem, and the hand-over of a
// support page from another device.
#include "app/src/QZAppDelegate.h"

#include "app/src/QZProductSettings.h"
#include "app/src/preferences_keys/QZApplicationPreferences.h"
#include "app/src/ui/support/QZURLReportingController.h"
#include "app/src/ui/support/QZVacationWarningViewController.h"

#include "interfaces/Hushmark/HMGenericSupportViewController.h"
#include "interfaces/Hushmark/HMShowHelpSupportViewController.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include <set>
#include <string>

namespace {

// Supplies the shared support dialog with what it needs from the application and opens it for a
// support link handed over from another device. Setup runs first and registers the delegate as the
// source of settings warnings. The warnings are computed from the preferences on each request, so
// they reflect the settings at that moment. Each warning names its settings pane by one of these
// identifiers, which have to stay equal to the names the panes are known by.
constexpr const char* kSubtitlesPane = "QZSubtitlesPreferencesViewController";
constexpr const char* kGeneralPane = "QZGeneralPreferencesViewController";
constexpr const char* kNetworkPane = "QZNetworkPreferencesViewController";
constexpr const char* kAdvancedPane = "QZAdvancedPreferencesViewController";

// The maker's one holiday of this build: 15 to 23 August 2025.
std::set<HMDateRange> knownVacationDateRanges() {
    // The end is midnight at the start of 24 August, so that the whole of the 23rd lies before it.
    // If either date cannot be made, the set is empty and no holiday is announced.
    const auto start = HMCalendarDate(15, 8, 2025, 0, 0, 0);
    const auto end = HMCalendarDate(24, 8, 2025, 0, 0, 0);
    if (!start || !end) {
        return {};
    }
    return {HMDateRange{*start, *end}};
}

// A text shorter than the prefix compares unequal: "/su" does not start with "/support". An empty
// prefix matches every text.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void QZAppDelegate::setupSupport() {
    auto dialog = HMSupportDialogWindowController::shared();
    dialog->setUpdateProvider(BWUpdateProvider::shared());
    dialog->setKnownVacationDateRanges(knownVacationDateRanges());
    dialog->setCustomVacationWarningViewControllerClass(
        [](const HMDateRange& range) -> std::shared_ptr<HMDefaultVacationWarningViewController> {
            return std::make_shared<QZVacationWarningViewController>(range);
        });
    // The dialog gets only a weak pointer and does not keep the delegate alive. Calling
    // shared_from_this requires that a shared pointer already owns the delegate, so this method
    // cannot be called from its constructor.
    dialog->setSettingsWarningsProvider(std::weak_ptr<HMSettingsWarningProvider>(shared_from_this()));
    dialog->setSupportControllers({
        std::make_shared<QZURLReportingController>(),
        std::make_shared<HMGenericSupportViewController>(),
        std::make_shared<HMShowHelpSupportViewController>(),
    });
    // The closure captures nothing and asks for the log string when it is called, so the report
    // does not carry a copy made at launch.
    HMGenericSupportViewController::additionalReportStringProvider() = [] {
        return QZApplicationPreferences::shared()->shortenedLogString();
    };
}

std::vector<HMSettingsWarning> QZAppDelegate::potentiallyMisconfiguredSettings() const {
    std::vector<HMSettingsWarning> warnings;
    // Title and explanation are localized here, so callers pass the English text. The pane is an
    // identifier and must go through unchanged.
    auto add = [&](const char* title, const char* explanation, const char* pane) {
        warnings.push_back({Localized(title), Localized(explanation), pane});
    };
    if (QZPrefs::downloadSubtitlesOnly) {
        add("Download Subtitles Only",
            "You've set Kestro to only download subtitles. If the video doesn't include subtitles, the "
            "download "
            "will end in an error.",
            kSubtitlesPane);
    }
    // The limit itself is still accepted: 10 connections give no warning, 11 do.
    if (QZPrefs::maximumNumberOfConnectionsPerDownload > 10) {
        add("Connections per Download",
            "You have increased number of connections per download to a high value against Kestro's warning. "
            "The "
            "site may be refusing connections from you due to this.",
            kGeneralPane);
    }
    if (QZPrefs::proxy.get()) {
        add("Proxy Server", "Make sure that the proxy server that you've set is up and running correctly.",
            kNetworkPane);
    }
    if (QZPrefs::runInAutomatedMode) {
        add("Automated Mode",
            "You are running Kestro in automated mode which suppresses any UI input that Kestro may require. "
            "Please make sure that you've tried disabling it as Kestro might be trying to show you some "
            "dialog.",
            kAdvancedPane);
    }
    // This check and the next are negated, because here it is switching the feature off that may
    // explain a problem.
    if (!QZPrefs::areChunkedDownloadsEnabled) {
        add("Chunked Downloads",
            "You have disabled chunked downloads which can be causing download issues, mainly e.g. with "
            "YouTube.",
            kAdvancedPane);
    }
    if (!QZPrefs::usesNativeM3U8Downloads) {
        add("Non-Native HLS Stream Downloads",
            "You have disabled native HLS Stream download engine which can be causing download issues, e.g. "
            "with "
            "Vimeo.",
            kAdvancedPane);
    }
    // The two settings share one warning, so having both on still adds a single entry.
    if (QZPrefs::forceHLSAndDASHReencode || QZPrefs::disableHLSAndDASHPostprocessing) {
        add("Forced postprocessing of HLS and DASH streams",
            "You have set Kestro to either always re-encode or not to postprocess at all HLS and DASH "
            "Streams. This "
            "can be a source of various issues.",
            kAdvancedPane);
    }
    if (QZPrefs::customFFmpegPath.get()) {
        add("Custom FFmpeg Binary",
            "You are using a custom FFmpeg binary which may not support the features that Kestro requires "
            "from it.",
            kAdvancedPane);
    }
    return warnings;
}

// Returns true only for a web page on the support host whose path has the support prefix; any
// other activity is declined with false and opens nothing.
bool QZAppDelegate::applicationContinueUserActivity(appkit::Application&, const QZUserActivity& activity) {
    if (activity.activityType != QZUserActivity::kBrowsingWebType || !activity.webpageURL) {
        return false;
    }
    const auto& page = *activity.webpageURL;
    // The host has to match as a whole, while the path only has to begin with the prefix, so pages
    // below it are accepted too. The page address itself is not passed on to the dialog.
    if (page.host() != QZProductSettings::supportWebSiteHost() ||
        !startsWith(page.path(), QZProductSettings::kSupportPagePathPrefix)) {
        return false;
    }
    HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
    return true;
}
