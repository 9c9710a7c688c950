/*
 * Maps a download's uuid to the path and size its file is to have, backed by a file of JSON lines.
 * record() appends one line and syncs it, while forget() and keepOnly() change the map and write
 * the whole file again from it. Each of these, and finishedFile(), takes the mutex and then calls
 * _loadLocked(), so the file is read once, at first use. finishedFile() trusts an entry only after
 * comparing it with what is on disk.
 */
#include "interfaces/KestroCore/QZCompletionJournal.h"

#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than the lines of any run; a larger file is not read.
constexpr std::uintmax_t kMaxFileSize = 64ull * 1024 * 1024;

// JSON escapes a newline inside a string, so a path that contains one cannot split the entry. The
// newline added at the end is what tells the loader that the line is whole.
std::string line(const std::string& uuid, const QZCompletionJournal::Entry& entry) {
    return foundation::serializeJSON(
               foundation::JSON{{"uuid", uuid}, {"file", entry.file.string()}, {"bytes", entry.bytes}}) +
           "\n";
}

} // namespace

// The caller holds _mutex.
void QZCompletionJournal::_loadLocked() {
    if (_loaded) {
        return;
    }
    // Set before anything is read, so a missing, oversized or unreadable file is not tried again
    // and the journal starts empty.
    _loaded = true;
    std::error_code ec;
    // file_size reports an error as the largest value of its type, so a size that cannot be read
    // also counts as too large.
    if (!std::filesystem::is_regular_file(_file, ec) ||
        std::filesystem::file_size(_file, ec) > kMaxFileSize) {
        return;
    }
    const auto bytes = foundation::FileManager::defaultManager().contents(_file);
    if (!bytes) {
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find('\n', pos);
        // A line cut off by a kill has no end and is not read.
        if (end == std::string_view::npos) {
            break;
        }
        const auto one = text.substr(pos, end - pos);
        // Moved on before the parsing, so a line that throws is skipped and the ones after it are
        // still read.
        pos = end + 1;
        try {
            const auto json = foundation::parseJSON(one);
            if (json.is_object() && json.contains("uuid") && json["uuid"].is_string() &&
                json.contains("file") && json["file"].is_string() && json.contains("bytes") &&
                json["bytes"].is_number_integer()) {
                // A later line replaces an earlier one of the same uuid: sizes 100 and then 250
                // leave 250. That is why record() can append without looking for older lines.
                _entries[json["uuid"].get<std::string>()] = {json["file"].get<std::string>(),
                                                             json["bytes"].get<std::int64_t>()};
            }
        } catch (const nlohmann::json::exception&) {
        } catch (const foundation::Error&) {
        }
    }
}

void QZCompletionJournal::_rewriteLocked() {
    std::string text;
    for (const auto& [uuid, entry] : _entries) {
        text += line(uuid, entry);
    }
    std::error_code ec;
    // An empty map leaves no file behind, rather than an empty one.
    if (text.empty()) {
        std::filesystem::remove(_file, ec);
        return;
    }
    try {
        foundation::FileManager::defaultManager().writeAtomically(_file, text, 0600);
    } catch (const foundation::Error& e) {
        QZLog("The journal of finished files could not be written: " + e.description);
    }
}

bool QZCompletionJournal::record(const std::string& uuid, const std::filesystem::path& file,
                                 std::int64_t bytes) {
    const std::string text = line(uuid, {file, bytes});
    std::lock_guard lock(_mutex);
    _loadLocked();
    // The map is changed before the write, so finishedFile() knows the entry during this run even
    // when record() returns false.
    _entries[uuid] = {file, bytes};
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    const int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    // write() may take only part of the text; the loop sends the rest. A result of 0 counts as a
    // failure, so the loop cannot spin.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

std::optional<QZCompletionJournal::Entry> QZCompletionJournal::finishedFile(const std::string& uuid) {
    std::lock_guard lock(_mutex);
    _loadLocked();
    const auto it = _entries.find(uuid);
    // A relative path would depend on the working directory, so it never counts as finished.
    if (it == _entries.end() || !it->second.file.is_absolute()) {
        return std::nullopt;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link under that name is no finished file. The
    // size must match exactly; the content is not compared.
    if (::lstat(it->second.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::int64_t>(st.st_size) != it->second.bytes) {
        return std::nullopt;
    }
    return it->second;
}

void QZCompletionJournal::forget(const std::string& uuid) {
    std::lock_guard lock(_mutex);
    _loadLocked();
    if (_entries.erase(uuid) > 0) {
        _rewriteLocked();
    }
}

void QZCompletionJournal::keepOnly(const std::set<std::string>& uuids) {
    std::lock_guard lock(_mutex);
    _loadLocked();
    const auto before = _entries.size();
    // An empty set drops every entry, and the rewrite then removes the file.
    std::erase_if(_entries, [&](const auto& entry) { return !uuids.count(entry.first); });
    if (_entries.size() != before) {
        _rewriteLocked();
    }
}
