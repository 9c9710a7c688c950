/*
 * Passes shared URLs on to the application by starting a load for each attachment and opening a
 * command URL when a load delivers. The request is completed without waiting for the loads, so
 * their callbacks must not depend on the controller or the context.
 */
#include "share_plugin/ShareViewController.h"

#include "platform/appkit/Workspace.h"
#include "platform/foundation/Log.h"

std::string ShareViewController::commandText(const foundation::URL& sharedURL) {
    // A "%" is encoded too, so "%20" is carried as "%2520" and one decoding gives back the
    // original text.
    return kCommandPrefix + foundation::addingPercentEncoding(sharedURL.absoluteString(),
                                                              foundation::CharacterSet::unreserved);
}

void ShareViewController::loadView() {
    auto context = _extensionContext;
    if (!context) {
        return;
    }
    // Only the first input item is looked at. The pointer form of any_cast gives null for another
    // type instead of throwing, and the request is then completed with nothing opened.
    const extensionkit::ExtensionItem* item =
        context->inputItems.empty() ? nullptr
                                    : std::any_cast<extensionkit::ExtensionItem>(&context->inputItems[0]);
    if (!item) {
        context->completeRequestReturningItems({});
        return;
    }
    const auto& attachments = item->attachments;
    if (attachments.empty()) {
        foundation::log::write("No Attachments");
        context->completeRequestReturningItems({});
        return;
    }
    for (const auto& provider : attachments) {
        if (!provider) {
            continue;
        }
        provider->loadObjectOfClass(extensionkit::ObjectClass::url,
                                    [](std::any object, std::optional<foundation::Error>) {
                                        // A failed load brings an empty `object`, so this cast
                                        // covers it and the error is not needed.
                                        const auto* shared = std::any_cast<foundation::URL>(&object);
                                        if (!shared) {
                                            return;
                                        }
                                        std::string text = commandText(*shared);
                                        if (auto url = foundation::URL::make(text)) {
                                            appkit::Workspace::shared().open(*url);
                                        } else {
                                            foundation::log::write("Can't create URL from '" + text + "'");
                                        }
                                    });
    }
    foundation::log::write("Attachments = " + extensionkit::describe(attachments));
    context->completeRequestReturningItems({});
}

// Once loadView() has completed the request, this and cancel() have no effect, because the context
// keeps its first outcome.
void ShareViewController::send() {
    if (_extensionContext) {
        _extensionContext->completeRequestReturningItems({extensionkit::ExtensionItem{}});
    }
}

void ShareViewController::cancel() {
    if (_extensionContext) {
        // The user cancelled.
        _extensionContext->cancelRequestWithError(
            foundation::Error(foundation::kCocoaErrorDomain, 3072, "The operation was cancelled."));
    }
}
