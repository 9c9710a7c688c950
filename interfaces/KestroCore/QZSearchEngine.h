#pragma once
// Site search for the search panel: each search engine asks one site for a
// text and answers rows to queue. This build has no site search engines (no
// built-in site downloader offers a search), so availableSearchEngines() is
// empty and the panel's search finds nothing; the top-downloads list makes
// its rows with QZSearchResult directly.
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct QZDownloaderClass;
class QZSearchResult;

// Posted on the main thread, with the result as object, when a result's
// preview image has loaded.
inline constexpr const char* QZSearchResultDidLoadPreviewImage = "QZSearchResultDidLoadPreviewImage";

class QZSearchEngine {
public:
    virtual ~QZSearchEngine() = default;

    // The engines in the order the panel asks them (none in this build).
    [[nodiscard]] static const std::vector<std::shared_ptr<QZSearchEngine>>& availableSearchEngines();

    // The name shown in the Search Engines pane.
    [[nodiscard]] virtual std::string name() const = 0;
    // Synchronous and possibly slow: call it from a worker only.
    [[nodiscard]] virtual std::vector<std::shared_ptr<QZSearchResult>> search(const std::string& text) = 0;

    // The engine's switch; on unless the user turned it off. Any thread.
    [[nodiscard]] bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

private:
    std::atomic<bool> _enabled{true};
};

class QZSearchResult final : public std::enable_shared_from_this<QZSearchResult> {
public:
    // init(url:downloaderClass:title:searchEngine:)
    static std::shared_ptr<QZSearchResult> make(std::optional<foundation::URL> url,
                                                const QZDownloaderClass* downloaderClass, std::string title,
                                                std::shared_ptr<QZSearchEngine> searchEngine = nullptr);

    [[nodiscard]] const std::optional<foundation::URL>& url() const { return _url; }
    [[nodiscard]] const std::string& title() const { return _title; }
    // The class the row was made with; its site name labels the row.
    [[nodiscard]] const QZDownloaderClass* downloaderClass() const { return _downloaderClass; }
    // None for rows of the top-downloads list.
    [[nodiscard]] const std::shared_ptr<QZSearchEngine>& searchEngine() const { return _searchEngine; }

    // Setting an address loads the image from it in the background (http and
    // https only, at most 5 MB, an image content type); when it has loaded,
    // previewImage() holds its bytes and QZSearchResultDidLoadPreviewImage is
    // posted. A failed load leaves no image and posts nothing. Main thread.
    [[nodiscard]] std::optional<foundation::URL> previewImageURL() const;
    void setPreviewImageURL(std::optional<foundation::URL> url);
    [[nodiscard]] std::optional<foundation::Data> previewImage() const;

    [[nodiscard]] std::optional<std::string> detailText() const;
    void setDetailText(std::optional<std::string> text);
    // Seconds; 0 when unknown.
    [[nodiscard]] double duration() const;
    void setDuration(double seconds);

    static constexpr std::uint64_t maximumPreviewImageSize = 5 * 1024 * 1024;

    QZSearchResult(const QZSearchResult&) = delete;
    QZSearchResult& operator=(const QZSearchResult&) = delete;

private:
    QZSearchResult(std::optional<foundation::URL> url, const QZDownloaderClass* downloaderClass,
                   std::string title, std::shared_ptr<QZSearchEngine> searchEngine);
    void loadPreviewImage(const foundation::URL& url);

    const std::optional<foundation::URL> _url;
    const QZDownloaderClass* const _downloaderClass;
    const std::string _title;
    const std::shared_ptr<QZSearchEngine> _searchEngine;
    mutable std::mutex _mutex;
    std::optional<foundation::URL> _previewImageURL;
    std::optional<foundation::Data> _previewImage;
    std::optional<std::string> _detailText;
    double _duration = 0;
    std::uint64_t _loadGeneration = 0;
};
