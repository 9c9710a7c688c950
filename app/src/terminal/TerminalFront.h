#pragma once
// The terminal front of the program, standing in for the window server: the
// terminal display and presenter on the shared application, pasted lines from
// standard input going to the paste command (or, for a key of
// TerminalCommands, opening a menu), Ctrl-C and the end of input going to the
// quit sequence (the application asks its delegate; a refused quit keeps
// everything running). SIGTERM, Ctrl-C with nobody to answer and a second
// Ctrl-C while the quit question waits quit without questions: the queue is
// saved and its downloads go on at the next start.
//
//   auto front = terminal::TerminalFront::install();
//   ... run the application ...
//   front->uninstall();
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace appkit {
class Window;
}

namespace terminal {

class TerminalCommands;
class TerminalDisplay;
class TerminalInput;
class TerminalPresenter;

class TerminalFront final : public std::enable_shared_from_this<TerminalFront> {
public:
    struct Options {
        // Where standard input is read from.
        int inputFd = 0;
        // Whether someone can answer questions there; default: it is a terminal.
        std::function<bool()> inputIsTerminal;
        // What a pasted line does (answers how many links it held); default:
        // pasteLine() with the window below.
        std::function<std::size_t(const std::string& line)> paste;
        // The main window, which pastes; default: the application's main window.
        std::function<appkit::Window*()> mainWindow;
        // Where messages go; default: standard output.
        std::function<void(std::string_view)> write;
        // Whether the queue is still turning links into downloads (a quit at
        // the end of piped input waits for that); default: the engine's queue.
        std::function<bool()> isProcessingLinks;
        // When standard input is no terminal but standard output is, takes
        // the answers from the controlling terminal (/dev/tty) (off in tests).
        bool usesControllingTerminal = true;
        // Installs the signal handlers (off in tests).
        bool handlesSignals = true;
        // Makes the terminal display (off in tests that bring their own).
        bool installsDisplay = true;
    };

    static std::shared_ptr<TerminalFront> install();
    static std::shared_ptr<TerminalFront> install(Options options);
    // Stops reading and redrawing and gives the screen back.
    void uninstall();

    // The quit sequence; a request that comes while one is asking is ignored.
    void requestQuit();
    // What SIGINT and SIGTERM do (see above).
    void handleSignal(int signal);
    // Saves the queue and quits, asking nothing.
    void quitWithoutQuestions();
    // The end of input: the quit sequence once the queue has taken the links
    // read before it.
    void inputDidEnd();

    // The paste command: the line goes on the general pasteboard as text,
    // and the main window pastes it (its paste takes the links to the intake
    // gate). Without a main window the links go to the download queue
    // directly. Answers how many links the line holds.
    static std::size_t pasteLine(const std::string& line, appkit::Window* mainWindow);

    [[nodiscard]] const std::shared_ptr<TerminalDisplay>& display() const { return _display; }
    [[nodiscard]] const std::shared_ptr<TerminalPresenter>& presenter() const { return _presenter; }
    [[nodiscard]] const std::shared_ptr<TerminalInput>& input() const { return _input; }
    [[nodiscard]] bool isQuitting() const { return _quitting; }

    explicit TerminalFront(Options options);

private:
    void quitOnceLinksAreTaken();

    Options _options;
    std::shared_ptr<TerminalDisplay> _display;
    std::shared_ptr<TerminalPresenter> _presenter;
    // The keys that open menus (while someone can answer).
    std::shared_ptr<TerminalCommands> _commands;
    std::shared_ptr<TerminalInput> _input;
    // The controlling terminal, when standard input is not one.
    std::shared_ptr<TerminalInput> _terminalInput;
    bool _quitting = false;
    bool _endOfInputPending = false;
};

} // namespace terminal
