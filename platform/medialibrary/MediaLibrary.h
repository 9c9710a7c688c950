#pragma once
// Handing a downloaded file to the music library. Linux has no system music
// library to script, so the default backend writes one log line and keeps
// the request (tests read it); a backend for a player that offers this can
// be installed later. Main thread only.
#include "platform/foundation/URL.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace medialibrary {

struct AddFileRequest {
    foundation::URL fileURL;
    // The caller's media-kind code (show, audio, ...), passed on as given.
    std::int64_t mediaKind = 0;
    std::string playlist;
    std::string name;
    std::string genre;
    std::optional<std::string> showName;
    bool operator==(const AddFileRequest&) const = default;
};

class MediaLibraryBackend {
public:
    virtual ~MediaLibraryBackend() = default;
    // Whether the file was added.
    virtual bool addFile(const AddFileRequest& request) = 0;
};

// The Linux backend: says in the log that nothing was added, and records.
// Keeps the most recent kMaxRecords requests.
class UnavailableMediaLibraryBackend final : public MediaLibraryBackend {
public:
    static constexpr std::size_t kMaxRecords = 200;
    // Makes one and installs it in MediaLibrary::shared().
    static std::shared_ptr<UnavailableMediaLibraryBackend> install();

    bool addFile(const AddFileRequest& request) override;
    [[nodiscard]] const std::deque<AddFileRequest>& requests() const { return _requests; }

private:
    std::deque<AddFileRequest> _requests;
};

class MediaLibrary {
public:
    static MediaLibrary& shared();

    bool addFile(const AddFileRequest& request) { return _backend->addFile(request); }

    // Null puts a fresh UnavailableMediaLibraryBackend back.
    void setBackend(std::shared_ptr<MediaLibraryBackend> backend);
    [[nodiscard]] MediaLibraryBackend& backend() const { return *_backend; }

    static void resetForTesting();

    MediaLibrary(const MediaLibrary&) = delete;
    MediaLibrary& operator=(const MediaLibrary&) = delete;

private:
    MediaLibrary();
    std::shared_ptr<MediaLibraryBackend> _backend;
};

} // namespace medialibrary
