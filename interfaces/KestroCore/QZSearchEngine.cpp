/*
 * Holds the rows of the search panel and fetches their preview images. A row's address, title and
 * engine are fixed when make() builds it, while the detail text, duration and image can change
 * later and are read and written under the row's mutex. setPreviewImageURL() clears the old image,
 * starts a new load generation and hands over to loadPreviewImage(), whose callback on the main
 * queue stores the bytes and posts the notification only if that generation is still current.
 */
#include "interfaces/KestroCore/QZSearchEngine.h"

#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"

const std::vector<std::shared_ptr<QZSearchEngine>>& QZSearchEngine::availableSearchEngines() {
    static const std::vector<std::shared_ptr<QZSearchEngine>> engines;
    return engines;
}

QZSearchResult::QZSearchResult(std::optional<foundation::URL> url, const QZDownloaderClass* downloaderClass,
                               std::string title, std::shared_ptr<QZSearchEngine> searchEngine)
    : _url(std::move(url)), _downloaderClass(downloaderClass), _title(std::move(title)),
      _searchEngine(std::move(searchEngine)) {}

std::shared_ptr<QZSearchResult> QZSearchResult::make(std::optional<foundation::URL> url,
                                                     const QZDownloaderClass* downloaderClass,
                                                     std::string title,
                                                     std::shared_ptr<QZSearchEngine> searchEngine) {
    // The constructor is private, so std::make_shared cannot reach it. The row must be owned by a
    // shared_ptr: without one weak_from_this() gives an empty pointer, and a finished load would
    // be dropped.
    return std::shared_ptr<QZSearchResult>(
        new QZSearchResult(std::move(url), downloaderClass, std::move(title), std::move(searchEngine)));
}

std::optional<foundation::URL> QZSearchResult::previewImageURL() const {
    std::lock_guard lock(_mutex);
    return _previewImageURL;
}

// Returns a copy, because the load callback or a setter may replace the member once the lock is
// gone.
std::optional<foundation::Data> QZSearchResult::previewImage() const {
    std::lock_guard lock(_mutex);
    return _previewImage;
}

std::optional<std::string> QZSearchResult::detailText() const {
    std::lock_guard lock(_mutex);
    return _detailText;
}

void QZSearchResult::setDetailText(std::optional<std::string> text) {
    std::lock_guard lock(_mutex);
    _detailText = std::move(text);
}

double QZSearchResult::duration() const {
    std::lock_guard lock(_mutex);
    return _duration;
}

void QZSearchResult::setDuration(double seconds) {
    std::lock_guard lock(_mutex);
    _duration = seconds;
}

void QZSearchResult::setPreviewImageURL(std::optional<foundation::URL> url) {
    {
        std::lock_guard lock(_mutex);
        _previewImageURL = url;
        _previewImage.reset();
        // Makes a load still under way stale, also when the new address is none.
        ++_loadGeneration;
    }
    // Outside the block above, since loadPreviewImage() locks the same mutex, which is not
    // recursive.
    if (url) {
        loadPreviewImage(*url);
    }
}

void QZSearchResult::loadPreviewImage(const foundation::URL& url) {
    auto scheme = url.scheme().value_or("");
    if (scheme != "http" && scheme != "https") {
        return;
    }
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(_mutex);
        generation = _loadGeneration;
    }
    foundation::URLRequest request(url);
    request.maximumResponseSize = maximumPreviewImageSize;
    request.timeoutInterval = 30;
    // A weak pointer lets a discarded row go while its image is still loading.
    std::weak_ptr<QZSearchResult> weakSelf = weak_from_this();
    auto task = foundation::URLSession::shared()->dataTask(
        request, foundation::DispatchQueue::main(),
        [weakSelf, generation](foundation::Data data, std::optional<foundation::HTTPURLResponse> response,
                               std::optional<foundation::Error> error) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            std::string failure;
            if (error) {
                failure = error->description;
            } else if (!response || response->statusCode < 200 || response->statusCode > 299) {
                // A missing response is logged as status 0.
                failure = "status " + std::to_string(response ? response->statusCode : 0);
            } else if (data.empty() || response->mimeType.value_or("").rfind("image/", 0) != 0) {
                failure = "not an image";
            }
            if (!failure.empty()) {
                QZLog("Failed to load a preview image: " + failure);
                return;
            }
            {
                std::lock_guard lock(self->_mutex);
                if (self->_loadGeneration != generation) {
                    return; // the address changed while this one loaded
                }
                self->_previewImage = std::move(data);
            }
            // Posted after the lock is released, so an observer can call previewImage() without
            // deadlock; self keeps the row alive meanwhile.
            foundation::NotificationCenter::defaultCenter().post(QZSearchResultDidLoadPreviewImage,
                                                                 self.get());
        });
    task->resume();
}
