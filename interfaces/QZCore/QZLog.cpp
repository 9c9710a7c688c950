#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/Log.h"

#include <string>
#include <vector>

namespace {

// Greedy wrapping at spaces; a word longer than the width gets a line of its own.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t newline = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        std::string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            std::string_view word =
                paragraph.substr(i, space == std::string_view::npos ? std::string_view::npos : space - i);
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(std::move(line));
                line.clear();
            }
            if (!line.empty()) {
                line.push_back(' ');
            }
            line.append(word);
            if (space == std::string_view::npos) {
                break;
            }
            i = space + 1;
        }
        lines.push_back(std::move(line));
        if (newline == std::string_view::npos) {
            break;
        }
        start = newline + 1;
    }
    return lines;
}

} // namespace

void QZLog(std::string_view message, std::string_view, std::string_view, int, int wrappedToWidth,
           int indentationLevel) {
    const std::string indent(static_cast<std::size_t>(indentationLevel > 0 ? indentationLevel * 4 : 0), ' ');
    if (wrappedToWidth <= 0) {
        if (indent.empty()) {
            foundation::log::write(message);
        } else {
            foundation::log::write(indent + std::string(message));
        }
        return;
    }
    for (const auto& line : wrapped(message, static_cast<std::size_t>(wrappedToWidth))) {
        foundation::log::write(indent + line);
    }
}

void QZDebugLog(std::string_view message) {
    foundation::log::write(foundation::log::Level::debug, message);
}
