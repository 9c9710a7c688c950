#pragma once
// What a download tile asks of the rest of the application, with the real
// handlers where this library can reach them and settable seams where the
// application shell installs them:
//
//   - reportDownloaderFailure: the failure report of the application
//     delegate (QZAppDelegate::reportDownloaderFailure). The shell links
//     this library, so it installs the handler at start-up; until then a
//     report is only logged.
//   - openInGuidedExtraction: only web pages (http and https) go to the
//     guided-extraction window; any other link is refused and logged, so a
//     download's link can never make the built-in browser load a local file
//     or run a script URL.
//   - focusedAccessibilityElement: the element assistive technology is on
//     (the key window's first responder by default).
//   - previewImageLoader: fetches a preview image from its address (the
//     engine's loadPreviewImage(completion:) by default).
//
// Main thread only.
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/appkit/Responder.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>

class QZDownloadTileServices final {
public:
    using FailureReporter = std::function<void(const std::shared_ptr<QZDownloader>&)>;
    using GuidedExtractionOpener = std::function<void(const foundation::URL&)>;
    using FocusedElementProvider = std::function<appkit::Responder*()>;
    using PreviewImageCompletion = std::function<void(std::optional<foundation::Data>)>;
    using PreviewImageLoader = std::function<void(const QZDownloader::Metadata&, PreviewImageCompletion)>;

    // QZAppDelegate.sharedDelegate.reportDownloaderFailure(_:)
    static FailureReporter reportDownloaderFailure;
    // QZGuidedExtractionWindowController.openURLInUserGuidedExtraction(_:);
    // the default opens the window.
    static GuidedExtractionOpener guidedExtractionOpener;
    static FocusedElementProvider focusedAccessibilityElement;
    static PreviewImageLoader previewImageLoader;

    // Hands the downloader to the failure report (logged when none is installed).
    static void reportFailure(const std::shared_ptr<QZDownloader>& downloader);
    // Opens `url` in the guided-extraction window when it is an http or https
    // link; answers whether it did.
    static bool openInGuidedExtraction(const foundation::URL& url);
    [[nodiscard]] static bool isWebPage(const foundation::URL& url);
    // The focused element now (null when there is none).
    [[nodiscard]] static appkit::Responder* focusedElement();

    // Puts every seam back to its default (tests).
    static void resetForTesting();

    QZDownloadTileServices() = delete;
};
