#pragma once
// Where finished files went, written before each one is renamed into place,
// so that the queue and the folder agree after a kill: a download the saved
// queue still shows as unfinished, whose final file is there with the size
// recorded, is finished. One JSON line per rename, synced before the
// rename; an entry is dropped once a saved queue no longer needs it, or when
// its download starts over. Engine-private.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

class QZCompletionJournal final {
public:
    struct Entry {
        std::filesystem::path file;
        std::int64_t bytes = 0;
    };

    explicit QZCompletionJournal(std::filesystem::path file) : _file(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& file() const { return _file; }
    // Any thread: the download `uuid` is about to become `file` of `bytes`.
    // False when the line could not be written and synced.
    bool record(const std::string& uuid, const std::filesystem::path& file, std::int64_t bytes);
    // The finished file of `uuid`, when it is there with the size recorded.
    [[nodiscard]] std::optional<Entry> finishedFile(const std::string& uuid);
    // The download starts over: what it finished before no longer counts.
    void forget(const std::string& uuid);
    // Drops the entries of downloads not in `uuids`.
    void keepOnly(const std::set<std::string>& uuids);

private:
    void _loadLocked();
    void _rewriteLocked();

    std::filesystem::path _file;
    std::mutex _mutex;
    bool _loaded = false;
    std::unordered_map<std::string, Entry> _entries;
};
