#pragma once
// The URL-handler protocol of the kit: open-URL events of the application's
// schemes reach the registered handler's handlerShouldProcessURL(). The
// application registers its handler once (its delegate) and hands every URL
// event the program receives to handleURLEvent(); how URLs reach the program
// (command line, a running instance's socket) is the application's business.
//
// Main thread only.
#include "platform/foundation/URL.h"

#include <memory>

class QZURLHandler {
public:
    virtual ~QZURLHandler() = default;

    // One URL opened through one of the application's schemes.
    virtual void handlerShouldProcessURL(const foundation::URL& url) = 0;

    // The handler that open-URL events reach, held weakly; registering
    // another replaces it.
    static void registerHandler(std::weak_ptr<QZURLHandler> handler);
    [[nodiscard]] static std::shared_ptr<QZURLHandler> registeredHandler();

    // Hands one open-URL event to the registered handler. False when there is
    // none (or it is gone): the event is dropped.
    static bool handleURLEvent(const foundation::URL& url);

    static void resetForTesting();
};
