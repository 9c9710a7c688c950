#pragma once
// The user-guided extraction window: a browser window that lists the media a
// page loads so the user can pick what goes to the queue. One window at a
// time; the class keeps its controller while the window is open.
//
// What stands here is what the rest of the application relies on: opening
// and showing the window, the flag that says links are being handed to the
// queue, and the question before results that were not queued are thrown
// away.
#include "platform/appkit/Window.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZGuidedExtractionWindowController final
    : public appkit::WindowDelegate,
      public std::enable_shared_from_this<QZGuidedExtractionWindowController> {
public:
    // One resource the page loaded that the user may queue.
    struct Result {
        foundation::URL url;
        std::string title;
    };

    // Creates the one controller when no window is open, then shows its window.
    static void show();
    // As show(), then loads `url` and brings the window to the front.
    static void openURLInUserGuidedExtraction(const foundation::URL& url);
    // The open controller, or none; dropped when its window closes.
    static inline std::shared_ptr<QZGuidedExtractionWindowController> _shared;

    // True while chosen links are handed to the queue; cleared on the main
    // thread when that ends, so a caller there can wait by running the loop.
    bool _isAddingLinksToQueue = false;

    [[nodiscard]] const std::shared_ptr<appkit::Window>& window() const { return _window; }
    void showWindow();

    // The page the browser shows, none before the first load.
    [[nodiscard]] const std::optional<foundation::URL>& currentURL() const { return _currentURL; }
    void loadURL(const foundation::URL& url);

    [[nodiscard]] const std::vector<Result>& results() const { return _results; }
    void setResults(std::vector<Result> results) { _results = std::move(results); }
    // Hands the results to the engine's link processing; the flag above is
    // set until the main thread takes the hand-over back.
    void addResultsToQueue(const std::vector<Result>& results);

    // appkit::WindowDelegate
    bool windowShouldClose(appkit::Window& window) override;
    void windowWillClose(appkit::Window& window) override;

    // How many unqueued results make closing worth a question.
    static constexpr std::size_t kResultsWorthAsking = 10;
    static constexpr const char* kWindowTitle = "User-Guided Extraction";

    QZGuidedExtractionWindowController();
    ~QZGuidedExtractionWindowController() override;

private:
    static std::shared_ptr<QZGuidedExtractionWindowController> _sharedOrNew();
    std::shared_ptr<appkit::Window> _window;
    std::optional<foundation::URL> _currentURL;
    std::vector<Result> _results;
};
