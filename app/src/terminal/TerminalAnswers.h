#pragma once
// Reading what was typed at a question of the terminal front.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>

namespace terminal {

// The line without the white space around it.
[[nodiscard]] inline std::string trimmedAnswer(const std::string& text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first >= last ? std::string() : std::string(first, last);
}

// The number typed (digits only, at most nine of them); none otherwise.
[[nodiscard]] inline std::optional<std::size_t> numberAnswer(const std::string& answer) {
    if (answer.empty() || answer.size() > 9 ||
        !std::all_of(answer.begin(), answer.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoull(answer));
}

} // namespace terminal
