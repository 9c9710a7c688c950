#pragma once
// The command line of the `kestro` program: its options and the links and
// files it names. Script commands and shortcuts (`--script`, `--intent`)
// have a grammar of their own (QZCommandLine); everything else is read here.
//
//   kestro [--quit-when-done] [--] [LINK or FILE...]
//   kestro --version | --help
//
// Launch arguments that start with "--debug-" show one-time screens again
// and are left to the parts of the application that read them.
#include "platform/foundation/URL.h"

#include <string>
#include <vector>

struct QZProgramArguments {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    // Quit once the queue has nothing left to do, with exit status 0 when
    // every download of the run finished and 1 when one failed.
    bool quitWhenDone = false;
    // The links and files, in order.
    std::vector<std::string> operands;
    // What was wrong (usageError).
    std::string error;

    // `arguments` is the whole command line, argv[0] first.
    [[nodiscard]] static QZProgramArguments parse(const std::vector<std::string>& arguments);
};

// The text of `kestro --help`: every option of the program.
[[nodiscard]] std::string QZProgramUsage();

// The links the operands stand for, in order: an absolute URL is itself; an
// existing link list (".csv", ".xml") or custom-integration document
// (".kci") is its file URL, opened as a document; any other existing file is
// read as a dropped text file is, and stands for the links it holds. The
// operands that stand for nothing (not a link, a missing file, a file with
// no links) are described in `ignored`, when given.
[[nodiscard]] std::vector<foundation::URL> QZLinksFromOperands(const std::vector<std::string>& operands,
                                                               std::vector<std::string>* ignored = nullptr);
