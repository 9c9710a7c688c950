#pragma once
// The engine behind one page view (see WebView.h): what actually loads pages.
// It reports back through its view's engine…() members, on the main thread.
// The recording engine of tests and the WebKitGTK engine implement it.
#include "platform/webkit/WebViewTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace webkit {

class WebViewEngine {
public:
    virtual ~WebViewEngine() = default;

    virtual void load(const foundation::URL& url) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    [[nodiscard]] virtual bool canGoBack() const = 0;
    [[nodiscard]] virtual bool canGoForward() const = 0;
    [[nodiscard]] virtual std::optional<foundation::URL> url() const = 0;
    [[nodiscard]] virtual std::string title() const = 0;
    [[nodiscard]] virtual bool isLoading() const = 0;
    [[nodiscard]] virtual double estimatedProgress() const = 0;

    // Empty: the engine's own agent.
    virtual void setCustomUserAgent(const std::string& agent) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void setUserScripts(const std::vector<std::string>& scripts) = 0;
    virtual void evaluateJavaScript(const std::string& script, JavaScriptCompletion completion) = 0;
    virtual void findString(const std::string& text) = 0;
    virtual void createPDF(const std::filesystem::path& file, PDFCompletion completion) = 0;
    // Stops loading and lets go of the page; called once.
    virtual void close() = 0;

    // The toolkit's widget that shows the page, or null (headless).
    [[nodiscard]] virtual void* nativeWidget() const { return nullptr; }
};

} // namespace webkit
