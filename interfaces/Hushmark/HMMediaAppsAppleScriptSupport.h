#pragma once
// Hands a finished file to the system's media library application, through
// medialibrary::MediaLibrary. This system has no such library: the platform's
// backend logs the request and adds nothing, so the answer is false.
#include "platform/foundation/URL.h"

#include <optional>
#include <string>

class HMMediaAppsAppleScriptSupport final {
public:
    // The media kind the library files the item under (raw values 0 to 5).
    enum class VideoKind : int {
        none = 0,
        movie = 1,
        musicVideo = 2,
        tvShow = 3,
        homeVideo = 4,
        music = 5,
    };

    // addFile(at:toMediaApplicationWithVideoKind:toPlaylist:name:genre:showName:):
    // whether the library took the file. A missing name or genre goes as "".
    static bool addFile(const foundation::URL& fileURL, VideoKind kind, const std::string& playlist,
                        const std::optional<std::string>& name, const std::optional<std::string>& genre,
                        const std::optional<std::string>& showName);

    HMMediaAppsAppleScriptSupport() = delete;
};
