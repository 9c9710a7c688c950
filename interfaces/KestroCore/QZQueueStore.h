#pragma once
// The saved queue: one binary property list in the engine's folder, written
// atomically (temp file, fsync, rename, fsync of the folder), so a crash
// leaves either the old queue or the new one. Engine-private.
#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>

class QZQueueStore final {
public:
    static constexpr int kFormatVersion = 1;

    explicit QZQueueStore(std::filesystem::path file) : _file(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& file() const { return _file; }
    // The saved downloads; nothing when there is no file. Throws
    // foundation::Error when a file is there but is not a queue.
    [[nodiscard]] std::optional<foundation::Array> load() const;
    // Throws foundation::Error when the file cannot be written.
    void save(const foundation::Array& downloads) const;
    // Moves an unreadable file aside and answers where it went.
    std::filesystem::path moveAside() const;
    void remove() const;

private:
    std::filesystem::path _file;
};
