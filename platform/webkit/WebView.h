#pragma once
// A page view: the web view of the platform's web kit, as a view of the
// AppKit stand-in's tree. The object holds no engine of its own: an engine
// made by the installed factory does the loading, and reports what happens
// (navigations, progress, every resource the page loads and its response,
// pop-up requests) back through the view to its delegate.
//
// Engines: a recording one for tests (the default, headless, scripted by the
// test), the WebKitGTK one in the desktop front (its widget is the view's
// widget on screen). Without a factory (no desktop session) no page view can
// be made: make() answers null and isAvailable() false.
//
//   auto view = webkit::WebView::make();
//   view->setDelegate(controller);
//   view->setCustomUserAgent(agent);
//   view->load(url);
//
// Main thread only; the delegate is called on the main thread.
#include "platform/webkit/WebViewEngine.h"
#include "platform/webkit/WebViewTypes.h"

#include "platform/appkit/View.h"
#include "platform/foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace webkit {

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Main-frame navigations.
    virtual void webViewDidStartProvisionalNavigation(WebView&) {}
    virtual void webViewDidCommitNavigation(WebView&) {}
    virtual void webViewDidFinishNavigation(WebView&) {}
    virtual void webViewDidFailNavigation(WebView&, const foundation::Error&) {}
    // From 0 to 1 while the main frame loads.
    virtual void webViewDidChangeEstimatedProgress(WebView&, double) {}
    virtual void webViewDidChangeTitle(WebView&) {}
    // Every resource of the page, the main document included, and its response.
    virtual void webViewDidStartResourceLoad(WebView&, const URLRequest&) {}
    virtual void webViewResourceDidReceiveResponse(WebView&, const URLRequest&, const URLResponse&) {}
    // The page opens a window. Answer a page view made with makeRelated() to
    // let it open (it loads the request by itself), or null to refuse.
    virtual std::shared_ptr<WebView> webViewCreateWebView(WebView&, const URLRequest&) { return nullptr; }
    // The page asked to close its window (window.close()).
    virtual void webViewDidClose(WebView&) {}
};

// Makes the engine of a page view; `related` is the page view that opened it
// (its engine shares that page's session and process), or null.
class WebViewEngineFactory {
public:
    virtual ~WebViewEngineFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<WebViewEngine> makeEngine(WebView& view, WebView* related) = 0;
};

class WebView : public appkit::View {
public:
    // A page view with a fresh engine, or null when none can be made.
    static std::shared_ptr<WebView> make();
    // A page view for a window that `this` page opens.
    [[nodiscard]] std::shared_ptr<WebView> makeRelated();

    // The factory of every later page view; null: no page views.
    static void installEngineFactory(std::shared_ptr<WebViewEngineFactory> factory);
    [[nodiscard]] static std::shared_ptr<WebViewEngineFactory> engineFactory();
    [[nodiscard]] static bool isAvailable() { return engineFactory() != nullptr; }
    // Back to the recording engine of tests.
    static void resetForTesting();

    // Where every page view keeps its website data (cookies, storage) and
    // its cache. Set once, before the first page view; engines create the
    // folders private to the user.
    struct DataFolders {
        std::filesystem::path data;
        std::filesystem::path cache;
    };
    static void setDataFolders(DataFolders folders);
    [[nodiscard]] static const std::optional<DataFolders>& dataFolders();

    ~WebView() override;

    // Loading and history.
    void load(const foundation::URL& url);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] bool canGoForward() const;
    [[nodiscard]] std::optional<foundation::URL> url() const;
    [[nodiscard]] std::string title() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] double estimatedProgress() const;

    // Empty: the engine's own agent.
    [[nodiscard]] const std::string& customUserAgent() const { return _customUserAgent; }
    void setCustomUserAgent(std::string agent);
    [[nodiscard]] bool isMuted() const { return _muted; }
    void setMuted(bool muted);
    // Scripts run at the start of every document of every frame, replacing
    // the ones set before; they take effect from the next load.
    [[nodiscard]] const std::vector<std::string>& userScripts() const { return _userScripts; }
    void setUserScripts(std::vector<std::string> scripts);

    // Runs `script` in the page; the completion gets its result as text (none
    // for undefined, null or an error), on the main thread.
    void evaluateJavaScript(const std::string& script, JavaScriptCompletion completion);
    // Finds and highlights `text` in the page; empty clears the highlight.
    void findString(const std::string& text);
    // Writes the page as a PDF file; the completion gets the error, if any.
    void createPDF(const std::filesystem::path& file, PDFCompletion completion);

    // Stops everything for good; later calls do nothing.
    void close();
    [[nodiscard]] bool isClosed() const { return _closed; }

    [[nodiscard]] std::shared_ptr<WebViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { _delegate = std::move(delegate); }

    // The engine (the desktop front asks it for its widget; tests script it).
    [[nodiscard]] WebViewEngine& engine() const { return *_engine; }

    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }

    // Called by the engine, on the main thread, to report to the delegate.
    void engineDidStartProvisionalNavigation();
    void engineDidCommitNavigation();
    void engineDidFinishNavigation();
    void engineDidFailNavigation(const foundation::Error& error);
    void engineDidChangeEstimatedProgress(double progress);
    void engineDidChangeTitle();
    void engineDidStartResourceLoad(const URLRequest& request);
    void engineResourceDidReceiveResponse(const URLRequest& request, const URLResponse& response);
    [[nodiscard]] std::shared_ptr<WebView> engineCreateWebView(const URLRequest& request);
    void engineDidClose();

    // Use make(); public for std::make_shared.
    struct Token {};
    explicit WebView(Token) {}

private:
    static std::shared_ptr<WebView> makeWith(WebViewEngineFactory& factory, WebView* related);

    std::unique_ptr<WebViewEngine> _engine;
    std::weak_ptr<WebViewDelegate> _delegate;
    std::string _customUserAgent;
    bool _muted = false;
    std::vector<std::string> _userScripts;
    bool _closed = false;
};

} // namespace webkit
