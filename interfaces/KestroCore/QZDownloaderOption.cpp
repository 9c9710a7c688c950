/*
 * Keeps per-site options as entries of the shared preferences and checks them against the option's
 * kind both when writing and when reading. The object holds only the description of the option and
 * caches no value, so instances with the same site and identifier agree at once.
 */
#include "interfaces/KestroCore/QZDownloaderOption.h"

#include "interfaces/QZCore/QZPreferences.h"

QZDownloaderOption::QZDownloaderOption(Kind kind, std::string siteName, std::string identifier,
                                       std::string name, foundation::Value defaultValue,
                                       std::vector<EnumerableValue> allowedValues)
    : _kind(kind), _siteName(std::move(siteName)), _identifier(std::move(identifier)), _name(std::move(name)),
      _default(std::move(defaultValue)), _allowed(std::move(allowedValues)) {}

// Site "Example" and identifier "quality" give "QZSiteOption.Example.quality"; changing either
// string orphans what users have stored.
std::string QZDownloaderOption::preferenceKey() const {
    return "QZSiteOption." + _siteName + "." + _identifier;
}

namespace {

bool acceptable(QZDownloaderOption::Kind kind, const foundation::Value& v,
                const std::vector<QZDownloaderOption::EnumerableValue>& allowed) {
    switch (kind) {
    case QZDownloaderOption::Kind::boolean:
    case QZDownloaderOption::Kind::ipForwarding:
        return v.isBool();
    case QZDownloaderOption::Kind::integer:
        return v.isInteger();
    case QZDownloaderOption::Kind::enumerable:
        if (const auto* s = v.string()) {
            for (const auto& a : allowed) {
                if (a.identifier == *s) {
                    return true;
                }
            }
        }
        return false;
    }
    // Reached only by a kind outside the enumeration.
    return false;
}

} // namespace

foundation::Value QZDownloaderOption::value() const {
    if (auto stored = QZPreferences::shared()->value(preferenceKey())) {
        // Preferences can hold a value that no longer fits, such as a choice since withdrawn; the
        // default then answers and the stored entry stays untouched.
        if (acceptable(_kind, *stored, _allowed)) {
            return *stored;
        }
    }
    return _default;
}

void QZDownloaderOption::setValue(const foundation::Value& value) {
    if (!acceptable(_kind, value, _allowed)) {
        return;
    }
    QZPreferences::shared()->setValue(value, preferenceKey());
}

std::string QZDownloaderOption::valueDescription() const {
    const auto v = value();
    switch (_kind) {
    case Kind::boolean:
    case Kind::ipForwarding:
        return v.asBool().value_or(false) ? "true" : "false";
    case Kind::integer:
        return std::to_string(v.asInteger().value_or(0));
    case Kind::enumerable:
        if (const auto* s = v.string()) {
            for (const auto& a : _allowed) {
                if (a.identifier == *s) {
                    return a.displayName;
                }
            }
            // Only a default outside the allowed list gets here, because value() has already
            // checked a stored one.
            return *s;
        }
        return {};
    }
    return {};
}
