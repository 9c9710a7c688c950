#pragma once
// The language and region codes of a locale, and the one question the
// application asks of them: whether the user's locale is Russian, which
// decides the default of the Dock tile's flag.
//
// On Linux the current locale is the one the C library would use for
// messages: LC_ALL, then LC_MESSAGES, then LANG, the first that is set and
// not empty. "C" and "POSIX" carry no codes.
#include <optional>
#include <string>
#include <string_view>

struct LocaleCodes {
    std::optional<std::string> languageCode;
    std::optional<std::string> regionCode;

    // From a POSIX name ("ru_RU.UTF-8", "de_AT@euro") or a language tag
    // ("pt-BR"). Codes are kept exactly as written.
    [[nodiscard]] static LocaleCodes fromIdentifier(std::string_view identifier);
    [[nodiscard]] static LocaleCodes current();

    // Locale.isRussian: the language code is "ru", or failing that the region
    // code is "RU"; both compared exactly, case included.
    [[nodiscard]] bool isRussian() const;

    bool operator==(const LocaleCodes&) const = default;
};
