#include "interfaces/QZCore/QZStringUtilities.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/URL.h"

namespace {

std::string decoded(std::string_view text) {
    if (auto d = foundation::removingPercentEncoding(text)) {
        return *d;
    }
    return std::string(text);
}

} // namespace

std::map<std::string, std::string> urlQueryDictionary(std::string_view query) {
    std::map<std::string, std::string> out;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const auto eq = pair.find('=');
        std::string name = decoded(pair.substr(0, eq));
        if (name.empty()) {
            continue;
        }
        out[std::move(name)] = eq == std::string_view::npos ? std::string() : decoded(pair.substr(eq + 1));
    }
    return out;
}

std::string urlQueryString(const std::vector<std::pair<std::string, std::string>>& fields) {
    return foundation::formURLEncoded(fields);
}

std::string urlQueryString(const std::map<std::string, std::string>& fields) {
    return urlQueryString(std::vector<std::pair<std::string, std::string>>(fields.begin(), fields.end()));
}

std::string md5Digest(std::string_view text) {
    return foundation::md5HexDigest(text);
}

std::string deleting(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) == prefix) {
        text.remove_prefix(prefix.size());
    }
    return std::string(text);
}
