#pragma once
// The engine's link filter, the step that decides what to do with links no
// downloader claims. Of it the application sees one thing: the delegate it
// asks to open such a link in the guided-extraction window. The application
// delegate installs itself at start-up; the delegate is held weakly, so a
// request after it is gone does nothing.
#include "platform/foundation/URL.h"

#include <memory>

class QZLinkFilterWindowController;

// QZLinkFilterWindowControllerUGEDelegate
class QZLinkFilterWindowControllerUGEDelegate {
public:
    virtual ~QZLinkFilterWindowControllerUGEDelegate() = default;
    // linkFilterWindowController(_:openLinkInUserGuidedExtraction:): open
    // `link` in the guided-extraction window. Main thread. `controller` is the
    // asking filter, none when the engine asks outside a filter window.
    virtual void linkFilterWindowController(QZLinkFilterWindowController* controller,
                                            const foundation::URL& link) = 0;
};

class QZLinkFilterWindowController final {
public:
    // Main thread.
    static inline std::weak_ptr<QZLinkFilterWindowControllerUGEDelegate> userGuidedExtractionDelegate;

    // Asks the delegate to open `link`; false when there is no delegate.
    // Main thread.
    static bool openLinkInUserGuidedExtraction(const foundation::URL& link,
                                               QZLinkFilterWindowController* controller = nullptr) {
        if (auto delegate = userGuidedExtractionDelegate.lock()) {
            delegate->linkFilterWindowController(controller, link);
            return true;
        }
        return false;
    }
};
