/*
 * Forwards page view calls to an engine and passes the engine's reports on to the delegate. The
 * engine comes from a process-wide factory slot, read each time a view is made, so changing the
 * factory leaves existing views as they are. Closing is final: afterwards commands do nothing,
 * queries give empty answers, and completions are called at once with no result or an error. User
 * agent, mute state and user scripts are also kept in the view, so a related view can start with
 * the same settings.
 */
#include "platform/webkit/WebView.h"

#include "platform/webkit/RecordingWebViewEngine.h"
#include "platform/webkit/WebViewEngine.h"

namespace webkit {

namespace {

std::shared_ptr<WebViewEngineFactory> defaultFactory() {
    // Until another factory is installed, page views get the recording engine and load nothing.
    return std::make_shared<RecordingWebViewEngineFactory>();
}

std::shared_ptr<WebViewEngineFactory>& factorySlot() {
    // The initializer runs once, on first use. A null factory installed later therefore stays null
    // and is not replaced by the default.
    static std::shared_ptr<WebViewEngineFactory> factory = defaultFactory();
    return factory;
}

std::optional<WebView::DataFolders>& dataFoldersSlot() {
    static std::optional<WebView::DataFolders> folders;
    return folders;
}

} // namespace

void WebView::installEngineFactory(std::shared_ptr<WebViewEngineFactory> factory) {
    // Null is accepted; make() and makeRelated() then return null.
    factorySlot() = std::move(factory);
}

std::shared_ptr<WebViewEngineFactory> WebView::engineFactory() {
    return factorySlot();
}

void WebView::resetForTesting() {
    factorySlot() = defaultFactory();
    dataFoldersSlot().reset();
}

void WebView::setDataFolders(DataFolders folders) {
    dataFoldersSlot() = std::move(folders);
}

const std::optional<WebView::DataFolders>& WebView::dataFolders() {
    // The reference is to the shared slot itself, so a later setDataFolders() or resetForTesting()
    // changes what a holder of it sees.
    return dataFoldersSlot();
}

std::shared_ptr<WebView> WebView::makeWith(WebViewEngineFactory& factory, WebView* related) {
    auto view = std::make_shared<WebView>(Token{});
    // The engine is built with a reference to the view before the view has an engine, so a factory
    // must not use the view's engine during makeEngine().
    view->_engine = factory.makeEngine(*view, related);
    // The view dropped here still runs its destructor, and so close(), with no engine.
    if (!view->_engine) {
        return nullptr;
    }
    return view;
}

std::shared_ptr<WebView> WebView::make() {
    // Holding a shared pointer keeps the factory alive during the call even if another one is
    // installed meanwhile.
    auto factory = engineFactory();
    return factory ? makeWith(*factory, nullptr) : nullptr;
}

std::shared_ptr<WebView> WebView::makeRelated() {
    auto factory = engineFactory();
    // A closed page can't open further windows.
    if (!factory || _closed) {
        return nullptr;
    }
    auto view = makeWith(*factory, this);
    if (view) {
        // A pop-up starts as its opener is set up.
        view->setCustomUserAgent(_customUserAgent);
        // Going through the setters both configures the new engine and stores the values in the
        // new view, so a window opened from it inherits them in turn.
        view->setMuted(_muted);
        view->setUserScripts(_userScripts);
    }
    return view;
}

WebView::~WebView() {
    close();
}

void WebView::load(const foundation::URL& url) {
    if (!_closed) {
        _engine->load(url);
    }
}

void WebView::reload() {
    if (!_closed) {
        _engine->reload();
    }
}

void WebView::stopLoading() {
    if (!_closed) {
        _engine->stopLoading();
    }
}

void WebView::goBack() {
    // The engine is asked first, so a step with no page to go to never reaches it.
    if (!_closed && _engine->canGoBack()) {
        _engine->goBack();
    }
}

void WebView::goForward() {
    if (!_closed && _engine->canGoForward()) {
        _engine->goForward();
    }
}

bool WebView::canGoBack() const {
    return !_closed && _engine->canGoBack();
}

bool WebView::canGoForward() const {
    return !_closed && _engine->canGoForward();
}

std::optional<foundation::URL> WebView::url() const {
    return _closed ? std::nullopt : _engine->url();
}

std::string WebView::title() const {
    return _closed ? std::string() : _engine->title();
}

bool WebView::isLoading() const {
    return !_closed && _engine->isLoading();
}

double WebView::estimatedProgress() const {
    return _closed ? 0 : _engine->estimatedProgress();
}

void WebView::setCustomUserAgent(std::string agent) {
    // Stored even when closed; only the engine call is skipped.
    _customUserAgent = std::move(agent);
    if (!_closed) {
        _engine->setCustomUserAgent(_customUserAgent);
    }
}

void WebView::setMuted(bool muted) {
    _muted = muted;
    if (!_closed) {
        _engine->setMuted(muted);
    }
}

void WebView::setUserScripts(std::vector<std::string> scripts) {
    _userScripts = std::move(scripts);
    if (!_closed) {
        _engine->setUserScripts(_userScripts);
    }
}

void WebView::evaluateJavaScript(const std::string& script, JavaScriptCompletion completion) {
    if (_closed) {
        // Here the completion runs before this function returns, so callers must be ready for an
        // answer during the call as well as a later one.
        if (completion) {
            completion(std::nullopt);
        }
        return;
    }
    _engine->evaluateJavaScript(script, std::move(completion));
}

void WebView::findString(const std::string& text) {
    if (!_closed) {
        _engine->findString(text);
    }
}

void WebView::createPDF(const std::filesystem::path& file, PDFCompletion completion) {
    if (_closed) {
        if (completion) {
            // A closed view reports an error, since a completion without one means the export
            // succeeded.
            completion(foundation::Error(foundation::kCocoaErrorDomain, 4, "The page is closed."));
        }
        return;
    }
    _engine->createPDF(file, std::move(completion));
}

void WebView::close() {
    // Makes repeated calls harmless, including the one from the destructor after an explicit
    // close().
    if (_closed) {
        return;
    }
    // The flag is set and the delegate dropped before the engine is told, so a nested close()
    // returns early and reports sent while the engine shuts down reach no delegate.
    _closed = true;
    _delegate.reset();
    // The engine is null when the factory failed to make one.
    if (_engine) {
        _engine->close();
    }
}

// MARK: - Reports of the engine

void WebView::engineDidStartProvisionalNavigation() {
    // The result is held in a local for the whole call, and without a delegate the report is
    // dropped. The reports below work the same way.
    if (auto delegate = this->delegate()) {
        delegate->webViewDidStartProvisionalNavigation(*this);
    }
}

void WebView::engineDidCommitNavigation() {
    if (auto delegate = this->delegate()) {
        delegate->webViewDidCommitNavigation(*this);
    }
}

void WebView::engineDidFinishNavigation() {
    if (auto delegate = this->delegate()) {
        delegate->webViewDidFinishNavigation(*this);
    }
}

void WebView::engineDidFailNavigation(const foundation::Error& error) {
    if (auto delegate = this->delegate()) {
        delegate->webViewDidFailNavigation(*this, error);
    }
}

void WebView::engineDidChangeEstimatedProgress(double progress) {
    if (auto delegate = this->delegate()) {
        delegate->webViewDidChangeEstimatedProgress(*this, progress);
    }
}

void WebView::engineDidChangeTitle() {
    if (auto delegate = this->delegate()) {
        delegate->webViewDidChangeTitle(*this);
    }
}

void WebView::engineDidStartResourceLoad(const URLRequest& request) {
    if (auto delegate = this->delegate()) {
        delegate->webViewDidStartResourceLoad(*this, request);
    }
}

void WebView::engineResourceDidReceiveResponse(const URLRequest& request, const URLResponse& response) {
    if (auto delegate = this->delegate()) {
        delegate->webViewResourceDidReceiveResponse(*this, request, response);
    }
}

std::shared_ptr<WebView> WebView::engineCreateWebView(const URLRequest& request) {
    auto delegate = this->delegate();
    // The delegate decides whether a window opens and supplies its view; without a delegate the
    // answer is null, meaning no window.
    return delegate ? delegate->webViewCreateWebView(*this, request) : nullptr;
}

void WebView::engineDidClose() {
    // Only passes on the page's wish to close. The view stays open until close() is called or it
    // is destroyed.
    if (auto delegate = this->delegate()) {
        delegate->webViewDidClose(*this);
    }
}

} // namespace webkit
