/*
 * Splits a locale name into its language and region codes and tells whether they mean a Russian
 * locale. The environment supplies the name of the current locale, and fromIdentifier() does the
 * parsing for it and for other callers.
 */
#include "app/src/ui/util/sound/LocaleCodes.h"

#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cctype>

namespace {

bool isRegionCode(std::string_view text) {
    auto all = [&](auto predicate) {
        return std::all_of(text.begin(), text.end(),
                           [&](char c) { return predicate(static_cast<unsigned char>(c)); });
    };
    // Two letters or three digits, as in "RS" or "419"; a four-letter script such as "Latn" fits
    // neither.
    return (text.size() == 2 && all(::isalpha)) || (text.size() == 3 && all(::isdigit));
}

} // namespace

LocaleCodes LocaleCodes::fromIdentifier(std::string_view identifier) {
    // The codeset (".UTF-8") and the modifier ("@euro") say nothing about
    // language or region.
    identifier = identifier.substr(0, identifier.find_first_of(".@"));
    // Checked after the cut, so "C.UTF-8" ends here too.
    if (identifier.empty() || identifier == "C" || identifier == "POSIX") {
        return {};
    }
    LocaleCodes codes;
    auto separator = identifier.find_first_of("_-");
    codes.languageCode = std::string(identifier.substr(0, separator));
    // A name such as "_RU" has a region but no language.
    if (codes.languageCode->empty()) {
        codes.languageCode.reset();
    }
    // A language tag may carry a script before the region ("sr-Latn-RS").
    while (separator != std::string_view::npos) {
        // For "sr-Latn-RS" the first round rejects "Latn" and the second takes "RS". A trailing
        // separator leaves an empty part, which is no region.
        identifier.remove_prefix(separator + 1);
        separator = identifier.find_first_of("_-");
        auto part = identifier.substr(0, separator);
        if (isRegionCode(part)) {
            codes.regionCode = std::string(part);
            break;
        }
    }
    return codes;
}

LocaleCodes LocaleCodes::current() {
    const auto& process = foundation::ProcessInfo::processInfo();
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = process.environment(variable);
        // The first variable with a value decides, even if it yields no codes: LC_ALL=C hides a
        // Russian LANG.
        if (!value.empty()) {
            return fromIdentifier(value);
        }
    }
    return {};
}

bool LocaleCodes::isRussian() const {
    if (languageCode == "ru") {
        return true;
    }
    // So "en_RU" counts as Russian; a missing code equals nothing.
    return regionCode == "RU";
}
