#pragma once
// The two commands of the kestro:// scheme that reach link processing:
//   kestro://QZOpenLink?url=…&version=1.2[&postprocessing=mp4|audio|morphel][&cookies=…]
//     (the Safari extension, query built with URL-components encoding), and
//   kestro://QZOpenURL?url=…
//     (the share extension: everything after "url=" is the link, percent-
//     encoded with the query character set, so "&" inside it is the link's).
// Engine-private.
#include "interfaces/KestroCore/QZDownloader.h"
#include "platform/foundation/URL.h"

#include <optional>
#include <string>

struct QZLinkCommand {
    enum class Kind { openLink, openURL };
    Kind kind = Kind::openLink;
    // The link it carries; nothing when "url" is missing or not an http(s) link.
    std::optional<foundation::URL> link;
    std::optional<QZDownloader::PostProcessingOption> postprocessing;
    // The page's cookie string; only when it is a single safe header value.
    std::optional<std::string> cookies;

    // Nothing when `url` is not one of the two commands.
    [[nodiscard]] static std::optional<QZLinkCommand> parse(const foundation::URL& url);
    // `url` without its cookies, for lists the application shows and logs.
    [[nodiscard]] static foundation::URL redacted(const foundation::URL& url);
};
