#pragma once
// What the application does with everything it is asked to open: one URL at
// a time through handlerShouldProcessURL(_:) (help-book links, the support
// scheme, link-list files, the guided-extraction action, and every other
// link through the intake gate), and a batch of opened files and links
// through application(_:open:), which imports a custom-integration document
// listed first instead. The application delegate answers both requirements
// with these.
#include "platform/appkit/Application.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <optional>
#include <vector>

class QZURLHandling final {
public:
    static constexpr const char* kApplicationScheme = "kestro";
    static constexpr const char* kSupportScheme = "kestro-support";
    static constexpr const char* kCustomIntegrationExtension = "kci";
    static constexpr const char* kGuidedExtractionAction = "open_in_uge";

    // The support dialog opens this long after its URL arrived.
    static constexpr double kSupportDialogDelay = 1.0;
    // An opened link list reaches the queue this long after it was read.
    static constexpr double kLinkListDelay = 0.25;

    // handlerShouldProcessURL(_:) of the URL-handler protocol. Main thread.
    static void handlerShouldProcessURL(const foundation::URL& url);

    // application(_:open:). `setupPreferences` builds the settings window
    // (the application delegate's setupPreferences()) when it does not exist
    // yet and a custom-integration document needs its pane.
    static void openURLs(appkit::Application& application, const std::vector<foundation::URL>& urls,
                         const std::function<void()>& setupPreferences);

    // The page a `kestro` URL asks to open in the guided-extraction window:
    // "action" is "open_in_uge" and "url" holds a web page. Only http and
    // https pages count: the window is a browser, and a link from another
    // program must not make it load local files or other schemes.
    [[nodiscard]] static std::optional<foundation::URL> guidedExtractionPage(const foundation::URL& url);
    // Whether a link handed over from outside may open the guided-extraction
    // window: an http or https link with a host.
    [[nodiscard]] static bool mayOpenInGuidedExtraction(const foundation::URL& url);

    QZURLHandling() = delete;
};
