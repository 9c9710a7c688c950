// One call of the service's operation, run directly on the exported object:
// what it writes into MP3 and MP4 files, what it refuses, and what it logs.
#include "metadata_service/KestroMetadataService.h"
#include "metadata_service/QZTagLib.h"
#include "platform/foundation/Log.h"
#include "tests/metadata_service/MediaFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>

#include <chrono>
#include <future>
#include <sys/stat.h>
#include <thread>

using namespace metadata_fixtures;
using Picture = TagLib::ID3v2::AttachedPictureFrame;

namespace {

// gtest builds a new fixture for every test, so each starts with an empty folder and an empty log
// capture. Inside a test the log accumulates, and loops have to clear it between cases.
class Tagging : public testing::Test {
protected:
    // The answer of one call; fails the test unless the reply came exactly once.
    bool call(const std::optional<std::string>& artist, const std::optional<fs::path>& image,
              const fs::path& file) {
        int replies = 0;
        bool answer = false;
        KestroMetadataService().setArtist(artist, image, file, [&](bool result) {
            ++replies;
            answer = result;
        });
        EXPECT_EQ(replies, 1);
        return answer;
    }

    // Writes the bytes under the given name and returns the path. A second call with the same name
    // replaces the first image.
    fs::path image(const std::string& bytes, const std::string& name = "cover.img") {
        testsupport::writeFile(folder / name, bytes);
        return folder / name;
    }

    // Plain joining without percent-encoding, which is enough for the names whose log lines are
    // compared here.
    static std::string fileURL(const fs::path& path) { return "file://" + path.string(); }

    testsupport::TemporaryFolder folder{"tagging"};
    foundation::log::Capture log;
};

TEST_F(Tagging, NoArtistAndNoImageAnswersYesWithoutOpeningTheFile) {
    const auto song = folder / "song.mp3";
    copyBareMP3(song);
    // Created after the copy, as the fixture's own writes would otherwise count as access.
    FileAccessWatch watch(song);

    EXPECT_TRUE(call(std::nullopt, std::nullopt, song));
    // This file does not exist and the answer is still YES, so nothing even looked for it.
    EXPECT_TRUE(call(std::nullopt, std::nullopt, folder / "missing.m4a"));

    EXPECT_FALSE(watch.sawAccess());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tagging, ExtensionsAreRecognisedInAnyLetterCase) {
    // The loop variable is a std::string, made from each literal, so that it can be joined to the
    // artist. Every file gets an artist of its own, which ties the value read back to the call
    // that wrote it.
    for (const std::string name : {"a.mp3", "b.MP3", "c.Mp3"}) {
        SCOPED_TRACE(name);
        makeTaggedMP3(folder / name);
        EXPECT_TRUE(call("Artist " + name, image(jpegBytes()), folder / name));
        EXPECT_EQ(mp3Artist(folder / name), "Artist " + name);
        EXPECT_EQ(mp3Pictures(folder / name).size(), 1u);
    }
    for (const std::string name : {"d.m4a", "e.M4A", "f.mp4", "g.MP4", "h.m4A"}) {
        SCOPED_TRACE(name);
        makeM4A(folder / name);
        EXPECT_TRUE(call("Artist " + name, image(jpegBytes()), folder / name));
        EXPECT_EQ(mp4Artist(folder / name), "Artist " + name);
        EXPECT_EQ(mp4Covers(folder / name).size(), 1u);
    }
    // Success is silent: log lines appear only when a step is refused.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tagging, OtherExtensionsAnswerNoWithoutOpeningOrLogging) {
    const auto cover = image(jpegBytes());
    // Real, tagged MP3 bytes under names that do not say MP3 or MP4.
    for (const std::string name :
         {"clip.m4v", "sound.aac", "noextension", "song.mp3.part", "mp3", ".mp3", "song."}) {
        SCOPED_TRACE(name);
        // The short names are edge cases of what counts as an extension. For std::filesystem "mp3"
        // has none, ".mp3" is a name that begins with a dot and also has none, and "song." has
        // just the dot.
        const auto file = folder / name;
        makeTaggedMP3(file);
        const std::string before = testsupport::readFile(file);
        FileAccessWatch watch(file);

        EXPECT_FALSE(call("Artist", cover, file));
        EXPECT_FALSE(call("Artist", std::nullopt, file));

        // Asked before the comparison below, because reading the file there is an access too and
        // would be seen by the watch.
        EXPECT_FALSE(watch.sawAccess());
        EXPECT_EQ(testsupport::readFile(file), before);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tagging, AnMP3WithoutAnID3v2TagIsRefusedAndGetsNoTag) {
    const auto song = folder / "bare.mp3";
    copyBareMP3(song);
    const std::string before = testsupport::readFile(song);

    // With a picture, the picture step refuses and the artist is not tried.
    EXPECT_FALSE(call("Artist", image(pngBytes()), song));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[QZTagLib _writeMP3Artwork:] - couldn't output file: " +
                                                    fileURL(song)});

    // Without clearing, the line from the first call would still be in the list and the exact
    // comparison below would fail.
    log.clear();
    EXPECT_FALSE(call("Artist", std::nullopt, song));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[QZTagLib _setMP3Artist:] - couldn't output file: " + fileURL(song)});

    // The refusal leaves the file byte for byte as it was. No empty tag is added along the way,
    // which the next line checks separately.
    EXPECT_EQ(testsupport::readFile(song), before);
    EXPECT_FALSE(hasID3v2Tag(song));
}

TEST_F(Tagging, FilesThatAreNotWhatTheirNameSaysAreRefusedWithTheStepsLine) {
    struct Case {
        std::string name;
        bool withImage;
        std::string line;
    };
    // The picture step runs first, so its name is in the line whenever an image is given and the
    // artist step's otherwise. The extension alone chooses between the MP3 and the M4A steps,
    // since the contents are the same text.
    const std::vector<Case> cases = {
        {"text.mp3", true, "[QZTagLib _writeMP3Artwork:] - couldn't output file: "},
        {"text.mp3", false, "[QZTagLib _setMP3Artist:] - couldn't output file: "},
        {"text.m4a", true, "[QZTagLib _writeM4AArtwork:] - couldn't output file: "},
        {"text.m4a", false, "[QZTagLib _setM4AArtist:] - couldn't output file: "},
        {"missing.mp4", false, "[QZTagLib _setM4AArtist:] - couldn't output file: "},
    };
    const auto cover = image(jpegBytes());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.withImage ? " with image" : " artist only"));
        const auto file = folder / c.name;
        // The missing file is deliberately not created: absence has to lead to the same line as
        // contents that cannot be used.
        if (c.name != "missing.mp4") {
            testsupport::writeFile(file, "not media at all");
        }
        log.clear();
        // The first branch is written as an optional because a path and nullopt have no common
        // type for the conditional to take.
        EXPECT_FALSE(call("Artist", c.withImage ? std::optional<fs::path>(cover) : std::nullopt, file));
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line + fileURL(file)});
        if (c.name != "missing.mp4") {
            EXPECT_EQ(testsupport::readFile(file), "not media at all");
        }
    }
}

TEST_F(Tagging, OnlyTheFirstOfSeveralMP3PicturesIsReplacedKeepingItsTypeAndDescription) {
    const auto song = folder / "pictures.mp3";
    // The old picture is a PNG and the new one a JPEG, so the test can tell what is replaced, the
    // bytes and their MIME type, from what is kept.
    const MP3Picture first{"image/png", Picture::FrontCover, "front", pngBytes("old front")};
    const MP3Picture second{"image/png", Picture::BackCover, "back", pngBytes("old back")};
    makeTaggedMP3(song, {first, second});

    EXPECT_TRUE(call(std::nullopt, image(jpegBytes("new")), song));

    const auto pictures = mp3Pictures(song);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], (MP3Picture{"image/jpeg", Picture::FrontCover, "front", jpegBytes("new")}));
    // The second picture is compared as a whole, so its place in the tag, type, description and
    // bytes all have to be untouched.
    EXPECT_EQ(pictures[1], second);
}

TEST_F(Tagging, AnMP3WithoutPicturesGetsOneNewPicture) {
    const auto song = folder / "plain.mp3";
    makeTaggedMP3(song);

    EXPECT_TRUE(call(std::nullopt, image(pngBytes("cover")), song));

    // With no old picture to take them from, a new one gets the type Other and an empty
    // description.
    EXPECT_EQ(mp3Pictures(song),
              (std::vector<MP3Picture>{{"image/png", Picture::Other, "", pngBytes("cover")}}));
}

TEST_F(Tagging, ThePicturesTypeFollowsTheImagesBytesInBothFormats) {
    struct Case {
        std::string what;
        std::string bytes;
        std::string mimeType;
        bool isPNG;
    };
    // Only a complete PNG signature makes a PNG; whatever else is given is labelled JPEG, even a
    // GIF. The last case has 6 of the signature's 8 bytes, so a check that compared only the start
    // of it would get this wrong. The bytes themselves are stored unchanged.
    const std::vector<Case> cases = {
        {"png", pngBytes(), "image/png", true},
        {"jpeg", jpegBytes(), "image/jpeg", false},
        {"gif (not recognised)", gifBytes(), "image/jpeg", false},
        {"png signature cut short", std::string("\x89PNG\r\n", 6), "image/jpeg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cover = image(c.bytes, "cover.png"); // the name plays no part
        // Both files are made anew for every case. The MP4 step appends, so covers would otherwise
        // pile up and the exact comparison below would fail from the second case on.
        makeTaggedMP3(folder / "t.mp3");
        makeM4A(folder / "t.m4a");

        EXPECT_TRUE(call(std::nullopt, cover, folder / "t.mp3"));
        EXPECT_TRUE(call(std::nullopt, cover, folder / "t.m4a"));

        const auto pictures = mp3Pictures(folder / "t.mp3");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].mimeType, c.mimeType);
        EXPECT_EQ(pictures[0].bytes, c.bytes);
        EXPECT_EQ(mp4Covers(folder / "t.m4a"), (std::vector<MP4Cover>{{c.isPNG, c.bytes}}));
    }
}

TEST_F(Tagging, AnMP4CoverIsAppendedAfterTheCoversAlreadyThere) {
    const auto clip = folder / "covers.m4a";
    const MP4Cover first{true, pngBytes("one")};
    const MP4Cover second{false, jpegBytes("two")};
    makeM4A(clip, {first, second});

    EXPECT_TRUE(call(std::nullopt, image(jpegBytes("three")), clip));

    // Unlike an MP3, whose first picture is replaced, an MP4 keeps its covers and gains one at the
    // end. Each entry keeps its own format, so a JPEG can follow a PNG.
    EXPECT_EQ(mp4Covers(clip), (std::vector<MP4Cover>{first, second, {false, jpegBytes("three")}}));
}

TEST_F(Tagging, PictureAndArtistAreBothWrittenInOneCall) {
    // The last character is U+2603, which Latin-1 cannot hold, while the accented letter before it
    // would still fit. Text written in a Latin-1 frame would therefore not come back equal.
    const std::string artist = "Sigur Rós \xe2\x98\x83"; // UTF-8 beyond Latin-1
    makeTaggedMP3(folder / "both.mp3");
    makeM4A(folder / "both.m4a");

    EXPECT_TRUE(call(artist, image(jpegBytes()), folder / "both.mp3"));
    EXPECT_TRUE(call(artist, image(jpegBytes()), folder / "both.m4a"));

    EXPECT_EQ(mp3Artist(folder / "both.mp3"), artist);
    EXPECT_EQ(mp3Pictures(folder / "both.mp3").size(), 1u);
    EXPECT_EQ(mp4Artist(folder / "both.m4a"), artist);
    EXPECT_EQ(mp4Covers(folder / "both.m4a").size(), 1u);
}

TEST_F(Tagging, ACoverImageThatCannotBeReadAnswersNoAndLeavesTheFileAlone) {
    // A folder with an image's name exists and may even be opened, but yields no bytes; it has to
    // be treated like a missing file.
    fs::create_directories(folder / "a-folder.jpg");
    testsupport::writeFile(folder / "empty.jpg", "");
    // A real JPEG start, then far more than any cover (sparse: no disk used).
    testsupport::writeFile(folder / "huge.jpg", jpegBytes());
    // One byte over the limit, so the limit is tested at its edge. The valid JPEG start means that
    // nothing but the size can be the reason for refusing.
    fs::resize_file(folder / "huge.jpg", QZTagLib::kMaximumCoverImageSize + 1);
    const std::vector<fs::path> unreadable = {folder / "missing.jpg", folder / "empty.jpg",
                                              folder / "a-folder.jpg", folder / "huge.jpg"};
    const MP3Picture existing{"image/png", Picture::FrontCover, "front", pngBytes("keep me")};
    for (const auto& cover : unreadable) {
        SCOPED_TRACE(cover.filename().string());
        // Each pass starts with files that already hold a picture, because the harm to rule out is
        // an old picture overwritten by nothing.
        makeTaggedMP3(folder / "s.mp3", {existing});
        makeM4A(folder / "s.m4a", {{true, pngBytes("keep me")}});
        const std::string mp3Before = testsupport::readFile(folder / "s.mp3");
        const std::string m4aBefore = testsupport::readFile(folder / "s.m4a");

        EXPECT_FALSE(call("Artist", cover, folder / "s.mp3"));
        EXPECT_FALSE(call("Artist", cover, folder / "s.m4a"));

        // No empty picture over the old one, and no artist either.
        EXPECT_EQ(testsupport::readFile(folder / "s.mp3"), mp3Before);
        EXPECT_EQ(testsupport::readFile(folder / "s.m4a"), m4aBefore);
    }
    // A cover that cannot be read is answered NO without a line, unlike a media file that a step
    // refuses.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tagging, OnlyRegularFilesAreOpenedAsTheMediaFile) {
    // A FIFO would never be answered, /dev/zero read for ever.
    ASSERT_EQ(::mkfifo((folder / "pipe.mp3").c_str(), 0600), 0);
    // The links have proper names, so the extension check lets them through. Only looking at what
    // they point to shows a device instead of a regular file.
    fs::create_symlink("/dev/zero", folder / "zero.mp3");
    fs::create_symlink("/dev/zero", folder / "zero.m4a");
    fs::create_directories(folder / "folder.m4a");
    for (const auto& media :
         {folder / "pipe.mp3", folder / "zero.mp3", folder / "zero.m4a", folder / "folder.m4a"}) {
        SCOPED_TRACE(media.filename().string());
        // Shared with the thread, because a call that hangs outlives this test. A promise on the
        // stack would be gone by the time such a call replied.
        auto done = std::make_shared<std::promise<bool>>();
        auto answer = done->get_future();
        // Detached, since joining a thread that never returns would hang the test run. For the
        // same reason everything it uses is captured by value.
        std::thread([done, media] {
            KestroMetadataService().setArtist("Artist", std::nullopt, media,
                                              [done](bool result) { done->set_value(result); });
        }).detach();
        // Ten seconds stand for never. The check must come before get, which would wait without a
        // limit.
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "never answered";
        EXPECT_FALSE(answer.get());
    }
}

TEST_F(Tagging, AFailedPictureStepSkipsTheArtist) {
    const auto clip = folder / "broken.m4a";
    // The artist step would fail on this file too and log a line of its own, so the single line
    // expected below proves that it was skipped.
    testsupport::writeFile(clip, "not an mp4");

    EXPECT_FALSE(call("Artist", image(jpegBytes()), clip));

    // Only the picture step's line: the artist step never ran.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[QZTagLib _writeM4AArtwork:] - couldn't output file: " +
                                                    fileURL(clip)});
}

TEST_F(Tagging, CopyingMetadataCopiesTheFirstPicture) {
    const auto source = folder / "source.mp3";
    makeTaggedMP3(source, {{"image/png", Picture::FrontCover, "front", pngBytes("first")},
                           {"image/jpeg", Picture::BackCover, "back", jpegBytes("second")}});
    makeM4A(folder / "target.m4a");

    // The source and target formats differ, so the picture has to be carried over as plain bytes
    // and its type set afresh for the target.
    EXPECT_TRUE(QZTagLib(source).copyMetadataToFileAtURL(folder / "target.m4a"));
    EXPECT_EQ(mp4Covers(folder / "target.m4a"), (std::vector<MP4Cover>{{true, pngBytes("first")}}));

    makeTaggedMP3(folder / "target.mp3");
    // Goes back from the M4A just written. An MP4 cover holds only a format and bytes, so the type
    // FrontCover and the description "front" are lost on the way, and the MP3 gets Other and an
    // empty text.
    EXPECT_TRUE(QZTagLib(folder / "target.m4a").copyMetadataToFileAtURL(folder / "target.mp3"));
    EXPECT_EQ(mp3Pictures(folder / "target.mp3"),
              (std::vector<MP3Picture>{{"image/png", Picture::Other, "", pngBytes("first")}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tagging, CopyingMetadataFromAFileWithoutPicturesLogsWhy) {
    struct Case {
        fs::path source;
        std::string line;
    };
    makeTaggedMP3(folder / "nopicture.mp3");
    copyBareMP3(folder / "untagged.mp3");
    makeM4A(folder / "nocover.m4a");
    testsupport::writeFile(folder / "text.m4a", "text");
    // A file that was read but holds no picture gets a different line from one that could not be
    // used as a source. An MP3 without a tag belongs to the second kind. These lines name no file,
    // so they are compared as they stand.
    const std::vector<Case> cases = {
        {folder / "nopicture.mp3", "[QZTagLib _readMP3Artwork:] - source doesn't contain any artwork."},
        {folder / "untagged.mp3", "[QZTagLib _readMP3Artwork:] - couldn't source file"},
        {folder / "nocover.m4a", "[QZTagLib _readM4AArtwork:] - source doesn't contain any artwork."},
        {folder / "text.m4a", "[QZTagLib _readM4AArtwork:] - couldn't input file"},
    };
    // One target serves all four cases and is compared once after the loop, where a write in any
    // of them would show.
    makeM4A(folder / "target.m4a");
    const std::string before = testsupport::readFile(folder / "target.m4a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.filename().string());
        log.clear();
        EXPECT_FALSE(QZTagLib(c.source).copyMetadataToFileAtURL(folder / "target.m4a"));
        // Exactly one line per case: the failed read ends the copy, so the writing step adds none.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    EXPECT_EQ(testsupport::readFile(folder / "target.m4a"), before);
}

} // namespace
