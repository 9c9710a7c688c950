#pragma once
// One entry of a link list (ImportFromFileViewController.URLToImport) and the
// imported-entry rule that turns it into a downloader of the engine. Every
// way a list reaches the application (the Import window, a dropped or pasted
// list file, an opened one) goes through _downloader(), so they all queue
// the same downloads for the same file.
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct QZURLToImport {
    foundation::URL url;
    // Never empty.
    std::string title;
    // The destination folder as written in the file.
    std::optional<std::string> customPath;

    // The downloader the engine offers for the link, in this order: a
    // built-in site, a custom integration, a direct file (as the engine sees
    // it), a link to an image by its extension (any letter case); none
    // otherwise. It carries the entry's title as one the user gave, and the
    // entry's folder when that names an existing folder (see below).
    [[nodiscard]] std::shared_ptr<QZDownloader> _downloader() const;

    // The folder the entry's downloads go to: "path" counts only when it names,
    // by an absolute path, the download folder or an existing folder inside
    // the home folder that no hidden folder leads to (links resolved; "~" is
    // not expanded). A list file may come from anywhere, and anything else
    // would let it aim downloads at a place the user never chose (~/.ssh,
    // ~/.config/autostart); such a path is logged and the download keeps the
    // global destination. Empty or missing: none, without a log line.
    [[nodiscard]] std::optional<foundation::URL> destinationFolderURL() const;

    bool operator==(const QZURLToImport&) const = default;
};

// Whether the rule would ask a server about some entry (a link that no site,
// integration or file extension claims is asked about, which can take
// seconds).
[[nodiscard]] bool QZImportsNeedServers(const std::vector<QZURLToImport>& imports);

// The rule applied to a whole list, in list order.
struct QZImportedLinks {
    std::vector<std::shared_ptr<QZDownloader>> downloaders;
    // The entries no downloader claimed.
    std::vector<QZURLToImport> skipped;
};
[[nodiscard]] QZImportedLinks QZDownloadersForImports(const std::vector<QZURLToImport>& imports);
