#pragma once
// The guided-extraction browser's page view on the platform's web view: it
// loads pages with the chosen user agent, tells its delegate about main-frame
// commits, finishes, failures and progress, records visited pages in the
// engine's history, and hands every request its page (or a pop-up of it)
// makes, with the response, to the window's resource processor.
//
// Pop-up windows open only while the preference
// arePopupWindowsEnabledInUserGuidedExtraction is on, each as a related page
// view inside the window type installed in UGECore::shared()->providers; a
// pop-up's own main-frame loads are not the window's.
//
// All page views keep their website data in the engine's folders
// (UGECore::websiteDataFolder(), private to the user).
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/KestroCore/UGEResourceProcessor.h"
#include "interfaces/KestroCore/WebViewProvider.h"

#include "platform/webkit/WebView.h"

#include <memory>
#include <vector>

class WKWebViewProvider final : public WebViewProvider,
                                public webkit::WebViewDelegate,
                                public std::enable_shared_from_this<WKWebViewProvider> {
public:
    // init(resourceProcessor:); none when no page view can be made (no
    // desktop session).
    static std::shared_ptr<WKWebViewProvider> make(std::shared_ptr<UGEResourceProcessor> resourceProcessor);

    // Runs at the start of every document while the compatibility layer is
    // on: without media-source extensions a page's player falls back to
    // plain media files and playlists, whose addresses the processor sees.
    static constexpr const char* kCompatibilityLayerScript =
        "(function () {\n"
        "  for (const name of ['MediaSource', 'ManagedMediaSource', 'WebKitMediaSource']) {\n"
        "    try { Object.defineProperty(window, name, {value: undefined, configurable: true}); } catch (e) "
        "{}\n"
        "  }\n"
        "})();\n";

    [[nodiscard]] const std::shared_ptr<webkit::WebView>& webView() const { return _webView; }
    [[nodiscard]] const std::shared_ptr<UGEResourceProcessor>& resourceProcessor() const {
        return _resourceProcessor;
    }
    // The page views of the open pop-up windows, oldest first.
    [[nodiscard]] std::vector<std::shared_ptr<webkit::WebView>> auxilliaryWebViews() const;

    // WebViewProvider
    [[nodiscard]] std::optional<foundation::URL> currentURL() const override { return _webView->url(); }
    void setCurrentURL(const foundation::URL& url) override { _webView->load(url); }
    [[nodiscard]] std::string userAgent() const override { return _webView->customUserAgent(); }
    void setUserAgent(const std::string& agent) override { _webView->setCustomUserAgent(agent); }
    [[nodiscard]] std::string title() const override { return _webView->title(); }
    void reload() override { _webView->reload(); }
    void goBack() override { _webView->goBack(); }
    void goForward() override { _webView->goForward(); }
    [[nodiscard]] bool canGoBack() const override { return _webView->canGoBack(); }
    [[nodiscard]] bool canGoForward() const override { return _webView->canGoForward(); }
    [[nodiscard]] std::shared_ptr<appkit::View> view() const override { return _webView; }
    void evaluateJavaScript(const std::string& script, webkit::JavaScriptCompletion completion) override;
    void setMuted(bool muted) override;
    void setIncludesCompatibilityLayer(bool includes) override;
    void find(const std::string& text) override { _webView->findString(text); }
    void createPDF(const std::filesystem::path& file, webkit::PDFCompletion completion) override {
        _webView->createPDF(file, std::move(completion));
    }
    void close() override;
    void closeAllAuxilliaryWebViewWindows() override;
    void closeAllAuxilliaryWebViewWindow(appkit::View& webView) override;

    // webkit::WebViewDelegate
    void webViewDidStartProvisionalNavigation(webkit::WebView& view) override;
    void webViewDidCommitNavigation(webkit::WebView& view) override;
    void webViewDidFinishNavigation(webkit::WebView& view) override;
    void webViewDidFailNavigation(webkit::WebView& view, const foundation::Error& error) override;
    void webViewDidChangeEstimatedProgress(webkit::WebView& view, double progress) override;
    void webViewResourceDidReceiveResponse(webkit::WebView& view, const webkit::URLRequest& request,
                                           const webkit::URLResponse& response) override;
    std::shared_ptr<webkit::WebView> webViewCreateWebView(webkit::WebView& view,
                                                          const webkit::URLRequest& request) override;
    void webViewDidClose(webkit::WebView& view) override;

    struct Token {};
    WKWebViewProvider(Token, std::shared_ptr<UGEResourceProcessor> resourceProcessor,
                      std::shared_ptr<webkit::WebView> webView);

private:
    struct Auxilliary {
        std::shared_ptr<webkit::WebView> webView;
        std::shared_ptr<UGECore::AuxilliaryWebViewController> controller;
    };
    [[nodiscard]] bool isMain(const webkit::WebView& view) const { return &view == _webView.get(); }
    void forget(const appkit::View& webView);

    std::shared_ptr<UGEResourceProcessor> _resourceProcessor;
    std::shared_ptr<webkit::WebView> _webView;
    std::optional<foundation::URL> _lastCommittedURL;
    std::vector<Auxilliary> _auxilliaries;
};
