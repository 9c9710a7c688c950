#pragma once
// Small media files for the metadata service's tests, made from the two
// committed fixtures (an MP3 of a few silent frames without any tag, and an
// M4A with an empty MP4 tag), plus readers that say what a file holds.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace metadata_fixtures {

namespace fs = std::filesystem;

// Image bytes recognised by their signatures; the rest is filler.
std::string pngBytes(const std::string& filler = "png-body");
std::string jpegBytes(const std::string& filler = "jpeg-body");
std::string gifBytes();

struct MP3Picture {
    std::string mimeType;
    int type = 0; // TagLib::ID3v2::AttachedPictureFrame::Type
    std::string description;
    std::string bytes;
    bool operator==(const MP3Picture&) const = default;
};

struct MP4Cover {
    bool isPNG = false; // else JPEG
    std::string bytes;
    bool operator==(const MP4Cover&) const = default;
};

// A copy of the untagged MP3 at `path` (any name).
void copyBareMP3(const fs::path& path);
// An MP3 with an ID3v2 tag (a title, and these pictures in this order).
void makeTaggedMP3(const fs::path& path, const std::vector<MP3Picture>& pictures = {});
// An M4A (any name) with these covers in this order.
void makeM4A(const fs::path& path, const std::vector<MP4Cover>& covers = {});

[[nodiscard]] bool hasID3v2Tag(const fs::path& mp3);
[[nodiscard]] std::vector<MP3Picture> mp3Pictures(const fs::path& mp3);
[[nodiscard]] std::string mp3Artist(const fs::path& mp3);
[[nodiscard]] std::vector<MP4Cover> mp4Covers(const fs::path& mp4);
[[nodiscard]] std::string mp4Artist(const fs::path& mp4);

// Watches one file for opens, reads and writes by any process (inotify).
class FileAccessWatch {
public:
    explicit FileAccessWatch(const fs::path& file);
    ~FileAccessWatch();
    [[nodiscard]] bool sawAccess();

    FileAccessWatch(const FileAccessWatch&) = delete;
    FileAccessWatch& operator=(const FileAccessWatch&) = delete;

private:
    int _fd;
};

} // namespace metadata_fixtures
