/*
 * Turns property list bytes into Value trees and Value trees back into bytes. For input, read
 * chooses by the first eight bytes: BinaryReader follows references through the offset table,
 * while readXML parses with pugixml and converts the elements in fromXMLElement. readFile checks a
 * file's kind and size, loads it and hands the bytes to the same read. For output, toNode builds a
 * libplist tree, which writeXML or writeBinary serialises and copies out of libplist's buffer.
 * Malformed input is thrown as Error 3840 and unwritable values as 3851, and the recursions in
 * both directions count their depth against kMaxDepth.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UTF8.h"

#include <plist/plist.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace foundation::plist {

namespace {

// Deeper nesting than this is refused, so hostile input cannot exhaust the
// stack in the conversion below.
constexpr int kMaxDepth = 512;

// plist_t is itself a plain void pointer, so the unique_ptr below is declared over void and the
// deleter casts back. plist_free releases a node together with its children, so one Node on the
// root owns the whole tree.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistFree>;

// The error is returned, not thrown, so that each call site says throw itself and the compiler can
// see that control ends there.
Error notAPropertyList(const std::string& reason) {
    return Error(kCocoaErrorDomain, 3840, "The data couldn’t be read because it isn’t in the correct format.",
                 reason);
}

Error cannotWrite(const std::string& reason) {
    return Error(kCocoaErrorDomain, 3851, "The property list could not be written.", reason);
}

// ---- Value -> plist ---------------------------------------------------------

plist_t makeString(const std::string& s, const char* what) {
    // plist_new_string takes a C string and would stop at the first NUL: "ab", NUL, "cd" would be
    // written as "ab" without any sign of the loss.
    if (s.find('\0') != std::string::npos) {
        throw cannotWrite(std::string("A ") + what + " holds a NUL character.");
    }
    if (!isValidUTF8(s)) {
        throw cannotWrite(std::string("A ") + what + " is not valid UTF-8.");
    }
    return plist_new_string(s.c_str());
}

// Builds the libplist tree for a value and returns a node the caller must own, which the writers
// do with a Node. The root has depth 0 and a child one more than its parent, so 513 nested levels
// pass and the 514th throws.
plist_t toNode(const Value& value, int depth) {
    if (depth > kMaxDepth) {
        throw cannotWrite("The property list is nested too deeply.");
    }
    // A local struct cannot see the function's parameters, so depth is copied into the visitor for
    // the two container overloads to pass on.
    struct Visitor {
        int depth;
        plist_t operator()(std::monostate) const {
            throw cannotWrite("A property list cannot hold a null value.");
        }
        plist_t operator()(bool b) const { return plist_new_bool(b ? 1 : 0); }
        plist_t operator()(std::int64_t i) const { return plist_new_uint(static_cast<std::uint64_t>(i)); }
        plist_t operator()(double d) const { return plist_new_real(d); }
        plist_t operator()(const std::string& s) const { return makeString(s, "string"); }
        plist_t operator()(const Data& d) const {
            // The length goes along with the pointer, so data may hold NUL bytes, unlike strings
            // and keys.
            return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
        }
        plist_t operator()(const Date& date) const {
            // libplist keeps whole seconds in 32 bits; dates beyond that
            // range (1933…2069) are clamped to its ends.
            double t = date.timeIntervalSinceReferenceDate();
            // fmax ignores a NaN operand and would return lo, so without this test a NaN date
            // would come out as the earliest date instead of the reference date.
            if (std::isnan(t)) {
                t = 0;
            }
            constexpr double lo = std::numeric_limits<std::int32_t>::min();
            constexpr double hi = std::numeric_limits<std::int32_t>::max();
            // Converting a double outside the range of int32_t is undefined, so the clamp has to
            // come before the casts. It also brings infinities to the nearer end.
            t = std::fmin(std::fmax(t, lo), hi);
            // Rounding down keeps the microseconds from going negative for dates before the
            // reference date: -1.25 becomes whole -2 and usec 750000.
            double whole = std::floor(t);
            auto usec = static_cast<std::int32_t>(std::lround((t - whole) * 1e6));
            // Rounding the fraction can reach a full second. For 5.9999999 the fraction rounds to
            // 1000000 microseconds, which is carried to give 6 and 0.
            if (usec >= 1000000 && whole < hi) {
                whole += 1;
                usec = 0;
            } else if (usec >= 1000000) {
                usec = 999999;
            }
            return plist_new_date(static_cast<std::int32_t>(whole), usec);
        }
        plist_t operator()(const Array& a) const {
            // The guard frees the half-built container, with the children already added, if a
            // nested toNode throws. Appended children belong to the container, and release gives
            // the whole to the caller once it is complete. The dictionary overload works the same
            // way.
            Node array(plist_new_array());
            for (const auto& item : a) {
                plist_array_append_item(array.get(), toNode(item, depth + 1));
            }
            return array.release();
        }
        plist_t operator()(const Dictionary& d) const {
            Node dict(plist_new_dict());
            for (const auto& [key, item] : d) {
                // Keys are handed over as C strings as well, so a NUL would shorten them, and two
                // keys that differ only after the NUL would become one entry.
                if (key.find('\0') != std::string::npos || !isValidUTF8(key)) {
                    throw cannotWrite("A dictionary key is not valid text.");
                }
                plist_dict_set_item(dict.get(), key.c_str(), toNode(item, depth + 1));
            }
            return dict.release();
        }
    };
    return std::visit(Visitor{depth}, value.storage());
}

// ---- binary reading -----------------------------------------------------------
//
// Binary property lists are read here rather than by libplist: its reader
// asserts on strings that hold a NUL, reads lengths it does not check the
// same way any pre-check would, and recurses once per nesting level. This
// reader checks every offset, length and reference against the bytes,
// refuses reference cycles, bounds the nesting well below the stack's reach,
// and bounds what shared references can expand to.

class BinaryReader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit BinaryReader(std::string_view b) : _b(b) {}

    // Checks the trailer, sets the fields the other methods depend on, then reads the top object
    // and everything it refers to. The remaining methods must not run before the sizes, the table
    // position and the budgets are set here.
    Value read() {
        constexpr std::size_t kTrailer = 32;
        // The smallest list is 42 bytes: the 8-byte header, one object byte, one offset byte and
        // the trailer. The test also keeps the subtraction below from wrapping.
        if (_b.size() < 8 + 1 + 1 + kTrailer) {
            throw damaged("The binary property list is too short.");
        }
        const std::size_t trailer = _b.size() - kTrailer;
        _offsetSize = byte(trailer + 6);
        _refSize = byte(trailer + 7);
        const std::uint64_t count = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        const std::uint64_t table = bigEndian(trailer + 24, 8);
        // The order of these tests matters. The sizes are known to be non-zero before the
        // division, and table is known not to exceed trailer before the subtraction. Dividing
        // avoids a product of count and _offsetSize that could overflow. With 100 bytes the
        // trailer starts at 68, so a table at 60 with 1-byte offsets can hold at most 8 objects.
        // The table cannot start before 9, since the header and at least one object byte precede
        // it.
        if (_offsetSize < 1 || _offsetSize > 8 || _refSize < 1 || _refSize > 8 || count == 0 ||
            top >= count || table < 9 || table > trailer || count > (trailer - table) / _offsetSize) {
            throw damaged("The trailer of the binary property list is damaged.");
        }
        _count = count;
        _table = static_cast<std::size_t>(table);
        // Every reference slot takes at least a byte, so a tree (shared
        // leaves allowed) never holds more objects than the data has bytes.
        _nodesLeft = _b.size() + 1;
        // The payload budget is four times the input plus 1 MiB, so 1000 bytes may expand to
        // 1052576. Two input bytes of text are charged as three at most, so objects that are
        // neither shared nor overlapping stay well within it.
        _bytesLeft = 4 * _b.size() + (1u << 20);
        return object(top, 0);
    }

private:
    static Error damaged(const std::string& reason) { return notAPropertyList(reason); }

    [[nodiscard]] unsigned byte(std::size_t at) const { return static_cast<unsigned char>(_b[at]); }

    // `width` bytes at `at`, which the caller has checked lie before the end.
    [[nodiscard]] std::uint64_t bigEndian(std::size_t at, std::size_t width) const {
        // Widths from 1 to 8 work, not just powers of two, because offsets and references may have
        // such sizes: the bytes 01 00 02 give 65538.
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < width; ++k) {
            v = (v << 8) | byte(at + k);
        }
        return v;
    }

    // Objects lie between the header and the offset table.
    void need(std::size_t at, std::uint64_t bytes) const {
        // Testing at first keeps the subtraction from wrapping, and comparing with the room that
        // is left avoids the sum at + bytes, which could overflow for a huge length. As _table
        // lies within the data, whatever passes here can be read with byte and bigEndian.
        if (at > _table || bytes > _table - at) {
            throw damaged("An object of the binary property list runs past its end.");
        }
    }

    // An integer object at `at` (marker included): its value's 64 bits and
    // where the next byte is. 16-byte integers keep their low 64 bits when
    // the high ones only extend them.
    std::uint64_t integerAt(std::size_t at, std::size_t& next, bool& wide) const {
        need(at, 1);
        const unsigned marker = byte(at);
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 4) {
            throw damaged("An integer of the binary property list is damaged.");
        }
        // The low half of the marker is the exponent of the width: 0x10 is followed by 1 byte,
        // 0x12 by 4 and 0x14 by 16.
        const std::size_t width = std::size_t{1} << (marker & 0xF);
        need(at + 1, width);
        wide = width == 16;
        std::uint64_t value = 0;
        if (wide) {
            const std::uint64_t high = bigEndian(at + 1, 8);
            value = bigEndian(at + 9, 8);
            const bool negative = (value >> 63) != 0;
            // A high half of zero passes with whatever low half, which covers unsigned values from
            // 2^63 up. A high half of all ones passes only if the low half has its top bit set, as
            // in a sign-extended negative number. Other combinations need more than 64 bits.
            if (high != (negative ? ~std::uint64_t{0} : 0) && high != 0) {
                throw damaged("An integer of the binary property list is too large.");
            }
        } else {
            // The narrower widths come out zero-extended, so 0x10 0xFF is 255 and not -1. A
            // negative number has to use the 8-byte or 16-byte form.
            value = bigEndian(at + 1, width);
        }
        next = at + 1 + width;
        return value;
    }

    // The count or length of an object whose marker is at `at`.
    std::uint64_t lengthAt(std::size_t at, std::size_t& contents) const {
        // Lengths up to 14 sit in the marker itself; 15 means that an integer object with the real
        // length follows. 0x53 is a string of 3 characters starting at at + 1, while 0x5F 0x10
        // 0x14 is one of 20 characters starting at at + 3. Nothing here compares the length with
        // the data, so the caller must do that before using it.
        const unsigned info = byte(at) & 0xF;
        if (info != 0xF) {
            contents = at + 1;
            return info;
        }
        bool wide = false;
        const std::uint64_t length = integerAt(at + 1, contents, wide);
        if (wide && (length >> 63) != 0) {
            throw damaged("A length of the binary property list is too large.");
        }
        return length;
    }

    // The caller must have covered the slot with need, as container does for all its slots at
    // once.
    [[nodiscard]] std::uint64_t reference(std::size_t at) const { return bigEndian(at, _refSize); }

    // Charges one object and its payload to the budgets of the whole read. An object is charged
    // each time it is reached, so sharing costs as much as copying would: ten arrays, each listing
    // the next one ten times, would otherwise yield 10^10 leaves from a few hundred bytes. Callers
    // charge before they allocate, so a refused object costs no memory.
    void spend(std::uint64_t bytes) {
        if (_nodesLeft == 0 || bytes > _bytesLeft) {
            throw damaged("The binary property list expands beyond any sensible size.");
        }
        --_nodesLeft;
        _bytesLeft -= static_cast<std::size_t>(bytes);
    }

    // Returns the string as UTF-8. The length counts ASCII characters for type 5 and 16-bit
    // big-endian units for type 6, not bytes, and at is the first byte after the marker and
    // length. Keys come through here as well as string values.
    std::string text(unsigned type, std::uint64_t length, std::size_t at) {
        std::string out;
        if (type == 0x5) {
            need(at, length);
            spend(length);
            out.assign(_b.substr(at, static_cast<std::size_t>(length)));
            for (char c : out) {
                // Bytes below 0x80 are UTF-8 already, so the copy needs no conversion once this
                // holds. Refusing NUL matches makeString, so a string that was read can be written
                // again.
                if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) {
                    throw damaged(
                        "An ASCII string of the binary property list holds a NUL or a non-ASCII byte.");
                }
            }
            return out;
        }
        // This bound has to come before the multiplications. A length of 2^63 doubled would wrap
        // to 0 and pass need.
        if (length > _table) {
            throw damaged("A string of the binary property list runs past its end.");
        }
        need(at, length * 2);
        // Three bytes per unit is the worst case: a single unit takes up to 3 bytes in UTF-8, and
        // a surrogate pair takes 4 for its two units. The reserve below therefore suffices without
        // growing.
        spend(length * 3);
        out.reserve(static_cast<std::size_t>(length) * 3);
        for (std::uint64_t k = 0; k < length; ++k) {
            std::uint32_t unit = static_cast<std::uint32_t>(bigEndian(at + 2 * k, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < length) {
                const auto low = static_cast<std::uint32_t>(bigEndian(at + 2 * (k + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D
                    // << 10) + 0x200 = 0x1F600. The extra step of k skips the low half that was
                    // just used.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    ++k;
                }
            }
            // A joined pair is at least 0x10000, so a unit still in the surrogate range found no
            // partner: a high half at the end or before something else, or a low half on its own.
            if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) {
                throw damaged("A string of the binary property list holds a NUL or half a character.");
            }
            // Encodes the code point in 1 to 4 bytes, with six bits in each byte after the first:
            // 0xE9 becomes C3 A9 and 0x1F600 becomes F0 9F 98 80.
            if (unit < 0x80) {
                out += static_cast<char>(unit);
            } else if (unit < 0x800) {
                out += static_cast<char>(0xC0 | (unit >> 6));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            } else if (unit < 0x10000) {
                out += static_cast<char>(0xE0 | (unit >> 12));
                out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (unit >> 18));
                out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        return out;
    }

    // Reads a big-endian float or double; width must be 4 or 8. bigEndian has already put the bits
    // in the host's order, so copying them gives the number: 3F 80 00 00 is 1.0. memcpy is used
    // because reading the integer through a float pointer would break the aliasing rules.
    double realAt(std::size_t at, std::size_t width) const {
        need(at, width);
        if (width == 4) {
            const auto bits = static_cast<std::uint32_t>(bigEndian(at, 4));
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        const std::uint64_t bits = bigEndian(at, 8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // Turns an object number into the position of its marker. read has checked that _count entries
    // fit in the offset table, so comparing the index is enough before the entry is read.
    std::size_t offsetOf(std::uint64_t index) const {
        if (index >= _count) {
            throw damaged("A reference of the binary property list points nowhere.");
        }
        const std::uint64_t offset =
            bigEndian(_table + static_cast<std::size_t>(index) * _offsetSize, _offsetSize);
        // A position that passes lies past the header and before the table, so at least the marker
        // byte can be read. object and container rely on this when they call byte without need.
        if (offset < 8 || offset >= _table) {
            throw damaged("An offset of the binary property list points outside its objects.");
        }
        return static_cast<std::size_t>(offset);
    }

    // Reads one object and, through container, everything below it. The high half of the marker
    // selects the kind, and a case that breaks out of the switch ends in the error at the bottom.
    Value object(std::uint64_t index, int depth) {
        if (depth > kMaxDepth) {
            throw damaged("The property list is nested too deeply.");
        }
        const std::size_t at = offsetOf(index);
        const unsigned marker = byte(at);
        const unsigned type = marker >> 4;
        switch (type) {
        case 0x0:
            // Only false (0x08) and true (0x09) are taken from this group. A null object, 0x00, is
            // refused like an unknown kind, and toNode does not accept null either.
            if (marker == 0x08 || marker == 0x09) {
                spend(0);
                return Value(marker == 0x09);
            }
            break;
        case 0x1: {
            spend(0);
            std::size_t next = 0;
            bool wide = false;
            // The 64 bits are taken as signed, so unsigned values from 2^63 up turn negative, just
            // as in parseInteger.
            return Value(static_cast<long long>(static_cast<std::int64_t>(integerAt(at, next, wide))));
        }
        case 0x2:
            if (marker == 0x22 || marker == 0x23) {
                spend(0);
                return Value(realAt(at + 1, marker == 0x22 ? 4 : 8));
            }
            break;
        case 0x3:
            if (marker == 0x33) {
                spend(0);
                return Value(Date::fromReferenceDate(realAt(at + 1, 8)));
            }
            break;
        case 0x4: {
            std::size_t contents = 0;
            const std::uint64_t length = lengthAt(at, contents);
            // need must come before the pointer arithmetic below, since first + length is only
            // valid while it stays inside the bytes.
            need(contents, length);
            spend(length);
            const auto* first = reinterpret_cast<const std::uint8_t*>(_b.data() + contents);
            return Value(Data(first, first + length));
        }
        case 0x5:
        case 0x6: {
            std::size_t contents = 0;
            const std::uint64_t length = lengthAt(at, contents);
            return Value(text(type, length, contents));
        }
        case 0x8: {
            // The low half of the marker is the width minus one, so 0x81 is followed by 2 bytes.
            // Widths above 8 would not fit in 64 bits.
            const std::size_t width = (marker & 0xF) + 1u;
            if (width > 8) {
                break;
            }
            need(at + 1, width);
            spend(0);
            // None of the kinds that toNode handles stands for a UID, so it becomes a dictionary
            // with the single key CF$UID, the form XML property lists use. toNode later writes it
            // as an ordinary dictionary.
            return Value(Dictionary{{"CF$UID", Value(static_cast<long long>(
                                                   static_cast<std::int64_t>(bigEndian(at + 1, width))))}});
        }
        // 0xA is an array, 0xC a set and 0xD a dictionary. container returns a set as an Array in
        // stored order.
        case 0xA:
        case 0xC:
        case 0xD:
            return container(index, type, at, depth);
        default:
            break;
        }
        throw damaged("The binary property list holds an object of an unknown kind.");
    }

    // Reads an array, set or dictionary whose marker is at at. object and container call each
    // other, with depth growing by one for each container entered.
    Value container(std::uint64_t index, unsigned type, std::size_t at, int depth) {
        std::size_t contents = 0;
        const std::uint64_t count = lengthAt(at, contents);
        const std::uint64_t slots = type == 0xD ? 2 : 1;
        // Bounding count first keeps the product below from overflowing: afterwards it is at most
        // twice _table. need then makes the exact test for all slots, so the loops read references
        // without further checks.
        if (count > _table / _refSize) {
            throw damaged("A container of the binary property list runs past its end.");
        }
        need(contents, count * slots * _refSize);
        spend(0);
        // The set holds only the containers that are still open, so a container that meets itself
        // below is refused, while one shared by two siblings is read twice.
        if (!_path.insert(index).second) {
            throw damaged("The binary property list refers to itself.");
        }
        Value result;
        if (type == 0xD) {
            Dictionary d;
            for (std::uint64_t k = 0; k < count; ++k) {
                // All key references come first, then all value references. With 3 pairs and
                // 1-byte references, the keys are at contents + 0 to 2 and the values at contents
                // + 3 to 5.
                const std::uint64_t keyRef = reference(contents + static_cast<std::size_t>(k) * _refSize);
                const std::uint64_t valueRef =
                    reference(contents + static_cast<std::size_t>(count + k) * _refSize);
                const std::size_t keyAt = offsetOf(keyRef);
                const unsigned keyType = byte(keyAt) >> 4;
                // The key is decoded here instead of through object, so its kind is known to be a
                // string before any work is spent on it.
                if (keyType != 0x5 && keyType != 0x6) {
                    throw damaged("A dictionary key of the binary property list is not a string.");
                }
                std::size_t keyContents = 0;
                const std::uint64_t keyLength = lengthAt(keyAt, keyContents);
                std::string key = text(keyType, keyLength, keyContents);
                // If a key occurs twice, the later pair replaces the earlier one, as in
                // fromXMLElement.
                d.insert_or_assign(std::move(key), object(valueRef, depth + 1));
            }
            result = Value(std::move(d));
        } else {
            Array a;
            a.reserve(static_cast<std::size_t>(count));
            for (std::uint64_t k = 0; k < count; ++k) {
                a.push_back(object(reference(contents + static_cast<std::size_t>(k) * _refSize), depth + 1));
            }
            result = Value(std::move(a));
        }
        // Leaving the path allows the same container to appear again elsewhere. A throw skips this
        // line, but it also ends the whole read.
        _path.erase(index);
        return result;
    }

    std::string_view _b;
    std::size_t _offsetSize = 0;
    std::size_t _refSize = 0;
    std::uint64_t _count = 0;
    // Start of the offset table and therefore the end of the objects; need and offsetOf measure
    // against it.
    std::size_t _table = 0;
    // Objects and payload bytes that may still be produced. read sets both budgets and spend
    // lowers them.
    std::size_t _nodesLeft = 0;
    std::size_t _bytesLeft = 0;
    // The containers on the way from the top to the object being read.
    std::unordered_set<std::uint64_t> _path;
};

// ---- XML reading ---------------------------------------------------------------
//
// XML is read with pugixml rather than libplist: libplist's XML reader takes
// truncated documents (a key without a value, a missing end tag) as valid and
// recurses without a bound. pugixml builds the tree without recursion and
// never fetches a DTD; the conversion below is bounded by kMaxDepth.

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // Takes decimal digits with an optional sign and surrounding whitespace. from_chars skips no
    // whitespace and accepts no plus sign, so both are removed beforehand.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The whole text must be used up: "12abc" and "0x10" stop early and are refused. "+-5" fails
    // too, since from_chars takes no minus sign for an unsigned type.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (negative) {
        // The negative side reaches one further than the positive, to 2^63. Negating as unsigned
        // below is defined even for that magnitude, where negating the signed value would
        // overflow.
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(0 - magnitude);
    }
    // Values beyond int64 keep their bits, as the binary format stores them.
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    std::string s(text);
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    s = s.substr(first, last - first + 1);
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so for "1.5x" end falls short of the end
    // and the text is refused.
    if (end != s.c_str() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return d;
}

// "2024-01-02T03:04:05Z", UTC.
std::optional<Date> parseDate(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char tail = 0;
    const std::string s(text);
    // The final %c makes the zone letter a seventh item, so a date without it fills only 6 and is
    // refused. A second of 60 is let through for leap seconds, and the sum below carries it into
    // the next minute.
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 7 ||
        tail != 'Z' || s.back() != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || sec < 0 || sec > 60) {
        return std::nullopt;
    }
    // Days from the civil date (proleptic Gregorian), after H. Hinnant.
    const int yy = y - (mo <= 2 ? 1 : 0);
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. An era is 400 years, or 146097 days; subtracting 399 first makes the
    // division round down for negative years.
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(yy - era * 400);
    // For 2024-01-02, yy is 2023, era 5 and yoe 23. doy is 1532 / 5 + 2 - 1 = 307 and doe 8395 + 5
    // - 0 + 307 = 8707, so days is 730485 + 8707 - 719468 = 19724, counted from 1970-01-01.
    const unsigned doy = static_cast<unsigned>((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
    return Date(static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + sec);
}

// Collects six bits per symbol and emits a byte whenever eight are there. Whitespace is skipped
// because <data> text is usually wrapped over several lines.
std::optional<Data> parseBase64(std::string_view text) {
    Data out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') {
            v = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            v = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            v = c - '0' + 52;
        } else if (c == '+') {
            v = 62;
        } else if (c == '/') {
            v = 63;
        } else if (c == '=') {
            padding = true;
            continue;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        } else {
            return std::nullopt;
        }
        if (padding) {
            return std::nullopt; // data after padding
        }
        // Bits already emitted stay in the buffer and are shifted out at the top, which is
        // harmless for an unsigned type. For "TWFu", T (19) and W (22) give 1238, whose upper
        // eight bits are 77, the letter M; four bits remain for the next byte.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // Bits left over at the end are dropped: "TQ==" yields the single byte 77 and discards four
    // bits.
    return out;
}

// The text of an element that must hold text only.
std::string elementText(pugi::xml_node element) {
    // Text may arrive in several pieces, for instance around a comment or a CDATA section, so the
    // pieces are joined instead of taking the first child only.
    std::string out;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            throw notAPropertyList(std::string("<") + element.name() + "> holds an element.");
        }
    }
    return out;
}

// Converts one element and its children. Leaf elements go through elementText and one of the parse
// functions, whose empty result becomes an error naming the element.
Value fromXMLElement(pugi::xml_node element, int depth) {
    if (depth > kMaxDepth) {
        throw notAPropertyList("The property list is nested too deeply.");
    }
    const std::string_view name = element.name();
    if (name == "dict") {
        Dictionary d;
        // While this is empty the next element must be a <key>; while it is set the next element
        // is that key's value. A second <key> in the value's place reaches the recursion and is
        // refused there as an unknown element.
        std::optional<std::string> key;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (child.type() == pugi::node_pcdata &&
                    std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    throw notAPropertyList("A dictionary holds stray text.");
                }
                continue;
            }
            if (!key) {
                if (std::string_view(child.name()) != "key") {
                    throw notAPropertyList("A dictionary value has no key.");
                }
                key = elementText(child);
            } else {
                d.insert_or_assign(std::move(*key), fromXMLElement(child, depth + 1));
                // A moved-from optional still counts as set, so without the reset the next <key>
                // would be taken for a value.
                key.reset();
            }
        }
        if (key) {
            throw notAPropertyList("The key “" + *key + "” has no value.");
        }
        return Value(std::move(d));
    }
    if (name == "array") {
        Array a;
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_element) {
                a.push_back(fromXMLElement(child, depth + 1));
            } else if (child.type() == pugi::node_pcdata &&
                       std::string_view(child.value()).find_first_not_of(" \t\r\n") !=
                           std::string_view::npos) {
                throw notAPropertyList("An array holds stray text.");
            }
        }
        return Value(std::move(a));
    }
    if (name == "string") {
        return Value(elementText(element));
    }
    if (name == "integer") {
        if (auto i = parseInteger(elementText(element))) {
            return Value(static_cast<long long>(*i));
        }
        throw notAPropertyList("An <integer> is not a whole number.");
    }
    if (name == "real") {
        if (auto d = parseReal(elementText(element))) {
            return Value(*d);
        }
        throw notAPropertyList("A <real> is not a number.");
    }
    if (name == "true" || name == "false") {
        if (element.first_child().type() == pugi::node_element) {
            throw notAPropertyList("A Boolean holds an element.");
        }
        return Value(name == "true");
    }
    if (name == "date") {
        if (auto date = parseDate(elementText(element))) {
            return Value(*date);
        }
        throw notAPropertyList("A <date> is not an ISO 8601 date.");
    }
    if (name == "data") {
        if (auto data = parseBase64(elementText(element))) {
            return Value(std::move(*data));
        }
        throw notAPropertyList("A <data> is not Base64.");
    }
    throw notAPropertyList("Unknown element <" + std::string(name) + ">.");
}

Value readXML(std::string_view bytes) {
    pugi::xml_document doc;
    // load_buffer works on a copy of its own, so the caller's bytes stay unchanged. The encoding
    // is detected from the data.
    const auto result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        throw notAPropertyList(std::string(result.description()) + " at offset " +
                               std::to_string(result.offset) + ".");
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        throw notAPropertyList("The document has no root element.");
    }
    // The <plist> wrapper is optional: a bare <dict> or other value element as the root is
    // converted directly.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node value;
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            // The loop goes on after the first value so that a second one is noticed instead of
            // being ignored.
            if (value) {
                throw notAPropertyList("<plist> holds more than one value.");
            }
            value = child;
        }
        if (!value) {
            throw notAPropertyList("<plist> holds no value.");
        }
        root = value;
    }
    return fromXMLElement(root, 0);
}

} // namespace

Value read(std::string_view bytes, Format* format) {
    if (bytes.empty()) {
        throw notAPropertyList("The data is empty.");
    }
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw notAPropertyList("The data is too large.");
    }
    // Whatever lacks the binary header is tried as XML, so bytes of neither format are refused by
    // the XML parser.
    const bool binary = bytes.substr(0, 8) == "bplist00";
    Value value = binary ? BinaryReader(bytes).read() : readXML(bytes);
    // format is written only once reading has succeeded; a throw leaves the caller's variable as
    // it was.
    if (format != nullptr) {
        *format = binary ? Format::binary : Format::xml;
    }
    return value;
}

Value read(const Data& bytes, Format* format) {
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), format);
}

Value readFile(const std::filesystem::path& path, std::size_t maxSize, Format* format) {
    const std::string name = path.filename().string();
    // The error_code overloads report failures here instead of throwing filesystem_error, so they
    // can be turned into an Error.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        throw Error(kCocoaErrorDomain, 260,
                    "The file “" + name + "” couldn’t be opened because there is no such file.",
                    path.string());
    }
    // status follows symbolic links, so a link to a regular file passes. Directories and pipes are
    // refused before anything is opened; opening a pipe could block.
    if (!std::filesystem::is_regular_file(status)) {
        throw Error(kCocoaErrorDomain, 256, "The file “" + name + "” couldn’t be opened.",
                    "Not a regular file.");
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxSize) {
        throw Error(kCocoaErrorDomain, 263, "The file “" + name + "” is too large to be read.",
                    path.string());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error(kCocoaErrorDomain, 257,
                    "The file “" + name +
                        "” couldn’t be opened because you don’t have permission to view it.",
                    path.string());
    }
    // Read at most one byte past the cap, in case the file grew meanwhile.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // If the file shrank after its size was taken, only the bytes actually read are kept.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A byte still waiting means the file grew after the size check, so it is refused instead of
    // being parsed cut short.
    if (in.peek() != std::char_traits<char>::eof()) {
        throw Error(kCocoaErrorDomain, 263, "The file “" + name + "” is too large to be read.",
                    path.string());
    }
    return read(std::string_view(bytes), format);
}

std::string writeXML(const Value& value) {
    Node node(toNode(value, 0));
    char* xml = nullptr;
    std::uint32_t length = 0;
    // The pointer starts as null, so a writer that produces nothing is recognised by the test
    // below.
    plist_to_xml(node.get(), &xml, &length);
    if (xml == nullptr) {
        throw cannotWrite("The XML writer failed.");
    }
    // The buffer belongs to libplist and must be given back with its own free function, so the
    // text is copied out first.
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

// Follows the same path as writeXML. The length is essential here, since binary output holds NUL
// bytes and has no terminator to look for.
Data writeBinary(const Value& value) {
    Node node(toNode(value, 0));
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node.get(), &bin, &length);
    if (bin == nullptr) {
        throw cannotWrite("The binary writer failed.");
    }
    Data out(reinterpret_cast<const std::uint8_t*>(bin), reinterpret_cast<const std::uint8_t*>(bin) + length);
    plist_to_bin_free(bin);
    return out;
}

} // namespace foundation::plist
