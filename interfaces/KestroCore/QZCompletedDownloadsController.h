#pragma once
// The history of completed downloads: one SQLite file in Application Support
// ("<applicationSupport>/Kestro/CompletedDownloads.sqlite"), readable by the
// user alone, in WAL mode so a background import and the main thread's reads
// do not block each other.
//
// Callers work through contexts, as with the platform's object stores: the
// main thread's `viewContext()` and a `createBackgroundContext()` per worker.
// Each context has its own connection and its own lock, so it may be handed
// to another thread, but its changes stay pending until save(). Every query
// binds its parameters; no text reaches SQL as SQL.
//
// After any save that changed rows, `didChangeNotification` is posted on the
// main queue with the saving context as its object, so views over the
// history can reload (all of them, or only after their own context's saves).
#include "interfaces/KestroCore/QZCompletedDownload.h"

#include "platform/foundation/URL.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QZDownloader;
struct QZCompletedDownloadsStore;

// How alike two page addresses must be to count as the same download.
enum class QZDuplicityLevel : int {
    // Level 0: the same address, character for character.
    exactAddress = 0,
    // Level 1: the same page: http and https, a leading "www.", the case of the
    // host, a default port, a trailing "/" and the fragment make no difference.
    sameAddress = 1,
    // Level 2: as level 1, and the query is ignored as well.
    samePageIgnoringQuery = 2,
};

class QZCompletedDownloadsContext final : public std::enable_shared_from_this<QZCompletedDownloadsContext> {
public:
    using Record = std::shared_ptr<QZCompletedDownload>;

    // Saved records, newest first (by date, then by the order they were saved).
    // The same row fetched twice through one context is the same object.
    [[nodiscard]] std::vector<Record> fetchAllCompletedDownloads();
    // Saved records whose title or page address contains `text`, ignoring
    // letter case and diacritics (both sides folded by
    // QZCompletedDownloadsKeys::searchFolded), newest first. A folded text of
    // three or more characters is looked up in the trigram index; a shorter
    // one scans the folded columns. An empty text gives every record.
    [[nodiscard]] std::vector<Record> fetchCompletedDownloads(std::string_view containing);
    [[nodiscard]] std::size_t countOfCompletedDownloads();
    // The newest record, saved or inserted into this context, whose page
    // address matches `url` at `level`; none when there is no such record.
    [[nodiscard]] Record findDuplicity(const foundation::URL& url, QZDuplicityLevel level);

    // The stored preview image of the saved record `objectID`, read through
    // this context (none without one).
    [[nodiscard]] std::optional<foundation::Data> fetchPreviewImage(std::int64_t objectID) {
        return loadImage(objectID);
    }

    // A new record that becomes a row at the next save.
    Record insertNewCompletedDownload();
    void insert(const Record& record);
    // A saved record's row goes at the next save; an inserted record is dropped.
    void deleteObject(const Record& record);
    // Every saved row goes at the next save (inserted records are dropped).
    void deleteAll();

    [[nodiscard]] bool hasChanges() const;
    // Writes the pending changes in one transaction. Throws foundation::Error
    // when the store cannot be written; nothing is written then and the
    // changes stay pending.
    void save();
    // Forgets the pending changes.
    void rollback();

    ~QZCompletedDownloadsContext();
    QZCompletedDownloadsContext(const QZCompletedDownloadsContext&) = delete;
    QZCompletedDownloadsContext& operator=(const QZCompletedDownloadsContext&) = delete;

private:
    friend class QZCompletedDownloadsController;
    struct Connection;
    explicit QZCompletedDownloadsContext(std::shared_ptr<QZCompletedDownloadsStore> store);
    Record recordFromRow(void* statement);
    std::vector<Record> fetch(const std::string& sql, const std::vector<std::string>& parameters);
    std::optional<foundation::Data> loadImage(std::int64_t objectID);
    std::function<std::optional<foundation::Data>(std::int64_t)> imageLoader();

    std::shared_ptr<QZCompletedDownloadsStore> _store;
    mutable std::recursive_mutex _mutex;
    std::unique_ptr<Connection> _connection;
    std::vector<Record> _inserted;
    std::vector<std::int64_t> _deleted;
    std::vector<std::weak_ptr<QZCompletedDownload>> _deletedRecords;
    bool _deleteAll = false;
    std::unordered_map<std::int64_t, std::weak_ptr<QZCompletedDownload>> _registered;
};

class QZCompletedDownloadsController final
    : public std::enable_shared_from_this<QZCompletedDownloadsController> {
public:
    using Record = std::shared_ptr<QZCompletedDownload>;
    using DuplicityLevel = QZDuplicityLevel;

    static constexpr const char* didChangeNotification = "QZCompletedDownloadsDidChange";
    static constexpr int schemaVersion = 2;

    // The store at defaultStoreFile(), made on first use.
    static std::shared_ptr<QZCompletedDownloadsController> shared();
    // Forgets the shared store so the next shared() opens the file again (tests).
    static void resetSharedForTesting();
    [[nodiscard]] static std::filesystem::path defaultStoreFile();

    // A store at `file`. A file that is not a readable history is moved aside
    // (with a log line) and a new one started; a history written by a newer
    // version is left untouched and this session uses a temporary one. Throws
    // foundation::Error only when no store at all can be opened.
    static std::shared_ptr<QZCompletedDownloadsController> make(const std::filesystem::path& file);

    [[nodiscard]] const std::filesystem::path& storeFile() const;

    [[nodiscard]] std::shared_ptr<QZCompletedDownloadsContext> viewContext() const { return _viewContext; }
    [[nodiscard]] std::shared_ptr<QZCompletedDownloadsContext> createBackgroundContext();

    // Through the view context; safe from any thread (the context locks).
    [[nodiscard]] std::vector<Record> fetchAllCompletedDownloads();
    [[nodiscard]] Record findDuplicity(const foundation::URL& url, DuplicityLevel level);
    // Whether a link downloaded before is to be skipped: the preference
    // skipDuplicateDownloads is on and the history holds the same page
    // (level sameAddress).
    [[nodiscard]] bool shouldSkipDownload(const foundation::URL& url);

    // Records a finished download (its title, page, referrer, first file, size
    // and thumbnail) and saves. Returns the record, none when it could not be
    // saved (logged).
    Record addCompletedDownload(const QZDownloader& downloader);
    // Saves a record made elsewhere (an import, a test).
    Record addCompletedDownload(const Record& record);
    // Removes the record's row and saves; a record that was never saved is ignored.
    void removeCompletedDownload(const Record& record);
    // Removes every record and saves.
    void clearAndSave();

    QZCompletedDownloadsController(const QZCompletedDownloadsController&) = delete;
    QZCompletedDownloadsController& operator=(const QZCompletedDownloadsController&) = delete;
    ~QZCompletedDownloadsController();

private:
    explicit QZCompletedDownloadsController(std::shared_ptr<QZCompletedDownloadsStore> store);
    void saveViewContext(const char* what);

    std::shared_ptr<QZCompletedDownloadsStore> _store;
    std::shared_ptr<QZCompletedDownloadsContext> _viewContext;
};

// The keys duplicate detection compares, exposed for tests and callers that
// want to explain a match.
namespace QZCompletedDownloadsKeys {
[[nodiscard]] std::string pageKey(std::string_view address, QZDuplicityLevel level);
// The text as the search compares it: Unicode case folding, then without
// combining marks ("Über" and "uber" fold alike), in composed form.
[[nodiscard]] std::string searchFolded(std::string_view text);
// Whether a folded search text is long enough for the trigram index.
[[nodiscard]] bool usesSearchIndex(std::string_view folded);
// The folded text as one quoted phrase of the index's query language.
[[nodiscard]] std::string searchPhrase(std::string_view folded);
// "%", "_" and "\" escaped for LIKE … ESCAPE '\'.
[[nodiscard]] std::string escapedForLike(std::string_view text);
} // namespace QZCompletedDownloadsKeys
