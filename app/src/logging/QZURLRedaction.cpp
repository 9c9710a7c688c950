/*
 * Reduces a link to text by rebuilding it from its parts, recursing into query values that are
 * themselves web links. The list form applies the same reduction to each entry.
 */
#include "app/src/logging/QZURLRedaction.h"

namespace {

constexpr const char* kRedacted = "<redacted>";

bool isWebLink(const foundation::URL& url) {
    const auto scheme = url.scheme();
    return scheme && (*scheme == "http" || *scheme == "https") && url.host();
}

std::string redacted(const foundation::URL& url, int depth) {
    auto components = foundation::URLComponents::make(url);
    components.user.reset();
    components.password.reset();
    if (components.fragment) {
        components.fragment = kRedacted;
    }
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
            // Links at depth 0 and 1 may expand a nested link; one at depth 2 has all its values
            // replaced, which bounds the recursion.
            if (depth < 2 && inner && isWebLink(*inner)) {
                query += redacted(*inner, depth + 1);
            } else {
                query += kRedacted;
            }
        }
    }
    // Query and fragment are taken off before string() and appended as plain text, so the
    // placeholder and nested links go in exactly as built above.
    components.queryItems.reset();
    auto fragment = std::move(components.fragment);
    components.fragment.reset();
    std::string text = components.string() + query;
    if (fragment) {
        text += "#" + *fragment;
    }
    return text;
}

} // namespace

std::string QZRedactedURLString(const foundation::URL& url) {
    return redacted(url, 0);
}

std::string QZRedactedURLListString(const std::vector<foundation::URL>& urls) {
    std::string text = "(";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        text += (i == 0 ? "\n    " : ",\n    ") + QZRedactedURLString(urls[i]);
    }
    return text + (urls.empty() ? ")" : "\n)");
}
