#pragma once
// Edits the tags of one media file: its cover picture and its artist, in MP3
// files through their ID3v2 tag and in MP4/M4A files through their MP4 tag.
// Every operation opens the file anew, changes it, saves it and closes it,
// and answers true when that was done.
#include "metadata_service/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>

class QZTagLib final {
public:
    enum class MediaKind { mp3, mp4, unsupported };
    // Cover images above this size are not read: the call answers NO.
    static constexpr std::uint64_t kMaximumCoverImageSize = 32u << 20;
    // By the path's extension in any letter case: "mp3", or "m4a" and "mp4".
    [[nodiscard]] static MediaKind mediaKindOf(const std::filesystem::path& url);
    // "image/png" for bytes that start with the PNG signature, else
    // "image/jpeg" (JPEG, and anything not recognised).
    [[nodiscard]] static TagLib::String mimeTypeOfImage(const TagLib::ByteVector& bytes);

    explicit QZTagLib(std::filesystem::path url);

    [[nodiscard]] const std::filesystem::path& URL() const { return _URL; }

    // Reads the image file whole and writes it as the file's cover picture. An
    // image that cannot be read (or is empty) answers false before the media
    // file is touched.
    [[nodiscard]] bool addArtworkImageFromImageFileAtURL(const std::filesystem::path& imageURL);
    [[nodiscard]] bool setArtist(const std::string& artist);
    // Copies this file's first cover picture into `otherURL`.
    [[nodiscard]] bool copyMetadataToFileAtURL(const std::filesystem::path& otherURL);

private:
    [[nodiscard]] bool _writeArtwork(const Image& image, const std::filesystem::path& toURL);
    [[nodiscard]] bool _writeMP3Artwork(const Image& image, const std::filesystem::path& toURL);
    [[nodiscard]] bool _writeM4AArtwork(const Image& image, const std::filesystem::path& toURL);
    [[nodiscard]] bool _setMP3Artist(const std::string& artist);
    [[nodiscard]] bool _setM4AArtist(const std::string& artist);
    [[nodiscard]] bool _readArtwork(Image& image);
    [[nodiscard]] bool _readMP3Artwork(Image& image);
    [[nodiscard]] bool _readM4AArtwork(Image& image);

    const std::filesystem::path _URL;
};
