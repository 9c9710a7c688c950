#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// cut-off sequences. Text from outside is checked with this before it is
// treated as text; code that walks text character by character steps with
// decodeUTF8, so every part of the program reads the same bytes the same way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// One character of UTF-8 text.
struct UTF8Step {
    // The bytes it takes, at least 1. A bad sequence is one step: its lead
    // byte and the continuation bytes that follow it, up to the length the
    // lead byte announced; a stray byte is a step of its own.
    std::size_t length = 1;
    // Empty for a bad sequence.
    std::optional<char32_t> codePoint;
};

// The character that starts at `offset` (which must be inside `bytes`).
[[nodiscard]] UTF8Step decodeUTF8(std::string_view bytes, std::size_t offset);
[[nodiscard]] bool isValidUTF8(std::string_view bytes);
// The text with every bad sequence replaced by `replacement` (U+FFFD unless said).
[[nodiscard]] std::string mendedUTF8(std::string_view bytes, std::string_view replacement = "\xEF\xBF\xBD");

} // namespace foundation
