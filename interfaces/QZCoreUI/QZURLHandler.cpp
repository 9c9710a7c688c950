/*
 * Holds one weak reference to the application's URL handler and passes opened URLs to it, so
 * registering does not keep the handler alive.
 */
#include "interfaces/QZCoreUI/QZURLHandler.h"

#include "interfaces/QZCore/QZLog.h"

namespace {

std::weak_ptr<QZURLHandler>& handlerSlot() {
    static std::weak_ptr<QZURLHandler> slot;
    return slot;
}

} // namespace

void QZURLHandler::registerHandler(std::weak_ptr<QZURLHandler> handler) {
    handlerSlot() = std::move(handler);
}

std::shared_ptr<QZURLHandler> QZURLHandler::registeredHandler() {
    return handlerSlot().lock();
}

bool QZURLHandler::handleURLEvent(const foundation::URL& url) {
    // The strong pointer keeps the handler alive during the call, even if its owner lets go of it
    // meanwhile.
    auto handler = registeredHandler();
    if (!handler) {
        // The URL itself is not logged: links from the browser extension carry cookies.
        QZLog("No URL handler is registered; an opened URL was dropped.");
        return false;
    }
    handler->handlerShouldProcessURL(url);
    return true;
}

void QZURLHandler::resetForTesting() {
    handlerSlot().reset();
}
