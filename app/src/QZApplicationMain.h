#pragma once
// The application's entry: what the program's main hands control to. It
// builds the main interface, launches the application with the links given
// on the command line and runs the main loop until the application has
// terminated (the quit sequence ran and agreed).
//
//     int main(int argc, char** argv) { return QZApplicationMain(argc, argv); }
//
// A front (a terminal, the single-instance listener) plugs in through the
// options: willLoadInterface runs before anything of the application exists
// (install the display and the modal presenter there: the delegate's creation
// may already ask whether to reset the queue), willLaunch after the interface
// is built and before launch, didLaunch right after launch finished (start
// listening there).
//
// Links that arrive later (from another instance): on the main queue,
// appkit::Application::shared()->openURLs(urls); they reach the delegate's
// open handler as the command line's do.
//
// To quit from outside (a signal, the end of input), stop the main run loop
// (RunLoop::stopFromSignal() from a signal handler): the entry then runs the
// quit sequence, which asks what it must ask; a refused quit goes back to the
// loop. Calling appkit::Application::shared()->terminate() on the main queue
// does the same.
#include "app/src/QZMainInterface.h"

#include "platform/foundation/URL.h"

#include <functional>
#include <string>
#include <vector>

struct QZApplicationMainOptions {
    std::function<void()> willLoadInterface;
    std::function<void(QZMainInterface&)> willLaunch;
    std::function<void(QZMainInterface&)> didLaunch;
    // Links to open besides those of the command line.
    std::vector<foundation::URL> urlsToOpen;
    // Runs instead of the quit sequence when the loop stopped without the
    // application terminating.
    std::function<void(QZMainInterface&)> loopDidStop;
    // Take links from the command line (default).
    bool opensCommandLineLinks = true;
};

// The links among launch arguments (argv[0] first): the operands of the
// command line (QZProgramArguments) as QZLinksFromOperands() reads them.
[[nodiscard]] std::vector<foundation::URL> QZLinksFromArguments(const std::vector<std::string>& arguments);

// Returns the process's exit status: 0 once the application terminated.
int QZApplicationMain(int argc, char** argv);
int QZApplicationMain(int argc, char** argv, QZApplicationMainOptions options);
