#pragma once
// The engine's page view of the guided-extraction browser, as the window
// uses it (WKWebViewProvider is the one kind there is), and the delegate that
// hears about its main-frame loads on the main thread.
#include "platform/webkit/WebViewTypes.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace appkit {
class View;
}

class WebViewProviderDelegate {
public:
    virtual ~WebViewProviderDelegate() = default;
    virtual void webViewDidCommitMainFrameLoad(const std::optional<foundation::URL>& /*to*/,
                                               const std::optional<foundation::URL>& /*previousURL*/) {}
    virtual void webViewDidFinishMainFrameLoad() {}
    virtual void updateLoadProgress(double /*fraction*/) {}
    // The main frame could not be loaded; a finish follows when the engine
    // reports one.
    virtual void webViewDidFailMainFrameLoad(const foundation::Error&) {}
};

class WebViewProvider {
public:
    virtual ~WebViewProvider() = default;

    [[nodiscard]] std::shared_ptr<WebViewProviderDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewProviderDelegate> delegate) { _delegate = std::move(delegate); }

    // The page shown; setting it loads the page.
    [[nodiscard]] virtual std::optional<foundation::URL> currentURL() const = 0;
    virtual void setCurrentURL(const foundation::URL& url) = 0;
    [[nodiscard]] virtual std::string userAgent() const = 0;
    virtual void setUserAgent(const std::string& agent) = 0;
    [[nodiscard]] virtual std::string title() const = 0;

    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    [[nodiscard]] virtual bool canGoBack() const = 0;
    [[nodiscard]] virtual bool canGoForward() const = 0;

    // The view that shows the page.
    [[nodiscard]] virtual std::shared_ptr<appkit::View> view() const = 0;

    virtual void evaluateJavaScript(const std::string& script, webkit::JavaScriptCompletion completion) = 0;
    virtual void setMuted(bool muted) = 0;
    // Takes effect from the next load.
    virtual void setIncludesCompatibilityLayer(bool includes) = 0;
    // Finds `text` in the page (empty clears the search).
    virtual void find(const std::string& text) = 0;
    virtual void createPDF(const std::filesystem::path& file, webkit::PDFCompletion completion) = 0;

    // Stops the page for good.
    virtual void close() = 0;
    // Closes every pop-up window the page opened.
    virtual void closeAllAuxilliaryWebViewWindows() = 0;
    // Forgets the pop-up whose page view is `webView` (its window closed).
    virtual void closeAllAuxilliaryWebViewWindow(appkit::View& webView) = 0;

private:
    std::weak_ptr<WebViewProviderDelegate> _delegate;
};
