// The links of a large text, found by the application and by
// `grep -Eo 'https?://[^[:space:]]+'` on the same file in the same run: a
// text of about 100 bytes per link (10 MB for the default 100,000 links),
// dropped as a file and pasted as text. Each side runs five times and the
// best run counts, so a passing disturbance of the machine does not decide
// the result. The target is a ratio of at least 1 (no slower than grep).
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"

#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRuns = 5;

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Prose with links of several shapes, each followed by a space or a line
// break so that grep's pattern and the link detector end them at the same
// place.
std::string makeText(std::size_t links) {
    static const char* kWords[] = {"watch ", "this ",   "clip ", "from ",  "yesterday, ", "and ",
                                   "the ",   "second ", "part ", "here: ", "really ",     "good "};
    std::string text;
    text.reserve(links * 104);
    for (std::size_t i = 0; i < links; ++i) {
        // Words up to about 100 bytes a link, the link included.
        for (std::size_t w = 0; text.size() < i * 100 + 52; ++w) {
            text += kWords[(i + w) % std::size(kWords)];
        }
        const auto n = std::to_string(i);
        switch (i % 4) {
        case 0:
            text += "https://www.video.example/watch?v=" + n + "&list=PL" + n;
            break;
        case 1:
            text += "http://cdn.example.org/media/2024/file" + n + ".mp4";
            break;
        case 2:
            text += "https://clips.example.net/c/" + n + "/a-title-with-words#t=" + std::to_string(i % 60);
            break;
        default:
            text += "https://example.com/%E2%9C%93/" + n;
            break;
        }
        text += i % 7 == 0 ? "\n" : " ";
    }
    return text;
}

struct Best {
    double seconds = 1e300;
    std::size_t links = 0;
    void take(double s, std::size_t found) {
        if (s < seconds) {
            seconds = s;
        }
        links = found;
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::size_t links = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const auto grep = foundation::findExecutable("grep");
    if (!grep) {
        std::fprintf(stderr, "grep is not installed\n");
        return 1;
    }
    foundation::RunLoop::main().adoptCurrentThreadAsMain();
    std::string templ = (std::filesystem::temp_directory_path() / "kestro-intake-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        return 1;
    }
    const std::filesystem::path folder = templ;
    const auto file = folder / "links.txt";
    const std::string text = makeText(links);
    std::ofstream(file, std::ios::binary) << text;
    std::printf("Text of %.1f MB holding %zu links\n", static_cast<double>(text.size()) / 1e6, links);

    Best dropped, pasted, grepped;
    auto filePasteboard = appkit::Pasteboard::withUniqueName();
    filePasteboard->writeItems({appkit::PasteboardItem::forURL(foundation::URL::fileURL(file))});
    auto textPasteboard = appkit::Pasteboard::withUniqueName();
    textPasteboard->writeItems({appkit::PasteboardItem::forString(text)});
    for (int run = 0; run < kRuns; ++run) {
        double start = secondsNow();
        const auto result = foundation::Process::run(*grep, {"-Eo", "https?://[^[:space:]]+", file.string()});
        const double grepSeconds = secondsNow() - start;
        if (!result.succeeded()) {
            std::fprintf(stderr, "grep failed: %s\n", result.standardError.c_str());
            return 1;
        }
        grepped.take(grepSeconds, static_cast<std::size_t>(std::count(result.standardOutput.begin(),
                                                                      result.standardOutput.end(), '\n')));

        start = secondsNow();
        const auto fromFile = QZDragOperationProcessor().extractURLs(*filePasteboard);
        dropped.take(secondsNow() - start, fromFile ? fromFile->size() : 0);

        start = secondsNow();
        const auto fromText = QZDragOperationProcessor().extractURLs(*textPasteboard);
        pasted.take(secondsNow() - start, fromText ? fromText->size() : 0);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);

    std::printf("grep -Eo:           %8.1f ms, %zu links\n", grepped.seconds * 1e3, grepped.links);
    std::printf("dropped text file:  %8.1f ms, %zu links, %.2fx grep's speed\n", dropped.seconds * 1e3,
                dropped.links, grepped.seconds / dropped.seconds);
    std::printf("pasted text:        %8.1f ms, %zu links, %.2fx grep's speed\n", pasted.seconds * 1e3,
                pasted.links, grepped.seconds / pasted.seconds);
    const bool counts = dropped.links == links && pasted.links == links && grepped.links == links;
    if (!counts) {
        std::fprintf(stderr, "the link counts differ\n");
        return 1;
    }
    const bool fastEnough = dropped.seconds <= grepped.seconds && pasted.seconds <= grepped.seconds;
    std::printf("%s\n", fastEnough ? "Target met: no slower than grep." : "Target missed: slower than grep.");
    return fastEnough ? 0 : 2;
}
