/*
 * Packs a file and its tags into one request for the shared media library and returns the
 * library's answer.
 */
#include "interfaces/Hushmark/HMMediaAppsAppleScriptSupport.h"

#include "platform/medialibrary/MediaLibrary.h"

bool HMMediaAppsAppleScriptSupport::addFile(const foundation::URL& fileURL, VideoKind kind,
                                            const std::string& playlist,
                                            const std::optional<std::string>& name,
                                            const std::optional<std::string>& genre,
                                            const std::optional<std::string>& showName) {
    // The enum's raw number is what gets sent, tvShow as 3, so renumbering VideoKind changes the
    // request. showName stays optional, which keeps a missing show distinct from an empty one.
    medialibrary::AddFileRequest request{.fileURL = fileURL,
                                         .mediaKind = static_cast<std::int64_t>(kind),
                                         .playlist = playlist,
                                         .name = name.value_or(""),
                                         .genre = genre.value_or(""),
                                         .showName = showName};
    return medialibrary::MediaLibrary::shared().addFile(request);
}
