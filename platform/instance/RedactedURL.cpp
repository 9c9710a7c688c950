#include "platform/instance/RedactedURL.h"

namespace instance {

std::string redactedURLString(const foundation::URL& url) {
    foundation::URLComponents components = foundation::URLComponents::make(url);
    components.user.reset();
    components.password.reset();
    components.fragment.reset();
    if (components.queryItems) {
        for (auto& item : *components.queryItems) {
            if (item.value) {
                item.value = kRedactedPlaceholder;
            }
        }
    }
    return components.string();
}

std::string redactedURLString(std::string_view text) {
    auto url = foundation::URL::make(text);
    return url ? redactedURLString(*url) : kUnreadableURLPlaceholder;
}

} // namespace instance
