/*
 * Records how a share request ended and formats its attachments for the log. The first call that
 * ends the request fixes the outcome; later ones change nothing.
 */
#include "share_plugin/ExtensionContext.h"

namespace extensionkit {

std::string describe(const std::vector<std::shared_ptr<ItemProvider>>& attachments) {
    std::string text = "(";
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        // No attachments give "()", and a null second one gives "(X, (null))", where X is the
        // first one's description.
        text += (i ? ", " : "") + (attachments[i] ? attachments[i]->description() : std::string("(null)"));
    }
    return text + ")";
}

void ExtensionContext::completeRequestReturningItems(std::vector<ExtensionItem> items,
                                                     std::function<void(bool)> completionHandler) {
    if (_outcome) {
        return; // a request ends once
    }
    // Set before the handler runs, so a handler that tries to end the request again finds it
    // closed.
    _outcome = Outcome::completed;
    _returnedItems = std::move(items);
    if (completionHandler) {
        completionHandler(false);
    }
}

void ExtensionContext::cancelRequestWithError(foundation::Error error) {
    if (_outcome) {
        return;
    }
    _outcome = Outcome::cancelled;
    _error = std::move(error);
}

} // namespace extensionkit
