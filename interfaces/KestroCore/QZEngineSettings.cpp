/*
 * Turns stored preferences into values the download engine can use directly. Most functions read a
 * preference anew at call time, and some bring the value into a usable range first. The proxy is
 * the exception: refreshProxy() converts it into a cached copy behind a mutex, and proxy() hands
 * out that copy, so a changed proxy preference has no effect here until refreshProxy() runs again.
 */
#include "interfaces/KestroCore/QZEngineSettings.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

#include <mutex>
#include <system_error>

namespace qzsettings {

int maxConcurrentDownloads() {
    // The limit is clamped while still 64 bits wide, so the cast to int cannot truncate: 0 or -5
    // gives 1, and 5000 gives 1000.
    const std::int64_t stored = QZPrefs::maxNumberOfConcurrentDownloads;
    return stored < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(stored, 1000));
}

bool automaticallyStartsDownloads() {
    return QZPrefs::automaticallyStartsDownloads;
}

std::optional<std::int64_t> throttleBytesPerSecond() {
    const std::optional<std::int64_t> stored = QZPrefs::downloadThrottle;
    if (!stored || *stored <= 0) {
        return std::nullopt;
    }
    return stored;
}

std::optional<std::string> customFFmpegPath() {
    return QZPrefs::customFFmpegPath;
}

bool keepsFilesOfFailedDownloads() {
    return QZPrefs::keepsFilesOfFailedDownloads;
}

bool skipDuplicateDownloads() {
    return QZPrefs::skipDuplicateDownloads;
}

bool automaticallyRemoveCompletedDownloads() {
    return QZPrefs::automaticallyRemoveCompletedDownloads;
}

std::filesystem::path downloadFolder() {
    const foundation::URL chosen = QZPrefs::downloadFolderURL;
    // With an error_code, is_directory() reports an unreadable or missing path as false instead of
    // throwing.
    std::error_code ec;
    if (chosen.isFileURL() && std::filesystem::is_directory(chosen.filePath(), ec)) {
        return chosen.filePath();
    }
    // A chosen folder that is gone (an unplugged disk) is reported as such
    // rather than silently replaced.
    if (QZPrefs::downloadFolderURL.storedValue()) {
        return chosen.isFileURL() ? chosen.filePath() : std::filesystem::path();
    }
    return QZPrefs::defaultDownloadsFolderURL().filePath();
}

int postprocessingPreference() {
    return static_cast<int>(QZPrefs::postprocessingPreference.get());
}

int audioFormatPreference() {
    return static_cast<int>(QZPrefs::audioFormatPreference.get());
}

namespace {

std::mutex& proxyMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold proxyMutex() while using the returned reference; the function itself takes no lock.
std::optional<ProxySettings>& currentProxy() {
    static std::optional<ProxySettings> proxy;
    return proxy;
}

} // namespace

std::optional<ProxySettings> proxy() {
    // The return value is copied before the lock is released, so the caller's settings stay intact
    // during a later refresh.
    std::lock_guard lock(proxyMutex());
    return currentProxy();
}

void refreshProxy() {
    // Stays empty when no usable proxy is stored, and the assignment at the end then clears an
    // earlier proxy.
    std::optional<ProxySettings> settings;
    if (const auto stored = QZPrefs::proxy.get()) {
        // A record the engine cannot use (an unknown kind, no host, a port
        // out of range) means direct connections, not a broken proxy.
        if (auto url = stored->proxyURLString()) {
            settings = ProxySettings{*url, std::nullopt, std::nullopt};
            if (stored->credentials) {
                settings->user = stored->credentials->user;
                settings->password = stored->credentials->password;
            }
        }
    }
    // The preference is read and converted before locking, so readers in proxy() wait only for the
    // move.
    std::lock_guard lock(proxyMutex());
    currentProxy() = std::move(settings);
}

bool affectsScheduling(const std::string& key) {
    return key == QZPrefs::maxNumberOfConcurrentDownloads.key() ||
           key == QZPrefs::automaticallyStartsDownloads.key();
}

} // namespace qzsettings
