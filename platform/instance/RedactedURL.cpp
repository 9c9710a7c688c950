/*
 * Rebuilds a URL from its components with the private parts removed; the text overload parses
 * first and then uses the URL overload.
 */
#include "platform/instance/RedactedURL.h"

namespace instance {

std::string redactedURLString(const foundation::URL& url) {
    foundation::URLComponents components = foundation::URLComponents::make(url);
    components.user.reset();
    components.password.reset();
    components.fragment.reset();
    // The query is written here rather than by the components, which would
    // percent-encode the placeholder's brackets.
    std::string query;
    if (components.queryItems) {
        query = "?";
        for (const auto& item : *components.queryItems) {
            if (query.size() > 1) {
                query += "&";
            }
            query += foundation::addingPercentEncoding(item.name, foundation::CharacterSet::unreserved);
            // An item without a value stays a bare name, so a=1&b keeps b without an equals sign.
            if (item.value) {
                query += std::string("=") + kRedactedPlaceholder;
            }
        }
        // Cleared so that string() leaves the query out; otherwise the real values would come
        // before the rewritten ones.
        components.queryItems.reset();
    }
    return components.string() + query;
}

std::string redactedURLString(std::string_view text) {
    auto url = foundation::URL::make(text);
    return url ? redactedURLString(*url) : kUnreadableURLPlaceholder;
}

} // namespace instance
