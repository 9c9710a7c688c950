#include "app/src/terminal/TerminalDisplay.h"

#include "app/src/terminal/TerminalOutput.h"
#include "app/src/terminal/TerminalText.h"

#include "interfaces/KestroCore/QZDownloadsController.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace terminal {

namespace {

TerminalDisplay::Size standardOutputSize() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        return {size.ws_col, size.ws_row};
    }
    return {};
}

std::string cursorTo(std::size_t row) {
    return "\x1b[" + std::to_string(row) + ";1H";
}

} // namespace

TerminalDisplay::TerminalDisplay() : TerminalDisplay(Options{}) {}

TerminalDisplay::TerminalDisplay(Options options) : _options(std::move(options)) {
    if (!_options.write) {
        _options.write = writeToStandardOutput;
    }
    _terminal = _options.isTerminal.value_or(::isatty(STDOUT_FILENO) == 1);
    if (!_options.size) {
        _options.size = standardOutputSize;
    }
    if (!_options.downloaders) {
        _options.downloaders = [] { return QZDownloadsController::shared()->downloaders(); };
    }
    if (!_options.rowSource) {
        _options.rowSource = terminalRowForDownloader;
    }
    if (!_options.header) {
        _options.header = [] {
            return "Kestro — " + QZDownloadsController::shared()->downloaderStatistics(true);
        };
    }
}

TerminalDisplay::~TerminalDisplay() {
    if (_timer) {
        _timer->invalidate();
    }
}

void TerminalDisplay::start() {
    if (_timer && _timer->isValid()) {
        return;
    }
    _needsRedraw = true;
    if (_terminal && _paneHeight == 0) {
        // The pane is laid out at once, before anything else writes: the
        // first layout clears the screen, which must not wipe a question.
        std::vector<std::string> frame{"Kestro", "  Starting…"};
        drawScreen(frame, currentSize());
        _lastFrame = std::move(frame);
    }
    _timer =
        foundation::Timer::scheduledTimer(_options.interval, true, [this](foundation::Timer&) { redraw(); });
}

void TerminalDisplay::stop() {
    if (_timer) {
        _timer->invalidate();
        _timer.reset();
    }
    if (_terminal && _paneHeight > 0) {
        // The whole screen scrolls again; the last view stays on top of it.
        _options.write("\x1b[r" + cursorTo(_paneSize.rows) + "\n");
        _paneHeight = 0;
        _paneSize = {0, 0};
    }
}

void TerminalDisplay::setNeedsRedraw(const appkit::Window*) {
    _needsRedraw = true;
}

TerminalDisplay::Size TerminalDisplay::currentSize() const {
    Size size = _options.size();
    if (size.columns < 20) {
        size.columns = 20;
    }
    if (size.rows < 4) {
        size.rows = 4;
    }
    return size;
}

void TerminalDisplay::redraw() {
    auto downloaders = _options.downloaders();
    std::vector<TerminalRow> rows;
    rows.reserve(downloaders.size());
    for (const auto& downloader : downloaders) {
        if (downloader) {
            rows.push_back(_options.rowSource(*downloader));
        }
    }
    if (!_terminal) {
        writePhaseChanges(downloaders, rows);
        _lastFrame = renderQueueText(_options.header(), rows, 200);
        _needsRedraw = false;
        return;
    }
    Size size = currentSize();
    // The lower part stays free for questions and typed links.
    std::size_t maxLines = size.rows > 8 ? size.rows - 6 : 2;
    // One column short of the edge: writing the last column wraps on some terminals.
    auto frame = renderQueueText(_options.header(), rows, size.columns - 1, maxLines);
    bool sameLayout = size.columns == _paneSize.columns && size.rows == _paneSize.rows;
    if (frame == _lastFrame && sameLayout && !_needsRedraw) {
        return;
    }
    drawScreen(frame, size);
    _lastFrame = std::move(frame);
    _needsRedraw = false;
    ++_draws;
}

void TerminalDisplay::drawScreen(const std::vector<std::string>& frame, Size size) {
    std::string out;
    std::size_t height = frame.size();
    std::size_t oldHeight = _paneHeight;
    bool sameLayout = size.columns == _paneSize.columns && size.rows == _paneSize.rows;
    const std::string saveCursor = "\x1b"
                                   "7";
    const std::string restoreCursor = "\x1b"
                                      "8";
    if (_paneHeight == 0) {
        // The first layout: an empty screen, the cursor at the bottom, where
        // the scrolling part writes.
        out += "\x1b[2J" + cursorTo(size.rows);
    }
    // Kept across a new layout too, so a question's prompt keeps its place
    // (setting the region homes the cursor).
    out += saveCursor;
    if (!sameLayout || height != _paneHeight) {
        out += "\x1b[" + std::to_string(height + 1) + ";" + std::to_string(size.rows) + "r";
        _paneHeight = height;
        _paneSize = size;
    }
    for (std::size_t i = 0; i < height; ++i) {
        out += cursorTo(i + 1) + "\x1b[2K" + frame[i];
    }
    // Lines the pane gave up belong to the scrolling part again.
    for (std::size_t i = height; i < oldHeight; ++i) {
        out += cursorTo(i + 1) + "\x1b[2K";
    }
    out += restoreCursor;
    _options.write(out);
}

void TerminalDisplay::writePhaseChanges(const std::vector<std::shared_ptr<QZDownloader>>& downloaders,
                                        const std::vector<TerminalRow>& rows) {
    std::map<std::string, std::string> phases;
    std::string out;
    std::size_t r = 0;
    for (const auto& downloader : downloaders) {
        if (!downloader) {
            continue;
        }
        const TerminalRow& row = rows[r++];
        auto previous = _phases.find(downloader->uuid());
        if (previous == _phases.end() || previous->second != row.phase) {
            out += printable(row.title) + ": " + printable(row.stateText) + "\n";
        }
        phases[downloader->uuid()] = row.phase;
    }
    _phases = std::move(phases);
    if (!out.empty()) {
        _options.write(out);
    }
}

} // namespace terminal
