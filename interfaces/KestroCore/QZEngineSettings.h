#pragma once
// The engine's reading of its own preferences, in one place, with the
// meaning the engine gives each value (a stored limit below 1 counts as 1, a
// missing or vanished download folder falls back to the user's Downloads).
// Engine-private; the typed preferences themselves are declared in
// KestroCorePreferences.h.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qzsettings {

[[nodiscard]] int maxConcurrentDownloads();
[[nodiscard]] bool automaticallyStartsDownloads();
// Bytes per second for each download; none when unlimited.
[[nodiscard]] std::optional<std::int64_t> throttleBytesPerSecond();
[[nodiscard]] std::optional<std::string> customFFmpegPath();
[[nodiscard]] bool keepsFilesOfFailedDownloads();
[[nodiscard]] bool skipDuplicateDownloads();
[[nodiscard]] bool automaticallyRemoveCompletedDownloads();
[[nodiscard]] std::filesystem::path downloadFolder();
// 0 none, 1 MP4, 2 audio only, 3 the media converter.
[[nodiscard]] int postprocessingPreference();
// 0 M4A, 1 MP3, anything else keeps the source's audio format.
[[nodiscard]] int audioFormatPreference();

// The proxy every connection of the engine goes through, as libcurl takes
// it; none to connect directly (libcurl then follows the environment's
// proxy variables, as other programs do).
struct ProxySettings {
    std::string url; // "http://host:port" or "socks5h://host:port"
    std::optional<std::string> user;
    std::optional<std::string> password;
};
// Any thread: the proxy as last read from the preferences by refreshProxy().
[[nodiscard]] std::optional<ProxySettings> proxy();
// Main thread: reads the proxy preference again; the queue calls it when it
// is made and whenever the preference changes, so connections opened from
// then on use the new proxy.
void refreshProxy();

// Whether a changed preference key is one the scheduler depends on.
[[nodiscard]] bool affectsScheduling(const std::string& key);

} // namespace qzsettings
