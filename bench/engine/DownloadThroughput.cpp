// One large file from a server on 127.0.0.1, downloaded by the engine and by
// `curl -o` in the same run: both throughputs and their ratio (the target is
// at least 0.95). Each side runs three times; the best run counts, so a
// passing disturbance of the machine does not decide the result.
#include "BenchSupport.h"

#include "interfaces/KestroCore.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRuns = 3;

// Times one engine download from adding the downloader until the wait ends; emptying the folder
// and building the objects come before the clock starts. A failed download ends the program, so
// its time cannot become the best one.
double engineRun(const std::string& link, const std::filesystem::path& folder,
                 const std::filesystem::path& storage, std::uint64_t expected) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QZPrefs::downloadFolderURL = foundation::URL::fileURL(folder, true);
    auto controller = QZDownloadsController::make({storage});
    auto downloader = HTTPDirectDownloader::make(*foundation::URL::make(link));
    const double start = enginebench::secondsNow();
    controller->addDownloaders({downloader});
    foundation::RunLoop::main().runUntil([&] { return downloader->state() == QZDownloader::State::finished; },
                                         3600);
    // Taken before the checks below, so they add nothing to the time.
    const double seconds = enginebench::secondsNow() - start;
    // The order matters: the file URL is tested before it is dereferenced for the size. A missing
    // file URL without an error is also reported as "wrong size".
    if (downloader->error() || !downloader->fileURL() ||
        std::filesystem::file_size(downloader->fileURL()->filePath()) != expected) {
        std::fprintf(stderr, "engine download failed: %s\n",
                     downloader->error() ? downloader->error()->text.c_str() : "wrong size");
        std::exit(1);
    }
    return seconds;
}

double curlRun(const std::filesystem::path& curl, const std::string& link,
               const std::filesystem::path& folder, std::uint64_t expected, bool thenSync) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto target = folder / "curl.bin";
    const double start = enginebench::secondsNow();
    // With -f an HTTP error makes curl fail instead of saving the error page as the file. The time
    // includes starting the curl process.
    const auto result = foundation::Process::run(curl, {"-s", "-f", "-o", target.string(), link});
    if (thenSync) {
        // The engine syncs its finished file to the disk before it calls it done.
        (void)foundation::Process::run("/bin/sync", {target.string()});
    }
    const double seconds = enginebench::secondsNow() - start;
    // Success is tested first because file_size throws when curl left no file.
    if (!result.succeeded() || std::filesystem::file_size(target) != expected) {
        std::fprintf(stderr, "curl failed: %s\n", result.standardError.c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const std::uint64_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
    // The shift turns MiB into bytes: the default 1024 becomes 1073741824.
    const std::uint64_t bytes = mebibytes << 20;
    // Declared before the server, so it is destroyed after it: the server has stopped by the time
    // the folder with its file is removed. It also has to precede the engine's work, which would
    // otherwise use the real home folders.
    enginebench::PrivateHome home;
    const auto curl = foundation::findExecutable("curl");
    if (!curl) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }

    const auto source = home.path() / "source.bin";
    std::printf("Preparing a %llu MiB file...\n", static_cast<unsigned long long>(mebibytes));
    enginebench::makeFile(source, bytes);
    enginebench::FileServer server(source);

    // Larger than any real time, so the first run replaces it.
    double bestEngine = 1e300;
    double bestCurl = 1e300;
    double bestCurlSynced = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        // Both curl variants can share a folder because curlRun empties it before its clock
        // starts.
        const double c = curlRun(*curl, server.url(), home.path() / "curl", bytes, false);
        const double cs = curlRun(*curl, server.url(), home.path() / "curl", bytes, true);
        const double e = engineRun(server.url(), home.path() / "engine", home.path() / "storage", bytes);
        std::printf("run %d: engine %.3f s, curl -o %.3f s, curl -o + sync %.3f s\n", run + 1, e, c, cs);
        bestEngine = std::min(bestEngine, e);
        bestCurl = std::min(bestCurl, c);
        bestCurlSynced = std::min(bestCurlSynced, cs);
    }
    // Rates are in units of 10^6 bytes although the size is given in MiB: the default file is
    // about 1073.7 MB, so 2 seconds means about 536.9 MB/s.
    const double mb = static_cast<double>(bytes) / 1e6;
    const double engineRate = mb / bestEngine;
    const double curlRate = mb / bestCurl;
    const double syncedRate = mb / bestCurlSynced;
    // The size cancels out, leaving curl's best time over the engine's: 2.0 s against 2.1 s gives
    // 0.952 and passes, against 2.2 s gives 0.909 and does not.
    const double ratio = engineRate / curlRate;
    std::printf("engine (file synced to disk): %.1f MB/s\n", engineRate);
    std::printf("curl -o: %.1f MB/s\n", curlRate);
    std::printf("curl -o, then sync of the file: %.1f MB/s\n", syncedRate);
    std::printf("ratio to curl -o: %.3f (target >= 0.95) %s\n", ratio,
                ratio >= 0.95 ? "PASS" : "BELOW TARGET");
    std::printf("ratio to curl -o with sync: %.3f\n", engineRate / syncedRate);
    // Missing the target changes only the printed word; the exit status is 0 either way.
    return 0;
}
