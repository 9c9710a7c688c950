/*
 * Routes a tile's requests through four replaceable static handlers, three of which start with a
 * working default. The wrapper functions add what a bare handler lacks: reportFailure drops a null
 * downloader and logs when no reporter is set, openInGuidedExtraction checks the link before the
 * opener sees it, and focusedElement copes with an empty provider. The preview loader has no
 * wrapper here.
 */
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"

#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

void openInWindow(const foundation::URL& url) {
    QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(url);
}

appkit::Responder* keyWindowFirstResponder() {
    auto* window = appkit::Application::shared()->keyWindow();
    return window ? window->firstResponder() : nullptr;
}

void loadFromAddress(const QZDownloader::Metadata& metadata,
                     QZDownloadTileServices::PreviewImageCompletion completion) {
    metadata.loadPreviewImage(std::move(completion));
}

} // namespace

QZDownloadTileServices::FailureReporter QZDownloadTileServices::reportDownloaderFailure;
// These handlers are set during static initialisation, whose order across source files is not
// fixed. One installed from another file's static initialiser could be overwritten by the default,
// so install them after main has started.
QZDownloadTileServices::GuidedExtractionOpener QZDownloadTileServices::guidedExtractionOpener = openInWindow;
QZDownloadTileServices::FocusedElementProvider QZDownloadTileServices::focusedAccessibilityElement =
    keyWindowFirstResponder;
QZDownloadTileServices::PreviewImageLoader QZDownloadTileServices::previewImageLoader = loadFromAddress;

void QZDownloadTileServices::reportFailure(const std::shared_ptr<QZDownloader>& downloader) {
    if (!downloader) {
        return;
    }
    if (!reportDownloaderFailure) {
        QZLog("No failure report is installed; the failed download " + downloader->description() +
              " was not reported.");
        return;
    }
    reportDownloaderFailure(downloader);
}

bool QZDownloadTileServices::isWebPage(const foundation::URL& url) {
    auto scheme = url.scheme().value_or("");
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && !url.host().value_or("").empty();
}

bool QZDownloadTileServices::openInGuidedExtraction(const foundation::URL& url) {
    if (!isWebPage(url)) {
        // The scheme only: the rest of a link may carry what logs must not keep.
        QZLog("Refused to open a link with the scheme \"" + url.scheme().value_or("") +
              "\" in the User-Guided Extraction; only web pages open there.");
        return false;
    }
    if (guidedExtractionOpener) {
        guidedExtractionOpener(url);
    }
    return true;
}

appkit::Responder* QZDownloadTileServices::focusedElement() {
    // Calling an empty std::function would throw, so a cleared provider gives null.
    return focusedAccessibilityElement ? focusedAccessibilityElement() : nullptr;
}

void QZDownloadTileServices::resetForTesting() {
    reportDownloaderFailure = nullptr;
    guidedExtractionOpener = openInWindow;
    focusedAccessibilityElement = keyWindowFirstResponder;
    previewImageLoader = loadFromAddress;
}
