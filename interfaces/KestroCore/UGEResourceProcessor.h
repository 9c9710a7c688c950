#pragma once
// The engine's resource processor of one guided-extraction window. The page
// view hands it every request its page makes with the response; it keeps
// what it recognises in three ordered lists (downloadable files, images,
// subtitles) and reports each new item to its delegate.
//
// Recognising runs on a background queue of its own, so a page that loads
// thousands of resources does not hold up the main thread; the lists change,
// and the delegate hears of it, on the main thread, a bounded number of items
// per turn of the main queue. The extension hook (willBeProcessing) is called
// on that background queue, in arrival order.
//
// What counts, by MIME type or, for servers that answer with a generic type,
// by the address's file extension: video and audio files (a direct download,
// with the size the server announced), HLS playlists (the first one of a page
// is its root; while HLS folding is on, the page's later playlists and the
// stream's segments are parts of it and are not listed), images, and WebVTT,
// SubRip and TTML subtitles. Only http and https addresses, only successful
// responses, and each address once per list.
#include "platform/webkit/WebViewTypes.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace foundation {
class DispatchQueue;
}
class QZDownloader;
class UGEDownloaderItem;
class UGEExtractedItem;
class UGEResourceProcessor;

class UGEResourceProcessorDelegate {
public:
    virtual ~UGEResourceProcessorDelegate() = default;
    // resourceProcessor(_:didAddItem:), main thread.
    virtual void resourceProcessorDidAddItem(UGEResourceProcessor&,
                                             const std::shared_ptr<UGEExtractedItem>&) {}
    // resourceProcessor(_:didCollapseItem:), main thread.
    virtual void resourceProcessorDidCollapseItem(UGEResourceProcessor&,
                                                  const std::shared_ptr<UGEDownloaderItem>&) {}
    // resourceProcessor(_:didRemoveItems:), main thread.
    virtual void resourceProcessorDidRemoveItems(UGEResourceProcessor&,
                                                 const std::vector<std::shared_ptr<UGEExtractedItem>>&) {}
    // resourceProcessor(_:willBeProcessing:response:), on the processor's queue.
    virtual void resourceProcessorWillBeProcessing(UGEResourceProcessor&, const webkit::URLRequest&,
                                                   const webkit::URLResponse&) {}
};

// The page on which an item was seen.
struct UGEBrowserContext {
    std::optional<foundation::URL> pageURL;
    std::string pageTitle;
};

// UGEResourceProcessor.ExtractedItem: one recognised resource. Compared by identity.
class UGEExtractedItem {
public:
    UGEExtractedItem(foundation::URL url, UGEBrowserContext browserContext)
        : url(std::move(url)), browserContext(std::move(browserContext)) {}
    virtual ~UGEExtractedItem() = default;
    UGEExtractedItem(const UGEExtractedItem&) = delete;
    UGEExtractedItem& operator=(const UGEExtractedItem&) = delete;

    const foundation::URL url;
    const UGEBrowserContext browserContext;
    std::optional<std::string> customTitle;
    bool isEmphasized = false;
    // The custom title, else the address's file name, else its host.
    [[nodiscard]] std::string displayName() const;
};

// UGEResourceProcessor.DownloaderItem: an item that a downloader fetches.
class UGEDownloaderItem : public UGEExtractedItem {
public:
    // init(downloader:browserContext:customTitle:)
    UGEDownloaderItem(std::shared_ptr<QZDownloader> downloader, UGEBrowserContext browserContext,
                      std::optional<std::string> customTitle);
    [[nodiscard]] virtual std::shared_ptr<QZDownloader> downloader() const { return _downloader; }

protected:
    UGEDownloaderItem(foundation::URL url, UGEBrowserContext browserContext)
        : UGEExtractedItem(std::move(url), std::move(browserContext)) {}
    mutable std::shared_ptr<QZDownloader> _downloader;
};

// UGEResourceProcessor.DirectDownloadItem: a plain media file; its downloader
// (a direct-file one) is made when first asked for.
class UGEDirectDownloadItem : public UGEDownloaderItem {
public:
    UGEDirectDownloadItem(foundation::URL url, UGEBrowserContext browserContext,
                          std::optional<std::int64_t> size)
        : UGEDownloaderItem(std::move(url), std::move(browserContext)), size(size) {}
    const std::optional<std::int64_t> size;
    [[nodiscard]] std::shared_ptr<QZDownloader> downloader() const override;
};

// UGEResourceProcessor.HLSDownloadItem: an HLS playlist.
class UGEHLSDownloadItem final : public UGEDirectDownloadItem {
public:
    UGEHLSDownloadItem(foundation::URL url, UGEBrowserContext browserContext,
                       std::optional<std::int64_t> size, bool isRoot)
        : UGEDirectDownloadItem(std::move(url), std::move(browserContext), size), isRoot(isRoot) {}
    const bool isRoot;
};

// UGEResourceProcessor.ImageItem
class UGEImageItem final : public UGEExtractedItem {
public:
    UGEImageItem(foundation::URL url, UGEBrowserContext browserContext, std::optional<std::int64_t> size,
                 foundation::Date timestamp)
        : UGEExtractedItem(std::move(url), std::move(browserContext)), size(size), timestamp(timestamp) {}
    const std::optional<std::int64_t> size;
    const foundation::Date timestamp;
};

// UGEResourceProcessor.SubtitleItem
class UGESubtitleItem final : public UGEExtractedItem {
public:
    UGESubtitleItem(foundation::URL url, UGEBrowserContext browserContext, std::string format)
        : UGEExtractedItem(std::move(url), std::move(browserContext)), format(std::move(format)) {}
    // "vtt", "srt" or "ttml".
    const std::string format;
};

class UGEResourceProcessor final : public std::enable_shared_from_this<UGEResourceProcessor> {
public:
    using ExtractedItem = UGEExtractedItem;
    using DownloaderItem = UGEDownloaderItem;
    using DirectDownloadItem = UGEDirectDownloadItem;
    using HLSDownloadItem = UGEHLSDownloadItem;
    using ImageItem = UGEImageItem;
    using SubtitleItem = UGESubtitleItem;
    using BrowserContext = UGEBrowserContext;

    // What a resource is, as far as its request and response tell.
    enum class Kind { none, media, hlsPlaylist, streamSegment, image, subtitle };
    struct Recognition {
        Kind kind = Kind::none;
        std::string subtitleFormat;
    };
    [[nodiscard]] static Recognition recognize(const webkit::URLRequest& request,
                                               const webkit::URLResponse& response);

    static std::shared_ptr<UGEResourceProcessor> make();
    ~UGEResourceProcessor();

    [[nodiscard]] std::shared_ptr<UGEResourceProcessorDelegate> delegate() const {
        std::lock_guard lock(_mutex);
        return _delegate.lock();
    }
    void setDelegate(std::weak_ptr<UGEResourceProcessorDelegate> delegate);

    // Whether the parts of an HLS stream are folded into one item, for the
    // requests handed over from now on.
    void setCollapsesHLSItems(bool collapses) { _collapsesHLS = collapses; }

    // A request of the page and its response, seen on `context`'s page.
    // Main thread.
    void process(const webkit::URLRequest& request, const webkit::URLResponse& response,
                 const UGEBrowserContext& context);
    // Drops the requests handed over that were not recognised and listed yet.
    void clearProcessingQueue();

    // The lists, in order of arrival. Main thread.
    [[nodiscard]] const std::vector<std::shared_ptr<UGEDownloaderItem>>& fileItems() const {
        return _fileItems;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<UGEImageItem>>& imageItems() const { return _imageItems; }
    [[nodiscard]] const std::vector<std::shared_ptr<UGESubtitleItem>>& subtitleItems() const {
        return _subtitleItems;
    }
    // Take items out of the lists (a later request of the same address lists it again).
    void removeFileItems(const std::vector<std::shared_ptr<UGEExtractedItem>>& items);
    void removeImageItems(const std::vector<std::shared_ptr<UGEImageItem>>& items);
    void removeSubtitleItem(const std::shared_ptr<UGESubtitleItem>& item);
    void clearSubtitles();

    // Requests handed over and not yet recognised or listed.
    [[nodiscard]] std::size_t pendingCount() const;

    // The most items listed in one turn of the main queue.
    static constexpr std::size_t kItemsPerTurn = 200;

    struct Token {};
    explicit UGEResourceProcessor(Token);

private:
    struct Pending {
        webkit::URLRequest request;
        webkit::URLResponse response;
        UGEBrowserContext context;
        bool collapsesHLS = true;
    };
    struct Recognised {
        Recognition recognition;
        Pending resource;
    };
    void drain();
    void deliver();
    void list(const Recognised& resource);

    std::weak_ptr<UGEResourceProcessorDelegate> _delegate;
    bool _collapsesHLS = true;
    std::shared_ptr<foundation::DispatchQueue> _queue;

    // Shared with the background queue.
    mutable std::mutex _mutex;
    std::deque<Pending> _pending;
    std::deque<Recognised> _recognised;
    bool _draining = false;
    bool _delivering = false;
    std::atomic<std::uint64_t> _generation{0};

    // Main thread.
    std::vector<std::shared_ptr<UGEDownloaderItem>> _fileItems;
    std::vector<std::shared_ptr<UGEImageItem>> _imageItems;
    std::vector<std::shared_ptr<UGESubtitleItem>> _subtitleItems;
    std::set<std::string> _listedFiles;
    std::set<std::string> _listedImages;
    std::set<std::string> _listedSubtitles;
    // Pages whose root playlist is listed.
    std::set<std::string> _pagesWithRootPlaylist;
};
