/*
 * Reads one UTF-8 character at a given offset, and builds a validity check and a repair pass on
 * that single step. Both loops advance by the length the step reports, which is at least 1 even
 * for bad input, so they reach the end. Empty text is valid and is mended to an empty string.
 */
#include "platform/foundation/UTF8.h"

namespace foundation {

UTF8Step decodeUTF8(std::string_view s, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(s[offset]);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return {1, std::nullopt}; // a continuation byte, or a lead byte no valid text has
    }
    std::size_t read = 1;
    while (read < length && offset + read < s.size() &&
           (static_cast<unsigned char>(s[offset + read]) & 0xC0) == 0x80) {
        code = (code << 6) | (static_cast<unsigned char>(s[offset + read]) & 0x3F);
        ++read;
    }
    // E0 80 AF has the right shape but decodes to 0x2F, below the three-byte minimum 0x800, so it
    // is refused as overlong.
    const bool valid =
        read == length && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return {read, valid ? std::optional<char32_t>(code) : std::nullopt};
}

bool isValidUTF8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto step = decodeUTF8(s, i);
        if (!step.codePoint) {
            return false;
        }
        i += step.length;
    }
    return true;
}

std::string mendedUTF8(std::string_view s, std::string_view replacement) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto step = decodeUTF8(s, i);
        if (step.codePoint) {
            out.append(s.substr(i, step.length));
        } else {
            out.append(replacement);
        }
        i += step.length;
    }
    return out;
}

} // namespace foundation
