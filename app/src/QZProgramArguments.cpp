/*
 * Reads the command line in two steps: parse() sorts it into options and operands without touching
 * the file system, and QZLinksFromOperands() turns operands into URLs, looking at the disk for
 * those that are not links. Help, version and the first unknown option end parsing at once, so the
 * operands gathered by then may be incomplete.
 */
#include "app/src/QZProgramArguments.h"

#include "app/src/QZCommandLine.h"
#include "app/src/intake/QZURLHandling.h"
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/intake/QZLinkListParser.h"

#include "platform/foundation/FileManager.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kQuitWhenDoneOption = "--quit-when-done";
constexpr const char* kDebugPrefix = "--debug-";

} // namespace

QZProgramArguments QZProgramArguments::parse(const std::vector<std::string>& arguments) {
    QZProgramArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // A lone "-" is too short for an option and counts as an operand, as does everything after
        // "--": "-- --version" gives the operand "--version" and leaves the action at run.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            if (!argument.empty()) {
                parsed.operands.push_back(argument);
            }
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            parsed.action = Action::help;
            return parsed;
        } else if (argument == "--version") {
            parsed.action = Action::version;
            return parsed;
        } else if (argument == kQuitWhenDoneOption) {
            parsed.quitWhenDone = true;
        } else if (argument.starts_with(kDebugPrefix) && argument.size() > std::string(kDebugPrefix).size()) {
            // Skipped without effect here. A bare "--debug-" fails the length test above and ends
            // as a usage error.
            continue;
        } else {
            parsed.action = Action::usageError;
            parsed.error = "kestro: unknown option \"" + argument + "\".";
            return parsed;
        }
    }
    return parsed;
}

std::string QZProgramUsage() {
    return std::string("Usage: kestro [--quit-when-done] [--] [link or file]...\n"
                       "Downloads the media behind each link into your Downloads folder. When Kestro\n"
                       "already runs, the links are handed to it. A link list (.csv, .xml) is\n"
                       "imported, any other text file stands for the links it holds. Paste more\n"
                       "links while it runs; Ctrl-C or Ctrl-D quits.\n"
                       "\n"
                       "  --quit-when-done  quit once every download has ended: exit status 0 when\n"
                       "                    all of them finished, 1 when one failed\n"
                       "  --version         print the version and exit\n"
                       "  -h, --help        print this help and exit\n"
                       "  --debug-intro     show the welcome window again\n"
                       "  --debug-SITE-warning  show the warning about SITE again\n"
                       "  --                the arguments after it are links or files\n"
                       "\n") +
           QZCommandLine::kUsage +
           "\n"
           "Set KESTRO_LOG_LEVEL=debug to log every event in ~/.local/state/Kestro/Kestro.log.\n"
           "Exit status: 0 done, 1 a failure (see above), 2 a command line kestro does not understand.\n";
}

std::vector<foundation::URL> QZLinksFromOperands(const std::vector<std::string>& operands,
                                                 std::vector<std::string>* ignored) {
    std::vector<foundation::URL> links;
    // Without an `ignored` list the reason is dropped, and the operand still adds no link.
    auto skip = [&](const std::string& operand, const std::string& why) {
        if (ignored) {
            ignored->push_back("\"" + operand + "\": " + why);
        }
    };
    for (const auto& operand : operands) {
        // A one-letter scheme, as in "c:list.txt", does not count as a link and goes on to the
        // path check. A URL with a longer scheme is passed on without a look at the disk.
        if (auto url = foundation::URL::make(operand); url && url->scheme() && url->scheme()->size() > 1) {
            links.push_back(*url);
            continue;
        }
        std::error_code error;
        const auto path = std::filesystem::absolute(operand, error);
        if (error || !foundation::FileManager::defaultManager().fileExists(path)) {
            skip(operand, "not a link or an existing file");
            continue;
        }
        const auto file = foundation::URL::fileURL(path);
        // Directories and other non-regular files take this branch too, and so does a path whose
        // type cannot be read, since is_regular_file() then returns false. What remains is read
        // for links.
        if (!std::filesystem::is_regular_file(path, error) || QZLinkListParser::isLinkListFile(file) ||
            file.pathExtension() == QZURLHandling::kCustomIntegrationExtension) {
            links.push_back(file);
            continue;
        }
        auto found = QZDragOperationProcessor::linksInTextFile(path);
        if (!found) {
            skip(operand, "not a text file");
        } else if (found->empty()) {
            skip(operand, "no links in it");
        }
        // An empty list also gets here and inserts nothing. Appending keeps the operands' order: a
        // link followed by a file with two links gives three URLs in that sequence.
        if (found) {
            links.insert(links.end(), found->begin(), found->end());
        }
    }
    return links;
}
