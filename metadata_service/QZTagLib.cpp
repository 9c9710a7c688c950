/*
 * Reads and writes cover pictures and artists through TagLib, choosing the ID3v2 or MP4 routine by
 * the file's extension. Each routine opens its file as a MediaStream, builds a TagLib file on it,
 * checks that a usable tag exists, and then edits and saves or copies the picture out. Pictures
 * travel between the reading and writing halves as an Image held in memory, so source and target
 * may be of different kinds. No TagLib object outlives the routine that made it.
 */
#include "metadata_service/QZTagLib.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/audioproperties.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4item.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tfilestream.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kJPEG = "image/jpeg";
constexpr const char* kPNG = "image/png";

// The URL is appended directly, so the line passed in must end with its own separator.
void logFailure(std::string_view line, const std::filesystem::path& url) {
    foundation::log::write(std::string(line) + foundation::URL::fileURL(url).absoluteString());
}

TagLib::String coverArtKey() {
    return TagLib::String("covr", TagLib::String::Latin1);
}

TagLib::ByteVector pictureFrameID() {
    return TagLib::ByteVector("APIC", 4);
}

// The file opened when it is a regular file, else -1. A device or FIFO named
// as the image or the media file would block or never end (/dev/zero), so
// the file's kind is checked on what was opened, never on the path before.
// A link in the file's place is not followed.
int openRegularFile(const std::filesystem::path& path, int access) {
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before its kind could
    // be checked, and O_NOCTTY keeps a terminal device from becoming the controlling one.
    // O_NONBLOCK is cleared again once the file is known to be regular, so callers get an ordinary
    // blocking descriptor.
    const int fd = ::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The whole file, or nullopt when it cannot be read as a regular file or is
// larger than QZTagLib::kMaximumCoverImageSize.
std::optional<TagLib::ByteVector> contentsOfFile(const std::filesystem::path& path) {
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    // Refuses an oversized file before any of it is read. The cap is 32u << 20 = 33,554,432 bytes:
    // a file of exactly that size passes, one byte more does not.
    if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > QZTagLib::kMaximumCoverImageSize) {
        ::close(fd);
        return std::nullopt;
    }
    TagLib::ByteVector bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // A file that grows while it is read is held to the cap too.
            if (bytes.size() + static_cast<std::uint64_t>(n) > QZTagLib::kMaximumCoverImageSize) {
                ::close(fd);
                return std::nullopt;
            }
            bytes.append(TagLib::ByteVector(buffer, static_cast<unsigned int>(n)));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

// The media file as a stream for TagLib, when it is a regular file; TagLib
// then never opens the path itself.
class MediaStream {
public:
    // The same readOnly value picks the descriptor's access and TagLib's stream mode, which have
    // to agree. Once the stream is open it owns the descriptor and closes it on destruction; if it
    // failed to open, the descriptor is still ours to close. Either failure leaves get() returning
    // null, which callers must test before building a TagLib file.
    MediaStream(const std::filesystem::path& path, bool readOnly) {
        const int fd = openRegularFile(path, readOnly ? O_RDONLY : O_RDWR);
        if (fd >= 0) {
            _stream = std::make_unique<TagLib::FileStream>(fd, readOnly);
            if (!_stream->isOpen()) {
                _stream.reset();
                ::close(fd);
            }
        }
    }
    [[nodiscard]] TagLib::IOStream* get() const { return _stream.get(); }

private:
    std::unique_ptr<TagLib::FileStream> _stream;
};

} // namespace

QZTagLib::MediaKind QZTagLib::mediaKindOf(const std::filesystem::path& url) {
    std::string extension = url.extension().string();
    if (extension.empty()) {
        return MediaKind::unsupported;
    }
    // Drops the leading dot that extension() keeps: "song.MP3" gives ".MP3", then "MP3", then
    // "mp3". A name ending in a bare dot becomes empty here and falls through to unsupported.
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mp3") {
        return MediaKind::mp3;
    }
    if (extension == "m4a" || extension == "mp4") {
        return MediaKind::mp4;
    }
    return MediaKind::unsupported;
}

TagLib::String QZTagLib::mimeTypeOfImage(const TagLib::ByteVector& bytes) {
    // The length is explicit so that exactly these 8 bytes are compared; shorter input cannot
    // match and is reported as JPEG.
    static const TagLib::ByteVector pngSignature("\x89PNG\r\n\x1a\n", 8);
    return bytes.startsWith(pngSignature) ? kPNG : kJPEG;
}

QZTagLib::QZTagLib(std::filesystem::path url) : _URL(std::move(url)) {}

bool QZTagLib::addArtworkImageFromImageFileAtURL(const std::filesystem::path& imageURL) {
    const auto bytes = contentsOfFile(imageURL);
    // An empty file reads successfully as an empty vector, so both tests are needed.
    if (!bytes || bytes->isEmpty()) {
        return false;
    }
    return _writeArtwork(Image(mimeTypeOfImage(*bytes), *bytes), _URL);
}

bool QZTagLib::setArtist(const std::string& artist) {
    // A new MediaKind needs a case here and in _writeArtwork and _readArtwork; without one it
    // falls through to false.
    switch (mediaKindOf(_URL)) {
    case MediaKind::mp3:
        return _setMP3Artist(artist);
    case MediaKind::mp4:
        return _setM4AArtist(artist);
    case MediaKind::unsupported:
        break;
    }
    return false;
}

bool QZTagLib::copyMetadataToFileAtURL(const std::filesystem::path& otherURL) {
    Image image;
    // Only the picture is copied, not the artist. The source is read and closed before the target
    // is opened, so a source without artwork leaves the target untouched.
    if (!_readArtwork(image)) {
        return false;
    }
    return _writeArtwork(image, otherURL);
}

bool QZTagLib::_writeArtwork(const Image& image, const std::filesystem::path& toURL) {
    // The kind comes from the target, not from _URL: copying from a.mp3 to b.m4a reads an ID3v2
    // picture and writes an MP4 cover.
    switch (mediaKindOf(toURL)) {
    case MediaKind::mp3:
        return _writeMP3Artwork(image, toURL);
    case MediaKind::mp4:
        return _writeM4AArtwork(image, toURL);
    case MediaKind::unsupported:
        break;
    }
    return false;
}

bool QZTagLib::_writeMP3Artwork(const Image& image, const std::filesystem::path& toURL) {
    // Declared before the TagLib file so that it is destroyed after it: the file uses the stream
    // without owning it. The other routines depend on the same order.
    const MediaStream stream(toURL, false);
    if (!stream.get()) {
        logFailure("[QZTagLib _writeMP3Artwork:] - couldn't output file: ", toURL);
        return false;
    }
    TagLib::MPEG::File file(stream.get(), TagLib::ID3v2::FrameFactory::instance(), true,
                            TagLib::AudioProperties::Average);
    // TagLib keeps an empty ID3v2 tag in memory for every MPEG file; only
    // hasID3v2Tag() says whether the file itself carries one.
    TagLib::ID3v2::Tag* tag = file.isValid() && file.hasID3v2Tag() ? file.ID3v2Tag(false) : nullptr;
    if (tag == nullptr) {
        logFailure("[QZTagLib _writeMP3Artwork:] - couldn't output file: ", toURL);
        return false;
    }
    TagLib::ID3v2::AttachedPictureFrame* frame = nullptr;
    const TagLib::ID3v2::FrameList& pictures = tag->frameList(pictureFrameID());
    if (!pictures.isEmpty()) {
        // A picture frame TagLib could not parse (compressed or encrypted)
        // cannot take new bytes; it is left as it is.
        frame = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
        if (frame == nullptr) {
            return false;
        }
    } else {
        // addFrame() hands the frame to the tag, which deletes it, so it must not be deleted here.
        frame = new TagLib::ID3v2::AttachedPictureFrame;
        tag->addFrame(frame);
    }
    // With an existing picture, only the first frame's bytes and MIME type are replaced; its
    // description and picture type stay, as do any further picture frames. The edit is in memory
    // until save().
    frame->setPicture(image.data);
    frame->setMimeType(image.mimeType);
    return file.save();
}

bool QZTagLib::_writeM4AArtwork(const Image& image, const std::filesystem::path& toURL) {
    const MediaStream stream(toURL, false);
    if (!stream.get()) {
        logFailure("[QZTagLib _writeM4AArtwork:] - couldn't output file: ", toURL);
        return false;
    }
    TagLib::MP4::File file(stream.get(), true, TagLib::AudioProperties::Average);
    TagLib::MP4::Tag* tag = file.isValid() ? file.tag() : nullptr;
    if (tag == nullptr) {
        logFailure("[QZTagLib _writeM4AArtwork:] - couldn't output file: ", toURL);
        return false;
    }
    const TagLib::MP4::CoverArt cover(
        image.mimeType == kJPEG ? TagLib::MP4::CoverArt::JPEG : TagLib::MP4::CoverArt::PNG, image.data);
    // setItem() replaces the whole list, so covers already in the file are read first and written
    // back with the new one after them. A file with one cover ends up with two, the older one
    // first.
    TagLib::MP4::CoverArtList covers;
    if (tag->contains(coverArtKey())) {
        covers = tag->item(coverArtKey()).toCoverArtList();
    }
    covers.append(cover);
    tag->setItem(coverArtKey(), TagLib::MP4::Item(covers));
    return file.save();
}

bool QZTagLib::_setMP3Artist(const std::string& artist) {
    const MediaStream stream(_URL, false);
    if (!stream.get()) {
        logFailure("[QZTagLib _setMP3Artist:] - couldn't output file: ", _URL);
        return false;
    }
    TagLib::MPEG::File file(stream.get(), TagLib::ID3v2::FrameFactory::instance(), true,
                            TagLib::AudioProperties::Average);
    TagLib::ID3v2::Tag* tag = file.isValid() && file.hasID3v2Tag() ? file.ID3v2Tag(false) : nullptr;
    if (tag == nullptr) {
        logFailure("[QZTagLib _setMP3Artist:] - couldn't output file: ", _URL);
        return false;
    }
    // The encoding must be named because TagLib takes a std::string as Latin-1 by default: "é",
    // stored as the two bytes C3 A9, would turn into two characters.
    tag->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    return file.save();
}

bool QZTagLib::_setM4AArtist(const std::string& artist) {
    const MediaStream stream(_URL, false);
    if (!stream.get()) {
        logFailure("[QZTagLib _setM4AArtist:] - couldn't output file: ", _URL);
        return false;
    }
    TagLib::MP4::File file(stream.get(), true, TagLib::AudioProperties::Average);
    TagLib::MP4::Tag* tag = file.isValid() ? file.tag() : nullptr;
    if (tag == nullptr) {
        logFailure("[QZTagLib _setM4AArtist:] - couldn't output file: ", _URL);
        return false;
    }
    tag->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    return file.save();
}

bool QZTagLib::_readArtwork(Image& image) {
    switch (mediaKindOf(_URL)) {
    case MediaKind::mp3:
        return _readMP3Artwork(image);
    case MediaKind::mp4:
        return _readM4AArtwork(image);
    case MediaKind::unsupported:
        break;
    }
    return false;
}

bool QZTagLib::_readMP3Artwork(Image& image) {
    const MediaStream stream(_URL, true);
    if (!stream.get()) {
        foundation::log::write("[QZTagLib _readMP3Artwork:] - couldn't source file");
        return false;
    }
    TagLib::MPEG::File file(stream.get(), TagLib::ID3v2::FrameFactory::instance(), true,
                            TagLib::AudioProperties::Average);
    TagLib::ID3v2::Tag* tag = file.isValid() && file.hasID3v2Tag() ? file.ID3v2Tag(false) : nullptr;
    if (tag == nullptr) {
        foundation::log::write("[QZTagLib _readMP3Artwork:] - couldn't source file");
        return false;
    }
    const TagLib::ID3v2::FrameList& pictures = tag->frameList(pictureFrameID());
    // The cast also gives null for a picture frame TagLib could not parse, so such a file is
    // reported as having no artwork.
    const auto* frame = pictures.isEmpty()
                            ? nullptr
                            : dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
    if (frame == nullptr) {
        foundation::log::write("[QZTagLib _readMP3Artwork:] - source doesn't contain any artwork.");
        return false;
    }
    // Assigned only on success, so a failed read leaves the caller's image alone. The frame dies
    // with the file on return, but the Image keeps its own values.
    image = Image(frame->mimeType(), frame->picture());
    return true;
}

bool QZTagLib::_readM4AArtwork(Image& image) {
    const MediaStream stream(_URL, true);
    if (!stream.get()) {
        foundation::log::write("[QZTagLib _readM4AArtwork:] - couldn't input file");
        return false;
    }
    TagLib::MP4::File file(stream.get(), true, TagLib::AudioProperties::Average);
    TagLib::MP4::Tag* tag = file.isValid() ? file.tag() : nullptr;
    if (tag == nullptr) {
        foundation::log::write("[QZTagLib _readM4AArtwork:] - couldn't input file");
        return false;
    }
    const TagLib::MP4::CoverArtList covers = tag->contains(coverArtKey())
                                                 ? tag->item(coverArtKey()).toCoverArtList()
                                                 : TagLib::MP4::CoverArtList();
    if (covers.isEmpty()) {
        foundation::log::write("[QZTagLib _readM4AArtwork:] - source doesn't contain any artwork.");
        return false;
    }
    const TagLib::MP4::CoverArt& first = covers.front();
    // Any format other than PNG is labelled JPEG, the same fallback as mimeTypeOfImage().
    image = Image(first.format() == TagLib::MP4::CoverArt::PNG ? kPNG : kJPEG, first.data());
    return true;
}
