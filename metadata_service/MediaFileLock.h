#pragma once
// Keeps two calls on the same media file from interleaving their steps: an
// exclusive advisory lock (flock) on the file for the length of one call. It
// holds across threads and across processes, so a second service instance
// started by hand waits too.
#include <filesystem>
#include <functional>

class MediaFileLock final {
public:
    // Told once when the lock is held by someone else and the call starts to wait.
    using WaitObserver = std::function<void()>;

    // Blocks until the lock is held. A file that cannot be opened is not
    // locked: the tagging step that follows fails on it anyway.
    explicit MediaFileLock(const std::filesystem::path& file, const WaitObserver& onWait = {});
    ~MediaFileLock();

    [[nodiscard]] bool isLocked() const { return _fd >= 0; }

    MediaFileLock(const MediaFileLock&) = delete;
    MediaFileLock& operator=(const MediaFileLock&) = delete;

private:
    int _fd = -1;
};
