// Links that link processing could not turn into downloads.
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"

#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationOnlineRegistryBrowserViewController.h"
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"
#include "app/src/ui/support/QZSupportDialogReporting.h"

#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZExceptionCatcher.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/QZDockIconProgress.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"
#include "platform/appkit/Button.h"
#include "platform/foundation/UUID.h"

namespace {

// Both alerts in this file open with this text, so a change here changes the market offer and the
// question alert together.
constexpr const char* kSkippedLinksMessage = "Some links were skipped because Kestro doesn't recognize them.";

// The answer leaves the block through the captured `claims`. When performBlock reports that the
// block threw, the entry counts as not claiming the link, so one bad pattern in the registry does
// not stop the caller's search through the remaining entries.
bool entryClaims(const CustomIntegrationsOnlineRegistry::Entry& entry, const foundation::URL& link) {
    bool claims = false;
    // A pattern the regular expressions refuse does not match.
    if (QZExceptionCatcher::performBlock([&] { claims = entry.canHandleURL(link); })) {
        return false;
    }
    return claims;
}

} // namespace

bool QZMainWindowQueueManager::opensInGuidedExtraction(const foundation::URL& url) {
    auto scheme = url.scheme();
    if (!scheme) {
        return false;
    }
    std::string lower;
    for (char c : *scheme) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // cast to unsigned char first.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower == "http" || lower == "https";
}

// The buttons of both alerts lead here with a link whose scheme has not been checked yet, so the
// test belongs here even though _handleFailedLinks makes it before opening a link by itself. A
// refused link is logged and nothing opens.
void QZMainWindowQueueManager::_openInGuidedExtraction(const foundation::URL& url) {
    // The built-in browser loads what it is given: a file or script link
    // that nobody could handle must not end up there.
    if (!opensInGuidedExtraction(url)) {
        QZLog("Not opening a link that is not a web page in User-Guided Extraction.");
        return;
    }
    QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(url);
}

// The two paths differ in timing. A sheet returns at once and `answer` runs later; without a
// visible window runModal() blocks and `answer` has run by the time this returns. Callers must
// therefore give `answer` its own copies and must not count on either order.
void QZMainWindowQueueManager::_runAlert(const std::shared_ptr<appkit::Alert>& alert,
                                         std::function<void(appkit::ModalResponse)> answer) {
    if (window && window->isVisible()) {
        alert->beginSheetModal(*window, std::move(answer));
        return;
    }
    answer(alert->runModal());
}

// Tries the ways on from the least to the most intrusive: a log entry in automated mode, then for
// a single link a registry entry or the automatic opening, and the question alert when none of
// these applied.
void QZMainWindowQueueManager::_handleFailedLinks(const std::vector<ProcessedURL>& failed) {
    if (failed.empty()) {
        return;
    }
    // Automated mode must not wait for an answer, so no alert may come before this branch. Three
    // failed links give one notification but three log entries.
    if (QZPrefs::runInAutomatedMode) {
        QZSystemNotificationCenter::shared()->showNotification(
            QZSystemNotification(QZDockIconProgress::kApplicationIconName, "Link ignored",
                                 "Automated mode enabled", foundation::makeUUIDString()));
        for (const auto& processed : failed) {
            SuppressedActionsLogManager::shared()->add(
                SuppressedAction::Kind::unsupportedLink, processed.url,
                "Unsupported link ignored: " + processed.url.host().value_or(processed.url.absoluteString()));
        }
        return;
    }
    // The market offer and the automatic opening deal with exactly one link. Two or more failed
    // links go straight to the question alert, even if the registry could handle one of them.
    if (failed.size() == 1) {
        const auto& link = failed.front().url;
        // The first entry that claims the link wins, so the registry's order decides between
        // several matches. This search comes before the automatic opening, so a matching
        // integration is offered even when the user chose to open unsupported links without a
        // question.
        for (const auto& entry : CustomIntegrationsOnlineRegistry::shared()->entries()) {
            if (entryClaims(entry, link)) {
                _showMarketOffer(link, entry);
                return;
            }
        }
        // Only web pages open without a question; any other link is asked about.
        if (QZPrefs::automaticallyOpenUnsupportedLinksInUGE && opensInGuidedExtraction(link)) {
            _openInGuidedExtraction(link);
            return;
        }
    }
    _showQuestionAlert(failed);
}

// The order in which the buttons are added fixes their meaning: _handleMarketOfferResponse reads
// the first as install and the second as guided extraction. Reorder them only together with that
// method.
void QZMainWindowQueueManager::_showMarketOffer(const foundation::URL& link,
                                                const CustomIntegrationsOnlineRegistry::Entry& entry) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(kSkippedLinksMessage));
    alert->setInformativeText(
        Localized("Nevertheless, there is a community-provided custom integration available "
                  "that can handle this link. Would you like to install it?"));
    alert->addButton(Localized("Install Custom Integration..."));
    alert->addButton(Localized("Try User-Guided Extraction"));
    // Escape ignores, as "Cancel" would.
    alert->addButton(Localized("Ignore"))->setKeyEquivalent("\x1b");
    auto self = _self();
    // Everything is captured by value because a sheet answers after this method has returned, when
    // the `link` and `entry` references may be gone. `self` and `alert` keep the manager and the
    // alert alive until then.
    _runAlert(alert, [self, alert, link, entry](appkit::ModalResponse response) {
        self->_handleMarketOfferResponse(response, link, entry);
    });
}

void QZMainWindowQueueManager::_handleMarketOfferResponse(
    appkit::ModalResponse response, const foundation::URL& link,
    const CustomIntegrationsOnlineRegistry::Entry& entry) {
    // Ignore has no branch of its own: a response that is neither the first nor the second button
    // does nothing.
    if (response == appkit::alertFirstButtonReturn) {
        auto settings = QZPreferencePanesWindowController::shared();
        auto pane = settings ? settings->pane<QZCustomIntegrationsPreferencesBaseViewController>(
                                   QZCustomIntegrationsPreferencesBaseViewController::kPaneIdentifier)
                             : nullptr;
        // Without the settings window or its integrations pane there is nothing to attach the
        // sheet to, so the request ends here and no event is reported.
        if (!pane) {
            return;
        }
        auto browser = std::make_shared<CustomIntegrationOnlineRegistryBrowserViewController>();
        browser->presentAsSheet(*pane);
        browser->_selectEntryAfterRefresh = entry;
        // Reported once the browser is presented, so it counts opened offers and not completed
        // installations.
        HMAnalytics::shared()->reportEvent(kMarketImportEvent);
        return;
    }
    if (response == appkit::alertSecondButtonReturn) {
        _openInGuidedExtraction(link);
    }
}

void QZMainWindowQueueManager::_showQuestionAlert(const std::vector<ProcessedURL>& failed) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(kSkippedLinksMessage));
    alert->setInformativeText(Localized(
        "But do not give up! Kestro has two more tricks up its sleeve: you can either try a user-guided "
        "extraction, where you load the link in Kestro's browser and Kestro detects supported media and "
        "links; or you can request support for the links using the Support button in the top-right "
        "corner."));
    alert->addButton(Localized("Try User-Guided Extraction"));
    alert->addButton(Localized("Request Support..."));
    // Escape ignores, as "Cancel" would.
    alert->addButton(Localized("Ignore"))->setKeyEquivalent("\x1b");
    // The checkbox appears for a single link because the preference it sets is read only for a
    // single failed link in _handleFailedLinks.
    const bool single = failed.size() == 1;
    if (single) {
        alert->setShowsSuppressionButton(true);
        alert->suppressionButton().setTitle(
            Localized("Always Open Unsupported Links in User-Guided Extraction"));
    }
    auto self = _self();
    _runAlert(alert, [self, alert, failed, single](appkit::ModalResponse response) {
        // The checkbox counts with whichever button was pressed, Ignore included, and is stored
        // before the answer is carried out. From then on a single failed web link that no registry
        // entry claims opens without this alert.
        if (single && alert->isSuppressionChecked()) {
            (void)QZPreferences::shared()->perform(
                [] { QZPrefs::automaticallyOpenUnsupportedLinksInUGE = true; });
        }
        self->_handleLinkProcessingFailUserResponse(response, failed);
    });
}

std::string QZMainWindowQueueManager::supportRequestMessage(const std::vector<ProcessedURL>& failed) {
    std::string others;
    // Starts at the second link because the first goes into the dialog's link field. For links a,
    // b and c, `others` becomes "b\nc", with no line break before the first or after the last.
    for (std::size_t i = 1; i < failed.size(); ++i) {
        if (!others.empty()) {
            others += "\n";
        }
        others += failed[i].url.absoluteString();
    }
    // Covers an empty list as well as a single link, so the wording about other links appears only
    // when `others` has something to list.
    if (failed.size() <= 1) {
        return "Hello,\n\nthis link doesn't seem to be supported by Kestro. Please, add support for this "
               "site.\n\nBest regards,\n\n";
    }
    return "Hello,\n\nthis link and a few others don't seem to be supported by Kestro:\n\n" + others +
           "\n\n Please, add support for this site.\n\nBest regards,\n\n";
}

void QZMainWindowQueueManager::_handleLinkProcessingFailUserResponse(
    appkit::ModalResponse response, const std::vector<ProcessedURL>& failed) {
    // The empty check must stay ahead of both uses of front() below, which is undefined on an
    // empty vector. The second button, Request Support, has no test of its own and reaches the end
    // of the method.
    if (response == appkit::alertThirdButtonReturn || failed.empty()) {
        return;
    }
    if (response == appkit::alertFirstButtonReturn) {
        _openInGuidedExtraction(failed.front().url);
        return;
    }
    showDialogReportingURL(*HMSupportDialogWindowController::shared(), failed.front().url,
                           supportRequestMessage(failed));
}
