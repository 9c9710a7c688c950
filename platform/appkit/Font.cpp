#include "platform/appkit/Font.h"

namespace appkit {

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 1;
        bool valid = i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        i += valid ? length : 1;
        ++count;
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
    return static_cast<double>(codePointCount(text)) * _size * kAdvancePerPoint;
}

Size Font::sizeOf(std::string_view text) const {
    return {widthOf(text), lineHeight()};
}

} // namespace appkit
