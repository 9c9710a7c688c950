/*
 * Runs the guided-extraction page with its pop-up windows and feeds what they load to the resource
 * processor. One object serves as delegate of the main view and of the pop-ups, so the navigation
 * callbacks test isMain first: the history and this object's own delegate hear of the main page
 * alone, while resource responses are taken from every view. A pop-up is kept in _auxilliaries
 * together with its window controller, and the two closeAllAuxilliary functions take entries out
 * again.
 */
#include "interfaces/KestroCore/WKWebViewProvider.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

std::shared_ptr<WKWebViewProvider>
WKWebViewProvider::make(std::shared_ptr<UGEResourceProcessor> resourceProcessor) {
    // The folders are set before the view is made, and left alone when something has already
    // chosen them.
    if (!webkit::WebView::dataFolders()) {
        webkit::WebView::setDataFolders({UGECore::websiteDataFolder(), UGECore::websiteCacheFolder()});
    }
    auto webView = webkit::WebView::make();
    if (!webView) {
        return nullptr;
    }
    auto provider =
        std::make_shared<WKWebViewProvider>(Token{}, std::move(resourceProcessor), std::move(webView));
    // Done after construction because the delegate needs a shared_ptr to the provider, which does
    // not exist yet inside the constructor.
    provider->_webView->setDelegate(provider);
    return provider;
}

WKWebViewProvider::WKWebViewProvider(Token, std::shared_ptr<UGEResourceProcessor> resourceProcessor,
                                     std::shared_ptr<webkit::WebView> webView)
    : _resourceProcessor(std::move(resourceProcessor)), _webView(std::move(webView)) {}

std::vector<std::shared_ptr<webkit::WebView>> WKWebViewProvider::auxilliaryWebViews() const {
    std::vector<std::shared_ptr<webkit::WebView>> views;
    for (const auto& auxilliary : _auxilliaries) {
        views.push_back(auxilliary.webView);
    }
    return views;
}

void WKWebViewProvider::evaluateJavaScript(const std::string& script,
                                           webkit::JavaScriptCompletion completion) {
    _webView->evaluateJavaScript(script, std::move(completion));
}

void WKWebViewProvider::setMuted(bool muted) {
    _webView->setMuted(muted);
    for (const auto& auxilliary : _auxilliaries) {
        auxilliary.webView->setMuted(muted);
    }
}

void WKWebViewProvider::setIncludesCompatibilityLayer(bool includes) {
    // Hands over a complete list each time, of one script or none, so another user script would
    // have to be added here.
    _webView->setUserScripts(includes ? std::vector<std::string>{kCompatibilityLayerScript}
                                      : std::vector<std::string>{});
}

void WKWebViewProvider::close() {
    // Detached first, so that closing the view does not call back into this provider. Pop-ups are
    // not touched here.
    _webView->setDelegate({});
    _webView->close();
}

// MARK: - Pop-up windows

std::shared_ptr<webkit::WebView> WKWebViewProvider::webViewCreateWebView(webkit::WebView& view,
                                                                         const webkit::URLRequest& request) {
    // A null result, here and below, means that no window is opened for the page.
    if (!QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction) {
        (void)request;
        QZLog("Blocked a pop-up window of the guided-extraction page.");
        return nullptr;
    }
    const auto& makeWindow = UGECore::shared()->providers.auxilliaryWebViewControllerType;
    if (!makeWindow) {
        return nullptr;
    }
    auto popup = view.makeRelated();
    if (!popup) {
        return nullptr;
    }
    // This object owns the controllers through _auxilliaries; callbacks holding a strong reference
    // would form a cycle with any controller that stores them.
    std::weak_ptr<WKWebViewProvider> weak = weak_from_this();
    auto controller = makeWindow(
        popup,
        [weak](appkit::View& webView) {
            auto self = weak.lock();
            // The callback receives a plain view, so the cast makes sure it is a page view before
            // this provider becomes its delegate.
            if (auto* page = dynamic_cast<webkit::WebView*>(&webView); self && page) {
                page->setDelegate(self);
            }
        },
        [weak](appkit::View& webView) {
            if (auto self = weak.lock()) {
                self->forget(webView);
            }
        });
    if (!controller) {
        // Without a controller nothing would show or own the new view, so it is closed before
        // being given up.
        popup->close();
        return nullptr;
    }
    // Listed before it is shown, so that a callback arriving during show() already finds the
    // entry.
    _auxilliaries.push_back({popup, controller});
    controller->show();
    return popup;
}

void WKWebViewProvider::webViewDidClose(webkit::WebView& view) {
    if (isMain(view)) {
        return;
    }
    auto found = std::find_if(_auxilliaries.begin(), _auxilliaries.end(), [&](const Auxilliary& auxilliary) {
        return auxilliary.webView.get() == &view;
    });
    if (found != _auxilliaries.end()) {
        // The copy keeps the controller alive through close(), which may run callbacks that change
        // the list and invalidate `found`.
        auto controller = found->controller;
        controller->close();
    }
}

void WKWebViewProvider::forget(const appkit::View& webView) {
    // The window is gone; its page view stops reporting.
    for (const auto& auxilliary : _auxilliaries) {
        if (auxilliary.webView.get() == &webView) {
            auxilliary.webView->setDelegate({});
        }
    }
}

void WKWebViewProvider::closeAllAuxilliaryWebViewWindows() {
    // Works on a copy, so callbacks run by closing can change the member without upsetting the
    // loops. Windows are closed before their views.
    auto open = _auxilliaries;
    for (const auto& auxilliary : open) {
        auxilliary.controller->close();
    }
    for (const auto& auxilliary : open) {
        auxilliary.webView->close();
    }
    _auxilliaries.clear();
}

void WKWebViewProvider::closeAllAuxilliaryWebViewWindow(appkit::View& webView) {
    // Moves the matching entry to the end and keeps the others in order: with A, B, C and B given,
    // the list becomes A, C, B and `gone` points at B. std::remove_if would not do, as it leaves
    // the tail's values unspecified and the loop below still has to close that view.
    auto gone =
        std::stable_partition(_auxilliaries.begin(), _auxilliaries.end(), [&](const Auxilliary& auxilliary) {
            return auxilliary.webView.get() != &webView;
        });
    for (auto it = gone; it != _auxilliaries.end(); ++it) {
        it->webView->close();
    }
    _auxilliaries.erase(gone, _auxilliaries.end());
}

// MARK: - Page loads and resources

void WKWebViewProvider::webViewDidStartProvisionalNavigation(webkit::WebView& view) {
    if (isMain(view)) {
        // The option is read afresh at the start of each main page load, so a change applies from
        // the next load; navigation in a pop-up does not reread it.
        _resourceProcessor->setCollapsesHLSItems(UGECore::shared()->options().collapseHLSItems);
    }
}

void WKWebViewProvider::webViewDidCommitNavigation(webkit::WebView& view) {
    if (!isMain(view)) {
        return;
    }
    // Saved before the member is overwritten, so the delegate gets both the new address and the
    // one it replaces.
    auto previous = _lastCommittedURL;
    _lastCommittedURL = view.url();
    if (auto delegate = this->delegate()) {
        delegate->webViewDidCommitMainFrameLoad(_lastCommittedURL, previous);
    }
}

void WKWebViewProvider::webViewDidFinishNavigation(webkit::WebView& view) {
    if (!isMain(view)) {
        return;
    }
    // Blank pages and views without an address stay out of the history. Adding at the finish
    // rather than at the commit also keeps out loads that failed.
    if (auto url = view.url(); url && url->absoluteString() != "about:blank") {
        UGECore::shared()->historyController().add({view.title(), url->absoluteString()});
    }
    if (auto delegate = this->delegate()) {
        delegate->webViewDidFinishMainFrameLoad();
    }
}

void WKWebViewProvider::webViewDidFailNavigation(webkit::WebView& view, const foundation::Error& error) {
    if (!isMain(view)) {
        return;
    }
    if (auto delegate = this->delegate()) {
        delegate->webViewDidFailMainFrameLoad(error);
    }
}

void WKWebViewProvider::webViewDidChangeEstimatedProgress(webkit::WebView& view, double progress) {
    if (!isMain(view)) {
        return;
    }
    if (auto delegate = this->delegate()) {
        delegate->updateLoadProgress(progress);
    }
}

void WKWebViewProvider::webViewResourceDidReceiveResponse(webkit::WebView& view,
                                                          const webkit::URLRequest& request,
                                                          const webkit::URLResponse& response) {
    // There is no isMain test, so media opened in a pop-up is listed too. The context comes from
    // the view that made the request, which ties an item to the pop-up's address and title, not
    // the main page's.
    _resourceProcessor->process(request, response, UGEBrowserContext{view.url(), view.title()});
}
