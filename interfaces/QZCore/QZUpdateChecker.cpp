#include "interfaces/QZCore/QZUpdateChecker.h"

#include <cctype>
#include <limits>

namespace {

std::int64_t leadingInteger(std::string_view part) {
    std::size_t i = 0;
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) {
        ++i;
    }
    if (i < part.size() && (part[i] == 'v' || part[i] == 'V')) {
        ++i;
    }
    bool negative = false;
    if (i < part.size() && (part[i] == '-' || part[i] == '+')) {
        negative = part[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    constexpr auto limit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    while (i < part.size() && std::isdigit(static_cast<unsigned char>(part[i]))) {
        if (value < limit) { // saturates instead of overflowing on absurd input
            value = value * 10 + (part[i] - '0');
        }
        ++i;
    }
    return negative ? -value : value;
}

} // namespace

QZUpdateChecker::Version::Version(std::string_view versionString) {
    std::int64_t* fields[] = {&major, &minor, &patch};
    for (auto* field : fields) {
        const auto dot = versionString.find('.');
        *field = leadingInteger(versionString.substr(0, dot));
        if (dot == std::string_view::npos) {
            break;
        }
        versionString.remove_prefix(dot + 1);
    }
}

std::string QZUpdateChecker::Version::description() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}
