// The real WebKitGTK page view in a plain toolkit window under a private X
// server, against pages served from 127.0.0.1: what the page's scripts load
// reaches the guided-extraction resource processor, navigations and scripts
// report back, pop-ups open as related page views, website data stays in a
// private folder. WebKit's sandbox is on (the program never turns it off).
#include "tests/platform/gtk/GtkTest.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/KestroCore/WKWebViewProvider.h"

#include "platform/foundation/RunLoop.h"
#include "platform/gtk/NativeWidgetRegistry.h"
#include "platform/webkit/GtkWebViewEngine.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace {

using testsupport::LoopbackHTTPServer;

// Each fetch reads its body to the end, so both loads complete. The title is compared in the title
// and script tests.
constexpr const char* kPage = R"(<!doctype html>
<html><head><title>Test Page</title></head><body><h1>Media</h1>
<script>
fetch('/media/video.mp4').then(r => r.arrayBuffer());
fetch('/media/list.m3u8').then(r => r.text());
</script></body></html>)";

// The script opens the pop-up while the page loads, without a click, so each load or reload of
// this page tries again. The page fetches no media of its own.
constexpr const char* kOpener = R"(<!doctype html>
<html><head><title>Opener</title></head><body>
<script>window.open('/popup.html', 'popup', 'width=400,height=300');</script></body></html>)";

// Its media path differs from those of the main page, so an entry in the resource list can be
// traced to the pop-up.
constexpr const char* kPopup = R"(<!doctype html>
<html><head><title>Popup</title></head><body>
<script>fetch('/media/popup.mp4').then(r => r.arrayBuffer());</script></body></html>)";

// Keeps what the provider reports so that tests can wait for it and compare it later. Commits and
// failures keep their order; for progress the latest value alone is kept.
class PageDelegate final : public WebViewProviderDelegate {
public:
    void webViewDidCommitMainFrameLoad(const std::optional<foundation::URL>& to,
                                       const std::optional<foundation::URL>&) override {
        commits.push_back(to);
    }
    void webViewDidFinishMainFrameLoad() override { ++finishes; }
    void updateLoadProgress(double fraction) override { lastProgress = fraction; }
    void webViewDidFailMainFrameLoad(const foundation::Error& error) override {
        failures.push_back(error.description);
    }

    std::vector<std::optional<foundation::URL>> commits;
    int finishes = 0;
    double lastProgress = 0;
    std::vector<std::string> failures;
};

// The pop-up window type of the program, reduced to a toolkit window.
class PopupWindow final : public UGECore::AuxilliaryWebViewController {
public:
    explicit PopupWindow(std::shared_ptr<appkit::View> webView) : _webView(std::move(webView)) {}
    [[nodiscard]] std::shared_ptr<appkit::View> webView() const override { return _webView; }
    // Counted instead of flagged, so a test can tell one call from several.
    void show() override { ++shown; }
    void close() override { ++closed; }
    [[nodiscard]] std::shared_ptr<appkit::Window> window() const override { return nullptr; }
    int shown = 0;
    int closed = 0;

private:
    std::shared_ptr<appkit::View> _webView;
};

class GtkWebViewEngineTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // has to stop itself. `provider` and `window` then stay null, which TearDown allows for.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Has to come before the provider is made, so that its page view is built on the WebKitGTK
        // engine and has a real widget to put in the window.
        ASSERT_TRUE(webkit::GtkWebViewEngineFactory::installForDesktopFront()) << "the toolkit did not start";
        UGECore::resetSharedForTesting();
        server.serveStatic("/", {.body = kPage, .contentType = "text/html"});
        server.serveStatic("/opener.html", {.body = kOpener, .contentType = "text/html"});
        server.serveStatic("/popup.html", {.body = kPopup, .contentType = "text/html"});
        // The body's length matters: the size of the listed item is compared with these 4096
        // bytes.
        server.serveStatic("/media/video.mp4", {.body = std::string(4096, 'v'), .contentType = "video/mp4"});
        server.serveStatic("/media/popup.mp4", {.body = std::string(1024, 'p'), .contentType = "video/mp4"});
        // A playlist that names no segments or variants, so it is listed by itself and leads to no
        // further entries.
        server.serveStatic("/media/list.m3u8", {.body = "#EXTM3U\n#EXT-X-ENDLIST\n",
                                                .contentType = "application/vnd.apple.mpegurl"});
        server.start();
        processor = UGEResourceProcessor::make();
        provider = WKWebViewProvider::make(processor);
        ASSERT_TRUE(provider);
        provider->setDelegate(delegate);
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        // The engine hands out its widget without a type. The cast holds because the GTK engine
        // was installed above.
        gtk_window_set_child(GTK_WINDOW(window),
                             static_cast<GtkWidget*>(provider->webView()->engine().nativeWidget()));
        gtk_window_present(GTK_WINDOW(window));
    }
    void TearDown() override {
        // The page and its pop-ups are closed first, then the window holding the widget goes, then
        // the provider. The server stops after them, so it still answers while pages close, and
        // the shared state is reset last.
        if (provider) {
            provider->close();
            provider->closeAllAuxilliaryWebViewWindows();
        }
        if (window) {
            gtk_window_destroy(GTK_WINDOW(window));
        }
        provider.reset();
        server.stop();
        UGECore::resetSharedForTesting();
        webkit::WebView::resetForTesting();
        GtkTest::TearDown();
    }

    // Dereferences the parse result unchecked, so the text must be a valid URL, as the addresses
    // from the test server are.
    static foundation::URL url(const std::string& text) { return *foundation::URL::make(text); }

    // Serves the toolkit and the main queue until `condition` holds.
    static bool pump(const std::function<bool()>& condition, double seconds = 20) {
        return waitFor(condition, seconds);
    }
    // Keeps just the path, so that expected lists don't depend on the server's address. The order
    // is the processor's own; a test expecting several files has to sort them.
    [[nodiscard]] std::vector<std::string> listedFiles() const {
        std::vector<std::string> out;
        for (const auto& item : processor->fileItems()) {
            out.push_back(item->url.path());
        }
        return out;
    }

    LoopbackHTTPServer server;
    std::shared_ptr<UGEResourceProcessor> processor;
    std::shared_ptr<WKWebViewProvider> provider;
    std::shared_ptr<PageDelegate> delegate = std::make_shared<PageDelegate>();
    GtkWidget* window = nullptr;
};

TEST_F(GtkWebViewEngineTest, WhatThePagesScriptFetchesReachesTheResourceProcessor) {
    // Set before the first load, so that the request for the page itself already carries it; the
    // server's record is checked for that below.
    provider->setUserAgent("KestroTest/1.0");
    provider->setCurrentURL(url(server.url("/")));
    ASSERT_TRUE(pump([&] { return processor->fileItems().size() >= 2; }))
        << "listed: " << listedFiles().size();
    auto files = listedFiles();
    // The two fetches run side by side and may be listed in either order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"/media/list.m3u8", "/media/video.mp4"}));
    for (const auto& item : processor->fileItems()) {
        EXPECT_EQ(item->browserContext.pageURL, url(server.url("/")));
        // Playlists and plain files are listed as different types, and the size is checked for the
        // plain file. The assertion stops the test before a null item is read.
        if (auto playlist = std::dynamic_pointer_cast<UGEHLSDownloadItem>(item)) {
            EXPECT_TRUE(playlist->isRoot);
        } else {
            auto video = std::dynamic_pointer_cast<UGEDirectDownloadItem>(item);
            ASSERT_TRUE(video);
            EXPECT_EQ(video->size, 4096);
        }
    }
    // The files may be listed before the page has finished loading, so the finish needs a wait of
    // its own before commits, progress and title are checked.
    ASSERT_TRUE(pump([&] { return delegate->finishes > 0; }));
    EXPECT_EQ(delegate->commits, (std::vector<std::optional<foundation::URL>>{url(server.url("/"))}));
    EXPECT_EQ(delegate->lastProgress, 1);
    EXPECT_EQ(server.requests("/").at(0).header("User-Agent"), "KestroTest/1.0");
    EXPECT_EQ(provider->title(), "Test Page");
}

TEST_F(GtkWebViewEngineTest, ScriptsRunInThePageAndAnswerAsText) {
    provider->setCurrentURL(url(server.url("/")));
    ASSERT_TRUE(pump([&] { return delegate->finishes > 0; }));
    std::optional<std::string> title;
    // Needed beside the result because an empty result is a valid answer and could not be told
    // from one still to come.
    bool answered = false;
    provider->evaluateJavaScript("document.title + ' ' + (1 + 1)", [&](std::optional<std::string> result) {
        title = result;
        answered = true;
    });
    ASSERT_TRUE(pump([&] { return answered; }));
    EXPECT_EQ(title, "Test Page 2");

    answered = false;
    // Starts with a text, so finding it empty afterwards proves that the callback stored an empty
    // result: `undefined` is reported as no text, not as the word.
    std::optional<std::string> nothing = "unset";
    provider->evaluateJavaScript("undefined", [&](std::optional<std::string> result) {
        nothing = result;
        answered = true;
    });
    ASSERT_TRUE(pump([&] { return answered; }));
    EXPECT_FALSE(nothing);
    provider->setMuted(true);
    provider->find("Media");
}

TEST_F(GtkWebViewEngineTest, TheDesktopFrontShowsThePageViewsOwnWidget) {
    auto view = provider->webView();
    auto make = gtk::nativeWidgetFactory(typeid(webkit::WebView));
    ASSERT_TRUE(make);
    // The factory must return the widget the engine already has. A second one would not be the
    // page shown in the window.
    EXPECT_EQ(make(*view), view->engine().nativeWidget());
    EXPECT_TRUE(WEBKIT_IS_WEB_VIEW(make(*view)));
}

TEST_F(GtkWebViewEngineTest, APopUpOpensAsARelatedPageViewWhoseTrafficCountsOnlyWhileAllowed) {
    std::vector<std::shared_ptr<PopupWindow>> popups;
    // Stands in for the program's own pop-up windows. It is called with the new page view and an
    // action that loads it; keeping each controller in `popups` lets the test see how many were
    // opened.
    UGECore::shared()->providers.auxilliaryWebViewControllerType =
        [&](std::shared_ptr<appkit::View> webView, UGECore::ViewAction load, UGECore::ViewAction) {
            auto popup = std::make_shared<PopupWindow>(webView);
            load(*webView);
            popups.push_back(popup);
            return popup;
        };
    provider->setCurrentURL(url(server.url("/opener.html")));
    ASSERT_TRUE(pump([&] { return delegate->finishes > 0; }));
    // The opener has finished loading, so its script has already tried. The server's record shows
    // that the pop-up page was not even requested.
    EXPECT_TRUE(popups.empty()) << "pop-ups are off by default";
    EXPECT_TRUE(server.requests("/popup.html").empty());

    QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = true;
    // Runs the opener's script again, this time with pop-ups allowed.
    provider->reload();
    // The opener fetches no media, so the first listed file has to come from the pop-up.
    ASSERT_TRUE(pump([&] { return !processor->fileItems().empty(); }));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->shown, 1);
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"/media/popup.mp4"}));
    EXPECT_EQ(provider->auxilliaryWebViews().size(), 1u);
    provider->closeAllAuxilliaryWebViewWindows();
    EXPECT_EQ(popups[0]->closed, 1);
}

TEST_F(GtkWebViewEngineTest, AnUnreachablePageIsReportedAsAFailureAndWebsiteDataStaysPrivate) {
    // Started and stopped again to obtain a loopback address where nothing listens any more. The
    // address is read while the server is still running.
    LoopbackHTTPServer closed;
    closed.start();
    const auto address = closed.url("/");
    closed.stop();
    provider->setCurrentURL(url(address));
    ASSERT_TRUE(pump([&] { return !delegate->failures.empty(); }));

    struct stat info {};
    ASSERT_EQ(::stat(UGECore::websiteDataFolder().c_str(), &info), 0);
    // The mask drops the file type bits from the mode. What remains must be 0700: the owner may
    // read, write and enter, and group and others have no access. The stat calls also prove that
    // both folders exist.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(UGECore::websiteCacheFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
