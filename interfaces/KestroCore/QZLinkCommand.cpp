#include "interfaces/KestroCore/QZLinkCommand.h"

#include "interfaces/KestroCore/QZHTTPSupport.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::optional<foundation::URL> webLink(const std::string& text) {
    auto url = foundation::URL::make(text);
    if (!url || !qzhttp::isHTTPScheme(*url)) {
        return std::nullopt;
    }
    return url;
}

} // namespace

std::optional<QZLinkCommand> QZLinkCommand::parse(const foundation::URL& url) {
    if (url.scheme().value_or("") != "kestro") {
        return std::nullopt;
    }
    const std::string host = lower(url.host().value_or(""));
    QZLinkCommand command;
    if (host == "qzopenurl") {
        command.kind = Kind::openURL;
        const std::string query = url.query().value_or("");
        if (query.rfind("url=", 0) == 0) {
            if (auto decoded = foundation::removingPercentEncoding(query.substr(4))) {
                command.link = webLink(*decoded);
            }
        }
        return command;
    }
    if (host != "qzopenlink") {
        return std::nullopt;
    }
    command.kind = Kind::openLink;
    const auto components = foundation::URLComponents::make(url);
    if (!components.queryItems) {
        return command;
    }
    for (const auto& item : *components.queryItems) {
        if (!item.value) {
            continue;
        }
        // The first usable value wins: a "url" that webLink refuses leaves link empty, so a later
        // "url" item can still fill it.
        if (item.name == "url" && !command.link) {
            command.link = webLink(*item.value);
        } else if (item.name == "postprocessing" && !command.postprocessing) {
            const std::string value = lower(*item.value);
            if (value == "mp4") {
                command.postprocessing = QZDownloader::PostProcessingOption::mp4;
            } else if (value == "audio") {
                command.postprocessing = QZDownloader::PostProcessingOption::audio;
            } else if (value == "morphel") {
                command.postprocessing = QZDownloader::PostProcessingOption::morphel;
            }
        } else if (item.name == "cookies" && !command.cookies) {
            if (!item.value->empty() && qzhttp::isSafeHeaderValue(*item.value)) {
                command.cookies = *item.value;
            }
        }
    }
    return command;
}

foundation::URL QZLinkCommand::redacted(const foundation::URL& url) {
    auto components = foundation::URLComponents::make(url);
    if (!components.queryItems) {
        return url;
    }
    // The name is compared exactly as in parse, case included.
    std::erase_if(*components.queryItems,
                  [](const foundation::URLQueryItem& item) { return item.name == "cookies"; });
    return components.url().value_or(url);
}
