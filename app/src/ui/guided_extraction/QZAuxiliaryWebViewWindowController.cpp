/*
 * Holds a pop-up's page view, window and close action together until the window closes. make wires
 * them up with the controller as the window's delegate, and windowWillClose takes them apart
 * again, whoever started the closing. After that the members are empty, so show and close do
 * nothing.
 */
#include "app/src/ui/guided_extraction/QZAuxiliaryWebViewWindowController.h"

#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/View.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr appkit::Rect kContentRect{0, 0, 800, 600};

} // namespace

std::shared_ptr<UGECore::AuxilliaryWebViewController>
QZAuxiliaryWebViewWindowController::make(std::shared_ptr<appkit::View> webView,
                                         UGECore::ViewAction loadAction, UGECore::ViewAction closeAction) {
    auto controller = std::make_shared<QZAuxiliaryWebViewWindowController>();
    controller->_closeAction = std::move(closeAction);
    controller->_webView = webView;
    controller->_window = std::make_shared<appkit::Window>(kContentRect);
    controller->_window->setTitle(Localized("Pop-up Window"));
    controller->_window->setFrameAutosaveName(kInterfaceName);
    controller->_window->setContentView(std::make_shared<appkit::View>(kContentRect));
    controller->_window->setDelegate(controller);
    pinViewOnAllSides(*controller->_window->contentView(), webView);
    // Runs last, when the page view already sits in its window; an empty action is skipped.
    if (loadAction) {
        loadAction(*webView);
    }
    return controller;
}

// A window can outlive the controller, so it must not keep it as its delegate.
QZAuxiliaryWebViewWindowController::~QZAuxiliaryWebViewWindowController() {
    if (_window) {
        _window->setDelegate({});
    }
}

void QZAuxiliaryWebViewWindowController::show() {
    if (_window) {
        _window->makeKeyAndOrderFront();
    }
}

void QZAuxiliaryWebViewWindowController::close() {
    if (_window) {
        _window->close();
    }
}

void QZAuxiliaryWebViewWindowController::windowWillClose(appkit::Window&) {
    // The close action or the cleared delegate may drop the last outside reference; this one keeps
    // the members valid to the end.
    auto keep = shared_from_this();
    // Both are moved out before the action runs, so a nested call finds them empty and cannot run
    // it twice.
    auto webView = std::move(_webView);
    auto closeAction = std::move(_closeAction);
    _webView.reset();
    _closeAction = {};
    if (webView && closeAction) {
        closeAction(*webView);
    }
    if (webView) {
        webView->removeFromSuperview();
    }
    if (_window) {
        _window->setDelegate({});
        // The window is still closing itself: it is let go of on the next turn.
        foundation::DispatchQueue::main().async([window = std::move(_window)] { (void)window; });
        _window.reset();
    }
    if (!webView) {
        return;
    }
    // The closure owns the page view, which therefore still exists when the provider is asked to
    // forget it.
    foundation::DispatchQueue::main().after(kCleanUpDelay, [webView] {
        // Only the window that is open now; a closed one is not made again.
        auto controller = QZGuidedExtractionWindowController::_shared;
        if (auto provider = controller ? controller->existingWebViewProvider() : nullptr) {
            provider->closeAllAuxilliaryWebViewWindow(*webView);
        }
    });
}
