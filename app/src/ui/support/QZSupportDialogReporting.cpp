/*
 * Opens the support dialog on its link-report page, filled either from a downloader or from a URL
 * and a message. Both entry points find the page first and fill it before showing it, and do
 * nothing when the dialog has no such page.
 */
#include "app/src/ui/support/QZSupportDialogReporting.h"

#include "app/src/ui/support/QZURLReportingController.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"

#include <algorithm>
#include <memory>

namespace {

// Picks the first page whose dynamic type matches, after making sure the window is loaded; returns
// null when none does.
std::shared_ptr<QZURLReportingController> linkReportPage(HMSupportDialogWindowController& dialog) {
    dialog.loadWindowIfNeeded();
    for (const auto& page : dialog.supportControllers()) {
        if (auto report = std::dynamic_pointer_cast<QZURLReportingController>(page)) {
            return report;
        }
    }
    return nullptr;
}

void showLinkReportPage(HMSupportDialogWindowController& dialog) {
    const auto page = HMSupportDialogWindowController::pageClass<QZURLReportingController>();
    dialog.switchToController(page, "", true);
    dialog.showWindow(page, "", true);
}

} // namespace

void reportDownloader(HMSupportDialogWindowController& dialog, const QZDownloader& downloader) {
    auto report = linkReportPage(dialog);
    if (!report) {
        return;
    }
    report->fill(downloader);
    showLinkReportPage(dialog);
}

void showDialogReportingURL(HMSupportDialogWindowController& dialog, const foundation::URL& url,
                            const std::string& withDefaultMessage) {
    auto report = linkReportPage(dialog);
    if (!report) {
        return;
    }
    // Clearing comes first so it cannot wipe the new values, and validation comes after the link
    // is set so it checks this one.
    report->clear();
    report->setLinkString(url.absoluteString());
    report->setMessage(withDefaultMessage);
    report->validateLink();
    showLinkReportPage(dialog);
}
