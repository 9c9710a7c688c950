#pragma once
// Versions as the update check compares them.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class QZUpdateChecker final {
public:
    // Three signed integers, compared component by component (the first that
    // differs decides). A version text is read as its dot-separated parts:
    // each part's leading integer (a sign allowed, leading spaces and a
    // leading "v" skipped), 0 for a part without one or a missing part;
    // parts after the third are ignored. "1.2" == "1.2.0", "2.0b3" -> 2.0.0.
    struct Version {
        std::int64_t major = 0;
        std::int64_t minor = 0;
        std::int64_t patch = 0;

        constexpr Version() = default;
        constexpr Version(std::int64_t major, std::int64_t minor, std::int64_t patch)
            : major(major), minor(minor), patch(patch) {}
        explicit Version(std::string_view versionString);

        [[nodiscard]] std::string description() const; // "1.2.3"
        constexpr auto operator<=>(const Version&) const = default;
    };

    QZUpdateChecker() = delete;
};
