// The Open URL action as a program: `kestro-open-url URL...`, or the
// links one a line on standard input, has Kestro open them. A failure is
// written to standard error as "<number>: <message>", and the exit status is
// the error number as the shell sees it (-1731 becomes 61); links that did
// not reach Kestro end with status 1.
#include "automator_plugin/Open_URL.h"
#include "automator_plugin/WorkflowInput.h"

#include "platform/appkit/XdgWorkspaceBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/instance/InstanceWorkspaceBackend.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: kestro-open-url [--] [URL...]\n"
                               "Has Kestro open the URLs. Without URLs, reads them from standard input,\n"
                               "one a line (lines starting with \"#\" are comments).\n";

// Whether the input holds a link to hand over (a list may hold only texts).
bool holdsURL(const automator::Object& input) {
    if (input.url()) {
        return true;
    }
    if (const auto* list = input.list()) {
        for (const auto& element : *list) {
            if (element.url()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            arguments.push_back(std::move(argument));
        }
    }
    automator::Object input;
    if (arguments.empty()) {
        std::string lines((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        input = workflowInputFromLines(lines);
    } else {
        input = workflowInputFromArguments(arguments);
    }

    signal(SIGPIPE, SIG_IGN);
    foundation::ProcessInfo::processInfo().arguments.assign(argv, argv + argc);
    auto& bundle = foundation::Bundle::main();
    bundle.bundleIdentifier = "com.brackwell.Kestro.OpenURLAction";
    bundle.name = "KestroOpenURLAction";
    foundation::log::setFile(foundation::folders::state() / "Kestro" / "KestroOpenURLAction.log");
    // The action itself never hears whether the links arrived; the exit status does.
    int delivered = 0;
    int undelivered = 0;
    instance::InstanceWorkspaceBackend::install(
        appkit::XdgWorkspaceBackend::install(), [&](const std::vector<foundation::URL>& urls) {
            const bool ok = instance::InstanceWorkspaceBackend::handOffDelivery()(urls);
            (ok ? delivered : undelivered) += 1;
            return ok;
        });
    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();

    Open_URL action;
    std::optional<automator::ErrorInfo> error;
    (void)action.runWithInput(input, nullptr, error);
    if (!error) {
        if (undelivered > 0 || (delivered == 0 && holdsURL(input))) {
            std::fputs(
                "kestro-open-url: the links did not reach Kestro: no Kestro answered and none could be "
                "started.\n",
                stderr);
            return 1;
        }
        return 0;
    }
    long number = 1;
    std::string message;
    if (auto it = error->find(automator::kOSAScriptErrorNumberKey);
        it != error->end() && it->second.isInteger()) {
        number = static_cast<long>(*it->second.asInteger());
    }
    if (auto it = error->find(automator::kOSAScriptErrorMessageKey);
        it != error->end() && it->second.string()) {
        message = *it->second.string();
    }
    std::fprintf(stderr, "%ld: %s\n", number, message.c_str());
    return static_cast<int>(number);
}
