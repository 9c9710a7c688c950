#include "metadata_service/MediaFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

MediaFileLock::MediaFileLock(const std::filesystem::path& file, const WaitObserver& onWait) {
    // Non-blocking open: a FIFO given as the media file must not hang the call here.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return;
    }
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
        if (onWait) {
            onWait();
        }
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        ::close(fd);
        return;
    }
    _fd = fd;
}

MediaFileLock::~MediaFileLock() {
    if (_fd >= 0) {
        ::close(_fd); // releases the lock
    }
}
