// What the user is told about a failed download when they ask: three kinds
// of failure get an alert that explains them and offers a remedy; every other
// kind opens the support dialog's link problem report, filled in from the
// download.
#include "app/src/QZAppDelegate.h"

#include "app/src/QZProductPages.h"
#include "app/src/ui/support/QZSupportDialogReporting.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Builds an alert from untranslated texts; each one passes through Localized here, so callers hand
// over plain keys. The order of the titles matters: the first button answers
// alertFirstButtonReturn, the second alertSecondButtonReturn, and the callers' handlers compare
// against those.
std::shared_ptr<appkit::Alert> makeAlert(const char* message, const char* informativeText,
                                         std::initializer_list<const char*> buttons) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(message));
    alert->setInformativeText(Localized(informativeText));
    for (const char* title : buttons) {
        alert->addButton(Localized(title));
    }
    return alert;
}

} // namespace

// Shows the alert as a sheet when the main window is visible and as a modal dialog otherwise. The
// modal path calls the answer before returning, while a sheet delivers it through its callback, so
// callers put everything that depends on the reply into the answer and do nothing after the call.
void QZAppDelegate::_runAlert(const std::shared_ptr<appkit::Alert>& alert,
                              std::function<void(appkit::ModalResponse)> answer) {
    auto main = window();
    if (main && main->isVisible()) {
        alert->beginSheetModal(*main, std::move(answer));
        return;
    }
    answer(alert->runModal());
}

void QZAppDelegate::reportDownloaderFailure(const std::shared_ptr<QZDownloader>& downloader) {
    // A null downloader and one without an error end the same way, silently. Past this check both
    // the downloader and its error exist, which the dereference in the default case relies on.
    const auto error = downloader ? downloader->error() : std::nullopt;
    if (!error) {
        return;
    }
    switch (error->code) {
    case QZError::ErrorType::drmProtected:
        _runAlert(makeAlert("This video is DRM protected and cannot be downloaded.",
                            "DRM protection means that the video is encrypted.",
                            {"OK", "More Information..."}),
                  [](appkit::ModalResponse response) {
                      // "More Information..." is the second title in the list; "OK" just closes
                      // the alert.
                      if (response == appkit::alertSecondButtonReturn) {
                          appkit::Workspace::shared().open(QZProductPages::drmProtectedContent());
                      }
                  });
        return;
    case QZError::ErrorType::tryAgain:
        _runAlert(makeAlert("Please try the download again. If the error persists, please report this issue "
                            "using the support dialog.",
                            "You can access the support dialog by using the Support button in the "
                            "bottom-right corner of this window.",
                            {"Try Again", "OK"}),
                  [downloader](appkit::ModalResponse response) {
                      // Here the remedy comes first in the list, so the first button restarts. The
                      // captured shared pointer keeps the downloader alive until the answer and
                      // the restart are done, even if it leaves the queue meanwhile.
                      if (response == appkit::alertFirstButtonReturn) {
                          // The engine's restart prepares the download again; it
                          // must not hold up the interface.
                          foundation::DispatchQueue::global().async([downloader] { downloader->restart(); });
                      }
                  });
        return;
    case QZError::ErrorType::newerSystemRequired:
        // There is no remedy to offer, so the answer is ignored.
        _runAlert(makeAlert("This link requires a newer macOS version. It cannot be processed under the "
                            "current version of macOS.",
                            "Processing this link requires features that are not available on this version "
                            "of macOS.",
                            {"OK"}),
                  [](appkit::ModalResponse) {});
        return;
    default:
        // A newly added error type ends up here until it gets a case of its own.
        reportDownloader(*HMSupportDialogWindowController::shared(), *downloader);
        return;
    }
}
