#pragma once
// Localisation. The keys are the English texts and English is the only
// language, so a key is its own translation; what remains is the platform's
// string formatting of the arguments:
//     Localized("%li downloads", 3)              -> "3 downloads"
//     Localized("Couldn't open %@.", name)        -> "Couldn't open x."
//     Localized("%2$@ of %1$@", total, done)      -> positional arguments
// Understood: %@ %s (any argument as text), %d %i %ld %li %lld %lli %u %lu
// %llu %x %X %o %c, %f %e %g with width/precision ("%.1f"), %% and the "n$"
// position prefix. A specifier whose argument is missing is left as written;
// an argument of another kind is converted (a number for %@ as its decimal
// text, a string for %d as the string); nothing ever crashes.
#include "platform/foundation/Bundle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// One format argument: text, a signed or unsigned integer, or a real.
class QZLocalizedArgument {
public:
    using Storage = std::variant<std::string, std::int64_t, std::uint64_t, double>;

    QZLocalizedArgument(std::string s) : _v(std::move(s)) {}
    QZLocalizedArgument(std::string_view s) : _v(std::string(s)) {}
    QZLocalizedArgument(const char* s) : _v(std::string(s ? s : "(null)")) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    QZLocalizedArgument(T i) : _v(static_cast<std::int64_t>(i)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
    QZLocalizedArgument(T i) : _v(static_cast<std::uint64_t>(i)) {}
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    QZLocalizedArgument(T d) : _v(static_cast<double>(d)) {}

    [[nodiscard]] const Storage& storage() const { return _v; }

private:
    Storage _v;
};

// The formatting step on its own, for texts that are not localisation keys.
[[nodiscard]] std::string QZFormatString(std::string_view format,
                                         const std::vector<QZLocalizedArgument>& arguments);

template <class... Args> [[nodiscard]] std::string Localized(std::string_view key, Args&&... arguments) {
    if constexpr (sizeof...(Args) == 0) {
        // No arguments: the text as it is, "%" signs untouched.
        return std::string(key);
    } else {
        return QZFormatString(key, std::vector<QZLocalizedArgument>{QZLocalizedArgument(arguments)...});
    }
}

// The bundles whose texts the application looks up, with the identifier each
// was registered under.
class QZLocalizationCenter final {
public:
    static std::shared_ptr<QZLocalizationCenter> shared();

    // registerBundle(_:with:)
    void registerBundle(const foundation::Bundle& bundle, std::string identifier);
    [[nodiscard]] std::optional<std::string> registeredIdentifier(const foundation::Bundle& bundle) const;
    // The language the bundle's texts are shown in: "en".
    [[nodiscard]] std::string localizationIdentifier(const foundation::Bundle& bundle) const;

private:
    mutable std::mutex _mutex;
    std::map<const foundation::Bundle*, std::string> _identifiers;
};
