#pragma once
// One per-site option of a downloader class (QZDownloader::AnyOption): a
// switch, a number, a choice among named values, or the IP-forwarding
// switch. The value lives in the preferences under a key made from the site
// and the option, so every downloader of the site sees the same setting.
#include "platform/foundation/Value.h"

#include <string>
#include <vector>

class QZDownloaderOption final {
public:
    enum class Kind { boolean, integer, enumerable, ipForwarding };

    // QZDownloader.EnumerableOption.Value: a stored identifier and the name shown.
    struct EnumerableValue {
        std::string identifier;
        std::string displayName;
        bool operator==(const EnumerableValue&) const = default;
    };

    QZDownloaderOption(Kind kind, std::string siteName, std::string identifier, std::string name,
                       foundation::Value defaultValue, std::vector<EnumerableValue> allowedValues = {});

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    // The display name.
    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const foundation::Value& defaultValue() const { return _default; }
    [[nodiscard]] const std::vector<EnumerableValue>& allowedValues() const { return _allowed; }

    // The stored value, or the default. An enumerable option's value is the
    // identifier of one of its allowed values.
    [[nodiscard]] foundation::Value value() const;
    // A value of the wrong kind, or an identifier that is not allowed, is
    // ignored.
    void setValue(const foundation::Value& value);
    [[nodiscard]] bool isModified() const { return value() != _default; }
    // The value as text: "true"/"false", the number, or the choice's name.
    [[nodiscard]] std::string valueDescription() const;
    // The preference key the value is kept under.
    [[nodiscard]] std::string preferenceKey() const;

private:
    Kind _kind;
    std::string _siteName;
    std::string _identifier;
    std::string _name;
    foundation::Value _default;
    std::vector<EnumerableValue> _allowed;
};
