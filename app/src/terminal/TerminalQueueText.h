#pragma once
// The text view of the main window's queue: a header line, then one line per
// download with its title, a progress bar and its state text.
//
//   Kestro — 2 downloads, 1 downloading, 1 finished
//     big.bin                   [########------------]  40%  4.0 MB of 10.0 MB
//     small.bin                 [####################] 100%  Finished
//
// What a row says comes from one function (terminalRowForDownloader), so the
// download tiles can take that over once they have their own state texts.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownloader;

namespace terminal {

struct TerminalRow {
    std::string title;
    std::string stateText;
    // Fraction done, 0 to 1; no bar when absent.
    std::optional<double> fraction;
    // A word for what the download is doing ("downloading", "finished",
    // "failed"): without a screen to redraw, a line is written when it changes.
    std::string phase;
    bool operator==(const TerminalRow&) const = default;
};

// The row of one download.
using TerminalRowSource = std::function<TerminalRow(const QZDownloader&)>;
[[nodiscard]] TerminalRow terminalRowForDownloader(const QZDownloader& downloader);

// "[########------------]  40%": `cells` cells between the brackets.
[[nodiscard]] std::string progressBar(double fraction, std::size_t cells = 20);
// One row in `width` columns (texts made printable).
[[nodiscard]] std::string formatRow(const TerminalRow& row, std::size_t width);
// The whole view: the header, the rows (at most `maxLines` lines in all, the
// last saying how many more there are), every line at most `width` columns.
[[nodiscard]] std::vector<std::string> renderQueueText(const std::string& header,
                                                       const std::vector<TerminalRow>& rows,
                                                       std::size_t width, std::size_t maxLines = 1000);

} // namespace terminal
