// kestro-metadata-client: asks the metadata service to write an artist and/or
// a cover picture into a media file, and prints the service's answer.
#include "metadata_service/client/KestroMetadataServiceClient.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: kestro-metadata-client [--artist TEXT] [--cover IMAGE-FILE] [--socket PATH] [--] MEDIA-FILE\n"
    "Prints YES and exits 0 when every requested change was saved, prints NO and exits 1 when not;\n"
    "exits 2 when the arguments are wrong or the service cannot be reached.\n";

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> artist;
    std::optional<std::filesystem::path> cover;
    std::optional<std::filesystem::path> socket;
    std::optional<std::filesystem::path> media;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moving i past the operand keeps the loop from reading it as an option, so "--artist
        // --cover" sets the artist to the text "--cover". An option that comes last has no operand
        // and yields nullptr.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--artist" || arg == "--cover" || arg == "--socket") {
            const char* v = value();
            if (v == nullptr) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            if (arg == "--artist") {
                // An empty operand still counts as given: the optional then holds "", which
                // differs from leaving the option out.
                artist = v;
            } else if (arg == "--cover") {
                cover = v;
            } else {
                socket = v;
            }
        } else if (arg == "--" && i + 2 == argc && !media) {
            // Taken only when exactly one argument follows, which lets a file name start with a
            // dash: for "-- -a.mp3" argc is 3 and i is 1, so i + 2 == argc holds.
            media = std::string(argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!arg.empty() && arg.front() == '-' && arg != "-" && !media) {
            std::fputs(kUsage, stderr);
            return 2;
        } else if (!media) {
            media = std::string(arg);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!media) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    KestroMetadataServiceClient client(socket ? *socket : KestroMetadataServiceClient::defaultSocketPath());
    bool answer = false;
    // Capturing the local by reference works because the reply runs before setArtist returns.
    // Without a reply, answer stays false.
    client.setArtist(artist, cover, *media, [&](bool result) { answer = result; });
    // Checked before the answer, because an unreachable service also replies false and would
    // otherwise look like a plain NO with exit code 1.
    if (!client.lastError().empty()) {
        std::fprintf(stderr, "kestro-metadata-client: %s\n", client.lastError().c_str());
        return 2;
    }
    std::puts(answer ? "YES" : "NO");
    return answer ? 0 : 1;
}
