#pragma once
// The WebKitGTK 6.0 engine of page views. Each page view gets a real
// WebKitWebView (its widget is what the desktop front shows for the view);
// every page view shares one network session whose website data and cache
// live in WebView::dataFolders() (private to the user), or an ephemeral
// session when none are set. WebKit's own process sandbox stays on.
//
// The engine's signals arrive while GLib's default main context runs, on
// the main thread. Pages can reach the program only through what the page
// view reports: no script message handlers, no file access from pages, and
// no downloads of WebKit's own (a response the page cannot show is not
// saved anywhere; it was reported as a resource like any other).
#include "platform/webkit/WebView.h"

#include <memory>

namespace webkit {

class GtkWebViewEngineFactory final : public WebViewEngineFactory {
public:
    // Starts the toolkit when a display can be opened; false without one
    // (no desktop session), and then no engine can be made.
    [[nodiscard]] static bool initializeToolkit();
    // Installs this factory for every later page view when the toolkit
    // starts; otherwise installs none, so no page view can be made.
    static bool installIfAvailable();
    // installIfAvailable(), and the desktop front shows each page view as
    // its engine's WebKitWebView (the front's widget for the view's class).
    static bool installForDesktopFront();

    [[nodiscard]] std::unique_ptr<WebViewEngine> makeEngine(WebView& view, WebView* related) override;
};

} // namespace webkit
