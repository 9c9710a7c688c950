// The shortcuts' way in: which handler answers an intent, and how the two
// download intents queue their links.
#include "app/src/QZAppDelegate+DownloadURLsHandler.h"

#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace {

using Code = QZDownloadURLsIntentResponseCode;

// Turns the intent's optional file into a destination folder. A missing file, a file without a URL
// and a URL that is not a file URL give nullopt alike, so the links are still queued, just without
// a custom destination. Whether the folder exists is not checked here.
std::optional<foundation::URL> destinationFolder(const std::optional<intents::File>& destination) {
    if (!destination || !destination->fileURL || !destination->fileURL->isFileURL()) {
        return std::nullopt;
    }
    return destination->fileURL;
}

} // namespace

// Both download intents get the same kind of handler, a new one per request, because
// DownloadURLsHandler implements both handling interfaces. The pointer form of dynamic_cast yields
// null for a type that does not match instead of throwing, so an unrelated intent falls through to
// the nullptr at the end.
std::shared_ptr<intents::IntentHandler> QZAppDelegate::application(appkit::Application&,
                                                                   const intents::Intent& intent) {
    QZLog("Received intent: " + intent.description());
    if (dynamic_cast<const QZDownloadURLsIntent*>(&intent) ||
        dynamic_cast<const QZDownloadURLsInTextIntent*>(&intent)) {
        return std::make_shared<DownloadURLsHandler>();
    }
    return nullptr;
}

// Each closure asks for the shared controller when it is called, not when the Engine is built, so
// making a handler does not touch the controllers yet.
QZAppDelegate::DownloadURLsHandler::Engine QZAppDelegate::DownloadURLsHandler::Engine::standard() {
    return {
        .shouldSkipDownload =
            [](const foundation::URL& url) {
                return QZCompletedDownloadsController::shared()->shouldSkipDownload(url);
            },
        .downloaderClass = [](const foundation::URL& url) { return QZDownloader::downloaderClass(url); },
        .addDownloaders =
            [](const std::vector<std::shared_ptr<QZDownloader>>& downloaders) {
                QZDownloadsController::shared()->addDownloaders(downloaders);
            },
        .processLinks =
            [](const std::vector<foundation::URL>& links, std::optional<foundation::URL> destination,
               QZDownloader::PostProcessingOption postprocessing) {
                QZDownloadsController::shared()->processLinks(links, std::move(destination), postprocessing);
            },
    };
}

void QZAppDelegate::DownloadURLsHandler::handle(
    const QZDownloadURLsIntent& intent, std::function<void(QZDownloadURLsIntentResponse)> completion) {
    // A missing or empty list is answered with failure at once, on the calling thread. _handle
    // itself reports success or inProgress, so this is where this intent can fail.
    if (!intent.urls || intent.urls->empty()) {
        completion(QZDownloadURLsIntentResponse(Code::failure, std::nullopt));
        return;
    }
    _handle(*intent.urls, intent.postprocessing, destinationFolder(intent.destination),
            [completion](Code code) { completion(QZDownloadURLsIntentResponse(code, std::nullopt)); });
}

void QZAppDelegate::DownloadURLsHandler::handle(
    const QZDownloadURLsInTextIntent& intent,
    std::function<void(QZDownloadURLsInTextIntentResponse)> completion) {
    if (!intent.text) {
        completion(QZDownloadURLsInTextIntentResponse(QZDownloadURLsInTextIntentResponseCode::failure,
                                                      std::nullopt));
        return;
    }
    // Text in which no links are found is not a failure: _handle then compares 0 + 0 with 0 and
    // reports success.
    _handle(allURLs(*intent.text), intent.postprocessing, destinationFolder(intent.destination),
            [completion](Code code) {
                // The cast carries the number over unchanged, so both response enumerations must
                // give success and inProgress the same values.
                completion(QZDownloadURLsInTextIntentResponse(
                    static_cast<QZDownloadURLsInTextIntentResponseCode>(code), std::nullopt));
            });
}

void QZAppDelegate::DownloadURLsHandler::_handle(std::vector<foundation::URL> links,
                                                 QZPostprocessing postprocessing,
                                                 std::optional<foundation::URL> customDestination,
                                                 std::function<void(Code)> completion) {
    // The system may call from any thread, but the engine's queue and the
    // history store belong to the main thread: the work goes there and the
    // completion follows it.
    auto work = [engine = _engine, links = std::move(links), postprocessing,
                 customDestination = std::move(customDestination), completion = std::move(completion)] {
        // The closure owns copies of the engine functions and of its other inputs, since it may
        // run on the main queue after the handler is gone.
        const auto option = QZDownloaderOption(postprocessing);
        std::vector<std::shared_ptr<QZDownloader>> collected;
        std::vector<foundation::URL> skipped;
        for (const auto& link : links) {
            // The history is asked before any downloader class, so a skipped link stays out even
            // when a built-in site would claim it.
            if (engine.shouldSkipDownload(link)) {
                skipped.push_back(link);
                continue;
            }
            const auto* downloaderClass = engine.downloaderClass(link);
            if (!downloaderClass || !downloaderClass->make) {
                continue;
            }
            // make may return null. Such a link lands in neither list and goes to link processing
            // below, as does one without a downloader class.
            if (auto downloader = downloaderClass->make(link, QZDownloadQualities::empty())) {
                downloader->setPostprocessingOption(option);
                downloader->setCustomDestinationFolderURL(customDestination);
                collected.push_back(std::move(downloader));
            }
        }
        engine.addDownloaders(collected);
        // With five links, two made and one skipped, 2 + 1 is not 5 and the other two go on to
        // link processing. With three links the same counts add up and the work ends here.
        if (collected.size() + skipped.size() == links.size()) {
            completion(Code::success);
            return;
        }
        // Links the history said to skip stay skipped: handing them to link
        // processing would queue them after all.
        std::vector<foundation::URL> remaining;
        for (const auto& link : links) {
            // Made links are recognised by the downloader's url(), which has to equal the link it
            // was created from.
            const bool made = std::any_of(collected.begin(), collected.end(),
                                          [&](const auto& downloader) { return downloader->url() == link; });
            const bool wasSkipped = std::find(skipped.begin(), skipped.end(), link) != skipped.end();
            if (!made && !wasSkipped) {
                remaining.push_back(link);
            }
        }
        // inProgress is reported as soon as the links are handed over, without waiting for what
        // the processing finds.
        engine.processLinks(remaining, customDestination, option);
        completion(Code::inProgress);
    };
    // On the main thread the completion has already run when _handle returns; from another thread
    // it comes later, on the main one.
    if (foundation::RunLoop::main().isMainThread()) {
        work();
    } else {
        foundation::DispatchQueue::main().async(std::move(work));
    }
}
