#include "interfaces/KestroCore/UGEResourceProcessor.h"

#include "interfaces/KestroCore/HTTPDirectDownloader.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isWeb(const foundation::URL& url) {
    const auto scheme = lowercased(url.scheme().value_or(""));
    return scheme == "http" || scheme == "https";
}

// The lower-cased extension of the address's last path component.
std::string extensionOf(const foundation::URL& url) {
    const auto name = url.lastPathComponent();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowercased(name.substr(dot + 1));
}

template <std::size_t N> bool oneOf(std::string_view text, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

constexpr std::array<std::string_view, 4> kHLSTypes{"application/vnd.apple.mpegurl", "application/x-mpegurl",
                                                    "audio/mpegurl", "audio/x-mpegurl"};
constexpr std::array<std::string_view, 3> kSegmentTypes{"video/mp2t", "video/iso.segment",
                                                        "audio/iso.segment"};
constexpr std::array<std::string_view, 4> kGenericTypes{"", "application/octet-stream", "binary/octet-stream",
                                                        "text/plain"};
constexpr std::array<std::string_view, 16> kMediaExtensions{"mp4", "m4v",  "mov",  "webm", "mkv", "avi",
                                                            "flv", "mp3",  "m4a",  "aac",  "ogg", "oga",
                                                            "ogv", "opus", "flac", "wav"};
constexpr std::array<std::string_view, 3> kSegmentExtensions{"ts", "m4s", "aac"};
constexpr std::array<std::string_view, 9> kImageExtensions{"jpg",  "jpeg", "png", "gif", "webp",
                                                           "avif", "bmp",  "svg", "heic"};

std::string subtitleFormatOfType(std::string_view type) {
    if (type == "text/vtt") {
        return "vtt";
    }
    if (type == "application/x-subrip" || type == "text/srt" || type == "application/srt") {
        return "srt";
    }
    if (type == "application/ttml+xml" || type == "application/ttaf+xml") {
        return "ttml";
    }
    return {};
}

std::string subtitleFormatOfExtension(std::string_view extension) {
    if (extension == "vtt" || extension == "webvtt") {
        return "vtt";
    }
    if (extension == "srt") {
        return "srt";
    }
    if (extension == "ttml" || extension == "dfxp") {
        return "ttml";
    }
    return {};
}

} // namespace

// MARK: - Items

std::string UGEExtractedItem::displayName() const {
    if (customTitle && !customTitle->empty()) {
        return *customTitle;
    }
    auto name = url.lastPathComponent();
    if (!name.empty() && name != "/") {
        return foundation::removingPercentEncoding(name).value_or(name);
    }
    return url.host().value_or(url.absoluteString());
}

UGEDownloaderItem::UGEDownloaderItem(std::shared_ptr<QZDownloader> downloader,
                                     UGEBrowserContext browserContext, std::optional<std::string> customTitle)
    : UGEExtractedItem(downloader->url(), std::move(browserContext)), _downloader(std::move(downloader)) {
    this->customTitle = std::move(customTitle);
}

std::shared_ptr<QZDownloader> UGEDirectDownloadItem::downloader() const {
    if (!_downloader) {
        _downloader = HTTPDirectDownloader::make(url);
    }
    return _downloader;
}

// MARK: - Recognising

UGEResourceProcessor::Recognition UGEResourceProcessor::recognize(const webkit::URLRequest& request,
                                                                  const webkit::URLResponse& response) {
    const auto& url = request.url;
    if (!isWeb(url) || !isWeb(response.url)) {
        return {};
    }
    const int status = response.statusCode;
    if (status != 0 && (status < 200 || status > 299)) {
        return {};
    }
    const auto type = lowercased(response.mimeType);
    const auto extension = extensionOf(response.url);
    const bool generic = oneOf(type, kGenericTypes);

    if (oneOf(type, kHLSTypes) || extension == "m3u8") {
        return {Kind::hlsPlaylist, {}};
    }
    if (oneOf(type, kSegmentTypes) || (generic && oneOf(extension, kSegmentExtensions))) {
        return {Kind::streamSegment, {}};
    }
    if (auto format = subtitleFormatOfType(type); !format.empty()) {
        return {Kind::subtitle, format};
    }
    if ((generic || type == "text/xml" || type == "application/xml") &&
        !subtitleFormatOfExtension(extension).empty()) {
        return {Kind::subtitle, subtitleFormatOfExtension(extension)};
    }
    if (type.starts_with("video/") || type.starts_with("audio/") ||
        (generic && oneOf(extension, kMediaExtensions))) {
        return {Kind::media, {}};
    }
    if (type.starts_with("image/") || (generic && oneOf(extension, kImageExtensions))) {
        return {Kind::image, {}};
    }
    return {};
}

// MARK: - The processor

std::shared_ptr<UGEResourceProcessor> UGEResourceProcessor::make() {
    return std::make_shared<UGEResourceProcessor>(Token{});
}

UGEResourceProcessor::UGEResourceProcessor(Token)
    : _queue(foundation::DispatchQueue::makeSerial("com.brackwell.Kestro.UGEResourceProcessor")) {}

UGEResourceProcessor::~UGEResourceProcessor() = default;

void UGEResourceProcessor::setDelegate(std::weak_ptr<UGEResourceProcessorDelegate> delegate) {
    std::lock_guard lock(_mutex);
    _delegate = std::move(delegate);
}

std::size_t UGEResourceProcessor::pendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size() + _recognised.size() + (_draining ? 1 : 0);
}

void UGEResourceProcessor::process(const webkit::URLRequest& request, const webkit::URLResponse& response,
                                   const UGEBrowserContext& context) {
    bool start = false;
    {
        std::lock_guard lock(_mutex);
        _pending.push_back({request, response, context, _collapsesHLS});
        start = !_draining;
        _draining = true;
    }
    if (start) {
        std::weak_ptr<UGEResourceProcessor> weak = weak_from_this();
        _queue->async([weak] {
            if (auto self = weak.lock()) {
                self->drain();
            }
        });
    }
}

void UGEResourceProcessor::clearProcessingQueue() {
    std::lock_guard lock(_mutex);
    ++_generation;
    _pending.clear();
    _recognised.clear();
}

// Background queue: recognises everything handed over, then has the main
// queue list it.
void UGEResourceProcessor::drain() {
    for (;;) {
        std::optional<Pending> taken;
        std::uint64_t generation = 0;
        std::shared_ptr<UGEResourceProcessorDelegate> delegate;
        {
            std::lock_guard lock(_mutex);
            if (_pending.empty()) {
                _draining = false;
                break;
            }
            taken.emplace(std::move(_pending.front()));
            _pending.pop_front();
            generation = _generation;
            delegate = _delegate.lock();
        }
        auto& next = *taken;
        if (delegate) {
            delegate->resourceProcessorWillBeProcessing(*this, next.request, next.response);
        }
        auto recognition = recognize(next.request, next.response);
        if (recognition.kind == Kind::none ||
            (recognition.kind == Kind::streamSegment && next.collapsesHLS)) {
            continue;
        }
        bool post = false;
        {
            std::lock_guard lock(_mutex);
            if (generation != _generation) {
                continue;
            }
            _recognised.push_back({std::move(recognition), std::move(next)});
            post = !_delivering;
            _delivering = true;
        }
        if (post) {
            std::weak_ptr<UGEResourceProcessor> weak = weak_from_this();
            foundation::DispatchQueue::main().async([weak] {
                if (auto self = weak.lock()) {
                    self->deliver();
                }
            });
        }
    }
}

// Main thread: lists a bounded number of recognised resources, then lets
// the main queue run other work before the next ones.
void UGEResourceProcessor::deliver() {
    std::vector<Recognised> batch;
    {
        std::lock_guard lock(_mutex);
        while (!_recognised.empty() && batch.size() < kItemsPerTurn) {
            batch.push_back(std::move(_recognised.front()));
            _recognised.pop_front();
        }
        if (_recognised.empty()) {
            _delivering = false;
        }
    }
    for (const auto& resource : batch) {
        list(resource);
    }
    bool more = false;
    {
        std::lock_guard lock(_mutex);
        more = _delivering;
    }
    if (more) {
        std::weak_ptr<UGEResourceProcessor> weak = weak_from_this();
        foundation::DispatchQueue::main().async([weak] {
            if (auto self = weak.lock()) {
                self->deliver();
            }
        });
    }
}

void UGEResourceProcessor::list(const Recognised& resource) {
    const auto& url = resource.resource.request.url;
    const auto& context = resource.resource.context;
    const auto address = url.absoluteString();
    const auto size = resource.resource.response.expectedContentLength;
    std::shared_ptr<UGEExtractedItem> item;
    switch (resource.recognition.kind) {
    case Kind::media:
    case Kind::streamSegment: {
        if (!_listedFiles.insert(address).second) {
            return;
        }
        auto direct = std::make_shared<UGEDirectDownloadItem>(url, context, size);
        _fileItems.push_back(direct);
        item = direct;
        break;
    }
    case Kind::hlsPlaylist: {
        const auto page = context.pageURL ? context.pageURL->absoluteString() : std::string();
        const bool isRoot = !_pagesWithRootPlaylist.contains(page);
        if (!isRoot && resource.resource.collapsesHLS) {
            // A variant or media playlist of the stream already listed.
            return;
        }
        if (!_listedFiles.insert(address).second) {
            return;
        }
        _pagesWithRootPlaylist.insert(page);
        auto playlist = std::make_shared<UGEHLSDownloadItem>(url, context, size, isRoot);
        _fileItems.push_back(playlist);
        item = playlist;
        break;
    }
    case Kind::image: {
        if (!_listedImages.insert(address).second) {
            return;
        }
        auto image = std::make_shared<UGEImageItem>(url, context, size, foundation::RunLoop::main().now());
        _imageItems.push_back(image);
        item = image;
        break;
    }
    case Kind::subtitle: {
        if (!_listedSubtitles.insert(address).second) {
            return;
        }
        auto subtitle = std::make_shared<UGESubtitleItem>(url, context, resource.recognition.subtitleFormat);
        _subtitleItems.push_back(subtitle);
        item = subtitle;
        break;
    }
    case Kind::none:
        return;
    }
    if (auto delegate = this->delegate()) {
        delegate->resourceProcessorDidAddItem(*this, item);
    }
}

// MARK: - Removal

namespace {

template <class T, class U>
void removeByIdentity(std::vector<std::shared_ptr<T>>& list, std::set<std::string>& listed,
                      const std::vector<std::shared_ptr<U>>& gone) {
    for (const auto& item : gone) {
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const std::shared_ptr<T>& entry) { return entry.get() == item.get(); });
        if (found != list.end()) {
            listed.erase((*found)->url.absoluteString());
            list.erase(found);
        }
    }
}

} // namespace

void UGEResourceProcessor::removeFileItems(const std::vector<std::shared_ptr<UGEExtractedItem>>& items) {
    removeByIdentity(_fileItems, _listedFiles, items);
}

void UGEResourceProcessor::removeImageItems(const std::vector<std::shared_ptr<UGEImageItem>>& items) {
    removeByIdentity(_imageItems, _listedImages, items);
}

void UGEResourceProcessor::removeSubtitleItem(const std::shared_ptr<UGESubtitleItem>& item) {
    removeByIdentity(_subtitleItems, _listedSubtitles, std::vector<std::shared_ptr<UGESubtitleItem>>{item});
}

void UGEResourceProcessor::clearSubtitles() {
    _subtitleItems.clear();
    _listedSubtitles.clear();
}
