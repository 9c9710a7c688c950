/*
 * Estimates text size by arithmetic instead of measuring glyphs: each code point gets the same
 * advance, scaled by the font size, so neither the name nor the weight affects the width.
 */
#include "platform/appkit/Font.h"

#include "platform/foundation/UTF8.h"

namespace appkit {

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++count) {
        // Steps by decoded length, so a two-byte "é" counts once. The loop relies on that length
        // being above zero, or it would never end.
        i += foundation::decodeUTF8(utf8, i).length;
    }
    return count;
}

Font::Font(std::string name, double size, FontWeight weight)
    : _name(std::move(name)), _size(size), _weight(weight) {}

Font Font::systemFont(double size, FontWeight weight) {
    return Font(".AppleSystemUIFont", size, weight);
}
Font Font::boldSystemFont(double size) {
    return Font(".AppleSystemUIFont", size, FontWeight::bold);
}
Font Font::monospacedDigitSystemFont(double size, FontWeight weight) {
    return Font(".AppleSystemUIFontMonospacedNumbers", size, weight);
}
Font Font::monospacedSystemFont(double size, FontWeight weight) {
    return Font(".AppleSystemUIFontMonospaced", size, weight);
}

double Font::widthOf(std::string_view text) const {
    // Three code points at size 10 give 30 * kAdvancePerPoint; empty text gives 0.
    return static_cast<double>(codePointCount(text)) * _size * kAdvancePerPoint;
}

Size Font::sizeOf(std::string_view text) const {
    return {widthOf(text), lineHeight()};
}

} // namespace appkit
