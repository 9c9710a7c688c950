// Plain-file downloads against a server on 127.0.0.1: what lands in the
// folder, what the server was asked, and what the delegate heard.
#include "EngineTestSupport.h"

#include <atomic>

using namespace enginetest;
using testsupport::LoopbackHTTPServer;
using State = QZDownloader::State;

namespace {

// Most tests here wait with the inherited waitUntilFinished. The helper added here is for
// downloads that fail several times and pause between attempts, which would otherwise have to be
// sat out in real time.
class DirectDownloadTest : public EngineTest {
protected:
    // Waits for `d` to finish, letting the virtual clock run the pauses
    // between its retries.
    bool finishAcrossRetries(const std::shared_ptr<QZDownloader>& d) {
        // The loop is bounded so that a download that never ends fails the test instead of hanging
        // it: 400 rounds of 0.25 add up to 100 virtual seconds, with a wait of at most 0.05 in
        // each round.
        for (int step = 0; step < 400; ++step) {
            if (waitFor([&] { return d->state() == State::finished; }, 0.05)) {
                return true;
            }
            // The clock moves only after a wait has failed, so a download that needs no pause
            // finishes without any virtual time passing.
            foundation::RunLoop::main().advance(0.25);
        }
        return false;
    }
};

// The link goes through processLinks rather than straight into the queue, so this covers the whole
// path: link examined, downloader created, file written, delegate told.
TEST_F(DirectDownloadTest, LinkToAFileIsDownloadedIntoTheFolderAndReportedOnTheMainThread) {
    const std::string body = randomBytes(1 << 20);
    server.serveStatic("/media/clip.mp4", {.body = body, .contentType = "video/mp4"});
    server.start();

    controller->processLinks({url(server.url("/media/clip.mp4"))});
    // processLinks returns before the downloader exists. Without this wait, at(0) on the empty
    // list would throw.
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloaders() == 1; }));
    auto d = controller->downloaders().at(0);
    ASSERT_TRUE(waitUntilFinished(d));
    // The downloader can reach its finished state before the delegate has heard of it, so both
    // events are awaited before anything is counted below.
    ASSERT_TRUE(waitFor(
        [&] { return delegate->count(Event::didProcess) == 1 && delegate->count(Event::finish) == 1; }));

    EXPECT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"clip.mp4"});
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "clip.mp4"), body);
    ASSERT_TRUE(d->fileURL());
    EXPECT_EQ(d->fileURL()->filePath(), downloadsPath() / "clip.mp4");
    // The reported size has to equal the 1,048,576 bytes of the body (1 << 20), not merely be
    // non-zero.
    EXPECT_EQ(d->sizeInformation().byteCount, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(d->metadata().title, "clip.mp4");

    // Only the first and last states are pinned. The middle one is searched for, because further
    // states or repeated reports may lie between waiting and finished.
    const auto states = delegate->states(d->uuid());
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), State::waitingToStart);
    EXPECT_NE(std::find(states.begin(), states.end(), State::downloading), states.end());
    EXPECT_EQ(states.back(), State::finished);
    EXPECT_EQ(delegate->count(Event::add), 1u);
    EXPECT_EQ(delegate->count(Event::begin), 1u);
    EXPECT_TRUE(delegate->last(Event::didProcess)->failed.empty());
    // Counts delegate calls that arrived on a thread other than the main one, so zero covers all
    // the events above at once.
    EXPECT_EQ(delegate->offMainThread, 0);
    EXPECT_FALSE(controller->isProcessingLinks());
}

// One batch holds a video, a web page and a file: link. Only the video becomes a downloader; the
// other two must come back in the failed list, in the order they were given.
TEST_F(DirectDownloadTest, LinksAreClaimedByTheirContentTypeAndTheRestReportedAsFailed) {
    server.serveStatic("/watch", {.body = randomBytes(1000), .contentType = "video/mp4"});
    server.serveStatic("/page", {.body = "<html></html>", .contentType = "text/html"});
    server.start();

    controller->processLinks(
        {url(server.url("/watch")), url(server.url("/page")), url("file:///etc/passwd")});
    // A single didProcess closes the whole batch. Once it has arrived, both the number of
    // downloaders and the failed list are final and can be compared exactly.
    ASSERT_TRUE(waitFor([&] { return delegate->count(Event::didProcess) == 1; }));
    ASSERT_EQ(controller->numberOfDownloaders(), 1u);
    auto d = controller->downloaders().at(0);
    ASSERT_TRUE(waitUntilFinished(d));

    // No extension in the link: the content type supplies one.
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"watch.mp4"});
    const auto& failed = delegate->last(Event::didProcess)->failed;
    // The size is asserted, not just expected, because the two lines after it index into the list.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].url.absoluteString(), server.url("/page"));
    EXPECT_EQ(failed[1].url.absoluteString(), "file:///etc/passwd");
}

// An error answer has a body too. Writing it to disk would leave the user with a .zip full of
// HTML, so each status must give an error, no file and no file URL.
TEST_F(DirectDownloadTest, ServerErrorsEndWithAnErrorAndLeaveNoFile) {
    for (int status : {404, 500, 403}) {
        SCOPED_TRACE(status);
        const std::string path = "/missing" + std::to_string(status) + ".zip";
        server.serveStatus(path, status, "<html>error page that must not become the file</html>");
        // The server starts on the first pass, once its first route exists. The later passes add
        // their routes to the running server.
        if (!server.isRunning()) {
            server.start();
        }
        auto d = addDirect(server.url(path));
        ASSERT_TRUE(waitUntilFinished(d));
        ASSERT_TRUE(d->error());
        EXPECT_EQ(d->error()->code, QZError::ErrorType::downloadFailed);
        // The message has to contain the status itself, for example "404", so that the user can
        // tell a missing file from a refused one.
        EXPECT_NE(d->error()->text.find(std::to_string(status)), std::string::npos);
        EXPECT_TRUE(entries(downloadsPath()).empty());
        EXPECT_FALSE(d->fileURL());
    }
}

// The first answer breaks off after 1,200,000 of 3,000,000 bytes. The downloader must keep those
// bytes, ask for the rest and join the two parts without a gap or an overlap.
TEST_F(DirectDownloadTest, ConnectionCutMidFileIsResumedIntoAByteIdenticalFile) {
    const std::string body = randomBytes(3 * 1000 * 1000, 11);
    // cutRequests = 1 limits the cut to the first request, so the second one can deliver
    // everything it is asked for.
    server.serveStatic(
        "/big.zip", {.body = body, .etag = "\"v1\"", .closeAfterBodyBytes = 1200 * 1000, .cutRequests = 1});
    server.start();

    auto d = addDirect(server.url("/big.zip"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_FALSE(d->error()) << d->error()->text;

    EXPECT_EQ(testsupport::readFile(downloadsPath() / "big.zip"), body);
    const auto requests = server.requests("/big.zip");
    // Exactly two requests: the one that was cut and one that resumes. A third would mean the
    // resume was abandoned or repeated.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("Range"));
    // Byte positions count from zero, so with bytes 0 to 1,199,999 on disk the next one needed is
    // 1200000.
    EXPECT_EQ(requests[1].header("Range"), "bytes=1200000-");
    // If-Range makes the server send the remainder only while the entity tag still matches, and
    // the whole file otherwise. Without it, halves of two different versions could be joined.
    EXPECT_EQ(requests[1].header("If-Range"), "\"v1\"");
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"big.zip"});
}

// The server ignores the Range header and answers with the full file. Those bytes must replace the
// 700,000 already on disk; appending them would give 2,700,000 bytes instead of 2,000,000.
TEST_F(DirectDownloadTest, ServerWithoutRangesStartsAgainFromZero) {
    const std::string body = randomBytes(2 * 1000 * 1000, 12);
    server.serveStatic(
        "/norange.zip",
        {.body = body, .supportsRanges = false, .closeAfterBodyBytes = 700 * 1000, .cutRequests = 1});
    server.start();

    auto d = addDirect(server.url("/norange.zip"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "norange.zip"), body);
    ASSERT_EQ(server.requests("/norange.zip").size(), 2u);
    // The downloader still asks for the remainder, and has to work out from the answer that it was
    // not granted.
    EXPECT_EQ(server.requests("/norange.zip")[1].header("Range"), "bytes=700000-");
}

// A 206 status alone does not prove that the bytes fit. The downloader has to compare the start in
// Content-Range with the length of its partial file before it appends anything.
TEST_F(DirectDownloadTest, PartialAnswerThatDoesNotStartWhereTheFileEndsIsNotAppended) {
    const std::string body = randomBytes(500 * 1000, 13);
    const LoopbackHTTPServer::StaticBody asset{.body = body};
    // Atomic, so that the count holds even when the handler runs on a different thread from the
    // test.
    std::atomic<int> calls{0};
    server.route("/shifty.zip", [&](const LoopbackHTTPServer::Request& request) {
        const int n = ++calls;
        // The first answer stops after 100,000 of 500,000 bytes. That leaves a partial file, which
        // is what makes the next request a ranged one.
        if (n == 1) {
            auto r = LoopbackHTTPServer::staticResponse(request, asset);
            r.closeAfterBodyBytes = 100 * 1000;
            return r;
        }
        if (request.hasHeader("Range")) {
            // Claims a range from the wrong place: splicing it in would corrupt the file.
            LoopbackHTTPServer::Response r;
            r.status = 206;
            // The request asks for bytes from 100000 on, but this answer declares 0 to 99. The
            // header and the 100 bytes of body agree with each other, so only the starting
            // position gives the mismatch away.
            r.headers.set("Content-Range", "bytes 0-99/" + std::to_string(body.size()));
            r.body = body.substr(0, 100);
            return r;
        }
        // The complete file is sent only to a request without a Range header, so the download can
        // succeed only by giving up its partial data and starting afresh.
        return LoopbackHTTPServer::staticResponse(request, asset);
    });
    server.start();

    auto d = addDirect(server.url("/shifty.zip"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "shifty.zip"), body);
    // Confirms that the request which completed the file was the fresh one, not another attempt at
    // resuming.
    EXPECT_FALSE(server.requests("/shifty.zip").back().hasHeader("Range"));
}

// Pairs a raw Content-Disposition header with the one file name that must appear in the folder for
// it.
struct DispositionCase {
    const char* header;
    const char* expected;
};

// The server chooses the suggested name, so it must never choose the folder. Only the last path
// component counts, leading dots are dropped, and a name with nothing left gives way to the one in
// the link.
TEST_F(DirectDownloadTest, HostileContentDispositionStaysInsideTheFolder) {
    // The encoded name is decoded before it is split: ..%2F..%2Fevil.sh becomes ../../evil.sh and
    // then evil.sh. Backslashes separate too: after C++ and header unescaping the last case reads
    // a\..\..\b.txt, which gives b.txt.
    const DispositionCase cases[] = {
        {"attachment; filename=\"../../x\"", "x"},
        {"attachment; filename=\"/etc/passwd\"", "passwd"},
        {"attachment; filename=\".hidden\"", "hidden"},
        {"attachment; filename=\"\"", "fallback.zip"},
        {"attachment; filename*=UTF-8''..%2F..%2Fevil.sh", "evil.sh"},
        {"attachment; filename=\"..\"", "fallback.zip"},
        {"attachment; filename=\"a\\\\..\\\\..\\\\b.txt\"", "b.txt"},
    };
    server.start();
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Each case has a folder of its own. Two of them end as fallback.zip, and in a shared
        // folder the second would be given a numbered name.
        auto sub = downloadsPath() / ("case" + std::to_string(i));
        // The folder has to exist beforehand, since a missing destination ends a download with the
        // noDestination error.
        std::filesystem::create_directories(sub);
        const std::string path = "/d" + std::to_string(i) + "/fallback.zip";
        server.serveStatic(path, {.body = "payload", .contentDisposition = std::string(c.header)});
        auto d = HTTPDirectDownloader::make(url(server.url(path)));
        // The destination is set before the downloader is added, because adding it may start it at
        // once.
        d->setCustomDestinationFolderURL(foundation::URL::fileURL(sub, true));
        controller->addDownloaders({d});
        ASSERT_TRUE(waitUntilFinished(d));
        ASSERT_FALSE(d->error()) << d->error()->text;
        // Comparing the complete listing also shows that no partial file or stray subfolder was
        // left beside the result.
        EXPECT_EQ(entries(sub), std::vector<std::string>{c.expected});
        EXPECT_EQ(testsupport::readFile(sub / c.expected), "payload");
        ++i;
    }
    // Nothing next to the case folders, nothing above the download folder.
    EXPECT_EQ(entries(downloadsPath()).size(), std::size(cases));
    // From a case folder, ../../x leads to exactly this place, one level above the download
    // folder. The same holds for evil.sh below.
    EXPECT_FALSE(std::filesystem::exists(downloadsPath().parent_path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(downloadsPath().parent_path() / "evil.sh"));
}

// Titles and artists come from outside and may contain slashes. They are put into the template as
// plain text, so a slash turns into a dash instead of opening a folder.
TEST_F(DirectDownloadTest, TheFileNameTemplateNamesTheFileAndItsValuesStayInsideTheFolder) {
    server.serveStatic("/media/videoplayback.bin", {.body = "payload"});
    server.start();
    struct Case {
        const char* format;
        std::optional<std::string> customTitle;
        std::optional<std::string> artist;
        const char* expected;
    };
    // The order matters. The second case creates videoplayback.bin, so the last one, which falls
    // back to the same name, gets "(2)". In the third, the title Mine.bin loses its extension
    // before it is inserted; otherwise the name would read "videoplayback (Mine.bin).bin". An
    // empty field takes its separator with it, as the second case shows.
    const Case cases[] = {
        {"<__site__> - <__authors__> - <__title__>", "../../a/b", "/etc/x",
         "127.0.0.1 - -etc-x - ..-..-a-b.bin"},
        // Without a title of the user's the server's name is the title.
        {"<__playlist_info_full__> - <__title__>", std::nullopt, std::nullopt, "videoplayback.bin"},
        {"<__original_name__> (<__title__>)", "Mine.bin", std::nullopt, "videoplayback (Mine).bin"},
        // A template that leaves nothing keeps the server's name.
        {"<__upload_date__>", std::nullopt, std::nullopt, "videoplayback (2).bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        QZPrefs::fileNameFormat = std::string(c.format);
        auto d = HTTPDirectDownloader::make(url(server.url("/media/videoplayback.bin")));
        auto md = d->metadata();
        md.title = c.customTitle;
        // The flag is what marks the title as the user's own. It has to follow the title, or a
        // name supplied by the server would be treated as one the user typed.
        md.hasCustomTitle = c.customTitle.has_value();
        md.artist = c.artist;
        d->setMetadata(md);
        controller->addDownloaders({d});
        ASSERT_TRUE(waitUntilFinished(d));
        ASSERT_FALSE(d->error()) << d->error()->text;
        EXPECT_EQ(d->fileURL()->filePath(), downloadsPath() / c.expected);
        EXPECT_EQ(testsupport::readFile(downloadsPath() / c.expected), "payload");
    }
    // Four cases, four entries: no value opened a subfolder and no case replaced the file of
    // another.
    EXPECT_EQ(entries(downloadsPath()).size(), std::size(cases));
}

// A name that is taken gets the next free number. With report.pdf and "report (2).pdf" already
// there, the downloads must become (3) and (4), and the user's files must keep their contents.
TEST_F(DirectDownloadTest, ExistingFilesAreNeverOverwritten) {
    testsupport::writeFile(downloadsPath() / "report.pdf", "mine");
    testsupport::writeFile(downloadsPath() / "report (2).pdf", "mine too");
    server.serveStatic("/report.pdf", {.body = "theirs", .contentType = "application/pdf"});
    server.start();

    auto first = addDirect(server.url("/report.pdf"));
    // The first download has to finish before the second is added; otherwise it would be open
    // which of them gets (3).
    ASSERT_TRUE(waitUntilFinished(first));
    auto second = addDirect(server.url("/report.pdf"));
    ASSERT_TRUE(waitUntilFinished(second));

    EXPECT_EQ(testsupport::readFile(downloadsPath() / "report.pdf"), "mine");
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "report (2).pdf"), "mine too");
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "report (3).pdf"), "theirs");
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "report (4).pdf"), "theirs");
    EXPECT_EQ(first->fileURL()->filePath(), downloadsPath() / "report (3).pdf");
}

TEST_F(DirectDownloadTest, PauseKeepsTheBytesAndResumeContinuesFromThem) {
    const std::string body = randomBytes(2 * 1000 * 1000, 21);
    // At 2,000,000 bytes a second the file takes about one second, which leaves time to pause
    // after 200,000 bytes and still be in the middle.
    server.serveStatic("/slow.zip", {.body = body, .bytesPerSecond = 2.0 * 1000 * 1000});
    server.start();

    auto d = addDirect(server.url("/slow.zip"));
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount > 200 * 1000; }));
    d->pause();
    EXPECT_EQ(d->state(), State::paused);
    ASSERT_TRUE(d->partialFilePath());
    // The path is copied here because it is needed again after the download has finished, to check
    // that the partial file has gone.
    const auto partial = *d->partialFilePath();
    ASSERT_TRUE(waitFor(
        [&] { return server.requests("/slow.zip").size() == 1 && std::filesystem::exists(partial); }));
    // Work already under way when pause() was called is given time to settle, so that the size is
    // read from a file at rest.
    drain();
    const auto kept = std::filesystem::file_size(partial);
    EXPECT_GT(kept, 0u);

    d->resume();
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "slow.zip"), body);
    const auto requests = server.requests("/slow.zip");
    ASSERT_EQ(requests.size(), 2u);
    // The exact offset depends on when the pause took effect, so only its form is checked: rfind
    // at position 0 tests for a prefix, and the next line rules out a start from zero.
    EXPECT_EQ(requests[1].header("Range").rfind("bytes=", 0), 0u);
    EXPECT_NE(requests[1].header("Range"), "bytes=0-");
    EXPECT_FALSE(std::filesystem::exists(partial));
}

// A file whose server cuts the first answer after `cut` bytes and then sends
// no more bytes until `available`: the download fails with part of the file.
class FailingThenAvailable {
public:
    // The route keeps a pointer to this object, so the object must outlive the route. Whoever
    // creates one has to remove the route before it goes out of scope.
    FailingThenAvailable(LoopbackHTTPServer& server, const std::string& path, std::string body,
                         std::size_t cut)
        : _asset{.body = std::move(body), .etag = "\"v7\""} {
        server.route(path, [this, cut](const LoopbackHTTPServer::Request& request) {
            auto response = LoopbackHTTPServer::staticResponse(request, _asset);
            if (!available.load()) {
                // Only the first answer delivers `cut` bytes; later ones close after none. Retries
                // therefore add nothing, and the partial file stays at exactly `cut` bytes however
                // many of them there are.
                response.closeAfterBodyBytes = _answered++ == 0 ? cut : 0;
            }
            return response;
        });
    }
    // Set by the test once the download has failed. From then on the handler returns the complete
    // response, or the range that was asked for.
    std::atomic<bool> available{false};

private:
    LoopbackHTTPServer::StaticBody _asset;
    // Counts only the answers given while the file is unavailable, since the increment sits inside
    // that branch.
    std::atomic<int> _answered{0};
};

// There are two ways back to a failed download: restarting it, or adding the same link as a new
// one. Both must pick up the 800,000 bytes on disk, even though the second involves a different
// downloader.
TEST_F(DirectDownloadTest, AFailedDownloadRetriedOrPastedAgainContinuesFromItsPartialFile) {
    for (const bool pastedAgain : {false, true}) {
        SCOPED_TRACE(pastedAgain ? "pasted again" : "retried");
        const std::string path = pastedAgain ? "/pasted.zip" : "/retried.zip";
        const std::string body = randomBytes(2 * 1000 * 1000, 21);
        FailingThenAvailable file(server, path, body, 800 * 1000);
        if (!server.isRunning()) {
            server.start();
        }
        auto failed = addDirect(server.url(path));
        ASSERT_TRUE(finishAcrossRetries(failed));
        ASSERT_TRUE(failed->error());
        // A broken connection ends as tryAgain, whereas an error status from the server ends as
        // downloadFailed. Only here is a partial file expected to remain.
        EXPECT_EQ(failed->error()->code, QZError::ErrorType::tryAgain);
        // The leading dot hides the partial file on Unix systems, and the uuid in its name ties it
        // to one downloader.
        EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{".kestro-" + failed->uuid() + ".part"});

        file.available = true;
        // The log is cleared so that front() below is the first request of the second attempt, not
        // of the failed one.
        server.clearRequests();
        std::shared_ptr<QZDownloader> again = failed;
        if (pastedAgain) {
            controller->processLinks({url(server.url(path))});
            ASSERT_TRUE(waitFor([&] { return controller->downloaders().size() == 2; }));
            // The failed downloader stays in the queue, so the one created for the pasted link is
            // the second and last.
            again = controller->downloaders().back();
        } else {
            failed->restart();
        }
        ASSERT_TRUE(finishAcrossRetries(again));
        ASSERT_FALSE(again->error()) << again->error()->text;
        const auto requests = server.requests(path);
        ASSERT_FALSE(requests.empty());
        // Even the very first request has to ask for the remainder. A full request followed by a
        // ranged one would not pass.
        EXPECT_EQ(requests.front().header("Range"), "bytes=800000-");
        EXPECT_EQ(requests.front().header("If-Range"), "\"v7\"");
        EXPECT_EQ(testsupport::readFile(downloadsPath() / path.substr(1)), body);
        // Nothing of the first attempt is left behind.
        EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{path.substr(1)});
        // Both passes share one folder and one controller. The finished file and the downloaders
        // are cleared so that the exact listing and the count of two hold again in the second
        // pass.
        std::filesystem::remove(downloadsPath() / path.substr(1));
        controller->removeDownloaders(controller->downloaders());
        // The handler points into `file`, which is destroyed at the end of this pass, so the route
        // has to go first.
        server.removeRoute(path);
    }
}

TEST_F(DirectDownloadTest, AServerThatCannotBeReachedLeavesNoPartialFile) {
    // A port nobody listens on: every attempt fails before a byte arrives.
    server.start();
    // The address includes the port, which is known once the server runs. That is why it is
    // started first and stopped only after the link has been built.
    const auto link = server.url("/gone.zip");
    server.stop();
    auto d = addDirect(link);
    ASSERT_TRUE(finishAcrossRetries(d));
    ASSERT_TRUE(d->error());
    // Unlike a download cut off midway, this one has nothing worth continuing, so not even an
    // empty partial file may stay behind.
    EXPECT_TRUE(entries(downloadsPath()).empty());
    EXPECT_EQ(d->downloadDebugInfo().find("Partial data: yes"), std::string::npos);
}

// Stopping and removing differ in the queue but not on disk: a stopped download stays listed as
// cancelled, a removed one disappears, and both lose their partial data.
TEST_F(DirectDownloadTest, StopAndRemoveDropThePartialFile) {
    server.serveStatic("/stop.zip",
                       {.body = randomBytes(2 * 1000 * 1000), .bytesPerSecond = 1.0 * 1000 * 1000});
    server.serveStatic("/remove.zip",
                       {.body = randomBytes(2 * 1000 * 1000), .bytesPerSecond = 1.0 * 1000 * 1000});
    server.start();

    auto stopped = addDirect(server.url("/stop.zip"));
    auto removed = addDirect(server.url("/remove.zip"));
    // Both must have received data first; otherwise there might be no partial file to drop and the
    // test would prove nothing.
    ASSERT_TRUE(waitFor([&] {
        return stopped->sizeInformation().byteCount > 50000 && removed->sizeInformation().byteCount > 50000;
    }));
    stopped->stop();
    controller->removeDownloaders({removed});

    ASSERT_EQ(stopped->state(), State::finished);
    ASSERT_TRUE(stopped->error());
    EXPECT_EQ(stopped->error()->code, QZError::ErrorType::cancelled);
    EXPECT_EQ(controller->downloaders(), std::vector<std::shared_ptr<QZDownloader>>{stopped});
    // The partial files may be deleted a little after stop() and the removal return, so an empty
    // folder is waited for rather than checked at once.
    ASSERT_TRUE(waitFor([&] { return entries(downloadsPath()).empty(); }));
    drain();
    // Comes after drain() so that a second, late removal event would still be counted.
    EXPECT_EQ(delegate->count(Event::remove, removed->uuid()), 1u);
}

TEST_F(DirectDownloadTest, RedirectsAreFollowedOnlyToWebAddressesAndAtMostTenTimes) {
    server.serveStatic("/target.zip", {.body = "arrived"});
    // /hop0 leads to /hop1 and so on up to /hop9, which leads to the file. That makes ten
    // redirects, the most that may be followed.
    for (int i = 0; i < 10; ++i) {
        server.redirect("/hop" + std::to_string(i), i == 9 ? "/target.zip" : "/hop" + std::to_string(i + 1));
    }
    server.redirect("/loop", "/loop");
    server.redirect("/ftp", "ftp://127.0.0.1/file.zip");
    server.redirect("/local", "file:///etc/passwd");
    server.start();

    auto ten = addDirect(server.url("/hop0"));
    auto loop = addDirect(server.url("/loop"));
    auto ftp = addDirect(server.url("/ftp"));
    auto local = addDirect(server.url("/local"));
    for (const auto& d : {ten, loop, ftp, local}) {
        ASSERT_TRUE(waitUntilFinished(d));
    }
    ASSERT_FALSE(ten->error()) << ten->error()->text;
    // The file is named after the address where the chain ended, not after the link /hop0.
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "target.zip"), "arrived");
    for (const auto& d : {loop, ftp, local}) {
        ASSERT_TRUE(d->error());
        EXPECT_EQ(d->error()->code, QZError::ErrorType::downloadFailed);
    }
    // One original request and ten followed redirects make eleven. The eleventh redirect is
    // refused without another request.
    EXPECT_EQ(server.requests("/loop").size(), 11u);
    EXPECT_EQ(entries(downloadsPath()), std::vector<std::string>{"target.zip"});
}

// Cookies handed over with a link belong to that link's host. They must survive a redirect within
// the host, be dropped on a redirect away from it, and appear neither in the log nor in the debug
// text.
TEST_F(DirectDownloadTest, CookiesOfALinkGoOnlyToItsOwnHost) {
    testsupport::LoopbackHTTPServer other;
    other.serveStatic("/elsewhere.zip", {.body = "from the other host"});
    other.start();
    server.serveStatic("/same.zip", {.body = "from the same host"});
    server.redirect("/to-same", "/same.zip");
    // Cookies do not tell ports apart, so a second server on the same host name would prove
    // nothing. This link therefore uses localhostURL, not url().
    server.redirect("/to-other", other.localhostURL("/elsewhere.zip"));
    server.start();

    // Capturing begins before the links are processed and lasts until after the queue is saved, so
    // messages from both are searched.
    foundation::log::Capture log;
    // Builds the command form of a link, in which the address, a version and the cookies travel as
    // query items.
    auto command = [&](const std::string& path) {
        std::vector<foundation::URLQueryItem> items{
            {"url", server.url(path)}, {"version", "1.2"}, {"cookies", "session=s3cr3t; theme=dark"}};
        foundation::URLComponents c;
        c.scheme = "kestro";
        c.host = "QZOpenLink";
        c.queryItems = items;
        return *c.url();
    };
    controller->processLinks({command("/to-same"), command("/to-other")});
    ASSERT_TRUE(waitFor([&] { return delegate->count(Event::didProcess) == 1; }));
    ASSERT_EQ(controller->numberOfDownloaders(), 2u);
    for (const auto& d : controller->downloaders()) {
        ASSERT_TRUE(waitUntilFinished(d));
        ASSERT_FALSE(d->error()) << d->error()->text;
    }

    // Every request to the link's host carried them (the probe of what the
    // link is included); not one request to the other host did.
    ASSERT_FALSE(server.requests("/same.zip").empty());
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.header("Cookie"), "session=s3cr3t; theme=dark") << r.method << " " << r.target;
    }
    // Without this check the loop below would also pass if the other server had never been
    // contacted.
    ASSERT_FALSE(other.requests().empty());
    for (const auto& r : other.requests()) {
        EXPECT_FALSE(r.hasHeader("Cookie")) << r.method << " " << r.target;
    }
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "elsewhere.zip"), "from the other host");

    // The downloaders hold the link itself, never the command with its cookies.
    for (const auto& d : controller->downloaders()) {
        EXPECT_EQ(d->url().scheme(), "http");
        EXPECT_EQ(d->downloadDebugInfo().find("s3cr3t"), std::string::npos);
    }
    // Saving writes the cookies of waiting downloads to disk, so it is run here while the log is
    // still being captured.
    ASSERT_TRUE(controller->saveUnfinishedDownloads());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
}

// A waiting download needs its cookies after a restart, so they have to be stored. They go into a
// separate file with narrow permissions and are deleted along with the download.
TEST_F(DirectDownloadTest, CookiesWaitingForAResumeAreKeptInAFileOnlyTheUserCanRead) {
    server.serveStatic("/later.zip", {.body = "x"});
    server.start();
    // Keeps the download waiting, so that its cookies are still needed when the queue is saved.
    QZPrefs::automaticallyStartsDownloads = false;

    foundation::URLComponents c;
    c.scheme = "kestro";
    c.host = "QZOpenLink";
    c.queryItems = std::vector<foundation::URLQueryItem>{{"url", server.url("/later.zip")},
                                                         {"version", "1.2"},
                                                         {"postprocessing", "audio"},
                                                         {"cookies", "id=42"}};
    controller->processLinks({*c.url()});
    ASSERT_TRUE(waitFor([&] {
        return controller->numberOfDownloaders() == 1 &&
               controller->downloaders()[0]->state() == State::waitingToStart;
    }));
    auto d = controller->downloaders()[0];
    EXPECT_EQ(d->postprocessingOption(), QZDownloader::PostProcessingOption::audio);
    ASSERT_TRUE(controller->saveUnfinishedDownloads());

    const auto cookieFile = storage->path() / "LinkCookies.json";
    ASSERT_TRUE(std::filesystem::exists(cookieFile));
    // The mask leaves just the permission bits, and they must equal read and write for the owner
    // (0600). An extra bit for the group or for others fails the comparison.
    EXPECT_EQ(std::filesystem::status(cookieFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(testsupport::readFile(controller->queueFilePath()).find("id=42"), std::string::npos);

    // Another run of the program still sends them with the download.
    controller.reset();
    // The new controller works on the same storage folder, which is how it finds the saved queue
    // and the cookie file.
    makeController();
    controller->restorePreviousSessionOrResetQueue();
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloaders() == 1; }));
    // Automatic start is still off, so the restored download would otherwise wait forever.
    controller->startDownloads();
    auto restored = controller->downloaders()[0];
    ASSERT_TRUE(waitUntilFinished(restored));
    EXPECT_EQ(server.requests("/later.zip").at(0).header("Cookie"), "id=42");

    // Removing the download forgets them.
    controller->removeDownloaders({restored});
    EXPECT_FALSE(std::filesystem::exists(cookieFile));
}

// The shared address is the value of url= and contains an ampersand itself. Reading the command as
// ordinary query items would end the address after a=1 and lose b=2.
TEST_F(DirectDownloadTest, ShareExtensionLinkKeepsTheAmpersandsOfItsQuery) {
    // The server sends back the query it received as the file, so the contents on disk show what
    // actually arrived.
    server.route("/get.zip", [](const LoopbackHTTPServer::Request& request) {
        return LoopbackHTTPServer::Response::text(request.query, 200, "application/zip");
    });
    server.start();
    const std::string shared = server.url("/get.zip?a=1&b=2");
    // This character set leaves "&" as it is, so the command ends in ...get.zip?a=1&b=2 with the
    // ampersand unescaped, which is the form the parser has to cope with.
    const auto command =
        url("kestro://QZOpenURL?url=" +
            foundation::addingPercentEncoding(shared, foundation::CharacterSet::urlQueryAllowed));
    controller->processLinks({command});
    ASSERT_TRUE(waitFor([&] { return controller->numberOfDownloaders() == 1; }));
    auto d = controller->downloaders()[0];
    ASSERT_TRUE(waitUntilFinished(d));
    EXPECT_EQ(d->url().absoluteString(), shared);
    ASSERT_TRUE(d->fileURL());
    EXPECT_EQ(testsupport::readFile(d->fileURL()->filePath()), "a=1&b=2");
}

// The folder is deliberately not created, as when a disk has been unplugged. The download must
// report that and not create the folder or save elsewhere.
TEST_F(DirectDownloadTest, MissingDestinationFolderEndsWithTheNoDestinationError) {
    server.serveStatic("/file.zip", {.body = "x"});
    server.start();
    auto d = HTTPDirectDownloader::make(url(server.url("/file.zip")));
    d->setCustomDestinationFolderURL(foundation::URL::fileURL(downloadsPath() / "unplugged-disk", true));
    controller->addDownloaders({d});
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_TRUE(d->error());
    EXPECT_EQ(d->error()->code, QZError::ErrorType::noDestination);
    // The destination is checked before the network is used, so the server must not have been
    // asked at all.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace

namespace {

// Adds nothing to the common fixture; it only gives these tests a suite name of their own.
class PreviewImageTest : public EngineTest {};

TEST_F(PreviewImageTest, PreviewImagesLoadOnlyFromAnImageAnswerAndSaveOnlyAsJPEG) {
    // The data begins with the JPEG marker bytes, and the rest is filler. The check therefore goes
    // by the start of the data and does not need a picture that can be decoded.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
    server.serveStatic("/thumb.jpg", {.body = jpeg, .contentType = "image/jpeg"});
    server.serveStatic("/page", {.body = "<html>", .contentType = "text/html"});
    server.start();

    // Turns the callback into a return value. An empty result means that no image was accepted. A
    // plain bool is enough here because the callback is expected on the main thread, the one that
    // waits.
    auto load = [&](const std::string& link) {
        QZDownloader::Metadata m;
        m.previewImageURL = url(link);
        bool done = false;
        std::optional<foundation::Data> image;
        m.loadPreviewImage([&](std::optional<foundation::Data> data) {
            EXPECT_TRUE(foundation::RunLoop::main().isMainThread());
            image = std::move(data);
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return image;
    };
    const auto image = load(server.url("/thumb.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(image->begin(), image->end()), jpeg);
    // A page is refused because of its content type, and a file: address because previews may come
    // only from the web.
    EXPECT_FALSE(load(server.url("/page")));
    EXPECT_FALSE(load("file:///etc/passwd"));

    auto d = HTTPDirectDownloader::make(url(server.url("/x.zip")));
    // Returns the error from the completion, so an empty result means success: EXPECT_FALSE on it
    // states that the file was written.
    auto write = [&](const std::string& bytes, const std::filesystem::path& target) {
        auto m = d->metadata();
        m.previewImage = foundation::Data(bytes.begin(), bytes.end());
        d->setMetadata(m);
        // The completion may come on any thread.
        std::atomic<bool> done{false};
        std::optional<foundation::Error> error;
        d->writeThumbnailJPEG(foundation::URL::fileURL(target), [&](std::optional<foundation::Error> e) {
            error = std::move(e);
            done.store(true);
        });
        EXPECT_TRUE(waitFor([&] { return done.load(); }));
        return error;
    };
    EXPECT_FALSE(write(jpeg, downloadsPath() / "thumb.jpg"));
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "thumb.jpg"), jpeg);
    // Bytes of another format must give an error, and the check below makes sure that no file with
    // a misleading .jpg name is left.
    EXPECT_TRUE(write("\x89PNG not a jpeg", downloadsPath() / "other.jpg"));
    EXPECT_FALSE(std::filesystem::exists(downloadsPath() / "other.jpg"));
}

} // namespace
