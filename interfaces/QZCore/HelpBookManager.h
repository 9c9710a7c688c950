#pragma once
// The help book: HTML pages installed as local files under the application's
// data folder, <applicationSupport>/<application name>/Help/[<book>/]<page>.
// Opening a page hands its file URL to the opener, which the application sets
// to the workspace (tests set a recorder). Page and book names come from
// outside (help links), so a name that would leave the help folder ("..",
// a "/") is refused.
#include "platform/foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class HelpBookManager final {
public:
    static std::shared_ptr<HelpBookManager> shared();

    // Returns whether the page was opened.
    using Opener = std::function<bool(const foundation::URL& page)>;
    void setOpener(Opener opener);

    // openPage(named:pathExtension:in:): `in` names a book other than the
    // default one. False (and a log line) when there is no opener, the name
    // is refused or the page file does not exist.
    bool openPage(const std::string& named, const std::string& pathExtension,
                  const std::optional<std::string>& in = std::nullopt);

    // The folder of a book (the default one when none is named).
    [[nodiscard]] std::filesystem::path
    helpFolder(const std::optional<std::string>& book = std::nullopt) const;
    // Where a page lives; none for a refused name.
    [[nodiscard]] std::optional<std::filesystem::path>
    pagePath(const std::string& named, const std::string& pathExtension,
             const std::optional<std::string>& in = std::nullopt) const;

    // Help links: the scheme "help" ("help:anchor=<page>" opens <page>.html of
    // the default book; "help:open?page=<page>[.<ext>][&book=<book>]" names it
    // fully), and file URLs of pages inside the help folder.
    [[nodiscard]] bool canHandleURL(const foundation::URL& url) const;
    // Opens the page the link names; false when it cannot.
    bool handleURL(const foundation::URL& url);

private:
    mutable std::mutex _mutex;
    Opener _opener;
};
