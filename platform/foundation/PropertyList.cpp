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
#include <vector>

namespace foundation::plist {

namespace {

// Deeper nesting than this is refused, so hostile input cannot exhaust the
// stack in the conversion below.
constexpr int kMaxDepth = 512;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};
using Owned = std::unique_ptr<char, MallocFree>;

Error notAPropertyList(const std::string& reason) {
    return Error(kCocoaErrorDomain, 3840, "The data couldn’t be read because it isn’t in the correct format.",
                 reason);
}

Error cannotWrite(const std::string& reason) {
    return Error(kCocoaErrorDomain, 3851, "The property list could not be written.", reason);
}

// ---- Value -> plist ---------------------------------------------------------

plist_t makeString(const std::string& s, const char* what) {
    if (s.find('\0') != std::string::npos) {
        throw cannotWrite(std::string("A ") + what + " holds a NUL character.");
    }
    if (!isValidUTF8(s)) {
        throw cannotWrite(std::string("A ") + what + " is not valid UTF-8.");
    }
    return plist_new_string(s.c_str());
}

plist_t toNode(const Value& value, int depth) {
    if (depth > kMaxDepth) {
        throw cannotWrite("The property list is nested too deeply.");
    }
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
            return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
        }
        plist_t operator()(const Date& date) const {
            // libplist keeps whole seconds in 32 bits; dates beyond that
            // range (1933…2069) are clamped to its ends.
            double t = date.timeIntervalSinceReferenceDate();
            if (std::isnan(t)) {
                t = 0;
            }
            constexpr double lo = std::numeric_limits<std::int32_t>::min();
            constexpr double hi = std::numeric_limits<std::int32_t>::max();
            t = std::fmin(std::fmax(t, lo), hi);
            double whole = std::floor(t);
            auto usec = static_cast<std::int32_t>(std::lround((t - whole) * 1e6));
            if (usec >= 1000000 && whole < hi) {
                whole += 1;
                usec = 0;
            } else if (usec >= 1000000) {
                usec = 999999;
            }
            return plist_new_date(static_cast<std::int32_t>(whole), usec);
        }
        plist_t operator()(const Array& a) const {
            Node array(plist_new_array());
            for (const auto& item : a) {
                plist_array_append_item(array.get(), toNode(item, depth + 1));
            }
            return array.release();
        }
        plist_t operator()(const Dictionary& d) const {
            Node dict(plist_new_dict());
            for (const auto& [key, item] : d) {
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

// ---- plist -> Value ---------------------------------------------------------

Value fromNode(plist_t node, int depth) {
    if (node == nullptr) {
        throw notAPropertyList("An element of the property list is missing.");
    }
    if (depth > kMaxDepth) {
        throw notAPropertyList("The property list is nested too deeply.");
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // Negative integers are stored as their two's complement.
        return Value(static_cast<long long>(static_cast<std::int64_t>(u)));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        if (plist_get_node_type(node) == PLIST_STRING) {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return Value(text ? std::string(text, static_cast<std::size_t>(length)) : std::string());
        }
        char* raw = nullptr;
        plist_get_key_val(node, &raw);
        Owned s(raw);
        return Value(std::string(s ? s.get() : ""));
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        Owned bytes(raw);
        Data d;
        if (bytes && length > 0) {
            d.assign(reinterpret_cast<const std::uint8_t*>(bytes.get()),
                     reinterpret_cast<const std::uint8_t*>(bytes.get()) + length);
        }
        return Value(std::move(d));
    }
    case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return Value(Date::fromReferenceDate(static_cast<double>(sec) + static_cast<double>(usec) / 1e6));
    }
    case PLIST_ARRAY: {
        Array a;
        const std::uint32_t n = plist_array_get_size(node);
        a.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            a.push_back(fromNode(plist_array_get_item(node, i), depth + 1));
        }
        return Value(std::move(a));
    }
    case PLIST_DICT: {
        Dictionary d;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        Owned iterator(static_cast<char*>(it));
        while (true) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &rawKey, &item);
            Owned key(rawKey);
            if (item == nullptr) {
                break;
            }
            d.insert_or_assign(std::string(key ? key.get() : ""), fromNode(item, depth + 1));
        }
        return Value(std::move(d));
    }
    case PLIST_UID: {
        // As the XML form of a keyed archive writes it.
        std::uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return Value(Dictionary{{"CF$UID", Value(static_cast<long long>(uid))}});
    }
    case PLIST_NONE:
    default:
        break;
    }
    throw notAPropertyList("The property list holds an element of an unknown type.");
}

// The layout of a binary property list, read from its trailer, for the
// checks below. Every read is bounds-checked: the input is hostile.
class BinaryLayout {
public:
    explicit BinaryLayout(std::string_view b) : _b(b) {
        if (b.size() < 8 + 32) {
            return;
        }
        trailer = b.size() - 32;
        offsetSize = byte(trailer + 6);
        refSize = byte(trailer + 7);
        _valid = bigEndian(trailer + 8, 8, count) && bigEndian(trailer + 16, 8, top) &&
                 bigEndian(trailer + 24, 8, tableOffset) && offsetSize != 0 && offsetSize <= 8 &&
                 tableOffset <= trailer && count <= (trailer - tableOffset) / offsetSize;
    }

    // The offset table is readable (libplist refuses the file otherwise).
    [[nodiscard]] bool valid() const { return _valid; }

    [[nodiscard]] unsigned byte(std::size_t i) const { return static_cast<unsigned char>(_b[i]); }

    bool bigEndian(std::size_t at, std::size_t width, std::uint64_t& out) const {
        if (width == 0 || width > 8 || at > _b.size() || width > _b.size() - at) {
            return false;
        }
        out = 0;
        for (std::size_t k = 0; k < width; ++k) {
            out = (out << 8) | byte(at + k);
        }
        return true;
    }

    // Object `index`: its type nibble, its length or count, and where its
    // contents start. False when the offset table or the header is broken.
    bool object(std::uint64_t index, unsigned& type, std::uint64_t& length, std::size_t& contents) const {
        std::uint64_t offset = 0;
        if (!bigEndian(static_cast<std::size_t>(tableOffset + index * offsetSize), offsetSize, offset) ||
            offset >= trailer) {
            return false;
        }
        const unsigned marker = byte(static_cast<std::size_t>(offset));
        type = marker >> 4;
        contents = static_cast<std::size_t>(offset) + 1;
        length = marker & 0xF;
        if (length == 0xF && (type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD)) {
            if (contents >= trailer || (byte(contents) >> 4) != 0x1) {
                return false;
            }
            const std::size_t width = std::size_t{1} << (byte(contents) & 0xF);
            if (!bigEndian(contents + 1, width, length)) {
                return false;
            }
            contents += 1 + width;
        }
        return true;
    }

    std::size_t trailer = 0;
    std::size_t offsetSize = 0;
    std::size_t refSize = 0;
    std::uint64_t count = 0, top = 0, tableOffset = 0;

private:
    std::string_view _b;
    bool _valid = false;
};

// libplist's binary parser recurses once per nesting level: bound the
// longest chain of containers reachable from the top object first, without
// recursion. A reference cycle counts as too deep (libplist refuses cycles
// anyway).
bool binaryNestingWithinLimit(std::string_view b) {
    const BinaryLayout layout(b);
    if (!layout.valid() || layout.refSize == 0 || layout.refSize > 8 || layout.top >= layout.count) {
        return true; // libplist refuses it
    }
    const std::size_t trailer = layout.trailer;
    const std::size_t refSize = layout.refSize;
    const std::uint64_t count = layout.count;
    const std::uint64_t top = layout.top;
    // The references of a container object, or none.
    const auto children = [&](std::uint64_t index, std::vector<std::uint64_t>& out) {
        out.clear();
        unsigned type = 0;
        std::uint64_t n = 0;
        std::size_t at = 0;
        if (!layout.object(index, type, n, at) || (type != 0xA && type != 0xC && type != 0xD)) {
            return;
        }
        if (type == 0xD) {
            at += static_cast<std::size_t>(std::min<std::uint64_t>(n, trailer / refSize)) * refSize; // keys
        }
        for (std::uint64_t k = 0; k < n; ++k) {
            std::uint64_t ref = 0;
            if (at >= trailer || !layout.bigEndian(at, refSize, ref)) {
                return;
            }
            at += refSize;
            if (ref < count) {
                out.push_back(ref);
            }
        }
    };
    // Iterative depth-first search: 0 unseen, 1 on the path, 2 done.
    std::vector<std::uint8_t> state(static_cast<std::size_t>(count), 0);
    std::vector<std::uint16_t> depthOf(static_cast<std::size_t>(count), 0);
    struct Frame {
        std::uint64_t index;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({top, {}, 0});
    children(top, stack.back().refs);
    state[top] = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.refs.size()) {
            const std::uint64_t child = f.refs[f.next++];
            if (state[child] == 1) {
                return false;
            }
            if (state[child] == 0) {
                if (stack.size() >= static_cast<std::size_t>(kMaxDepth)) {
                    return false;
                }
                state[child] = 1;
                Frame next{child, {}, 0};
                children(child, next.refs);
                stack.push_back(std::move(next));
            }
            continue;
        }
        std::uint16_t deepest = 0;
        for (auto ref : f.refs) {
            deepest = std::max(deepest, depthOf[ref]);
        }
        depthOf[f.index] = static_cast<std::uint16_t>(deepest + 1);
        if (depthOf[f.index] > kMaxDepth) {
            return false;
        }
        state[f.index] = 2;
        stack.pop_back();
    }
    return true;
}

// libplist aborts (an assertion) when it hands out a string or a key that
// holds a NUL character, so such input is refused before it gets there. In
// the binary format strings carry their length; every string object the
// offset table names is checked.
bool binaryStringsHoldNoNUL(std::string_view b) {
    const BinaryLayout layout(b);
    if (!layout.valid()) {
        return true; // libplist refuses it
    }
    for (std::uint64_t i = 0; i < layout.count; ++i) {
        unsigned type = 0;
        std::uint64_t length = 0;
        std::size_t at = 0;
        if (!layout.object(i, type, length, at) || (type != 0x5 && type != 0x6)) {
            continue;
        }
        const std::size_t unit = type == 0x5 ? 1 : 2;
        const std::size_t available = at < layout.trailer ? (layout.trailer - at) / unit : 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, available));
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t pos = at + k * unit;
            if (layout.byte(pos) == 0 && (unit == 1 || layout.byte(pos + 1) == 0)) {
                return false;
            }
        }
    }
    return true;
}

// ---- XML reading ---------------------------------------------------------------
//
// XML is read with pugixml rather than libplist: libplist's XML reader takes
// truncated documents (a key without a value, a missing end tag) as valid and
// recurses without a bound. pugixml builds the tree without recursion and
// never fetches a DTD; the conversion below is bounded by kMaxDepth.

std::optional<std::int64_t> parseInteger(std::string_view text) {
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
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(0 - magnitude);
    }
    // Values beyond int64 keep their bits, as the binary format stores them.
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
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
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 7 ||
        tail != 'Z' || s.back() != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || sec < 0 || sec > 60) {
        return std::nullopt;
    }
    // Days from the civil date (proleptic Gregorian), after H. Hinnant.
    const int yy = y - (mo <= 2 ? 1 : 0);
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(yy - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
    return Date(static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + sec);
}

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
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// The text of an element that must hold text only.
std::string elementText(pugi::xml_node element) {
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

Value fromXMLElement(pugi::xml_node element, int depth) {
    if (depth > kMaxDepth) {
        throw notAPropertyList("The property list is nested too deeply.");
    }
    const std::string_view name = element.name();
    if (name == "dict") {
        Dictionary d;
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
    const auto result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        throw notAPropertyList(std::string(result.description()) + " at offset " +
                               std::to_string(result.offset) + ".");
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        throw notAPropertyList("The document has no root element.");
    }
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node value;
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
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
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const bool binary = plist_is_binary(bytes.data(), length) != 0;
    Value value;
    if (binary) {
        if (!binaryNestingWithinLimit(bytes)) {
            throw notAPropertyList("The property list is nested too deeply.");
        }
        if (!binaryStringsHoldNoNUL(bytes)) {
            throw notAPropertyList("A string of the property list holds a NUL character.");
        }
        plist_t raw = nullptr;
        plist_from_bin(bytes.data(), length, &raw);
        Node node(raw);
        if (!node) {
            throw notAPropertyList("The binary property list is damaged.");
        }
        value = fromNode(node.get(), 0);
    } else {
        value = readXML(bytes);
    }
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
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        throw Error(kCocoaErrorDomain, 260,
                    "The file “" + name + "” couldn’t be opened because there is no such file.",
                    path.string());
    }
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
    bytes.resize(static_cast<std::size_t>(in.gcount()));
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
    plist_to_xml(node.get(), &xml, &length);
    if (xml == nullptr) {
        throw cannotWrite("The XML writer failed.");
    }
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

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
