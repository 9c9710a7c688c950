#pragma once
// The page views' engine of tests: it loads nothing. It records what the page
// view was asked to do, and the test plays the page's side: a navigation
// committing and finishing, progress, the resources the page loads, a window
// it opens or closes. Back and forward walk the committed pages.
//
//   auto view = webkit::WebView::make();
//   auto& page = webkit::RecordingWebViewEngine::of(*view);
//   view->load(url);
//   page.commit();  page.loadResource(url("https://a.test/v.mp4"), "video/mp4", 1000);  page.finish();
#include "platform/webkit/WebView.h"
#include "platform/webkit/WebViewEngine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace webkit {

class RecordingWebViewEngine final : public WebViewEngine {
public:
    RecordingWebViewEngine(WebView& view, WebView* related) : _view(view), _related(related) {}
    // The engine of a page view made while this engine's factory is installed.
    [[nodiscard]] static RecordingWebViewEngine& of(WebView& view);

    // Records.
    std::vector<foundation::URL> loads;
    int reloadCount = 0;
    int stopCount = 0;
    std::string customUserAgent;
    bool muted = false;
    std::vector<std::string> userScripts;
    std::vector<std::string> evaluatedScripts;
    std::vector<std::string> findQueries;
    std::vector<std::filesystem::path> pdfFiles;
    bool closed = false;
    [[nodiscard]] WebView* related() const { return _related; }

    // Scripting: the result of an evaluated script (default: none), and the
    // error a PDF export ends with (default: none; the file is written).
    std::function<std::optional<std::string>(const std::string& script)> javaScriptResult;
    std::optional<foundation::Error> pdfError;

    // The page's side. commit() makes `url` (default: the page last asked
    // for) the current page and the newest of the back list.
    void commit(std::optional<foundation::URL> url = std::nullopt);
    void finish();
    void fail(const foundation::Error& error);
    void progress(double fraction);
    void setTitle(std::string title);
    // A resource the page requests and its response.
    void loadResource(const foundation::URL& url, const std::string& mimeType,
                      std::optional<std::int64_t> length = std::nullopt, int statusCode = 200);
    void loadResource(const URLRequest& request, const URLResponse& response);
    // window.open(url): what the page view's delegate answered.
    std::shared_ptr<WebView> openWindow(const foundation::URL& url);
    // window.close() of this page.
    void closeWindow();

    // WebViewEngine
    void load(const foundation::URL& url) override;
    void reload() override;
    void stopLoading() override;
    void goBack() override;
    void goForward() override;
    [[nodiscard]] bool canGoBack() const override { return _index > 0; }
    [[nodiscard]] bool canGoForward() const override { return _index + 1 < _history.size(); }
    [[nodiscard]] std::optional<foundation::URL> url() const override;
    [[nodiscard]] std::string title() const override { return _title; }
    [[nodiscard]] bool isLoading() const override { return _loading; }
    [[nodiscard]] double estimatedProgress() const override { return _progress; }
    void setCustomUserAgent(const std::string& agent) override { customUserAgent = agent; }
    void setMuted(bool muted) override { this->muted = muted; }
    void setUserScripts(const std::vector<std::string>& scripts) override { userScripts = scripts; }
    void evaluateJavaScript(const std::string& script, JavaScriptCompletion completion) override;
    void findString(const std::string& text) override { findQueries.push_back(text); }
    void createPDF(const std::filesystem::path& file, PDFCompletion completion) override;
    void close() override { closed = true; }

private:
    void goTo(std::size_t index);

    WebView& _view;
    WebView* _related;
    std::optional<foundation::URL> _pending;
    std::vector<foundation::URL> _history;
    std::size_t _index = 0;
    std::string _title;
    bool _loading = false;
    double _progress = 0;
};

class RecordingWebViewEngineFactory final : public WebViewEngineFactory {
public:
    [[nodiscard]] std::unique_ptr<WebViewEngine> makeEngine(WebView& view, WebView* related) override {
        return std::make_unique<RecordingWebViewEngine>(view, related);
    }
};

} // namespace webkit
