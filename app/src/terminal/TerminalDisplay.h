#pragma once
// The display of the program: stands in for the window server by showing a
// text view of the main window's queue (see TerminalQueueText.h), redrawn on
// a main-queue timer at most a few times a second and only when it changed.
//
// On a terminal the view takes the top lines of the screen and the rest
// scrolls below it (a scroll region), so alerts, questions and typed links do
// not get in its way. Without a terminal (output to a file or pipe) a line is
// written whenever a download's phase changes ("big.bin: Finished – 10 MB").
#include "app/src/terminal/TerminalQueueText.h"

#include "platform/appkit/Display.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QZDownloader;

namespace foundation {
class Timer;
}

namespace terminal {

class TerminalDisplay final : public appkit::Display {
public:
    struct Size {
        std::size_t columns = 80;
        std::size_t rows = 24;
    };
    struct Options {
        // Where the view goes; default: standard output.
        std::function<void(std::string_view)> write;
        // Default: whether standard output is a terminal.
        std::optional<bool> isTerminal;
        // Default: the terminal's size, read at every redraw.
        std::function<Size()> size;
        // Default: the engine's queue, in queue order.
        std::function<std::vector<std::shared_ptr<QZDownloader>>()> downloaders;
        TerminalRowSource rowSource = terminalRowForDownloader;
        // Default: "Kestro — " and the queue's statistics.
        std::function<std::string()> header;
        // Seconds between redraws.
        double interval = 0.25;
    };

    TerminalDisplay();
    explicit TerminalDisplay(Options options);
    ~TerminalDisplay() override;

    // Starts and stops the redraw timer; stop() gives the terminal back its
    // whole screen.
    void start();
    void stop();

    void setNeedsRedraw(const appkit::Window* window) override;
    // Draws the view now when it changed (or was asked to redraw).
    void redraw() override;
    // The terminal may be hidden behind other windows, or nobody watches it.
    [[nodiscard]] bool knowsWhetherItIsSeen() const override { return false; }

    // The lines of the last view drawn (tests, and the screen's pane).
    [[nodiscard]] const std::vector<std::string>& lastFrame() const { return _lastFrame; }
    [[nodiscard]] int drawCount() const { return _draws; }
    [[nodiscard]] bool isTerminal() const { return _terminal; }

private:
    void drawScreen(const std::vector<std::string>& frame, Size size);
    void writePhaseChanges(const std::vector<std::shared_ptr<QZDownloader>>& downloaders,
                           const std::vector<TerminalRow>& rows);
    [[nodiscard]] Size currentSize() const;

    Options _options;
    bool _terminal = false;
    bool _needsRedraw = true;
    std::shared_ptr<foundation::Timer> _timer;
    std::vector<std::string> _lastFrame;
    int _draws = 0;
    // The screen's pane: its height and the size it was laid out for.
    std::size_t _paneHeight = 0;
    Size _paneSize{0, 0};
    // Without a terminal: the last phase written per download.
    std::map<std::string, std::string> _phases;
};

} // namespace terminal
