/*
 * Turns help links and page names into files under the help folder and hands them to the opener.
 * handleURL() reduces a link to page, extension and book, and openPage() does the rest: pagePath()
 * checks the names and builds the path, the file must exist, and the opener gets its file URL.
 * Links and direct calls thus pass the same name checks. The mutex guards the opener alone, as the
 * paths are computed afresh on each call.
 */
#include "interfaces/QZCore/HelpBookManager.h"

#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

// A page, extension or book name is one plain path component.
bool isPlainName(const std::string& name, bool allowEmpty = false) {
    if (name.empty()) {
        // An empty name is accepted just for the extension, since a page file may have none.
        return allowEmpty;
    }
    if (name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Compares resolved paths, so ".." and existing symbolic links are judged by where they lead. For
// the folder /a/Help, /a/Help/x.html gives "x.html" and is inside, while /a/Other gives "../Other"
// and is not. The folder itself (".") and a path that cannot be resolved count as outside.
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    auto p = fs::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    auto f = fs::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    auto rel = p.lexically_relative(f);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

} // namespace

std::shared_ptr<HelpBookManager> HelpBookManager::shared() {
    static const auto instance = std::make_shared<HelpBookManager>();
    return instance;
}

void HelpBookManager::setOpener(Opener opener) {
    std::lock_guard lock(_mutex);
    _opener = std::move(opener);
}

fs::path HelpBookManager::helpFolder(const std::optional<std::string>& book) const {
    auto folder = foundation::folders::applicationSupport() / foundation::Bundle::main().name / "Help";
    // A refused book name yields the default folder, not an error, which is why pagePath() checks
    // the book itself before calling this.
    if (book && isPlainName(*book)) {
        folder /= *book;
    }
    return folder;
}

std::optional<fs::path> HelpBookManager::pagePath(const std::string& named, const std::string& pathExtension,
                                                  const std::optional<std::string>& in) const {
    if (!isPlainName(named) || !isPlainName(pathExtension, true) || (in && !isPlainName(*in))) {
        return std::nullopt;
    }
    return helpFolder(in) / (pathExtension.empty() ? named : named + "." + pathExtension);
}

bool HelpBookManager::openPage(const std::string& named, const std::string& pathExtension,
                               const std::optional<std::string>& in) {
    auto path = pagePath(named, pathExtension, in);
    if (!path) {
        QZLog("Refused help page name: " + named);
        return false;
    }
    if (!foundation::FileManager::defaultManager().fileExists(*path)) {
        QZLog("Help page not found: " + path->string());
        return false;
    }
    Opener opener;
    {
        // The opener is copied under the lock and called after its release, so an opener that
        // calls setOpener() does not deadlock.
        std::lock_guard lock(_mutex);
        opener = _opener;
    }
    if (!opener) {
        QZLog("No help viewer to open " + path->string());
        return false;
    }
    return opener(foundation::URL::fileURL(*path));
}

bool HelpBookManager::canHandleURL(const foundation::URL& url) const {
    // Accepts the scheme in any letter case and does not look at whether the page exists;
    // openPage() finds that out.
    if (auto scheme = url.scheme(); scheme && lowercased(*scheme) == "help") {
        return true;
    }
    return url.isFileURL() && isInside(url.filePath(), helpFolder());
}

bool HelpBookManager::handleURL(const foundation::URL& url) {
    if (!canHandleURL(url)) {
        return false;
    }
    if (url.isFileURL()) {
        auto path = url.filePath();
        // The path is taken apart and rebuilt by openPage(): Help/guide/intro.html becomes
        // "intro", "html" and book "guide". substr(1) drops the dot that extension() includes.
        return openPage(path.stem().string(), path.has_extension() ? path.extension().string().substr(1) : "",
                        path.parent_path() == helpFolder()
                            ? std::nullopt
                            : std::optional<std::string>(path.parent_path().filename().string()));
    }
    std::optional<std::string> page;
    std::optional<std::string> book;
    const auto components = foundation::URLComponents::make(url);
    if (components.queryItems) {
        // Of repeated items the last one with a value wins.
        for (const auto& item : *components.queryItems) {
            if (item.name == "page" && item.value) {
                page = item.value;
            } else if (item.name == "book" && item.value) {
                book = item.value;
            }
        }
    }
    // The anchor form counts only when the query named no page. "anchor=setup" gives "setup"; a
    // bare "anchor=" gives none and falls through to the index page.
    if (!page) {
        constexpr std::string_view anchor = "anchor=";
        const std::string path = url.path();
        if (path.rfind(anchor, 0) == 0 && path.size() > anchor.size()) {
            page = path.substr(anchor.size());
        }
    }
    if (!page) {
        return openPage("index", "html", book);
    }
    // Splits at the last dot: "intro.v2.html" becomes "intro.v2" and "html". Without a dot, or
    // with just a leading one, "html" is added.
    const auto dot = page->rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return openPage(*page, "html", book);
    }
    return openPage(page->substr(0, dot), page->substr(dot + 1), book);
}
