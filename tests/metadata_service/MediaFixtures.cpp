/*
 * Makes MP3 and M4A files with chosen tags and pictures, reads those back through TagLib, and
 * watches a file for access. The makers copy a stock file to the target and edit the copy, and
 * throw if it cannot be saved. The readers open the file anew on each call, so they see what is on
 * disk, and answer an empty value when there is no tag. FileAccessWatch tells through inotify
 * whether a file was touched.
 */
#include "tests/metadata_service/MediaFixtures.h"

#include "tests/support/TemporaryFolder.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>

#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace metadata_fixtures {

namespace {

const fs::path kFixtures = KESTRO_METADATA_FIXTURES;

std::string toString(const TagLib::ByteVector& bytes) {
    // Passing the length keeps zero bytes inside a picture, where a plain C string would stop.
    // toBytes() does the same the other way.
    return std::string(bytes.data(), bytes.size());
}

TagLib::ByteVector toBytes(const std::string& bytes) {
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

void copyFixture(const std::string& name, const fs::path& to) {
    fs::create_directories(to.parent_path());
    // Overwrites, so making a fixture twice at one path starts again from the stock file instead
    // of adding to the earlier tags.
    fs::copy_file(kFixtures / name, to, fs::copy_options::overwrite_existing);
}

} // namespace

std::string pngBytes(const std::string& filler) {
    // The eight bytes of the PNG signature, then the filler. Only the beginning is that of a real
    // image, enough for code that tells the type by the first bytes.
    return std::string("\x89PNG\r\n\x1a\n", 8) + filler;
}

std::string jpegBytes(const std::string& filler) {
    return std::string("\xff\xd8\xff\xe0", 4) + filler;
}

std::string gifBytes() {
    return "GIF89a\x01\x00\x01\x00-gif-body";
}

void copyBareMP3(const fs::path& path) {
    copyFixture("silence.mp3", path);
}

void makeTaggedMP3(const fs::path& path, const std::vector<MP3Picture>& pictures) {
    copyBareMP3(path);
    TagLib::MPEG::File file(path.c_str());
    // The argument makes TagLib create the tag if the file has none, so the pointer can be used
    // without a check.
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    // Gives the tag some content even when no pictures are passed, so there is something to save.
    tag->setTitle("Fixture");
    for (const auto& picture : pictures) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(picture.mimeType);
        frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(picture.type));
        frame->setDescription(picture.description);
        frame->setPicture(toBytes(picture.bytes));
        // The tag takes ownership of the frame and deletes it, so it must not be deleted here.
        tag->addFrame(frame);
    }
    if (!file.save(TagLib::MPEG::File::ID3v2)) {
        throw std::runtime_error("cannot make the tagged MP3 fixture");
    }
}

void makeM4A(const fs::path& path, const std::vector<MP4Cover>& covers) {
    copyFixture("silence.m4a", path);
    if (covers.empty()) {
        // Without covers the file stays an exact copy, with no cover item added.
        return;
    }
    TagLib::MP4::File file(path.c_str());
    TagLib::MP4::CoverArtList list;
    for (const auto& cover : covers) {
        list.append(TagLib::MP4::CoverArt(
            cover.isPNG ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG, toBytes(cover.bytes)));
    }
    // The covers go in as one item holding the list, in the order given; an item already under
    // this key is replaced.
    file.tag()->setItem("covr", TagLib::MP4::Item(list));
    if (!file.save()) {
        throw std::runtime_error("cannot make the M4A fixture");
    }
}

bool hasID3v2Tag(const fs::path& mp3) {
    TagLib::MPEG::File file(mp3.c_str());
    return file.isValid() && file.hasID3v2Tag();
}

std::vector<MP3Picture> mp3Pictures(const fs::path& mp3) {
    TagLib::MPEG::File file(mp3.c_str());
    std::vector<MP3Picture> result;
    if (!file.hasID3v2Tag()) {
        return result;
    }
    for (auto* frame : file.ID3v2Tag()->frameList("APIC")) {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        // Skips a frame that carries the picture identifier but that TagLib holds as another
        // class.
        if (picture != nullptr) {
            result.push_back({picture->mimeType().to8Bit(true), static_cast<int>(picture->type()),
                              picture->description().to8Bit(true), toString(picture->picture())});
        }
    }
    return result;
}

std::string mp3Artist(const fs::path& mp3) {
    TagLib::MPEG::File file(mp3.c_str());
    return file.hasID3v2Tag() ? file.ID3v2Tag()->artist().to8Bit(true) : std::string();
}

std::vector<MP4Cover> mp4Covers(const fs::path& mp4) {
    TagLib::MP4::File file(mp4.c_str());
    std::vector<MP4Cover> result;
    if (!file.isValid() || !file.tag()->contains("covr")) {
        return result;
    }
    for (const auto& cover : file.tag()->item("covr").toCoverArtList()) {
        // The flag is false for any format but PNG, so false alone does not prove a JPEG.
        result.push_back({cover.format() == TagLib::MP4::CoverArt::PNG, toString(cover.data())});
    }
    return result;
}

std::string mp4Artist(const fs::path& mp4) {
    TagLib::MP4::File file(mp4.c_str());
    return file.isValid() ? file.tag()->artist().to8Bit(true) : std::string();
}

// Watching begins here, so the file must be complete by now, or the writes that make it count as
// access. Non-blocking mode lets sawAccess() answer at once when nothing has happened.
FileAccessWatch::FileAccessWatch(const fs::path& file) : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (_fd < 0 || inotify_add_watch(_fd, file.c_str(),
                                     IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB) < 0) {
        throw std::runtime_error("cannot watch " + file.string());
    }
}

FileAccessWatch::~FileAccessWatch() {
    close(_fd);
}

bool FileAccessWatch::sawAccess() {
    alignas(inotify_event) char buffer[4096];
    // Reading takes the events out of the queue, so each call covers the time since the one
    // before. With none waiting, read fails and the answer is false. A test that opens the file
    // itself, for example through mp3Pictures(), also causes events.
    return read(_fd, buffer, sizeof buffer) > 0;
}

} // namespace metadata_fixtures
