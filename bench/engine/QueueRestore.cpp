// A saved queue of many downloads restored from disk: the peak memory it
// adds per download (the target is under 4 KB) and the time the restore
// takes, against the time it takes to read the same file's bytes.
//
// The restore is measured in a child process of this program, so the peak
// resident set it reads is the restore's alone and not the set-up's.
#include "BenchSupport.h"

#include "interfaces/KestroCore.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Reads the peak resident size just before and just after the restore and divides the growth by
// `expected`. The result is 1 only when the restored count differs. Missing the memory target
// changes the printed verdict, not the exit status.
int restoreChild(const std::filesystem::path& storage, std::size_t expected) {
    // Set here as well as in `main`, since the child is a fresh process and inherits none of the
    // parent's variables.
    QZPrefs::automaticallyStartsDownloads = false;
    // Everything but the queue itself is set up before the first reading.
    auto controller = QZDownloadsController::make({storage});
    const auto queueFile = controller->queueFilePath();
    const double readStart = enginebench::secondsNow();
    const auto bytes = foundation::FileManager::defaultManager().contents(queueFile);
    const double readSeconds = enginebench::secondsNow() - readStart;
    const std::size_t fileSize = bytes ? bytes->size() : 0;

    // `bytes` is still held at this point, so the file's contents are already part of this first
    // reading and are not charged to the restore.
    const std::uint64_t before = enginebench::peakResidentBytes();
    const double start = enginebench::secondsNow();
    controller->restorePreviousSessionOrResetQueue();
    // Work the restore leaves on the main loop runs inside the timed span, so it counts in both
    // the time and the second peak.
    foundation::RunLoop::main().runUntilIdle();
    const double seconds = enginebench::secondsNow() - start;
    const std::uint64_t after = enginebench::peakResidentBytes();
    const std::uint64_t retained = enginebench::residentBytes();

    // An incomplete restore would look cheaper than it is, so it ends the run before any figure is
    // printed.
    if (controller->numberOfDownloaders() != expected) {
        std::fprintf(stderr, "restored %zu of %zu downloads\n", controller->numberOfDownloaders(), expected);
        return 1;
    }
    // For example, a growth of 40,960,000 bytes over 10,000 downloads gives 4096, which the strict
    // comparison below reports as above target.
    const double perDownload = static_cast<double>(after - before) / static_cast<double>(expected);
    std::printf("queue file: %zu bytes\n", fileSize);
    std::printf("read the file's bytes: %.4f s\n", readSeconds);
    std::printf("restore %zu downloads: %.4f s (%.1fx the read)\n", expected, seconds,
                readSeconds > 0 ? seconds / readSeconds : 0.0);
    std::printf("peak resident growth: %.0f bytes per download (target < 4096) %s\n", perDownload,
                perDownload < 4096 ? "PASS" : "ABOVE TARGET");
    std::printf("resident after restore: %.1f MB\n", static_cast<double>(retained) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Four arguments are the program name, the flag, the storage folder and the count, just as the
    // parent passes them at the end of `main`.
    if (argc == 4 && std::strcmp(argv[1], "--restore") == 0) {
        foundation::RunLoop::main().adoptCurrentThreadAsMain();
        foundation::RunLoop::main().useSystemClock();
        return restoreChild(argv[2], std::strtoull(argv[3], nullptr, 10));
    }
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000;
    enginebench::PrivateHome home;
    const auto storage = home.path() / "storage";
    const auto downloads = home.path() / "downloads";
    std::filesystem::create_directories(downloads);
    QZPrefs::automaticallyStartsDownloads = false;
    QZPrefs::downloadFolderURL = foundation::URL::fileURL(downloads, true);

    {
        // This block drops the parent's references to the controller and the queue before the
        // child opens the same storage.
        auto controller = QZDownloadsController::make({storage});
        std::vector<std::shared_ptr<QZDownloader>> queue;
        queue.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A hundred downloads share each season folder: number 1234 becomes
            // season-12/episode-1234.
            auto d = HTTPDirectDownloader::make(*foundation::URL::make(
                "https://downloads.example.com/media/season-" + std::to_string(i / 100) + "/episode-" +
                std::to_string(i) + ".mp4?token=abcdef0123456789"));
            // This is a copy, so the edits reach the downloader only through `setMetadata`.
            auto metadata = d->metadata();
            metadata.title = "Episode " + std::to_string(i) + " of a series with a reasonably long title";
            metadata.hasCustomTitle = true;
            d->setMetadata(metadata);
            d->setRefererURL(
                foundation::URL::make("https://www.example.com/series/page-" + std::to_string(i)));
            queue.push_back(d);
        }
        controller->addDownloaders(queue);
        foundation::RunLoop::main().runUntil(
            [&] { return controller->numberOfDownloadersWaitingToStart() == count; }, 600);
        if (!controller->saveUnfinishedDownloads()) {
            std::fprintf(stderr, "could not save the queue\n");
            return 1;
        }
    }

    foundation::Process child;
    // The link is resolved in the parent because "self" names whichever process reads it.
    child.executablePath = std::filesystem::read_symlink("/proc/self/exe");
    child.arguments = {"--restore", storage.string(), std::to_string(count)};
    child.standardOutput = foundation::Process::Output::inherit;
    child.standardError = foundation::Process::Output::inherit;
    child.launch();
    child.waitUntilExit();
    // The child's status becomes the program's own, so a count mismatch there also fails this run.
    return child.terminationStatus();
}
