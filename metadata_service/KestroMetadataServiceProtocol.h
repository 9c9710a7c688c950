#pragma once
// The one operation the metadata service offers to its clients. The service
// exports an object of this type on every accepted connection, and the client
// library's proxy is one too, so both sides declare the same call.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The service's name: its bundle identifier, the name clients reach it
// under, and the name of its socket in the user's runtime folder.
inline constexpr const char* kKestroMetadataServiceName = "com.brackwell.KestroMetadataService";

class KestroMetadataServiceProtocol {
public:
    virtual ~KestroMetadataServiceProtocol() = default;

    // Writes the cover image (when given) and then the artist (when given)
    // into the media file. `reply` is called exactly once: true when every
    // requested change was written and saved.
    virtual void setArtist(const std::optional<std::string>& artist,
                           const std::optional<std::filesystem::path>& coverImageFromFileAtURL,
                           const std::filesystem::path& toFileAtURL, std::function<void(bool)> withReply) = 0;
};
