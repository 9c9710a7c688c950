/*
 * Builds binary property lists byte by byte: header, objects, offset table, then a 32-byte
 * trailer. The two fixtures hand encoded objects to binaryPlist, which works out the offsets
 * itself, and use wideLength for the oversized counts.
 */
#include "tests/support/HostilePropertyLists.h"

#include <cstdint>
#include <vector>

namespace testsupport {

namespace {

void bigEndian(std::string& s, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

} // namespace

std::string binaryPlist(const std::vector<std::string>& objects, int refSize, int offsetSize) {
    std::string s = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(s.size());
        s += o;
    }
    const std::uint64_t table = s.size();
    for (auto o : offsets) {
        bigEndian(s, o, offsetSize);
    }
    // Six zero bytes lead the trailer; readers find it by counting 32 bytes back from the end, so
    // nothing may follow it.
    s.append(6, '\0');
    s.push_back(static_cast<char>(offsetSize));
    s.push_back(static_cast<char>(refSize));
    bigEndian(s, objects.size(), 8);
    bigEndian(s, 0, 8);
    bigEndian(s, table, 8);
    return s;
}

std::string wideLength(unsigned marker, std::uint64_t length) {
    std::string s;
    // A low nibble of 15 says that an integer object with the length follows; 0x14 marks it as 2^4
    // = 16 bytes.
    s.push_back(static_cast<char>(marker | 0xF));
    s.push_back('\x14');
    bigEndian(s, 0, 8);
    bigEndian(s, length, 8);
    return s;
}

std::string binaryPlistWithNULKey() {
    return binaryPlist({std::string("\xD1\x01\x02", 3), wideLength(0x60, 2) + std::string("\0a\0\0", 4),
                        std::string("\x51x", 2)},
                       1, 1);
}

std::string binaryPlistNestedTooDeeply() {
    constexpr int kLevels = 120000;
    std::vector<std::string> objects;
    objects.reserve(kLevels);
    for (int i = 0; i < kLevels; ++i) {
        std::string o;
        if (i + 1 < kLevels) {
            o = wideLength(0xA0, 1);
            // Object i refers to object i + 1 with a 4-byte reference, matching the refSize passed
            // below; the last array is empty.
            bigEndian(o, static_cast<std::uint64_t>(i + 1), 4);
        } else {
            o.push_back('\xA0');
        }
        objects.push_back(std::move(o));
    }
    return binaryPlist(objects, 4, 4);
}

} // namespace testsupport
