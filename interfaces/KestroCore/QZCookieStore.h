#pragma once
// The cookies that came with links from the browser extension, kept so an
// interrupted download can continue after a restart. They live in their own
// file, readable by the user alone (mode 0600), keyed by the download's
// uuid; they never enter the queue file or the log. Engine-private.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class QZCookieStore final {
public:
    explicit QZCookieStore(std::filesystem::path file);

    [[nodiscard]] const std::filesystem::path& file() const { return _file; }
    [[nodiscard]] std::optional<std::string> cookies(const std::string& uuid) const;
    void setCookies(const std::string& uuid, const std::string& cookies);
    void remove(const std::string& uuid);
    // Forgets every entry whose download is not in `uuids`.
    void keepOnly(const std::set<std::string>& uuids);
    void removeAll();

private:
    void load();
    void save() const;

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _entries;
    bool _loaded = false;
};
