// What the engine's guided-extraction layer reaches through the window: the
// resource processor's reports, the list they fill and its counts, ready-made
// downloads of the engine's site extensions, scripts in the page, and the
// extensions' look at every loaded request.
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZUserGuidedExtractionInterface.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/QZCore/QZRegex.h"

#include "platform/foundation/RunLoop.h"

namespace {

// The engine's site classes and content extractors that look at the
// browser's traffic, in the engine's order. The engine's classes do not
// change while the program runs, so this is the same list every time.
std::vector<std::shared_ptr<const QZUGEExtension>> allExtensions() {
    // Builds a new list on each call, with the downloaders' extensions ahead of the extractors'.
    // runExtensions calls the handlers in this order.
    std::vector<std::shared_ptr<const QZUGEExtension>> found;
    for (const auto& classes : {QZDownloader::availableDownloaders(), QZDownloader::availableExtractors()}) {
        for (const auto* cls : classes) {
            // A class without an extension yields an empty result and is left out, so the list
            // holds no null entries.
            if (auto extension = QZUGEExtensionOf(*cls)) {
                found.push_back(std::move(extension));
            }
        }
    }
    return found;
}

} // namespace

// MARK: - The resource processor's reports

void QZGuidedExtractionWindowController::resourceProcessorDidAddItem(
    UGEResourceProcessor&, const std::shared_ptr<UGEExtractedItem>& item) {
    // Only downloader items become rows. Other items, such as images and subtitles, show up just
    // in the badge counts updated below.
    if (std::dynamic_pointer_cast<UGEDownloaderItem>(item)) {
        _linksController.addObject(item);
        // The sidebar and the popover show the same list in two table views, so both get the new
        // row count.
        _extractedLinksTableView->setNumberOfRows(static_cast<long>(_linksController.arrangedCount()));
        _extractedLinksPopoverTableView->setNumberOfRows(static_cast<long>(_linksController.arrangedCount()));
    }
    _updateExtractedLinksButtonBadges();
}

void QZGuidedExtractionWindowController::resourceProcessorDidCollapseItem(
    UGEResourceProcessor&, const std::shared_ptr<UGEDownloaderItem>& item) {
    // Takes the item out of the visible list only; the processor made this report and is not
    // called back.
    _linksController.removeObject(*item);
}

void QZGuidedExtractionWindowController::resourceProcessorDidRemoveItems(
    UGEResourceProcessor&, const std::vector<std::shared_ptr<UGEExtractedItem>>& items) {
    for (const auto& item : items) {
        // The same type test as in resourceProcessorDidAddItem, which puts only downloader items
        // into the list.
        if (std::dynamic_pointer_cast<UGEDownloaderItem>(item)) {
            _linksController.removeObject(*item);
        }
    }
}

void QZGuidedExtractionWindowController::resourceProcessorWillBeProcessing(
    UGEResourceProcessor&, const webkit::URLRequest& request, const webkit::URLResponse& response) {
    // The extensions see the request and response just as the processor reports them.
    runExtensions(request, response);
}

void QZGuidedExtractionWindowController::_updateExtractedLinksButtonBadges() {
    // The buttons are null until _buildInterface has run, so a report that comes earlier skips
    // them. The counts come from the processor's lists, not from the rows of the link list.
    if (_extractedImageItemsToolbarButton) {
        _extractedImageItemsToolbarButton->setBadge(
            static_cast<long>(_resourceProcessor->imageItems().size()));
    }
    if (_extractedSubtitleItemsToolbarButton) {
        _extractedSubtitleItemsToolbarButton->setBadge(
            static_cast<long>(_resourceProcessor->subtitleItems().size()));
    }
    if (_extractedLinksToolbarButton) {
        _extractedLinksToolbarButton->setBadge(static_cast<long>(_resourceProcessor->fileItems().size()));
    }
}

void QZGuidedExtractionWindowController::_removeLinksFromTableView(
    const std::vector<std::shared_ptr<UGEExtractedItem>>& items) {
    std::vector<std::shared_ptr<UGEExtractedItem>> files;
    for (const auto& item : items) {
        // The selection may mix kinds of item. Each one leaves the list, but only downloader items
        // are collected for the processor's file items.
        _linksController.removeObject(*item);
        if (std::dynamic_pointer_cast<UGEDownloaderItem>(item)) {
            files.push_back(item);
        }
    }
    _resourceProcessor->removeFileItems(files);
    // Must follow removeFileItems, because the results badge reads the processor's remaining file
    // items.
    _updateExtractedLinksButtonBadges();
}

// MARK: - The extraction interface

void QZGuidedExtractionWindowController::addDownloaders(
    const std::vector<std::shared_ptr<QZDownloader>>& downloaders) {
    // May be called from any thread: off the main thread it queues itself there and returns at
    // once, so the items are not yet in the list when the caller goes on.
    if (!foundation::RunLoop::main().isMainThread()) {
        std::weak_ptr<QZGuidedExtractionWindowController> weak = weak_from_this();
        // The lambda copies the vector and so keeps the downloaders alive until it runs. The weak
        // pointer lets the controller go in the meantime; the call is then dropped.
        foundation::DispatchQueue::main().async([weak, downloaders] {
            if (auto self = weak.lock()) {
                self->addDownloaders(downloaders);
            }
        });
        return;
    }
    std::vector<std::shared_ptr<UGEExtractedItem>> items;
    for (const auto& downloader : downloaders) {
        // A download without a title of its own is named after its address.
        const auto page = UGECore::shared()->currentURL.value_or(downloader->url());
        const auto title = downloader->metadata().title.value_or(downloader->url().absoluteString());
        items.push_back(
            std::make_shared<UGEDownloaderItem>(downloader, UGEBrowserContext{page, title}, std::nullopt));
    }
    _linksController.addObjects(items);
}

void QZGuidedExtractionWindowController::evaluateJavaScript(const std::string& script,
                                                            webkit::JavaScriptCompletion completion) {
    if (!_webViewProvider) {
        if (completion) {
            // Without a page the completion still gets an answer, an empty result, so a caller
            // waiting for it is not left hanging. It may itself be empty, hence the test before
            // the call.
            completion(std::nullopt);
        }
        return;
    }
    _webViewProvider->evaluateJavaScript(script, std::move(completion));
}

void QZGuidedExtractionWindowController::runExtensions(const webkit::URLRequest& request,
                                                       const webkit::URLResponse& response) {
    const auto address = request.url.absoluteString();
    // Without an address there is nothing for the patterns to match.
    if (address.empty()) {
        return;
    }
    for (const auto& extension : allExtensions()) {
        // The pattern is dereferenced only after the test that it exists, so the order of these
        // conditions matters. An extension without a pattern or without a handler is skipped.
        if (extension->urlRegex && extension->handler && matches(address, *extension->urlRegex)) {
            // There is no break: each extension whose pattern matches gets the request. The
            // handler receives this controller and can answer through addDownloaders or
            // evaluateJavaScript.
            extension->handler(*this, request, response);
        }
    }
}
