#include "interfaces/KestroCore/StringURLs.h"

#include "platform/foundation/LinkDetector.h"

std::vector<foundation::URL> allURLs(std::string_view text) {
    return foundation::LinkDetector::urls(text);
}

std::string fixedUpURLStringByEscapingNonASCIICharacters(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}
