/*
 * Passes requests to one replaceable backend that is never null; the backend here refuses each
 * request, logs it and keeps it for later reading.
 */
#include "platform/medialibrary/MediaLibrary.h"

#include "platform/foundation/Log.h"

namespace medialibrary {

std::shared_ptr<UnavailableMediaLibraryBackend> UnavailableMediaLibraryBackend::install() {
    auto backend = std::make_shared<UnavailableMediaLibraryBackend>();
    MediaLibrary::shared().setBackend(backend);
    return backend;
}

bool UnavailableMediaLibraryBackend::addFile(const AddFileRequest& request) {
    std::string file =
        request.fileURL.isFileURL() ? request.fileURL.path() : request.fileURL.absoluteString();
    foundation::log::write("Adding files to the music library is not available on this system; not added: " +
                           file);
    _requests.push_back(request);
    // The oldest request goes once the limit is passed: adding number 201 drops number 1.
    if (_requests.size() > kMaxRecords) {
        _requests.pop_front();
    }
    return false;
}

MediaLibrary& MediaLibrary::shared() {
    static MediaLibrary library;
    return library;
}

// Builds the backend directly, since install() calls shared(), which would re-enter the static
// that is still being constructed.
MediaLibrary::MediaLibrary() : _backend(std::make_shared<UnavailableMediaLibraryBackend>()) {}

void MediaLibrary::setBackend(std::shared_ptr<MediaLibraryBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_shared<UnavailableMediaLibraryBackend>();
}

void MediaLibrary::resetForTesting() {
    shared().setBackend(nullptr);
}

} // namespace medialibrary
