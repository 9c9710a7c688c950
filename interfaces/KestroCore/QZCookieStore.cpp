/*
 * Keeps one cookie string per download uuid in a map and mirrors the map to a file holding one
 * JSON object. The public calls that touch the map take the mutex and, except for removeAll(),
 * load the file first if that has not happened yet. A change writes the whole map out again before
 * the lock is released. load() and save() do not lock, so their callers must hold _mutex.
 */
#include "interfaces/KestroCore/QZCookieStore.h"

#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"

#include <sys/stat.h>

QZCookieStore::QZCookieStore(std::filesystem::path file) : _file(std::move(file)) {}

void QZCookieStore::load() {
    if (_loaded) {
        return;
    }
    // Set first, so a missing or broken file is read only once and the store then starts empty.
    _loaded = true;
    auto bytes = foundation::FileManager::defaultManager().contents(_file);
    if (!bytes) {
        return;
    }
    // Whatever made the file readable by others, it is the user's alone again.
    ::chmod(_file.c_str(), 0600);
    try {
        const auto json = foundation::parseJSON(*bytes);
        if (!json.is_object()) {
            return;
        }
        for (const auto& [uuid, value] : json.items()) {
            // An entry of another type is skipped without giving up the rest.
            if (value.is_string()) {
                _entries[uuid] = value.get<std::string>();
            }
        }
    } catch (const foundation::Error&) {
        QZLog("The saved cookies of links could not be read; they were discarded.");
    }
}

void QZCookieStore::save() const {
    try {
        // No entries means no file, so the last removal also takes the cookies off the disk.
        if (_entries.empty()) {
            std::error_code ec;
            std::filesystem::remove(_file, ec);
            return;
        }
        foundation::JSON json = foundation::JSON::object();
        for (const auto& [uuid, value] : _entries) {
            json[uuid] = value;
        }
        foundation::FileManager::defaultManager().createDirectory(_file.parent_path());
        foundation::FileManager::defaultManager().writeAtomically(_file, foundation::serializeJSON(json),
                                                                  0600);
    } catch (const foundation::Error& e) {
        QZLog("The cookies of links could not be saved: " + e.description);
    }
}

std::optional<std::string> QZCookieStore::cookies(const std::string& uuid) const {
    std::lock_guard lock(_mutex);
    // The first read fills _entries and _loaded even through a const call, so a store object must
    // not itself be declared const.
    const_cast<QZCookieStore*>(this)->load();
    auto it = _entries.find(uuid);
    if (it == _entries.end()) {
        return std::nullopt;
    }
    return it->second;
}

void QZCookieStore::setCookies(const std::string& uuid, const std::string& cookies) {
    std::lock_guard lock(_mutex);
    load();
    // An empty string is stored as an entry too, and cookies() then returns it rather than
    // nullopt.
    _entries[uuid] = cookies;
    save();
}

void QZCookieStore::remove(const std::string& uuid) {
    std::lock_guard lock(_mutex);
    load();
    if (_entries.erase(uuid) > 0) {
        save();
    }
}

void QZCookieStore::keepOnly(const std::set<std::string>& uuids) {
    std::lock_guard lock(_mutex);
    load();
    const auto before = _entries.size();
    std::erase_if(_entries, [&](const auto& entry) { return !uuids.count(entry.first); });
    if (_entries.size() != before) {
        save();
    }
}

void QZCookieStore::removeAll() {
    std::lock_guard lock(_mutex);
    // Marked as loaded without reading: should the file's removal fail, a later call does not
    // bring the old entries back into the map.
    _loaded = true;
    _entries.clear();
    save();
}
