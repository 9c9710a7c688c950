/*
 * Starts the application in a fixed order, then runs the main loop until the application has
 * terminated. The process arguments and the loop's thread and clock are set first, because the
 * interface, the links and the launch come after them. The termination handler only stops the
 * loop; whether to leave is then read from the application itself.
 */
#include "app/src/QZApplicationMain.h"

#include "app/src/QZProgramArguments.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

std::vector<foundation::URL> QZLinksFromArguments(const std::vector<std::string>& arguments) {
    return QZLinksFromOperands(QZProgramArguments::parse(arguments).operands);
}

int QZApplicationMain(int argc, char** argv) {
    return QZApplicationMain(argc, argv, {});
}

int QZApplicationMain(int argc, char** argv, QZApplicationMainOptions options) {
    auto& process = foundation::ProcessInfo::processInfo();
    // Arguments that were set before this call are kept; argv only fills an empty list.
    if (process.arguments.empty()) {
        process.arguments.assign(argv, argv + argc);
    }
    (void)foundation::Bundle::main();

    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();

    auto application = appkit::Application::shared();
    application->setTerminationHandler([] { foundation::RunLoop::main().stop(); });

    if (options.willLoadInterface) {
        options.willLoadInterface();
    }
    auto interface = QZLoadMainInterface();
    if (options.willLaunch) {
        options.willLaunch(interface);
    }
    auto urls = options.opensCommandLineLinks ? QZLinksFromArguments(process.arguments)
                                              : std::vector<foundation::URL>{};
    // The command line's links come first, then those of the options, and one launch call gets
    // both.
    urls.insert(urls.end(), options.urlsToOpen.begin(), options.urlsToOpen.end());
    QZLaunchApplication(interface, urls);
    if (options.didLaunch) {
        options.didLaunch(interface);
    }

    for (;;) {
        loop.run();
        if (application->isTerminated()) {
            return 0;
        }
        // The loop was stopped from outside (a signal, the end of input)
        // without the application terminating: that is a request to quit,
        // and the quit sequence decides. A refused quit keeps running.
        if (options.loopDidStop) {
            options.loopDidStop(interface);
        } else {
            application->terminate();
        }
        // A refused quit, or a loopDidStop hook that left the application running, leads back into
        // the loop.
        if (application->isTerminated()) {
            return 0;
        }
    }
}
