#pragma once
// The engine's guided-extraction state: one per process (UGECore::shared()).
// It holds what outlives a guided-extraction window: the browsing options,
// the page the window shows, the browsing history (pages visited, newest
// first, kept in a file of the user's alone and searched by the address
// field), and the two services the application installs each time its
// window loads (the notices it shows, and how a pop-up window of the page is
// put on screen).
//
//   auto options = UGECore::shared()->options();
//   options.isMuted = !options.isMuted;
//   UGECore::shared()->setOptions(options);   // the whole record is written back
//
// Main thread only.
#include "platform/foundation/URL.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {
class View;
class Window;
} // namespace appkit

class UGECore final {
public:
    struct HistoryItem {
        std::string pageTitle;
        std::string urlString;
        bool operator==(const HistoryItem&) const = default;
    };

    // The browsing history, read from its file on first use.
    class HistoryController {
    public:
        explicit HistoryController(std::filesystem::path file);

        [[nodiscard]] const std::vector<HistoryItem>& items();
        // A visit moves the page to the front (one entry per address).
        void add(HistoryItem item);
        // Entries whose title or address contains `text` (any letter case),
        // newest first, at most `maxCount`.
        [[nodiscard]] std::vector<HistoryItem> search(const std::string& text, std::size_t maxCount);
        // Writes the file (atomically, readable by the user alone).
        void save();
        // Forgets every entry, in the file too.
        void clearAll();
        [[nodiscard]] const std::filesystem::path& file() const { return _file; }

    private:
        void load();
        std::filesystem::path _file;
        std::vector<HistoryItem> _items;
        bool _loaded = false;
    };

    // The browsing options, stored by the engine as one record.
    struct Options {
        // Fold the parts of an HLS stream into one listed item.
        bool collapseHLSItems = true;
        // Run the compatibility layer in every page (see WKWebViewProvider).
        bool includeCompatibilityLayer = false;
        bool isMuted = false;
        bool showsSidebar = true;
        std::string userAgent;

        bool operator==(const Options&) const = default;
    };

    // What the engine shows the user: short notices and one progress indicator.
    class SystemNotificationProvider {
    public:
        virtual ~SystemNotificationProvider() = default;
        virtual void showMessage(const std::string& message, const std::optional<std::string>& description,
                                 const std::string& identifier) = 0;
        virtual void showProgressIndicator(const std::optional<std::string>& text) = 0;
        virtual void hideProgressIndicator() = 0;
    };

    // A window around the page view of a pop-up the page opened.
    class AuxilliaryWebViewController {
    public:
        virtual ~AuxilliaryWebViewController() = default;
        [[nodiscard]] virtual std::shared_ptr<appkit::View> webView() const = 0;
        virtual void show() = 0;
        virtual void close() = 0;
        [[nodiscard]] virtual std::shared_ptr<appkit::Window> window() const = 0;
    };
    // init(webView:loadAction:closeAction:): makes the window around the page
    // view, calls the load action once with it before returning, and calls
    // the close action with it when the window closes.
    using ViewAction = std::function<void(appkit::View& webView)>;
    using AuxilliaryWebViewControllerType = std::function<std::shared_ptr<AuxilliaryWebViewController>(
        std::shared_ptr<appkit::View> webView, ViewAction loadAction, ViewAction closeAction)>;

    struct Providers {
        std::shared_ptr<SystemNotificationProvider> systemNotificationProvider;
        AuxilliaryWebViewControllerType auxilliaryWebViewControllerType;
    };

    [[nodiscard]] static std::shared_ptr<UGECore> shared();
    static void resetSharedForTesting();

    Providers providers;
    // The page the guided-extraction window shows.
    std::optional<foundation::URL> currentURL;

    // The stored record; its user agent is the desktop default until one is chosen.
    [[nodiscard]] Options options() const;
    void setOptions(const Options& options);

    [[nodiscard]] HistoryController& historyController() { return _history; }

    // Where the page views keep their website data and cache (both private to
    // the user): under the engine's folder in the application data and in the
    // cache folder.
    [[nodiscard]] static std::filesystem::path websiteDataFolder();
    [[nodiscard]] static std::filesystem::path websiteCacheFolder();

    static constexpr const char* kOptionsKey = "QZUserGuidedExtractionOptions";

    // Use shared().
    UGECore();
    UGECore(const UGECore&) = delete;
    UGECore& operator=(const UGECore&) = delete;

private:
    HistoryController _history;
};
