#include "app/src/terminal/TerminalText.h"

#include "platform/foundation/UTF8.h"

#include <unicode/uchar.h>

namespace terminal {

namespace {

// How many columns a terminal gives a character: none to combining marks
// and invisible formatting, two to East Asian wide and full-width ones (CJK,
// most emoji), one to the rest.
std::size_t characterColumns(char32_t c) {
    const auto codePoint = static_cast<UChar32>(c);
    if (c == 0x00AD) {
        return 1; // the soft hyphen shows in terminals
    }
    const auto category = U_GET_GC_MASK(codePoint);
    if ((category & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CF_MASK)) != 0 || (c >= 0x1160 && c <= 0x11FF)) {
        return 0;
    }
    const auto width = u_getIntPropertyValue(codePoint, UCHAR_EAST_ASIAN_WIDTH);
    return (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto step = foundation::decodeUTF8(text, i);
        if (!step.codePoint) {
            out += '?';
        } else if (const char32_t c = *step.codePoint; c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) {
            out += ' ';
        } else {
            out.append(text.substr(i, step.length));
        }
        i += step.length;
    }
    return out;
}

std::size_t columns(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = foundation::decodeUTF8(text, i);
        count += step.codePoint ? characterColumns(*step.codePoint) : 1;
        i += step.length;
    }
    return count;
}

std::string fitted(std::string_view text, std::size_t width) {
    if (columns(text) <= width) {
        return std::string(text);
    }
    if (width == 0) {
        return {};
    }
    // Room for the "…" that marks the cut; a wide character that would
    // straddle the edge goes as a whole.
    std::string out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = foundation::decodeUTF8(text, i);
        const std::size_t w = step.codePoint ? characterColumns(*step.codePoint) : 1;
        if (used + w > width - 1) {
            break;
        }
        out.append(text.substr(i, step.length));
        used += w;
        i += step.length;
    }
    return out + "…";
}

std::string padded(std::string_view text, std::size_t width) {
    std::string out = fitted(text, width);
    std::size_t used = columns(out);
    if (used < width) {
        out.append(width - used, ' ');
    }
    return out;
}

} // namespace terminal
