#include "app/src/ui/util/intake/QZIntakeLogging.h"

#include "platform/foundation/PropertyList.h"

namespace {

constexpr const char* kRedacted = "<redacted>";
// How deep forwarded links inside query values are still shown.
constexpr int kMaximumNesting = 2;

bool isWebLink(const foundation::URL& url) {
    const auto scheme = url.scheme();
    return scheme && (*scheme == "http" || *scheme == "https") && url.host();
}

std::string reduced(const foundation::URL& url, int depth) {
    auto components = foundation::URLComponents::make(url);
    components.user.reset();
    components.password.reset();
    const bool hadFragment = components.fragment.has_value();
    components.fragment.reset();
    std::string query;
    if (components.queryItems) {
        for (const auto& item : *components.queryItems) {
            query += query.empty() ? "?" : "&";
            query += item.name;
            if (!item.value) {
                continue;
            }
            query += "=";
            const auto inner = foundation::URL::make(*item.value);
            query += depth < kMaximumNesting && inner && isWebLink(*inner) ? reduced(*inner, depth + 1)
                                                                           : kRedacted;
        }
    }
    components.queryItems.reset();
    std::string text = components.string() + query;
    if (hadFragment) {
        text += std::string("#") + kRedacted;
    }
    return text;
}

} // namespace

std::string QZLoggableURL(const foundation::URL& url) {
    return reduced(url, 0);
}

std::string QZLoggableNameList(const std::vector<std::string>& names) {
    std::string text = "(";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "\n    " : ",\n    ") + names[i];
    }
    return text + (names.empty() ? ")" : "\n)");
}

std::string QZLoggableURLList(const std::vector<foundation::URL>& urls) {
    std::vector<std::string> names;
    names.reserve(urls.size());
    for (const auto& url : urls) {
        names.push_back(QZLoggableURL(url));
    }
    return QZLoggableNameList(names);
}

std::string QZLoggableSize(const appkit::Pasteboard& pasteboard, const std::string& type) {
    if (auto data = pasteboard.data(type)) {
        return std::to_string(data->size()) + " bytes";
    }
    if (auto value = pasteboard.propertyList(type)) {
        try {
            return std::to_string(foundation::plist::writeBinary(*value).size()) + " bytes";
        } catch (const foundation::Error&) {
            return "a value that is no property list";
        }
    }
    return "nil";
}
