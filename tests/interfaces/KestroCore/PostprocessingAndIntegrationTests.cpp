// What happens to a finished file (ffmpeg, the user's script), and links
// that custom integrations claim.
#include "EngineTestSupport.h"
#include "tests/support/HostilePropertyLists.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

#include <cstdlib>

using namespace enginetest;
using State = QZDownloader::State;

namespace {

// Fixture for tests that pick the post-processing option of a download themselves. PATH and ffmpeg
// settings are left to the single tests, since some need a converter and others need it absent.
class PostprocessingTest : public EngineTest {
protected:
    // The option is set before the downloader joins the queue, so it is in place by the time the
    // transfer can finish. The tests start the server before they call this, because the address
    // comes from it.
    std::shared_ptr<HTTPDirectDownloader> download(const std::string& path,
                                                   QZDownloader::PostProcessingOption option) {
        auto d = HTTPDirectDownloader::make(url(server.url(path)));
        d->setPostprocessingOption(option);
        controller->addDownloaders({d});
        return d;
    }
};

// Restores PATH when the test ends.
struct PathOverride {
    // The value is copied into a string before setenv runs, since the pointer from getenv may not
    // outlive a change to the environment. A PATH that was not set is remembered as the empty
    // string. The change affects the whole process, so the object should live just as long as it
    // is needed.
    explicit PathOverride(const std::string& value) : _old(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", value.c_str(), 1);
    }
    ~PathOverride() { setenv("PATH", _old.c_str(), 1); }
    std::string _old;
};

// A failed conversion must not cost the user the download: the error is set, yet the file URL is
// still there and points to an existing file.
TEST_F(PostprocessingTest, WithoutFFmpegTheDownloadEndsWithAnErrorThatSaysSoAndKeepsTheFile) {
    server.serveStatic("/clip.webm", {.body = randomBytes(5000), .contentType = "video/webm"});
    server.start();
    testsupport::TemporaryFolder emptyBin("bin");

    struct Case {
        std::optional<std::string> customPath;
        const char* expectedInText;
    };
    // The first case leaves the custom path unset, so the search through PATH is what fails. The
    // second names a file that does not exist and expects that very path in the message.
    const Case cases[] = {{std::nullopt, "FFmpeg was not found"},
                          {"/nonexistent/ffmpeg", "/nonexistent/ffmpeg"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedInText);
        // Lives for one round of the loop, so PATH comes back after each case, also when an ASSERT
        // leaves the test early.
        PathOverride path(emptyBin.path().string());
        QZPrefs::customFFmpegPath = c.customPath;
        auto d = download("/clip.webm", QZDownloader::PostProcessingOption::mp4);
        ASSERT_TRUE(waitUntilFinished(d));
        ASSERT_TRUE(d->error());
        EXPECT_EQ(d->error()->code, QZError::ErrorType::ffmpegNotFound);
        EXPECT_NE(d->error()->text.find(c.expectedInText), std::string::npos) << d->error()->text;
        ASSERT_TRUE(d->fileURL());
        EXPECT_TRUE(std::filesystem::exists(d->fileURL()->filePath()));
        ++n;
    }
    // Both rounds download the same name, so two entries show that the second file got a name of
    // its own and did not overwrite the first.
    EXPECT_EQ(entries(downloadsPath()).size(), 2u);
}

TEST_F(PostprocessingTest, AudioOnlyConvertsTheFileWithFFmpeg) {
    auto ffmpeg = foundation::findExecutable("ffmpeg");
    if (!ffmpeg) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    testsupport::TemporaryFolder work("tone");
    const auto wav = work.path() / "tone.wav";
    // The lavfi input makes ffmpeg synthesize 0.3 seconds of a 440 Hz tone, so the test needs no
    // media file of its own. With -nostdin ffmpeg does not read from the terminal.
    const auto made =
        foundation::Process::run(*ffmpeg, {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                           "sine=frequency=440:duration=0.3", wav.string()});
    ASSERT_TRUE(made.succeeded()) << made.standardError;
    server.serveStatic("/tone.wav", {.body = testsupport::readFile(wav), .contentType = "audio/wav"});
    server.start();
    QZPrefs::audioFormatPreference = AudioFormatPreference::mp3;

    auto d = download("/tone.wav", QZDownloader::PostProcessingOption::audio);
    ASSERT_TRUE(waitUntilFinished(d, 60));
    ASSERT_FALSE(d->error()) << d->error()->text;
    drain();
    // The end result alone would not show that the download passed through the processing state,
    // so the recorded sequence is searched for it.
    const auto states = delegate->states(d->uuid());
    EXPECT_NE(std::find(states.begin(), states.end(), State::processing), states.end());
    // The listing is compared as a whole: tone.wav must be gone once tone.mp3 exists, and the
    // downloader's file URL must have moved to the new name.
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"tone.mp3"});
    EXPECT_EQ(d->fileURL()->filePath(), downloadsPath() / "tone.mp3");
}

// The preference asks for mp4 and the download follows it, so nothing but the kind of file keeps
// the zip away from the converter. An attempt to convert it would show up as an error or as a
// changed folder.
TEST_F(PostprocessingTest, FilesThatAreNotMediaAreLeftAsTheyAre) {
    QZPrefs::postprocessingPreference = QZPostprocessingPreference::mp4;
    server.serveStatic("/archive.zip", {.body = "zip bytes", .contentType = "application/zip"});
    server.start();
    auto d = download("/archive.zip", QZDownloader::PostProcessingOption::followPreference);
    ASSERT_TRUE(waitUntilFinished(d));
    EXPECT_FALSE(d->error());
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"archive.zip"});
}

// The file name holds spaces and a command substitution. Pasted into a shell command line, it
// would be split into words and would run touch; passed as one argument, it reaches the script
// unchanged.
TEST_F(PostprocessingTest, TheUsersScriptGetsTheFileAsItsOneArgument) {
    // The script writes its first argument next to the file. The '%s' format adds no newline and
    // leaves special characters alone, so the test can compare the exact text.
    QZPrefs::customPostprocssingShellScript =
        "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$1\")/ran.txt\"\n";
    server.serveStatic("/odd.zip", {.body = "data",
                                    .contentDisposition = "attachment; filename=\"a $(touch pwned) b.zip\""});
    server.start();
    auto d = download("/odd.zip", QZDownloader::PostProcessingOption::custom);
    ASSERT_TRUE(waitUntilFinished(d, 60));
    ASSERT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "ran.txt"),
              (downloadsPath() / "a $(touch pwned) b.zip").string());
    EXPECT_FALSE(std::filesystem::exists(downloadsPath() / "pwned"));
}

class CustomIntegrationTest : public EngineTest {};

TEST_F(CustomIntegrationTest, RegistryClaimsLinksByTheIntegrationsRegexAndKeepsItsIntegrations) {
    const auto file = storage->path() / "CustomIntegrations.plist";
    auto registry = CustomIntegrationRegistry::make(file);
    auto videos = registry->addIntegration();
    videos->name = "Example Videos";
    videos->urlRegex = "^https?://videos\\.example\\.com/watch/";
    videos->version = QZUpdateChecker::Version(1, 2, 3);
    // An unclosed group is not a valid regular expression. The lookup for other.example.com
    // matches no integration, so it has to get past this one as well without failing.
    auto broken = registry->addIntegration();
    broken->name = "Broken";
    broken->urlRegex = "(unclosed";

    // The upper-case scheme must still match the lower-case pattern.
    auto claimed = registry->downloader(url("HTTPS://videos.example.com/watch/42"));
    ASSERT_TRUE(claimed);
    auto* fromIntegration = dynamic_cast<CustomIntegrationDownloadable*>(claimed.get());
    ASSERT_TRUE(fromIntegration);
    EXPECT_EQ(fromIntegration->integrationName(), "Example Videos");
    EXPECT_FALSE(registry->downloader(url("https://other.example.com/watch/42")));

    ASSERT_TRUE(registry->save());
    auto reread = CustomIntegrationRegistry::make(file);
    // Both integrations come back in the order they were added, the one with the unusable pattern
    // included.
    ASSERT_EQ(reread->availableIntegrations().size(), 2u);
    EXPECT_EQ(reread->availableIntegrations()[0]->dictionaryRepresentation(),
              videos->dictionaryRepresentation());
    EXPECT_EQ(reread->integration(videos->identifier)->version, QZUpdateChecker::Version(1, 2, 3));
}

TEST_F(CustomIntegrationTest, DocumentsAreImportedAndUnreadableOnesRefused) {
    auto registry = CustomIntegrationRegistry::make(storage->path() / "CustomIntegrations.plist");
    auto integration = CustomIntegration::make();
    integration->name = "Imported";
    integration->urlRegex = "example";
    const auto document = storage->path() / "site.kci";
    testsupport::writeFile(document, foundation::plist::writeXML(integration->dictionaryRepresentation()));
    testsupport::writeFile(storage->path() / "garbage.kci", "not a plist");
    // A well-formed property list with an identifier but no name, so it is refused for its content
    // and not for its syntax.
    testsupport::writeFile(storage->path() / "nameless.kci",
                           foundation::plist::writeXML(foundation::Dictionary{{"identifier", "X"}}));

    auto imported = registry->importIntegration(foundation::URL::fileURL(document));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->identifier, integration->identifier);
    EXPECT_FALSE(registry->importIntegration(foundation::URL::fileURL(storage->path() / "garbage.kci")));
    EXPECT_FALSE(registry->importIntegration(foundation::URL::fileURL(storage->path() / "nameless.kci")));
    for (const auto& bytes :
         {testsupport::binaryPlistWithNULKey(), testsupport::binaryPlistNestedTooDeeply()}) {
        testsupport::writeFile(storage->path() / "hostile.kci", bytes);
        EXPECT_FALSE(registry->importIntegration(foundation::URL::fileURL(storage->path() / "hostile.kci")));
    }
    // The same document again replaces rather than duplicates.
    ASSERT_TRUE(registry->importIntegration(foundation::URL::fileURL(document)));
    // Two imports with one identifier and four refused documents leave a single integration.
    EXPECT_EQ(registry->availableIntegrations().size(), 1u);
}

TEST_F(CustomIntegrationTest, LinkClaimedByAnIntegrationAsksForGuidedExtraction) {
    // The controller looks links up in the shared registry, so a registry made for this test alone
    // would not be asked.
    auto registry = CustomIntegrationRegistry::shared();
    auto integration = registry->addIntegration();
    integration->name = "Claims Everything Here";
    integration->urlRegex = "^https://claimed\\.example/";

    controller->processLinks({url("https://claimed.example/page")});
    ASSERT_TRUE(waitFor([&] { return delegate->count(Event::didProcess) == 1; }));
    // The shared registry outlives this test, so the integration is taken out again. The
    // downloader already exists by now and still has to report the error below.
    registry->removeIntegration(integration);

    ASSERT_EQ(controller->numberOfDownloaders(), 1u);
    auto d = controller->downloaders()[0];
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_TRUE(d->error());
    EXPECT_EQ(d->error()->code, QZError::ErrorType::needsGuidedExtraction);
    // The link itself counts as processed: the need for guided extraction is an error of the
    // downloader, not a failed link.
    EXPECT_TRUE(delegate->last(Event::didProcess)->failed.empty());
}

} // namespace
