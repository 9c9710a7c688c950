#include "app/src/terminal/TerminalQueueText.h"

#include "app/src/terminal/TerminalText.h"

#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "interfaces/KestroCore/QZDownloader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace terminal {

namespace {

std::string titleOf(const QZDownloader& downloader) {
    auto metadata = downloader.metadata();
    if (metadata.title && !metadata.title->empty()) {
        return *metadata.title;
    }
    std::string last = downloader.url().lastPathComponent();
    if (!last.empty() && last != "/") {
        return last;
    }
    return downloader.url().host().value_or(downloader.url().absoluteString());
}

std::string joined(const std::string& word, const std::string& detail) {
    return detail.empty() ? word : word + " – " + detail;
}

} // namespace

namespace {
TerminalRow phaseRowForDownloader(const QZDownloader& downloader) {
    using State = QZDownloader::State;
    TerminalRow row;
    row.title = titleOf(downloader);
    auto progress = downloader.progress();
    switch (downloader.state()) {
    case State::preparing:
        row.stateText = "Preparing…";
        row.phase = "preparing";
        break;
    case State::waitingToStart:
        row.stateText = "Waiting";
        row.phase = "waiting";
        break;
    case State::paused:
        row.stateText = joined("Paused", progress.text);
        row.fraction = progress.fraction;
        row.phase = "paused";
        break;
    case State::downloading:
        row.stateText = progress.text.empty() ? "Downloading…" : progress.text;
        row.fraction = progress.fraction;
        row.phase = "downloading";
        break;
    case State::processing:
        row.stateText = joined("Processing…", progress.text);
        row.fraction = progress.fraction;
        row.phase = "processing";
        break;
    case State::finished:
        if (auto error = downloader.error()) {
            row.stateText = "Error: " + (error->text.empty() ? error->localizedDescription() : error->text);
            row.phase = "failed";
        } else {
            row.stateText = joined("Finished", downloader.sizeInformation().totalSizeString());
            row.fraction = 1.0;
            row.phase = "finished";
        }
        break;
    }
    return row;
}

} // namespace

// While a download runs the row says what its tile says: its status line and
// bar. A finished one keeps the row's own text, which also names the size or
// the error (the tile shows those on its details line).
TerminalRow terminalRowForDownloader(const QZDownloader& downloader) {
    TerminalRow row = phaseRowForDownloader(downloader);
    if (downloader.state() == QZDownloader::State::finished) {
        return row;
    }
    if (auto status = QZDownloadCollectionViewItem::statusText(downloader); !status.empty()) {
        row.stateText = std::move(status);
    }
    // As on the tile, a download that has not started yet shows no bar.
    const auto bar = QZDownloadCollectionViewItem::progress(downloader);
    if (downloader.state() < QZDownloader::State::paused) {
        row.fraction.reset();
    } else if (bar.value >= 0 && bar.value <= 1) {
        row.fraction = bar.value;
    } else {
        row.fraction.reset(); // a negative value means the tile shows no bar
    }
    return row;
}

std::string progressBar(double fraction, std::size_t cells) {
    if (!std::isfinite(fraction)) {
        fraction = 0;
    }
    fraction = std::clamp(fraction, 0.0, 1.0);
    auto filled = static_cast<std::size_t>(std::floor(fraction * static_cast<double>(cells)));
    char percent[8];
    std::snprintf(percent, sizeof percent, "%4d%%", static_cast<int>(std::floor(fraction * 100)));
    return "[" + std::string(filled, '#') + std::string(cells - filled, '-') + "]" + percent;
}

std::string formatRow(const TerminalRow& row, std::size_t width) {
    constexpr std::size_t kIndent = 2;
    constexpr std::size_t kGap = 2;
    constexpr std::size_t kMinTitleWidth = 10;
    const std::string title = printable(row.title);
    const std::string state = printable(row.stateText);
    const std::size_t stateWidth = columns(state);
    const std::size_t preferredTitleWidth = std::max<std::size_t>(12, width * 2 / 5);

    // The state text says how far, how fast and how long still: it keeps its
    // room. The bar gets shorter first, down to its percentage alone, so the
    // names stay in one column; only then the name gets shorter.
    auto barWidth = [](std::size_t cells) { return cells == 0 ? std::size_t(5) : cells + 2 + 5; };
    auto roomForTitle = [&](std::size_t cells) {
        const std::size_t used = kIndent + kGap + barWidth(cells) + kGap + stateWidth;
        return width > used ? width - used : 0;
    };
    constexpr std::size_t kBarCells[] = {20, 10, 0};
    std::size_t barCells = 0;
    std::size_t titleWidth = kMinTitleWidth;
    bool placed = false;
    for (std::size_t cells : kBarCells) {
        if (roomForTitle(cells) >= preferredTitleWidth) {
            barCells = cells;
            titleWidth = preferredTitleWidth;
            placed = true;
            break;
        }
    }
    for (std::size_t cells : kBarCells) {
        if (!placed && roomForTitle(cells) >= kMinTitleWidth) {
            barCells = cells;
            titleWidth = roomForTitle(cells);
            placed = true;
        }
    }
    std::string bar;
    if (row.fraction) {
        bar = progressBar(*row.fraction, barCells);
        if (barCells == 0) {
            bar = bar.substr(2); // "[]" of an empty bar
        }
    } else {
        bar = std::string(barWidth(barCells), ' ');
    }
    std::string line(kIndent, ' ');
    line += padded(title, titleWidth) + std::string(kGap, ' ') + bar + std::string(kGap, ' ') + state;
    // Trailing spaces of a row without a state text are of no use to anyone.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return fitted(line, width);
}

std::vector<std::string> renderQueueText(const std::string& header, const std::vector<TerminalRow>& rows,
                                         std::size_t width, std::size_t maxLines) {
    std::vector<std::string> lines;
    lines.push_back(fitted(printable(header), width));
    if (rows.empty()) {
        lines.push_back(fitted("  No downloads. Paste a link and press Return to download it.", width));
    }
    maxLines = std::max<std::size_t>(maxLines, 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (lines.size() + 1 == maxLines && i + 1 < rows.size()) {
            lines.push_back(fitted("  … and " + std::to_string(rows.size() - i) + " more", width));
            break;
        }
        lines.push_back(formatRow(rows[i], width));
    }
    return lines;
}

} // namespace terminal
