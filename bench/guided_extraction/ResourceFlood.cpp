// A page whose script requests N media files, in the real web view on the
// program's main loop (the run loop with GLib's context): how long after the
// page's last request the last item is listed by the resource processor, and
// the longest the main loop went without turning (a 1 ms heartbeat on GLib's
// context, from the page's first media request until the last item is shown).
// Needs a display: run it through tests/platform/gtk/with-xvfb.sh. The peer, in the same run: the
// same page in a page view that hands its traffic to nobody, so its stalls are WebKit's own.
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/KestroCore/WKWebViewProvider.h"

#include "platform/foundation/RunLoop.h"
#include "platform/gtk/GLibRunLoop.h"
#include "platform/webkit/GtkWebViewEngine.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string page(std::size_t count) {
    return "<!doctype html><html><head><title>Flood</title></head><body><script>\n"
           "const n = " +
           std::to_string(count) +
           ";\n"
           "for (let i = 0; i < n; i++) { fetch('/m/' + i + '.mp4').then(r => r.arrayBuffer()).catch(() => "
           "{}); }\n"
           "</script></body></html>";
}

// Counts gaps only while the page floods the network (from its first media
// request on): the page view's start-up is the toolkit's, not the flood's.
struct Heartbeat {
    Clock::time_point last = Clock::now();
    double longestGap = 0;
    const std::atomic<bool>* flooding = nullptr;
    void beat() {
        const auto now = Clock::now();
        if (!flooding || flooding->load()) {
            longestGap = std::max(longestGap, millisecondsBetween(last, now));
        }
        last = now;
    }
};

// Counts what a page view reports, and hands it to nobody.
class CountingDelegate final : public webkit::WebViewDelegate {
public:
    void webViewResourceDidReceiveResponse(webkit::WebView&, const webkit::URLRequest&,
                                           const webkit::URLResponse& response) override {
        if (response.mimeType == "video/mp4") {
            ++responses;
            lastResponse = Clock::now();
        }
    }
    std::size_t responses = 0;
    Clock::time_point lastResponse;
};

class ShownItems final : public UGEResourceProcessorDelegate {
public:
    void resourceProcessorDidAddItem(UGEResourceProcessor&,
                                     const std::shared_ptr<UGEExtractedItem>&) override {
        ++shown;
        lastShown = Clock::now();
    }
    std::size_t shown = 0;
    Clock::time_point lastShown;
};

struct Result {
    double loadMilliseconds = 0; // first to last request the server saw
    double tailMilliseconds = 0; // last request to last item shown (or last response, for the peer)
    double longestStall = 0;     // longest main-loop gap, less the 1 ms heartbeat
    std::size_t items = 0;
};

// Runs the program's main loop until `done` holds or 120 s passed.
bool run(Heartbeat& heartbeat, const std::function<bool()>& done) {
    heartbeat.last = Clock::now();
    heartbeat.longestGap = 0;
    const guint tick = g_timeout_add(
        1,
        +[](gpointer data) -> gboolean {
            static_cast<Heartbeat*>(data)->beat();
            return G_SOURCE_CONTINUE;
        },
        &heartbeat);
    const bool finished = foundation::RunLoop::main().runUntil(done, 120);
    g_source_remove(tick);
    return finished;
}

Result measure(std::size_t count, bool withProcessor) {
    testsupport::LoopbackHTTPServer server;
    std::mutex mutex;
    Clock::time_point firstRequest{}, lastRequest{};
    std::size_t requests = 0;
    std::atomic<bool> flooding{false};
    server.serveStatic("/", {.body = page(count), .contentType = "text/html"});
    server.setFallback([&](const testsupport::LoopbackHTTPServer::Request&) {
        {
            std::lock_guard lock(mutex);
            const auto now = Clock::now();
            if (requests++ == 0) {
                firstRequest = now;
                flooding = true;
            }
            lastRequest = now;
        }
        auto response = testsupport::LoopbackHTTPServer::Response::text("x", 200, "video/mp4");
        return response;
    });
    server.start();

    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    Heartbeat heartbeat;
    heartbeat.flooding = &flooding;
    Result result;
    auto processor = UGEResourceProcessor::make();
    auto shown = std::make_shared<ShownItems>();
    auto counter = std::make_shared<CountingDelegate>();
    std::shared_ptr<WKWebViewProvider> provider;
    std::shared_ptr<webkit::WebView> peer;
    webkit::WebView* view = nullptr;
    if (withProcessor) {
        processor->setDelegate(shown);
        provider = WKWebViewProvider::make(processor);
        view = provider->webView().get();
    } else {
        peer = webkit::WebView::make();
        peer->setDelegate(counter);
        view = peer.get();
    }
    gtk_window_set_child(GTK_WINDOW(window), static_cast<GtkWidget*>(view->engine().nativeWidget()));
    gtk_window_present(GTK_WINDOW(window));
    view->load(*foundation::URL::make(server.url("/")));
    const bool finished =
        run(heartbeat, [&] { return withProcessor ? shown->shown >= count : counter->responses >= count; });
    result.longestStall = std::max(0.0, heartbeat.longestGap - 1);
    result.items = withProcessor ? shown->shown : counter->responses;
    {
        std::lock_guard lock(mutex);
        result.loadMilliseconds = millisecondsBetween(firstRequest, lastRequest);
        const auto end = withProcessor ? shown->lastShown : counter->lastResponse;
        result.tailMilliseconds = finished ? millisecondsBetween(lastRequest, end) : -1;
    }
    view->close();
    gtk_window_destroy(GTK_WINDOW(window));
    Heartbeat idle;
    run(idle, [deadline = Clock::now() + std::chrono::milliseconds(300)] { return Clock::now() > deadline; });
    server.stop();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
    }
    if (counts.empty()) {
        counts = {500, 5000};
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No display: run this through tests/platform/gtk/with-xvfb.sh.\n");
        return 1;
    }
    // A private home for the website data of the run.
    char folder[] = "/tmp/kestro-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        return 1;
    }
    ::setenv("HOME", folder, 1);
    ::setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (std::string(folder) + "/cache").c_str(), 1);
    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();
    if (!webkit::GtkWebViewEngineFactory::installIfAvailable()) {
        std::fprintf(stderr, "The toolkit did not start.\n");
        return 1;
    }
    gtk::GLibRunLoop::install();

    std::printf("%-8s %-22s %12s %14s %12s %8s\n", "requests", "page view", "load ms", "tail ms", "stall ms",
                "items");
    for (auto count : counts) {
        for (bool withProcessor : {false, true}) {
            auto r = measure(count, withProcessor);
            std::printf("%-8zu %-22s %12.1f %14.1f %12.1f %8zu\n", count,
                        withProcessor ? "resource processor" : "peer (no processor)", r.loadMilliseconds,
                        r.tailMilliseconds, r.longestStall, r.items);
            std::fflush(stdout);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
