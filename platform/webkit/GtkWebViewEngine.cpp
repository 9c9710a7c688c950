/*
 * Drives a WebKitGTK widget on behalf of a WebView. Commands from the page view become calls on
 * the widget, and the widget's signals come back as engineDid calls on the page view. C callbacks
 * find their engine through a pointer stored on the widget; close() clears it, so late callbacks
 * find null and stop. Views without a related view share one network session, which is made on
 * first use. The factory at the end starts GTK and must succeed in that before it makes an engine.
 */
#include "platform/webkit/GtkWebViewEngine.h"

#include "platform/webkit/WebViewEngine.h"

#include "platform/foundation/Log.h"
#include "platform/gtk/NativeWidgetRegistry.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace webkit {

namespace {

// Names under which GObjects carry our data: the widget points to its engine without owning it,
// while each resource owns its request.
constexpr const char* kEngineKey = "kestro-page-view-engine";
constexpr const char* kRequestKey = "kestro-request";

// Makes `folder` (and its parents) and keeps it to the user alone.
bool makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // Returns false for a folder that already exists, so success is read from the error code
    // instead.
    std::filesystem::create_directories(folder, error);
    if (error) {
        foundation::log::write("Could not create the website data folder: " + error.message());
        return false;
    }
    // Applied on each call, so a folder that existed before is narrowed too. Parents created on
    // the way keep their default mode.
    if (::chmod(folder.c_str(), 0700) != 0) {
        foundation::log::write("Could not make the website data folder private.");
        return false;
    }
    return true;
}

// Made once, on first use, and kept for the life of the process: a later change of the data
// folders has no effect on it. Without folders, or if either cannot be made private, the session
// is ephemeral and website data is not kept on disk.
WebKitNetworkSession* sharedSession() {
    static WebKitNetworkSession* session = [] {
        const auto& folders = WebView::dataFolders();
        if (folders && makePrivateFolder(folders->data) && makePrivateFolder(folders->cache)) {
            return webkit_network_session_new(folders->data.c_str(), folders->cache.c_str());
        }
        return webkit_network_session_new_ephemeral();
    }();
    return session;
}

std::string lowercased(std::string text) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Turns WebKit's nullable C strings into an optional: null and empty both mean no URL.
std::optional<foundation::URL> urlOf(const char* text) {
    if (!text || !*text) {
        return std::nullopt;
    }
    return foundation::URL::make(text);
}

// Copies what WebKit knows of a response into a plain value. The fallback, the URL of the request,
// stands in when the response has no usable one.
URLResponse responseOf(WebKitURIResponse* response, const foundation::URL& fallback) {
    URLResponse out{urlOf(webkit_uri_response_get_uri(response)).value_or(fallback),
                    static_cast<int>(webkit_uri_response_get_status_code(response)), "", std::nullopt,
                    std::nullopt};
    if (const char* mime = webkit_uri_response_get_mime_type(response)) {
        std::string type = mime;
        // Drops the parameters: in "Text/HTML; charset=utf-8" the semicolon is at 9, which leaves
        // "Text/HTML" and then "text/html". Without a semicolon find gives npos and the whole text
        // stays.
        type = type.substr(0, type.find(';'));
        out.mimeType = lowercased(type);
    }
    if (auto* headers = webkit_uri_response_get_http_headers(response)) {
        if (const char* length = soup_message_headers_get_one(headers, "Content-Length")) {
            std::int64_t value = 0;
            const std::string_view text(length);
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole text must be a number that fits: "1024" gives 1024, while "12ab" stops
            // early, "-5" is negative and an overflowing value sets an error. In those cases the
            // length stays unknown.
            if (error == std::errc() && end == text.data() + text.size() && value >= 0) {
                out.expectedContentLength = value;
            }
        }
    }
    if (const char* name = webkit_uri_response_get_suggested_filename(response); name && *name) {
        out.suggestedFilename = name;
    }
    return out;
}

class GtkWebViewEngine;

// Null once the engine has closed, although the widget may live on in a container; callbacks must
// test for it.
GtkWebViewEngine* engineOf(gpointer widget) {
    return static_cast<GtkWebViewEngine*>(g_object_get_data(G_OBJECT(widget), kEngineKey));
}

// One engine for one page view, which it refers to without owning, so the view must outlive the
// calls made here. Owns a reference to the widget and to the content manager until close().
class GtkWebViewEngine final : public WebViewEngine {
public:
    GtkWebViewEngine(WebView& view, WebView* related) : _view(view) {
        _contentManager = webkit_user_content_manager_new();
        auto* relatedWidget = related ? static_cast<GtkWidget*>(related->engine().nativeWidget()) : nullptr;
        // A view opened for another one must be related to it, as WebKit requires of the widget
        // returned from "create"; it then takes its session from that view. The network session is
        // therefore named only for an unrelated view.
        GObject* object =
            relatedWidget
                ? static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedWidget,
                                                     "user-content-manager", _contentManager, nullptr))
                : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", sharedSession(),
                                                     "user-content-manager", _contentManager, nullptr));
        // A new widget has a floating reference. Sinking it makes the reference ours, so the
        // widget survives being taken out of a container.
        _webView = WEBKIT_WEB_VIEW(g_object_ref_sink(object));
        g_object_set_data(G_OBJECT(_webView), kEngineKey, this);

        auto* settings = webkit_web_view_get_settings(_webView);
        webkit_settings_set_enable_javascript(settings, TRUE);
        // Whether a pop-up opens is the page view's delegate's decision.
        webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
        // Scripts of a page loaded from a file URL may reach neither other file URLs nor other
        // origins.
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        // Copied before any change, so that setCustomUserAgent can return to it when given an
        // empty string.
        _defaultUserAgent = webkit_settings_get_user_agent(settings);

        // The plus sign turns each captureless lambda into the C function pointer that G_CALLBACK
        // needs. GLib does not check the parameters, so they must match the signal's own
        // signature, with the user data last.
        connect("load-changed", G_CALLBACK(+[](WebKitWebView* widget, WebKitLoadEvent event, gpointer) {
                    if (auto* engine = engineOf(widget)) {
                        engine->loadChanged(event);
                    }
                }));
        connect("load-failed", G_CALLBACK(+[](WebKitWebView* widget, WebKitLoadEvent, char*, GError* error,
                                              gpointer) -> gboolean {
                    if (auto* engine = engineOf(widget)) {
                        engine->loadFailed(error);
                    }
                    // FALSE lets WebKit go on with its own handling, which shows its error page.
                    return FALSE;
                }));
        connect("notify::estimated-load-progress",
                G_CALLBACK(+[](WebKitWebView* widget, GParamSpec*, gpointer) {
                    if (auto* engine = engineOf(widget)) {
                        engine->_view.engineDidChangeEstimatedProgress(
                            webkit_web_view_get_estimated_load_progress(widget));
                    }
                }));
        connect("notify::title", G_CALLBACK(+[](WebKitWebView* widget, GParamSpec*, gpointer) {
                    if (auto* engine = engineOf(widget)) {
                        engine->_view.engineDidChangeTitle();
                    }
                }));
        connect("resource-load-started", G_CALLBACK(+[](WebKitWebView* widget, WebKitWebResource* resource,
                                                        WebKitURIRequest* request, gpointer) {
                    if (auto* engine = engineOf(widget)) {
                        engine->resourceLoadStarted(resource, request);
                    }
                }));
        connect("create", G_CALLBACK(+[](WebKitWebView* widget, WebKitNavigationAction* action,
                                         gpointer) -> GtkWidget* {
                    auto* engine = engineOf(widget);
                    // Null tells WebKit that no window opens.
                    return engine ? engine->create(action) : nullptr;
                }));
        connect("close", G_CALLBACK(+[](WebKitWebView* widget, gpointer) {
                    if (auto* engine = engineOf(widget)) {
                        engine->_view.engineDidClose();
                    }
                }));
        connect("decide-policy", G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                                WebKitPolicyDecisionType type, gpointer) -> gboolean {
                    // A response the page cannot show would become a download of
                    // WebKit's own, written without asking: it is only reported.
                    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
                        !webkit_response_policy_decision_is_mime_type_supported(
                            WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
                        // TRUE says that the decision has been made here, so WebKit's default
                        // handling does not follow.
                        webkit_policy_decision_ignore(decision);
                        return TRUE;
                    }
                    // All other decisions, navigations among them, are left to WebKit's default.
                    return FALSE;
                }));
    }

    // Harmless after an explicit close(), which leaves a null widget behind.
    ~GtkWebViewEngine() override { close(); }

    void load(const foundation::URL& url) override {
        webkit_web_view_load_uri(_webView, url.absoluteString().c_str());
    }
    void reload() override { webkit_web_view_reload(_webView); }
    void stopLoading() override { webkit_web_view_stop_loading(_webView); }
    void goBack() override { webkit_web_view_go_back(_webView); }
    void goForward() override { webkit_web_view_go_forward(_webView); }
    [[nodiscard]] bool canGoBack() const override { return webkit_web_view_can_go_back(_webView); }
    [[nodiscard]] bool canGoForward() const override { return webkit_web_view_can_go_forward(_webView); }
    [[nodiscard]] std::optional<foundation::URL> url() const override {
        return urlOf(webkit_web_view_get_uri(_webView));
    }
    [[nodiscard]] std::string title() const override {
        const char* title = webkit_web_view_get_title(_webView);
        return title ? title : "";
    }
    [[nodiscard]] bool isLoading() const override { return webkit_web_view_is_loading(_webView); }
    [[nodiscard]] double estimatedProgress() const override {
        return webkit_web_view_get_estimated_load_progress(_webView);
    }

    void setCustomUserAgent(const std::string& agent) override {
        webkit_settings_set_user_agent(webkit_web_view_get_settings(_webView),
                                       agent.empty() ? _defaultUserAgent.c_str() : agent.c_str());
    }
    void setMuted(bool muted) override { webkit_web_view_set_is_muted(_webView, muted); }
    // Replaces the whole set. The scripts run in every frame before the page's own, and the two
    // null lists put no limit on the addresses; a document already loaded does not get them until
    // it is loaded again.
    void setUserScripts(const std::vector<std::string>& scripts) override {
        webkit_user_content_manager_remove_all_scripts(_contentManager);
        for (const auto& source : scripts) {
            auto* script =
                webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(_contentManager, script);
            // The manager holds a reference of its own, so ours is given up here.
            webkit_user_script_unref(script);
        }
    }

    void evaluateJavaScript(const std::string& script, JavaScriptCompletion completion) override {
        // The C callback carries just one pointer, so the completion travels in a heap box that
        // the callback takes back and frees. Neither needs the engine, which may have closed by
        // then.
        auto* box = new JavaScriptCompletion(std::move(completion));
        webkit_web_view_evaluate_javascript(
            _webView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<JavaScriptCompletion> completion(static_cast<JavaScriptCompletion*>(data));
                GError* error = nullptr;
                JSCValue* value =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                std::optional<std::string> text;
                // A script that throws ends with no text, just like one that gives undefined or
                // null.
                if (error) {
                    g_error_free(error);
                } else if (value) {
                    // Converted like the others, these two would arrive as the words "undefined"
                    // and "null". A number such as 3 arrives as "3".
                    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                        char* string = jsc_value_to_string(value);
                        if (string) {
                            text = string;
                            g_free(string);
                        }
                    }
                    g_object_unref(value);
                }
                if (*completion) {
                    (*completion)(text);
                }
            },
            box);
    }

    // Starts a search from the given text; an empty one ends the search and removes its
    // highlights. G_MAXUINT puts no limit on the number of matches.
    void findString(const std::string& text) override {
        auto* finder = webkit_web_view_get_find_controller(_webView);
        if (text.empty()) {
            webkit_find_controller_search_finish(finder);
            return;
        }
        webkit_find_controller_search(finder, text.c_str(),
                                      WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND,
                                      G_MAXUINT);
    }

    // Prints through GTK's file printer without a dialog. The work goes on after this returns, and
    // the completion hears of its end, with an error or none.
    void createPDF(const std::filesystem::path& file, PDFCompletion completion) override {
        auto* operation = webkit_print_operation_new(_webView);
        auto* settings = gtk_print_settings_new();
        // GLib makes a URI of an absolute path only, so the file must be given as one.
        char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
        g_free(uri);
        webkit_print_operation_set_print_settings(operation, settings);
        g_object_unref(settings);
        // Shared by the two handlers below: "failed" only notes the error, and "finished", which
        // WebKit emits after it too, reports and frees. Freeing in both would release it twice.
        struct Pending {
            PDFCompletion completion;
            std::optional<foundation::Error> error;
        };
        auto* pending = new Pending{std::move(completion), std::nullopt};
        g_signal_connect(operation, "failed",
                         G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                             static_cast<Pending*>(data)->error = foundation::Error(
                                 "WebKitPrintError", error ? error->code : 0,
                                 error && error->message ? error->message : "The page could not be printed.");
                         }),
                         pending);
        g_signal_connect(operation, "finished",
                         G_CALLBACK(+[](WebKitPrintOperation* operation, gpointer data) {
                             std::unique_ptr<Pending> done(static_cast<Pending*>(data));
                             if (done->completion) {
                                 done->completion(done->error);
                             }
                             // Gives up the reference from webkit_print_operation_new, which has
                             // kept the operation alive until now.
                             g_object_unref(operation);
                         }),
                         pending);
        webkit_print_operation_print(operation);
    }

    // The order matters: with the handlers gone first, stopping the load cannot call into the page
    // view, and with the key cleared, resource callbacks that come later find no engine. Our
    // references go last. A second call returns at once.
    void close() override {
        if (!_webView) {
            return;
        }
        g_signal_handlers_disconnect_by_data(_webView, this);
        g_object_set_data(G_OBJECT(_webView), kEngineKey, nullptr);
        webkit_web_view_stop_loading(_webView);
        g_object_unref(_webView);
        _webView = nullptr;
        g_object_unref(_contentManager);
        _contentManager = nullptr;
    }

    // Lent, not handed over: a caller that keeps the widget must take its own reference. Null
    // after close().
    [[nodiscard]] void* nativeWidget() const override { return _webView; }

private:
    void connect(const char* signal, GCallback callback) {
        // The callbacks do not read this; it is the mark by which close() finds and disconnects
        // them.
        g_signal_connect(_webView, signal, callback, this);
    }

    void loadChanged(WebKitLoadEvent event) {
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            _view.engineDidStartProvisionalNavigation();
            break;
        case WEBKIT_LOAD_COMMITTED:
            _view.engineDidCommitNavigation();
            break;
        // WebKit emits this after a failed load as well, so the page view hears of the failure
        // first and of the finish next.
        case WEBKIT_LOAD_FINISHED:
            _view.engineDidFinishNavigation();
            break;
        default:
            break;
        }
    }

    // Passes on WebKit's code and message, or 0 and a general text when there is none.
    void loadFailed(const GError* error) {
        // A load replaced by another one is no failure worth telling.
        if (error && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            return;
        }
        _view.engineDidFailNavigation(
            foundation::Error("WebKitNetworkError", error ? error->code : 0,
                              error && error->message ? error->message : "The page could not be loaded."));
    }

    void resourceLoadStarted(WebKitWebResource* resource, WebKitURIRequest* uriRequest) {
        auto url = urlOf(webkit_uri_request_get_uri(uriRequest));
        if (!url) {
            return;
        }
        const char* method = webkit_uri_request_get_http_method(uriRequest);
        auto* request = new URLRequest{*url, method ? method : "GET"};
        // The resource owns the request from here on and deletes it when it goes, so the pointer
        // stays usable for the response that comes later.
        g_object_set_data_full(
            G_OBJECT(resource), kRequestKey, request,
            +[](gpointer data) { delete static_cast<URLRequest*>(data); });
        _view.engineDidStartResourceLoad(*request);
        // Bound to the widget: no report reaches a page view that is gone.
        g_signal_connect_object(
            resource, "notify::response",
            G_CALLBACK(+[](WebKitWebResource* resource, GParamSpec*, gpointer widget) {
                // The widget can outlive its engine, and the property may change while there is no
                // response yet, hence the three checks below.
                auto* engine = engineOf(widget);
                auto* request = static_cast<URLRequest*>(g_object_get_data(G_OBJECT(resource), kRequestKey));
                auto* response = webkit_web_resource_get_response(resource);
                if (engine && request && response) {
                    engine->_view.engineResourceDidReceiveResponse(*request,
                                                                   responseOf(response, request->url));
                }
            }),
            _webView, G_CONNECT_DEFAULT);
    }

    GtkWidget* create(WebKitNavigationAction* action) {
        auto* uriRequest = webkit_navigation_action_get_request(action);
        // A window opened without a usable address is offered to the page view as about:blank, so
        // its delegate can still accept or refuse it.
        auto url = urlOf(uriRequest ? webkit_uri_request_get_uri(uriRequest) : nullptr);
        auto opened =
            _view.engineCreateWebView(URLRequest{url ? *url : *foundation::URL::make("about:blank")});
        if (!opened) {
            return nullptr;
        }
        // WebKit takes a reference of its own; the page view keeps ours.
        return GTK_WIDGET(g_object_ref(static_cast<GObject*>(opened->engine().nativeWidget())));
    }

    WebView& _view;
    // Null after close().
    WebKitWebView* _webView = nullptr;
    WebKitUserContentManager* _contentManager = nullptr;
    std::string _defaultUserAgent;
};

} // namespace

bool GtkWebViewEngineFactory::initializeToolkit() {
    // Tried once: without a display gtk_init_check returns false instead of ending the program,
    // and that result then holds for the rest of the process.
    static const bool started = gtk_init_check();
    return started;
}

bool GtkWebViewEngineFactory::installIfAvailable() {
    if (!initializeToolkit()) {
        // Null takes away a factory installed earlier, so none is left that could not make an
        // engine.
        WebView::installEngineFactory(nullptr);
        return false;
    }
    WebView::installEngineFactory(std::make_shared<GtkWebViewEngineFactory>());
    return true;
}

// Besides the engine factory, tells the GTK front which widget stands for a WebView: the engine's
// own, lent and not newly made.
bool GtkWebViewEngineFactory::installForDesktopFront() {
    if (!installIfAvailable()) {
        return false;
    }
    gtk::registerNativeWidgetFactory(typeid(WebView), [](appkit::View& view) -> GtkWidget* {
        // The registry hands over a general view, so the type is checked again; another kind gets
        // no widget.
        auto* page = dynamic_cast<WebView*>(&view);
        return page ? static_cast<GtkWidget*>(page->engine().nativeWidget()) : nullptr;
    });
    return true;
}

// Makes an engine for the page view, related to the given one if there is any. Null without a
// working toolkit, which the caller has to expect.
std::unique_ptr<WebViewEngine> GtkWebViewEngineFactory::makeEngine(WebView& view, WebView* related) {
    if (!initializeToolkit()) {
        return nullptr;
    }
    return std::make_unique<GtkWebViewEngine>(view, related);
}

} // namespace webkit
