#pragma once
// A range of bytes in a UTF-8 text, as matches and detected links report it.
#include <cstddef>
#include <limits>
#include <string_view>

namespace foundation {

struct TextRange {
    static constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

    std::size_t location = notFound;
    std::size_t length = 0;

    [[nodiscard]] bool found() const { return location != notFound; }
    [[nodiscard]] std::size_t end() const { return location + length; }
    // The bytes of `text` this range covers; empty when not found or outside.
    [[nodiscard]] std::string_view in(std::string_view text) const {
        if (!found() || location > text.size() || length > text.size() - location) {
            return {};
        }
        return text.substr(location, length);
    }
    bool operator==(const TextRange&) const = default;
};

} // namespace foundation
