// The program's entry. One Kestro runs per user: a second `kestro URL…` hands
// its links to the running one over the instance channel and exits; the first
// becomes the instance, puts up the terminal front and hands control to the
// application's entry.
#include "app/src/QZAppDelegate.h"
#include "app/src/QZApplicationMain.h"
#include "app/src/QZCommandLine.h"
#include "app/src/QZProgramArguments.h"
#include "app/src/terminal/TerminalFront.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/QZCoreUI/QZPlatformPowerAssertionBackend.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/XdgWorkspaceBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceCommands.h"
#include "platform/instance/InstanceServer.h"
#include "platform/instance/InstanceWorkspaceBackend.h"
#include "platform/power/LogindPowerAssertionBackend.h"
#include "platform/power/SystemctlSleepBackend.h"
#include "platform/usernotifications/FreedesktopNotificationBackend.h"
#include "platform/webkit/WebView.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit status for a command line kestro does not understand.
constexpr int kUsageError = 2;

constexpr const char* kQuitWhenDoneNeedsItsOwnKestro =
    "kestro: Kestro is already running; --quit-when-done needs a Kestro of its own. Hand the links to the "
    "running one without it, or quit it first.\n";

// How long a program that lost the race to become the instance waits for the
// winner to listen.
constexpr double kWaitForInstance = 5.0;
constexpr double kRetryInterval = 0.1;

void say(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

enum class HandOver { handed, noInstance, failed };

HandOver handToRunningInstance(const std::vector<foundation::URL>& links) {
    auto outcome = instance::InstanceClient().openURLs(links);
    if (outcome.succeeded()) {
        say(links.empty() ? "Kestro is already running.\n"
                          : "Kestro is already running: handed it " + std::to_string(links.size()) +
                                (links.size() == 1 ? " link.\n" : " links.\n"));
        return HandOver::handed;
    }
    if (outcome.kind == instance::InstanceClient::Outcome::Kind::noInstance) {
        return HandOver::noInstance;
    }
    say("kestro: the running Kestro did not take the links: " + outcome.detail + "\n");
    return HandOver::failed;
}

// The queue on disk holds what was just handed over (the links still being
// worked through included), so a kill right after loses nothing.
bool saveQueue() {
    return QZDownloadsController::shared()->saveUnfinishedDownloads();
}

// Opened URLs from other programs arrive as the platform's open event does; a
// bare `kestro` asks the running one to come forward. The other program hears
// back once the queue holding them is saved.
instance::InstanceServer::Handlers instanceHandlers() {
    return {.openURLs =
                [](std::vector<foundation::URL> urls) {
                    auto application = appkit::Application::shared();
                    if (urls.empty()) {
                        application->reopen();
                    } else {
                        application->openURLs(urls);
                    }
                },
            .didOpenURLs = saveQueue,
            // Commands from script and intent front ends, registered by the parts
            // of the application that answer them.
            .request = instance::InstanceCommands::shared().serverHandler()};
}

// Links handed to the program download into the user's Downloads folder
// without questions, so a new account that has none gets one. A folder the
// user chose is left alone: when it is gone (an unplugged disk) the download
// says so instead.
void makeSureTheDefaultDownloadFolderExists() {
    if (!QZPrefs::downloadFolderURL.isDefault()) {
        return;
    }
    try {
        foundation::FileManager::defaultManager().createDirectory(foundation::folders::downloads());
    } catch (const foundation::Error& error) {
        foundation::log::write("Could not create the Downloads folder: " + error.description);
    }
}

} // namespace

int main(int argc, char** argv) {
    auto& process = foundation::ProcessInfo::processInfo();
    process.arguments.assign(argv, argv + argc);
    (void)foundation::Bundle::main();
    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();
    // A closed terminal or pipe must not kill us half-way through a write.
    std::signal(SIGPIPE, SIG_IGN);
    // Started without a terminal (by a link-forwarding program, say), the
    // application does not end with a terminal it never used.
    if (::isatty(STDIN_FILENO) != 1 && ::isatty(STDOUT_FILENO) != 1) {
        std::signal(SIGHUP, SIG_IGN);
    }

    // Script commands and shortcuts run in the running Kestro and print their result code.
    if (auto status = QZCommandLine::run(process.arguments, std::cout, std::cerr)) {
        return *status;
    }
    const auto arguments = QZProgramArguments::parse(process.arguments);
    switch (arguments.action) {
    case QZProgramArguments::Action::help:
        std::fputs(QZProgramUsage().c_str(), stdout);
        return 0;
    case QZProgramArguments::Action::version:
        std::fputs(("kestro " + foundation::Bundle::main().shortVersion + "\n").c_str(), stdout);
        return 0;
    case QZProgramArguments::Action::usageError:
        say(arguments.error + "\nTry \"kestro --help\" for the options.\n");
        return kUsageError;
    case QZProgramArguments::Action::run:
        break;
    }
    // Arguments that are neither links nor files with links would otherwise vanish silently.
    std::vector<std::string> ignored;
    const auto links = QZLinksFromOperands(arguments.operands, &ignored);
    for (const auto& why : ignored) {
        say("kestro: ignoring " + why + "\n");
    }
    if (arguments.quitWhenDone && instance::InstanceClient().runningInstanceProcess()) {
        // Its queue is the running one's, which does not end with this command.
        say(kQuitWhenDoneNeedsItsOwnKestro);
        return 1;
    }

    switch (handToRunningInstance(links)) {
    case HandOver::handed:
        return 0;
    case HandOver::failed:
        return 1;
    case HandOver::noInstance:
        break;
    }

    std::unique_ptr<instance::InstanceServer> server;
    try {
        auto deadline = loop.now().addingTimeInterval(kWaitForInstance);
        for (;;) {
            server = instance::InstanceServer::start({}, instanceHandlers());
            if (server) {
                break;
            }
            // Another program holds the instance lock: it is starting up, so
            // its socket answers in a moment.
            if (arguments.quitWhenDone) {
                say(kQuitWhenDoneNeedsItsOwnKestro);
                return 1;
            }
            switch (handToRunningInstance(links)) {
            case HandOver::handed:
                return 0;
            case HandOver::failed:
                return 1;
            case HandOver::noInstance:
                break;
            }
            if (loop.now() >= deadline) {
                say("kestro: another Kestro is starting but does not answer.\n");
                return 1;
            }
            loop.runUntilDate(loop.now().addingTimeInterval(kRetryInterval));
        }
    } catch (const foundation::Error& error) {
        // Still useful alone: it just cannot take links from other programs.
        foundation::log::write("Instance channel unavailable: " + error.description + " " +
                               error.failureReason);
        say("kestro: links from other programs cannot reach this Kestro: " + error.description + "\n");
    }

    // kestro: and kestro-support: URLs opened from inside go to our own handler.
    instance::InstanceWorkspaceBackend::install(appkit::XdgWorkspaceBackend::install(),
                                                [](const std::vector<foundation::URL>& urls) {
                                                    foundation::DispatchQueue::main().async([urls] {
                                                        appkit::Application::shared()->openURLs(urls);
                                                    });
                                                    return true;
                                                });
    // The desktop's notifications (when a session bus is there), the login
    // manager's inhibitor locks and sleep through systemctl.
    usernotifications::FreedesktopNotificationBackend::installIfAvailable();
    power::LogindPowerAssertionBackend::install();
    // The kit's power assertions (one per running download) take those locks.
    QZPlatformPowerAssertionBackend::install();
    power::SystemctlSleepBackend::install();

    makeSureTheDefaultDownloadFolderExists();

    // The terminal front shows no web pages: the guided extraction says so
    // in one line instead of opening a window nobody sees.
    webkit::WebView::installEngineFactory(nullptr);
    QZGuidedExtractionWindowController::needsDesktopSessionHandler = [](const std::string& line) {
        say("kestro: " + line + "\n");
    };

    // Before the interface is built: the delegate's creation may already ask
    // (the queue reset), and that question belongs in the terminal.
    terminal::TerminalFront::Options frontOptions;
    // The window the application's delegate calls its main window, shown or
    // not. Its paste hands the pasteboard to the intake gate; while no gate
    // is installed it would drop the links, so then there is no window and
    // the terminal hands the links to the queue itself.
    frontOptions.mainWindow = []() -> appkit::Window* {
        if (!QZQueueServices::handlePasteboardContent) {
            return nullptr;
        }
        auto delegate = QZAppDelegate::sharedDelegate();
        auto window = delegate ? delegate->window() : nullptr;
        return window.get();
    };
    auto front = terminal::TerminalFront::install(frontOptions);
    QZApplicationMainOptions options;
    const bool hasLinks = !links.empty();
    if (arguments.quitWhenDone) {
        QZMainWindowQueueManager::quitWhenDoneRun.enabled = true;
    }
    options.didLaunch = [hasLinks, quitWhenDone = arguments.quitWhenDone](QZMainInterface& interface) {
        if (hasLinks) {
            (void)saveQueue();
        }
        // Also when no download ever finishes (nothing was queued, or every
        // link failed), the queue's end ends the run.
        if (quitWhenDone && interface.queueManager) {
            interface.queueManager->scheduleEndOfQueueCheck();
        }
    };
    int status = QZApplicationMain(argc, argv, std::move(options));
    front->uninstall();
    server.reset();
    if (arguments.quitWhenDone) {
        status = QZMainWindowQueueManager::quitWhenDoneRun.exitStatus();
    }
    return status;
}
