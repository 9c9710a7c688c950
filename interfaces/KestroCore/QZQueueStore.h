#pragma once
// The saved queue: a header line, then one JSON object per download, one per
// line, in queue order. It is read a line at a time, so restoring a long
// queue never holds more than one parsed record besides the downloaders
// themselves, and a damaged record costs only itself. The file is written
// atomically (temp file, fsync, rename, fsync of the folder), so a crash
// leaves either the old queue or the new one. Engine-private.
#include "platform/foundation/Value.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

class QZQueueStore final {
public:
    static constexpr int kFormatVersion = 1;

    explicit QZQueueStore(std::filesystem::path file) : _file(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& file() const { return _file; }
    // Calls `record` with each saved download in order and answers how many
    // lines could not be read as a record; nothing when there is no file.
    // Throws foundation::Error when a file is there but is not a queue.
    std::optional<std::size_t> load(const std::function<void(const foundation::Dictionary&)>& record) const;
    // Throws foundation::Error when the file cannot be written (a download
    // whose record cannot be written as JSON is left out, and logged).
    void save(const foundation::Array& downloads) const;
    // Moves an unreadable file aside and answers where it went.
    std::filesystem::path moveAside() const;
    void remove() const;

private:
    std::filesystem::path _file;
};
