/*
 * Formats printf-style texts from typed arguments and keeps the registry of bundle identifiers.
 * QZFormatString() scans the format, gathers each specifier into a Spec and picks its argument;
 * render() then chooses a conversion that fits the type the argument really holds, so the format
 * cannot make snprintf read a value as the wrong type. Text it cannot interpret is copied to the
 * output unchanged. QZLocalizationCenter is independent of the formatting and guards its map with
 * a mutex.
 */
#include "interfaces/QZCore/Localized.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// The pieces are joined as they stand behind a "%", so precision keeps its dot and may be "."
// alone.
struct Spec {
    std::string flags;
    std::string width;     // digits, or empty
    std::string precision; // ".digits", or empty
    char conversion = 0;
};

// The conversion in fmt must match the type of value exactly, as snprintf cannot check it;
// render() sees to that by adding its own length modifiers.
std::string formatWith(const char* fmt, auto value) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, fmt, value);
    if (n < 0) {
        return {};
    }
    // snprintf returns the full length without the terminator, so 511 characters still fit the
    // buffer and 512 do not. The longer case is printed again into a string of the exact size.
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        return std::string(buffer, static_cast<std::size_t>(n));
    }
    // One byte extra for the terminator, which the resize below removes again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Doubles as the platform's "%@" shows a number: no trailing zeros.
std::string naturalText(double d) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3" and 3.0 as "3".
    return formatWith("%.15g", d);
}

std::string asText(const QZLocalizedArgument& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, double>) {
                return naturalText(v);
            } else {
                return std::to_string(v);
            }
        },
        arg.storage());
}

// Fills with spaces up to the width, counted in bytes: on the left, or on the right with the "-"
// flag. Longer text is never cut.
std::string pad(std::string text, const Spec& spec) {
    if (spec.width.empty()) {
        return text;
    }
    std::size_t width = 0;
    try {
        width = std::min<std::size_t>(std::stoul(spec.width), 4096);
    } catch (...) {
        return text;
    }
    if (text.size() >= width) {
        return text;
    }
    std::string fill(width - text.size(), ' ');
    return spec.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

std::string render(const Spec& spec, const QZLocalizedArgument& arg) {
    // Flags, width and precision are rebuilt from checked characters only,
    // never copied from the format as a whole.
    const std::string head = "%" + spec.flags + spec.width + spec.precision;
    const auto& storage = arg.storage();
    switch (spec.conversion) {
    case '@':
    case 's':
        if (auto s = std::get_if<std::string>(&storage); s && !spec.precision.empty()) {
            // snprintf applies the width here too, so pad() gets an empty Spec and adds nothing.
            // "%5.2s" with "abc" gives three spaces and "ab".
            return pad(formatWith((head + "s").c_str(), s->c_str()), Spec{});
        }
        return pad(asText(arg), spec);
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        std::string conv(1, spec.conversion);
        if (auto i = std::get_if<std::int64_t>(&storage)) {
            if (spec.conversion == 'd' || spec.conversion == 'i') {
                return formatWith((head + PRId64).c_str(), *i);
            }
            // The unsigned conversions take the same 64 bits as an unsigned number, so -1 under %x
            // prints sixteen "f".
            return formatWith((head + "ll" + conv).c_str(), static_cast<unsigned long long>(*i));
        }
        if (auto u = std::get_if<std::uint64_t>(&storage)) {
            if (spec.conversion == 'd' || spec.conversion == 'i') {
                // Stays unsigned even under %d, so a value above the signed maximum does not turn
                // negative.
                return formatWith((head + "llu").c_str(), static_cast<unsigned long long>(*u));
            }
            return formatWith((head + "ll" + conv).c_str(), static_cast<unsigned long long>(*u));
        }
        if (auto d = std::get_if<double>(&storage)) {
            return formatWith((head + "lld").c_str(), static_cast<long long>(*d));
        }
        return pad(asText(arg), spec);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        std::string conv(1, spec.conversion);
        double value = 0;
        if (auto d = std::get_if<double>(&storage)) {
            value = *d;
        } else if (auto i = std::get_if<std::int64_t>(&storage)) {
            value = static_cast<double>(*i);
        } else if (auto u = std::get_if<std::uint64_t>(&storage)) {
            value = static_cast<double>(*u);
        } else {
            return pad(asText(arg), spec);
        }
        return formatWith((head + conv).c_str(), value);
    }
    case 'c':
        // Only codes 1 to 127 become a character: 65 gives "A", while 200 gives the text "200".
        if (auto i = std::get_if<std::int64_t>(&storage); i && *i > 0 && *i < 128) {
            return std::string(1, static_cast<char>(*i));
        }
        return asText(arg);
    default:
        return asText(arg);
    }
}

} // namespace

std::string QZFormatString(std::string_view format, const std::vector<QZLocalizedArgument>& arguments) {
    std::string out;
    out.reserve(format.size() + 16);
    // Moves on only for specifiers without a position, so in "%2$@ %@" the second one takes the
    // first argument.
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i;
        ++i;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // Optional "n$" position.
        std::optional<std::size_t> position;
        {
            // Looks ahead with its own index, because the digits are a position only if "$"
            // follows. In "%5d" i stays put and the 5 is read again as the width.
            std::size_t j = i;
            std::size_t n = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && j - i < 6) {
                n = n * 10 + static_cast<std::size_t>(format[j] - '0');
                ++j;
            }
            if (j > i && j < format.size() && format[j] == '$' && n > 0) {
                // Positions count from 1 and the vector from 0: "%2$@" selects index 1.
                position = n - 1;
                i = j + 1;
            }
        }
        Spec spec;
        while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) {
            // The grouping flag is accepted but dropped, so "%'d" prints without separators.
            if (format[i] != '\'') {
                spec.flags.push_back(format[i]);
            }
            ++i;
        }
        // Takes at most four digits. A fifth is no known conversion, so "%12345d" comes out as
        // written.
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) &&
               spec.width.size() < 4) {
            spec.width.push_back(format[i++]);
        }
        if (i < format.size() && format[i] == '.') {
            spec.precision.push_back('.');
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) &&
                   spec.precision.size() < 4) {
                spec.precision.push_back(format[i++]);
            }
        }
        while (i < format.size() && std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos) {
            ++i; // length modifiers: every argument already carries its width
        }
        if (i >= format.size() ||
            std::string_view("@sdiuxXofFeEgGc").find(format[i]) == std::string_view::npos) {
            // Not a specifier we know: keep the text as written.
            out.append(format.substr(start, i - start));
            // The character that stopped the scan is not consumed; the loop handles it next, and
            // if it is "%" it starts a new specifier. i is already past start, so the loop still
            // advances.
            continue;
        }
        spec.conversion = format[i++];
        const std::size_t index = position ? *position : nextArgument++;
        // A missing argument leaves the whole specifier in the text, position and flags included.
        if (index >= arguments.size()) {
            out.append(format.substr(start, i - start));
            continue;
        }
        out += render(spec, arguments[index]);
    }
    return out;
}

std::shared_ptr<QZLocalizationCenter> QZLocalizationCenter::shared() {
    static const auto instance = std::make_shared<QZLocalizationCenter>();
    return instance;
}

// The key is the bundle's address, so a copy of a bundle counts as another one and a registered
// bundle must stay where it is. Registering it again replaces the identifier.
void QZLocalizationCenter::registerBundle(const foundation::Bundle& bundle, std::string identifier) {
    std::lock_guard lock(_mutex);
    _identifiers[&bundle] = std::move(identifier);
}

std::optional<std::string>
QZLocalizationCenter::registeredIdentifier(const foundation::Bundle& bundle) const {
    std::lock_guard lock(_mutex);
    auto it = _identifiers.find(&bundle);
    if (it == _identifiers.end()) {
        return std::nullopt;
    }
    // Copied while the lock is held, so a later registration cannot change what the caller got.
    return it->second;
}

std::string QZLocalizationCenter::localizationIdentifier(const foundation::Bundle&) const {
    return "en";
}
