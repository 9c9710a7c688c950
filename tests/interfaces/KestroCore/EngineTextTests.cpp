// The engine's pure text work: file names from servers, the kestro://
// commands, HTTP ranges, formats and error kinds.
#include "interfaces/KestroCore.h"
#include "interfaces/KestroCore/QZDirectTransfer.h"
#include "interfaces/KestroCore/QZHTTPSupport.h"
#include "interfaces/KestroCore/QZLinkCommand.h"
#include "interfaces/KestroCore/QZPostprocessor.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// One row of the file name table. The fields are std::string and not C strings so that a name can
// contain a zero byte.
struct NameCase {
    std::string suggested;
    std::string fallback;
    std::string expected;
};

TEST(QZPathUtilities, SuggestedNamesAreReducedToOneSafeComponent) {
    // Both separators count, so only the last component survives, and a trailing slash is ignored.
    // Leading dots go: "..." shrinks to nothing and the fallback takes over, while ".." without a
    // fallback becomes "download". The fallback is cleaned by the same rules, as "../from-url.zip"
    // shows. Control characters are removed, but each invalid UTF-8 byte becomes an underscore, so
    // two bad bytes give two. The explicit length 7 keeps the text after the zero byte in the
    // string. The last row holds characters near the removed ranges that must stay.
    const NameCase cases[] = {
        {"movie.mp4", "", "movie.mp4"},
        {"../../x", "", "x"},
        {"/etc/passwd", "", "passwd"},
        {"dir/", "", "dir"},
        {"C:\\Users\\me\\evil.exe", "", "evil.exe"},
        {".hidden", "", "hidden"},
        {"...", "fallback.bin", "fallback.bin"},
        {"..", "", "download"},
        {"", "", "download"},
        {"", "../from-url.zip", "from-url.zip"},
        {std::string("a\0b.txt", 7), "", "ab.txt"},
        {"tab\tand\nnewline.txt", "", "tabandnewline.txt"},
        {"  spaced  ", "", "spaced"},
        {"bad\xff\xfe utf8.txt", "", "bad__ utf8.txt"},
        {"Grüße 日本.mp3", "", "Grüße 日本.mp3"},
        // C1 controls and the bidirectional overrides that disguise an extension.
        {"clip\u202Egnp.exe", "", "clipgnp.exe"},
        {"a\u202A\u202B\u202C\u202Db\u2066\u2067\u2068\u2069c.txt", "", "abc.txt"},
        {"a\u0080b\u009Fc\u0085.txt", "", "abc.txt"},
        {"keeps\u00A0nbsp\u200Band\u2070.txt", "", "keeps\u00A0nbsp\u200Band\u2070.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        EXPECT_EQ(QZPathUtilities::safeFileName(c.suggested, c.fallback), c.expected);
    }
}

// The input is 200 × 2 + 4 = 404 bytes, well over the 255 byte limit for one name. With four bytes
// kept for ".mp4", 251 remain for the stem. That is an odd number, so a cut made purely by bytes
// would split the last two-byte character; the even check catches this.
TEST(QZPathUtilities, LongNamesKeepTheirExtensionAndWholeCharacters) {
    std::string longName;
    for (int i = 0; i < 200; ++i) {
        longName += "é"; // two bytes each
    }
    const auto name = QZPathUtilities::safeFileName(longName + ".mp4");
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".mp4");
    EXPECT_EQ((name.size() - 4) % 2, 0u) << "no character is cut in half";
}

TEST(QZPathUtilities, ContentDispositionOffersTheExtendedNameFirst) {
    // An expected nullopt means the header offers no usable name, which leaves the caller free to
    // choose another source.
    struct Case {
        const char* header;
        std::optional<std::string> expected;
    };
    // A semicolon inside quotes belongs to the name and does not end the parameter. The filename*
    // form wins even when it comes second, and its value is converted from the stated character
    // set: %E9 in iso-8859-1 becomes the two UTF-8 bytes of é. An empty quoted name counts as no
    // name.
    const Case cases[] = {
        {"attachment; filename=\"report.pdf\"", "report.pdf"},
        {"attachment; filename=plain.txt", "plain.txt"},
        {"inline; filename=\"a;b.txt\"; size=3", "a;b.txt"},
        {"attachment; filename=\"fallback.txt\"; filename*=UTF-8''%E2%82%AC%20rates.txt", "€ rates.txt"},
        {"attachment; filename*=iso-8859-1''caf%E9.txt", "café.txt"},
        {"attachment; filename=\"esc\\\"aped.txt\"", "esc\"aped.txt"},
        {"attachment", std::nullopt},
        {"attachment; filename=\"\"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(QZPathUtilities::fileNameFromContentDisposition(c.header), c.expected);
    }
}

TEST(QZPathUtilities, FreeNamesCountUpAndStayInsideTheFolder) {
    testsupport::TemporaryFolder folder("names");
    // The last argument is the copy number. Copy 1 keeps the plain name, and later copies put the
    // number before the last extension only, hence "a.tar (2).gz". The folder is empty here, so
    // the number comes from the argument and not from files already present.
    EXPECT_EQ(QZPathUtilities::availablePath(folder.path(), "a.tar.gz", 1), folder.path() / "a.tar.gz");
    EXPECT_EQ(QZPathUtilities::availablePath(folder.path(), "a.tar.gz", 2), folder.path() / "a.tar (2).gz");
    EXPECT_EQ(QZPathUtilities::availablePath(folder.path(), "README", 3), folder.path() / "README (3)");
    // The test is strict: the folder does not count as inside itself, and ".." is resolved before
    // comparing.
    EXPECT_TRUE(QZPathUtilities::isInside(folder.path() / "x", folder.path()));
    EXPECT_FALSE(QZPathUtilities::isInside(folder.path() / ".." / "x", folder.path()));
    EXPECT_FALSE(QZPathUtilities::isInside(folder.path(), folder.path()));
    // The path below this link begins with the folder's own path but really leads to /tmp, so
    // comparing the text alone would wrongly accept it.
    std::filesystem::create_symlink("/tmp", folder.path() / "link");
    EXPECT_FALSE(QZPathUtilities::isInside(folder.path() / "link" / "x", folder.path()));
}

TEST(QZPathUtilities, EveryCopyOfALongNameGetsAFreeNameOfItsOwn) {
    testsupport::TemporaryFolder folder("copies");
    // A name of 252 bytes whose "extension" is most of it, and one without any.
    const std::string names[] = {"a." + std::string(250, 'x'), std::string(252, 'b'),
                                 std::string(240, 'c') + ".mp4"};
    // The lengths are 252, 252 and 244 bytes. Adding " (2)" takes four more, so the first two
    // would reach 256 and must be shortened, while the third fits at 248. Twelve copies also cover
    // the step to a two-digit number, which needs one byte more.
    for (const auto& name : names) {
        SCOPED_TRACE(name.substr(0, 8));
        std::vector<std::filesystem::path> made;
        for (int copy = 1; copy <= 12; ++copy) {
            // The partial file lies in the destination folder. finalize is given no folder of its
            // own, and the result is expected beside the partial file.
            const auto partial = folder.path() / (".kestro-" + std::to_string(copy) + ".part");
            testsupport::writeFile(partial, std::to_string(copy));
            QZError error;
            const auto file = QZDirectTransfer::finalize(partial, name, error);
            // An empty path is how finalize reports failure, with the reason in error. The
            // assertion stops the test here, since the later checks need a real file.
            ASSERT_FALSE(file.empty()) << copy << ": " << error.text;
            EXPECT_EQ(file.parent_path(), folder.path());
            EXPECT_LE(file.filename().native().size(), 255u);
            // If shortening removed the whole stem to make room for a long extension, the name
            // would begin with the space of " (2)".
            EXPECT_NE(file.filename().native().front(), ' ');
            // The content is the copy number, so a path that led to an earlier copy's file would
            // read back a different number.
            EXPECT_EQ(testsupport::readFile(file), std::to_string(copy));
            made.push_back(file);
        }
        // made[1] is the second copy, the first one that carries a number. Its opening characters
        // must still come from the requested name, even after shortening.
        EXPECT_EQ(made[1].filename().native().substr(0, 2), name.substr(0, 2));
    }
    EXPECT_EQ(QZPathUtilities::availablePath(folder.path(), "movie.mp4", 10),
              folder.path() / "movie (10).mp4");
}

TEST(QZPathUtilities, ALinkWithTheServersNameIsSteppedOverNotFollowed) {
    testsupport::TemporaryFolder folder("links");
    testsupport::TemporaryFolder elsewhere("elsewhere");
    // The target of this link does not exist. An existence check that follows links would call the
    // name free, and writing through it would create the file in the other folder. The second link
    // points to an existing directory, so both kinds are covered.
    std::filesystem::create_symlink(elsewhere.path() / "clip.mp4", folder.path() / "clip.mp4");
    std::filesystem::create_symlink(elsewhere.path(), folder.path() / "clip (2).mp4");
    const auto partial = folder.path() / ".kestro-x.part";
    testsupport::writeFile(partial, "payload");
    QZError error;
    const auto file = QZDirectTransfer::finalize(partial, "clip.mp4", error);
    ASSERT_FALSE(file.empty()) << error.text;
    // Both link names count as taken, which makes copy 3 the first free one. The checks below
    // confirm that nothing landed in the other folder and that the first link was left in place.
    EXPECT_EQ(file, folder.path() / "clip (3).mp4");
    EXPECT_EQ(testsupport::readFile(file), "payload");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "clip.mp4"));
}

TEST(QZPathUtilities, DirectFilesAreKnownByExtensionOrByTheServersAnswer) {
    // The extension is compared without regard to case and taken from the path, so the query in
    // "Clip.MP4?x=1" does not hide it. A web page extension such as .html does not count as a
    // direct file.
    EXPECT_TRUE(
        QZPathUtilities::hasDirectFileExtension(*foundation::URL::make("https://a.example/v/Clip.MP4?x=1")));
    EXPECT_TRUE(
        QZPathUtilities::hasDirectFileExtension(*foundation::URL::make("https://a.example/f.tar.gz")));
    EXPECT_FALSE(
        QZPathUtilities::hasDirectFileExtension(*foundation::URL::make("https://a.example/watch?v=1")));
    EXPECT_FALSE(
        QZPathUtilities::hasDirectFileExtension(*foundation::URL::make("https://a.example/page.html")));
    // The media type is matched without regard to case or parameters. An attachment disposition is
    // enough by itself, which is why text/plain passes with it, while an inline HTML page remains
    // a page.
    EXPECT_TRUE(QZPathUtilities::isDirectFileResponse("video/webm", ""));
    EXPECT_TRUE(QZPathUtilities::isDirectFileResponse("Application/Octet-Stream; charset=binary", ""));
    EXPECT_TRUE(QZPathUtilities::isDirectFileResponse("text/plain", "attachment; filename=x.txt"));
    EXPECT_FALSE(QZPathUtilities::isDirectFileResponse("text/html; charset=utf-8", "inline"));
    EXPECT_FALSE(QZPathUtilities::isDirectFile(*foundation::URL::make("file:///etc/passwd")));
}

TEST(QZLinkCommand, SafariAndShareExtensionCommandsGiveTheirLink) {
    // Both the URL parser and the command parser can give nothing. The helper dereferences only
    // the first, so its texts must be valid URLs even where the command is expected to be refused.
    auto parse = [](const std::string& text) { return QZLinkCommand::parse(*foundation::URL::make(text)); };

    // The link is percent-encoded as a whole, so its own "&t=2" stays part of the value and is not
    // read as another parameter of the command. The cookies are decoded the same way, %3B%20
    // becoming "; ".
    auto link = parse("kestro://QZOpenLink?url=https%3A%2F%2Fvideo.example%2Fw%3Fv%3D1%26t%3D2&version=1.2&"
                      "postprocessing=mp4&cookies=a%3D1%3B%20b%3D2");
    ASSERT_TRUE(link && link->link);
    EXPECT_EQ(link->link->absoluteString(), "https://video.example/w?v=1&t=2");
    EXPECT_EQ(link->postprocessing, QZDownloader::PostProcessingOption::mp4);
    EXPECT_EQ(link->cookies, "a=1; b=2");

    EXPECT_EQ(parse("kestro://QZOpenLink?url=https://a.example/&postprocessing=audio")->postprocessing,
              QZDownloader::PostProcessingOption::audio);
    EXPECT_EQ(parse("kestro://QZOpenLink?url=https://a.example/&postprocessing=morphel")->postprocessing,
              QZDownloader::PostProcessingOption::morphel);
    // An unknown option leaves postprocessing unset but does not reject the command, so the link
    // can still be used.
    EXPECT_FALSE(parse("kestro://QZOpenLink?url=https://a.example/&postprocessing=rm%20-rf")->postprocessing);

    // A cookie string that would add a header line of its own is dropped.
    EXPECT_FALSE(
        parse("kestro://QZOpenLink?url=https://a.example/&cookies=a%3D1%0D%0AX-Evil%3A%201")->cookies);
    // Only web links are carried.
    EXPECT_FALSE(parse("kestro://QZOpenLink?url=file%3A%2F%2F%2Fetc%2Fpasswd")->link);
    // A command without a url is still recognised and returned with no link. Callers must
    // therefore check the link as well as the command.
    EXPECT_FALSE(parse("kestro://QZOpenLink?version=1.2")->link);

    // For this command the link is everything after "url=", unencoded. The "&y=2" belongs to the
    // link here, whereas QZOpenLink splits its parameters at each "&".
    auto shared = parse("kestro://QZOpenURL?url=https://a.example/p?x=1&y=2");
    ASSERT_TRUE(shared && shared->link);
    EXPECT_EQ(shared->kind, QZLinkCommand::Kind::openURL);
    EXPECT_EQ(shared->link->absoluteString(), "https://a.example/p?x=1&y=2");

    // An unknown command name or a scheme other than kestro gives no command at all, unlike the
    // cases above where only one field stays empty.
    EXPECT_FALSE(parse("kestro://open_in_uge?url=https://a.example/"));
    EXPECT_FALSE(parse("https://QZOpenLink/?url=https://a.example/"));

    // The redacted form must lose the cookie value yet keep the link, so that it still shows which
    // page was asked for.
    const auto redacted = QZLinkCommand::redacted(
        *foundation::URL::make("kestro://QZOpenLink?url=https://a.example/&cookies=secret"));
    EXPECT_EQ(redacted.absoluteString().find("secret"), std::string::npos);
    EXPECT_NE(redacted.absoluteString().find("a.example"), std::string::npos);
}

TEST(QZHTTPSupport, RangesAndRedirectsAreReadStrictly) {
    // Both ends are inclusive, so 100-199 describes 100 bytes. An unknown total, written "*", is
    // reported as -1 and must not be used as a size. Reversed ends, a last byte at or beyond the
    // total (99 of 50), another unit and a negative start are all refused.
    auto range = qzhttp::parseContentRange("bytes 100-199/1000");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 100);
    EXPECT_EQ(range->last, 199);
    EXPECT_EQ(range->total, 1000);
    EXPECT_EQ(qzhttp::parseContentRange("bytes 5-9/*")->total, -1);
    EXPECT_FALSE(qzhttp::parseContentRange("bytes 9-5/100"));
    EXPECT_FALSE(qzhttp::parseContentRange("bytes 0-99/50"));
    EXPECT_FALSE(qzhttp::parseContentRange("items 0-9/10"));
    EXPECT_FALSE(qzhttp::parseContentRange("bytes -5-9/10"));
    // This form carries no range, only the full size, and is what a server sends along with status
    // 416.
    EXPECT_EQ(qzhttp::parseUnsatisfiedRangeTotal("bytes */4096"), 4096);

    const auto here = *foundation::URL::make("https://a.example/dir/file");
    // Relative targets resolve against the current URL: "../other" from /dir/file climbs to
    // /other, and "//b.example/x" keeps the https scheme. A redirect to a scheme outside the web,
    // or an empty one, gives no target.
    EXPECT_EQ(qzhttp::redirectTarget(here, "../other")->absoluteString(), "https://a.example/other");
    EXPECT_EQ(qzhttp::redirectTarget(here, "//b.example/x")->absoluteString(), "https://b.example/x");
    EXPECT_FALSE(qzhttp::redirectTarget(here, "ftp://a.example/x"));
    EXPECT_FALSE(qzhttp::redirectTarget(here, "file:///etc/passwd"));
    EXPECT_FALSE(qzhttp::redirectTarget(here, ""));

    // Scheme, host and port must all agree. Host case is ignored and an explicit 443 equals the
    // default for https, while a host that merely begins with the same text is a different origin.
    EXPECT_TRUE(qzhttp::isSameOrigin(here, *foundation::URL::make("https://A.EXAMPLE:443/else")));
    EXPECT_FALSE(qzhttp::isSameOrigin(here, *foundation::URL::make("http://a.example/dir/file")));
    EXPECT_FALSE(qzhttp::isSameOrigin(here, *foundation::URL::make("https://a.example:8443/")));
    EXPECT_FALSE(qzhttp::isSameOrigin(here, *foundation::URL::make("https://a.example.evil/")));
}

TEST(QZVideoQuality, FormatsReadBackAndOrderWorseBeforeBetter) {
    // Each raw value from 1 to 28 must turn into a string that reads back as the same format, so
    // two formats sharing one string would fail. A format added beyond 28 is not covered until
    // this bound is raised.
    for (int raw = 1; raw <= 28; ++raw) {
        const auto f = static_cast<QZVideoQuality::Format>(raw);
        EXPECT_EQ(QZVideoQuality::formatFromString(QZVideoQuality::stringValue(f)), f) << raw;
    }
    for (int raw : {2, 3, 4, 6, 7, 9, 15, 16}) {
        EXPECT_TRUE(QZVideoQuality::isAudioFormat(static_cast<QZVideoQuality::Format>(raw))) << raw;
    }
    EXPECT_FALSE(QZVideoQuality::isAudioFormat(QZVideoQuality::Format::mp4));
    QZVideoQuality p480;
    p480.format = QZVideoQuality::Format::mp4;
    p480.width = 854;
    p480.height = 480;
    // Copying the first quality keeps the format equal, so the comparison below rests on the size
    // alone. It is checked in both directions because a sort needs a strict order.
    QZVideoQuality p1080 = p480;
    p1080.width = 1920;
    p1080.height = 1080;
    EXPECT_TRUE(p480 < p1080);
    EXPECT_FALSE(p1080 < p480);
    // The second title component is the resolution, joined with a plain letter x.
    EXPECT_EQ(p1080.titleComponents().at(1).text, "1920x1080");
    EXPECT_TRUE(QZDownloader::performSelfTest());
}

TEST(QZError, KindsKeepTheirRawValues) {
    // The count and raw numbers are pinned, so inserting or reordering kinds fails here. A number
    // that matches no kind, such as 200, reads back as unknown and not as an invalid enum value.
    EXPECT_EQ(QZError::allCases().size(), 19u);
    EXPECT_EQ(static_cast<int>(QZError::ErrorType::cancelled), 13);
    EXPECT_EQ(static_cast<int>(QZError::ErrorType::needsGuidedExtraction), 16);
    EXPECT_EQ(QZError::typeFromRaw(200), QZError::ErrorType::unknown);
    EXPECT_EQ(QZError::name(QZError::ErrorType::tryAgain), "tryAgain");
    EXPECT_FALSE(QZError::localizedDescription(QZError::ErrorType::drmProtected).empty());
}

TEST(QZPostprocessing, TheDownloadsOptionWinsOverTheGlobalOne) {
    using O = QZDownloader::PostProcessingOption;
    using T = qzpostprocessing::Target;
    // The second argument is the global preference: 0 is none, 1 mp4, 2 audio and 3 morphel. It
    // matters only with followPreference. An explicit none is a real choice, so it stays none even
    // when the preference asks for mp4.
    EXPECT_EQ(qzpostprocessing::targetFor(O::followPreference, 0), T::none);
    EXPECT_EQ(qzpostprocessing::targetFor(O::followPreference, 1), T::mp4);
    EXPECT_EQ(qzpostprocessing::targetFor(O::followPreference, 2), T::audio);
    EXPECT_EQ(qzpostprocessing::targetFor(O::followPreference, 3), T::morphel);
    EXPECT_EQ(qzpostprocessing::targetFor(O::none, 1), T::none);
    EXPECT_EQ(qzpostprocessing::targetFor(O::audio, 1), T::audio);

    // ffmpeg gets each file as one argument behind "file:", whatever its name.
    const auto steps =
        qzpostprocessing::plan("/dl/-y ; rm -rf ~ .webm", qzpostprocessing::Target::mp4, 0, "T");
    // Stops the test before steps[0] is read from an empty plan.
    ASSERT_FALSE(steps.empty());
    const auto& args = steps[0].arguments;
    // The search compares whole list elements, so it succeeds only if the path, with its spaces
    // and semicolon, was kept as a single argument.
    EXPECT_NE(std::find(args.begin(), args.end(), "file:/dl/-y ; rm -rf ~ .webm"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-n"), args.end()) << "never overwrites";
    // With the audio target, a third argument of 1 selects mp3 as the extension of the first step.
    EXPECT_EQ(qzpostprocessing::plan("/dl/a.webm", qzpostprocessing::Target::audio, 1, "T")[0].extension,
              "mp3");
}

} // namespace
