#include "app/src/terminal/TerminalFront.h"

#include "app/src/terminal/TerminalCommands.h"
#include "app/src/terminal/TerminalDisplay.h"
#include "app/src/terminal/TerminalInput.h"
#include "app/src/terminal/TerminalOutput.h"
#include "app/src/terminal/TerminalPresenter.h"
#include "app/src/terminal/TerminalSignals.h"

#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace terminal {

namespace {

// How often a quit at the end of input looks again whether the queue has
// taken the last links.
constexpr double kProcessingCheckInterval = 0.25;

bool isBlank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

std::shared_ptr<TerminalFront> TerminalFront::install() {
    return install(Options{});
}

TerminalFront::TerminalFront(Options options) : _options(std::move(options)) {
    if (!_options.inputIsTerminal) {
        int fd = _options.inputFd;
        _options.inputIsTerminal = [fd] { return ::isatty(fd) == 1; };
    }
    if (!_options.mainWindow) {
        _options.mainWindow = [] { return appkit::Application::shared()->mainWindow(); };
    }
    if (!_options.paste) {
        _options.paste = [mainWindow = _options.mainWindow](const std::string& line) {
            return pasteLine(line, mainWindow());
        };
    }
    if (!_options.write) {
        _options.write = writeToStandardOutput;
    }
    if (!_options.isProcessingLinks) {
        _options.isProcessingLinks = [] { return QZDownloadsController::shared()->isProcessingLinks(); };
    }
}

std::shared_ptr<TerminalFront> TerminalFront::install(Options options) {
    auto front = std::make_shared<TerminalFront>(std::move(options));
    std::weak_ptr<TerminalFront> weak = front;
    const bool interactive = front->_options.inputIsTerminal();

    auto pasteHandler = [weak](std::string line) {
        auto self = weak.lock();
        if (!self || isBlank(line)) {
            return;
        }
        if (self->_commands && self->_commands->handle(line)) {
            return;
        }
        if (self->_options.paste(line) == 0) {
            self->_options.write("No link found in that line.\n");
        }
    };
    if (TerminalInput::providesInput(front->_options.inputFd)) {
        front->_input =
            TerminalInput::start(front->_options.inputFd, {.line = pasteHandler, .endOfInput = [weak] {
                                                               if (auto self = weak.lock()) {
                                                                   self->inputDidEnd();
                                                               }
                                                           }});
    }
    std::shared_ptr<TerminalInput> answers = interactive ? front->_input : nullptr;
    if (!interactive && front->_options.usesControllingTerminal && ::isatty(STDOUT_FILENO) == 1) {
        // Links come from a pipe or a file, but a person sits at the
        // terminal that shows the questions: they are answered there, as
        // with other programs, so Ctrl-C can still be answered. The
        // descriptor stays open for the life of the process.
        int tty = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (tty >= 0) {
            front->_terminalInput = TerminalInput::start(tty, {.line = pasteHandler, .endOfInput = {}});
            answers = front->_terminalInput;
        }
    }

    auto app = appkit::Application::shared();
    front->_presenter = std::make_shared<TerminalPresenter>(
        TerminalPresenter::Options{.write = front->_options.write,
                                   .input = answers,
                                   .setEchoHidden = {},
                                   .queueLinks = [weak](const std::string& line) -> std::size_t {
                                       auto self = weak.lock();
                                       return self ? self->_options.paste(line) : 0;
                                   }});
    app->setModalPresenter(front->_presenter);
    if (answers) {
        // The keys open menus, which ask where the presenter asks.
        std::weak_ptr<TerminalPresenter> presenter = front->_presenter;
        front->_commands = std::make_shared<TerminalCommands>(TerminalCommands::Options{
            .ask = [presenter](const std::string& prompt) -> std::optional<std::string> {
                auto p = presenter.lock();
                return p ? p->askSkippingLinks(prompt) : std::nullopt;
            },
            .write = front->_options.write,
            .mainMenu = {},
            .downloaders = {},
            .mainWindow = front->_options.mainWindow});
    }
    if (front->_options.installsDisplay) {
        front->_display = std::make_shared<TerminalDisplay>();
        app->setDisplay(front->_display);
        front->_display->start();
    }
    if (front->_options.handlesSignals) {
        TerminalSignals::install([weak](int signal) {
            if (auto self = weak.lock()) {
                self->handleSignal(signal);
            }
        });
    }
    if (interactive) {
        front->_options.write("Paste links and press Return to download them. Ctrl-C or Ctrl-D quits.\n");
    } else if (answers) {
        front->_options.write("Paste links and press Return to download them. Ctrl-C quits.\n");
    }
    if (answers) {
        front->_options.write(TerminalCommands::kKeys);
    }
    return front;
}

void TerminalFront::uninstall() {
    for (const auto& input : {_input, _terminalInput}) {
        if (input) {
            input->stop();
        }
    }
    if (_display) {
        _display->redraw();
        _display->stop();
    }
}

void TerminalFront::requestQuit() {
    auto app = appkit::Application::shared();
    if (app->isTerminated() || app->isTerminationPending()) {
        return;
    }
    if (_quitting) {
        _options.write("Answer the question above to quit.\n");
        return;
    }
    _quitting = true;
    app->terminate();
    _quitting = false;
    if (!app->isTerminated() && !app->isTerminationPending()) {
        _options.write("Kestro keeps running.\n");
    }
}

void TerminalFront::handleSignal(int signal) {
    // SIGTERM comes from the system or a service manager, which waits for
    // no answer; Ctrl-C with nobody to answer, or a second one while the
    // question is still up, means the same.
    if (signal == SIGTERM || !_presenter || !_presenter->canAsk() || _quitting) {
        quitWithoutQuestions();
        return;
    }
    requestQuit();
}

void TerminalFront::quitWithoutQuestions() {
    auto app = appkit::Application::shared();
    if (app->isTerminated()) {
        return;
    }
    _options.write("\nQuitting. Unfinished downloads go on the next time Kestro starts.\n");
    app->terminateWithoutQuestions();
}

void TerminalFront::inputDidEnd() {
    if (_endOfInputPending) {
        return;
    }
    _endOfInputPending = true;
    quitOnceLinksAreTaken();
}

void TerminalFront::quitOnceLinksAreTaken() {
    // Links read just before the end are still being looked at: a quit now
    // would find an empty queue and lose them.
    if (_options.isProcessingLinks()) {
        std::weak_ptr<TerminalFront> weak = weak_from_this();
        foundation::DispatchQueue::main().after(kProcessingCheckInterval, [weak] {
            if (auto self = weak.lock()) {
                self->quitOnceLinksAreTaken();
            }
        });
        return;
    }
    _endOfInputPending = false;
    requestQuit();
}

std::size_t TerminalFront::pasteLine(const std::string& line, appkit::Window* mainWindow) {
    auto& pasteboard = appkit::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(line, appkit::PasteboardType::string);
    auto links = allURLs(line);
    if (mainWindow) {
        mainWindow->performPaste();
    } else if (!links.empty()) {
        // No window to paste into: the links go to the queue with no
        // destination of their own, so they land in the download folder.
        QZDownloadsController::shared()->processLinks(links);
    }
    return links.size();
}

} // namespace terminal
