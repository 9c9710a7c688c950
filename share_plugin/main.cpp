// The share program: `kestro-share URL...`, or the links one a line
// on standard input (a text/uri-list), sends each link to Kestro's queue.
// The desktop entry "Send to Kestro" starts it with the links a desktop
// shares with it (see README.md).
#include "share_plugin/ShareViewController.h"
#include "share_plugin/SharedItems.h"

#include "platform/appkit/XdgWorkspaceBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/instance/InstanceWorkspaceBackend.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: kestro-share [--] [URL...]\n"
                               "Sends each URL to Kestro. Without URLs, reads them from standard input,\n"
                               "one a line (lines starting with \"#\" are comments).\n";

// Every load hands its link over the channel, which waits for an answer.
constexpr double kSecondsPerLink = 15;

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> texts;
    bool readInput = true;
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
            readInput = false;
            texts.push_back(std::move(argument));
        }
    }
    if (readInput) {
        std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        texts = parseURIList(input);
    }

    signal(SIGPIPE, SIG_IGN);
    foundation::ProcessInfo::processInfo().arguments.assign(argv, argv + argc);
    auto& bundle = foundation::Bundle::main();
    bundle.bundleIdentifier = "com.brackwell.Kestro.Share";
    bundle.name = "DizedoZerazIvavuvizi";
    foundation::log::setFile(foundation::folders::state() / "Kestro" / "KestroShare.log");
    foundation::log::setEchoToStandardError(true);
    // Whether every link reached Kestro decides the exit status.
    std::atomic<int> undelivered{0};
    instance::InstanceWorkspaceBackend::install(
        appkit::XdgWorkspaceBackend::install(), [&undelivered](const std::vector<foundation::URL>& urls) {
            const bool delivered = instance::InstanceWorkspaceBackend::handOffDelivery()(urls);
            undelivered += delivered ? 0 : 1;
            return delivered;
        });

    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();

    auto pending = std::make_shared<PendingLoads>();
    auto controller = std::make_shared<ShareViewController>();
    controller->setExtensionContext(makeShareRequest(texts, pending));
    controller->loadViewIfNeeded();
    bool finished = loop.runUntil([&] { return pending->isIdle(); },
                                  kSecondsPerLink * static_cast<double>(texts.size() + 1));
    if (!finished || undelivered > 0) {
        std::fputs("kestro-share: not every link reached Kestro (see the lines above).\n", stderr);
        return 1;
    }
    return 0;
}
