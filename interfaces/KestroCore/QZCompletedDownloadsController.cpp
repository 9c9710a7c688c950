/*
 * Stores the download history in a SQLite file and searches, extends and prunes it. The controller
 * prepares the file and its schema first, then opens contexts on it, each with a connection of its
 * own. A context queues inserts and deletions in memory; save writes them in one transaction, then
 * updates the ids of the records involved and announces the change. A weak registry per context
 * makes repeated fetches return the same object for a row while someone holds it. Page keys and
 * folded texts are computed when a row is written and again when one is looked for, so both sides
 * must use the same functions.
 */
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <sqlite3.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

constexpr const char* kErrorDomain = "QZCompletedDownloadsErrorDomain";
// recordFromRow reads these by position, so the order must match its column numbers. The preview
// image is left out on purpose; loadImage fetches it when asked.
constexpr const char* kColumns = "id, title, date, referer_url, page_url, width, height, first_file_url";

// Must run before another call on `db`, because SQLite keeps the message and code of the latest
// call only. A null handle means that SQLite could not even allocate one. `what` completes the
// sentence shown to the user.
foundation::Error storeError(sqlite3* db, const std::string& what) {
    std::string detail = db ? sqlite3_errmsg(db) : "out of memory";
    long code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    return foundation::Error(kErrorDomain, code, "The download history could not be " + what + ".", detail);
}

// One prepared statement; parameters are always bound, never spliced in.
class Statement {
public:
    // Throws when the SQL does not compile, for example because a table is missing; prepareSchema
    // relies on that to check an existing file. The destructor does not run then, but a failed
    // prepare leaves no statement to finalize.
    Statement(sqlite3* db, const std::string& sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &_statement, nullptr) !=
            SQLITE_OK) {
            throw storeError(db, "read");
        }
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as the result of
    // searchFolded can be bound.
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const std::optional<std::string>& text) {
        if (text) {
            bind(index, *text);
        } else {
            sqlite3_bind_null(_statement, index);
        }
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(_statement, index, value); }
    void bind(int index, double value) { sqlite3_bind_double(_statement, index, value); }
    void bind(int index, const std::optional<foundation::Data>& bytes) {
        if (bytes) {
            // An empty blob is still a blob, not NULL.
            static const std::uint8_t empty = 0;
            sqlite3_bind_blob(_statement, index, bytes->empty() ? &empty : bytes->data(),
                              static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(_statement, index);
        }
    }

    // True while there is a row.
    bool step() {
        // Before a statement is bound and stepped again it needs sqlite3_reset, which the loops
        // that reuse one do themselves.
        int rc = sqlite3_step(_statement);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        throw storeError(_db, "read or written");
    }

    [[nodiscard]] sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

std::optional<std::string> columnText(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    // The text is requested before its length: the first call may convert the value to UTF-8, and
    // the byte count then refers to that form. Using the length also keeps text after an embedded
    // NUL.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    int length = sqlite3_column_bytes(s, column);
    return std::string(text ? text : "", static_cast<std::size_t>(length));
}

// Runs several statements separated by semicolons and stops at the first that fails. A transaction
// begun earlier in the text may then still be open, and the caller has to roll it back.
void exec(sqlite3* db, const char* sql, const std::string& what) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string detail = message ? message : sqlite3_errmsg(db);
        long code = sqlite3_extended_errcode(db);
        // The message belongs to SQLite's allocator, so it is copied into `detail` before it is
        // freed.
        sqlite3_free(message);
        throw foundation::Error(kErrorDomain, code, "The download history could not be " + what + ".",
                                detail);
    }
}

std::string lowercased(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// What every context of one store shares: where the file is and how changes
// are announced.
struct QZCompletedDownloadsStore {
    fs::path file;
    bool isTemporary = false;

    // The saving context is the notification's object (an identity only: it
    // may be gone by the time the main queue posts).
    void announceChange(const void* context) const {
        // Captures just the pointer, so a queued notice keeps neither the store nor the context
        // alive. It is queued because save calls this with its context's lock held.
        foundation::DispatchQueue::main().async([context] {
            foundation::NotificationCenter::defaultCenter().post(
                QZCompletedDownloadsController::didChangeNotification, context);
        });
    }

    // The controller and its contexts share the store, so a temporary history disappears with the
    // last of them. The two suffixed names are the companion files of SQLite's WAL mode; a missing
    // one is ignored.
    ~QZCompletedDownloadsStore() {
        if (isTemporary) {
            std::error_code ec;
            for (const char* suffix : {"", "-wal", "-shm"}) {
                fs::remove(file.string() + suffix, ec);
            }
        }
    }
};

struct QZCompletedDownloadsContext::Connection {
    sqlite3* db = nullptr;

    // Opens without SQLITE_OPEN_CREATE, so prepareSchema must have made the file already.
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking; the context's mutex keeps two threads
    // from using the connection at once.
    explicit Connection(const fs::path& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // The error is built before the handle is closed because its text comes from that
            // handle. SQLite wants the handle closed even after a failed open.
            auto error = storeError(db, "opened");
            sqlite3_close(db);
            db = nullptr;
            throw error;
        }
        sqlite3_extended_result_codes(db, 1);
        // Another context may be writing to the same file; a call that meets its lock waits up to
        // five seconds before it fails.
        sqlite3_busy_timeout(db, 5000);
        // In WAL mode readers go on while one connection writes. synchronous belongs to the
        // connection, so it is set each time one is opened.
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", "opened");
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

namespace QZCompletedDownloadsKeys {

// Reduces a page address to the text that is compared for duplicates. The keys of the two looser
// levels are stored in the rows by save, so after a change to these rules existing rows would no
// longer match newly computed keys. Parts not added below, such as the fragment, do not count.
std::string pageKey(std::string_view address, QZDuplicityLevel level) {
    if (level == QZDuplicityLevel::exactAddress) {
        return std::string(address);
    }
    auto components = foundation::URLComponents::make(address);
    // An address that cannot be split is its own key and still matches an identical text.
    if (!components || !components->scheme || !components->host) {
        return std::string(address);
    }
    std::string scheme = lowercased(*components->scheme);
    std::string portText;
    if (components->port) {
        int port = *components->port;
        // Decided before the scheme is merged below, since the default port depends on it: http on
        // port 80 loses the port, https on port 80 keeps ":80".
        bool isDefaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
        if (!isDefaultPort) {
            portText = ":" + std::to_string(port);
        }
    }
    // Makes the http and https forms of a page equal; other schemes stay distinct.
    if (scheme == "http" || scheme == "https") {
        scheme = "web";
    }
    std::string host = lowercased(*components->host);
    if (host.rfind("www.", 0) == 0) {
        host.erase(0, 4);
    }
    std::string path = components->path;
    // Removes every trailing slash, so "/a//" and "/a" agree and a bare "/" becomes the empty
    // path.
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    std::string key = scheme + "://" + host + portText + path;
    if (level == QZDuplicityLevel::sameAddress && components->queryItems) {
        // The items as decoded text, so "%41" and "A" are the same query.
        key += "?";
        bool first = true;
        for (const auto& item : *components->queryItems) {
            if (!first) {
                key += "&";
            }
            first = false;
            // Encoding again keeps a decoded "&" or "=" inside a value from looking like a
            // separator. The items keep their order, so a=1&b=2 and b=2&a=1 are different keys.
            key += foundation::addingPercentEncoding(item.name, foundation::CharacterSet::unreserved);
            if (item.value) {
                key += "=" +
                       foundation::addingPercentEncoding(*item.value, foundation::CharacterSet::unreserved);
            }
        }
    }
    return key;
}

// Makes text comparable without regard to case or accents: "É" folds to "é", decomposes into "e"
// and an accent, and loses the accent. The stored titles and addresses and the text searched for
// both pass through here; a change would require the stored folded texts to be rebuilt.
std::string searchFolded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    static const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    static const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString folded =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
            .foldCase();
    // ICU calls do nothing when the status they receive already holds a failure, so it is cleared
    // before each step. A step that fails falls back to the text before it.
    status = U_ZERO_ERROR;
    icu::UnicodeString decomposed = decompose->normalize(folded, status);
    if (U_FAILURE(status)) {
        decomposed = folded;
    }
    icu::UnicodeString bare;
    for (std::int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            bare.append(c);
        }
        // Advances by one or two UTF-16 units, because characters beyond U+FFFF take two; stepping
        // by one would read half a pair.
        i += U16_LENGTH(c);
    }
    status = U_ZERO_ERROR;
    // Decomposition also splits characters that carry no accent, such as Hangul syllables.
    // Composing puts them together again, which keeps the character count in usesSearchIndex
    // meaningful.
    icu::UnicodeString composed = compose->normalize(bare, status);
    std::string out;
    (U_FAILURE(status) ? bare : composed).toUTF8String(out);
    return out;
}

// Expects text already folded. Counts the bytes that begin a UTF-8 character, since trigrams
// consist of characters: two Chinese characters are six bytes but still too short for the index.
bool usesSearchIndex(std::string_view folded) {
    std::size_t characters = 0;
    for (unsigned char c : folded) {
        if ((c & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return characters >= 3;
}

// Quotes the text as one FTS5 string, so words like AND or a * are searched for literally. Inner
// quotes are doubled: a"b becomes "a""b".
std::string searchPhrase(std::string_view folded) {
    std::string phrase = "\"";
    for (char c : folded) {
        phrase.push_back(c);
        if (c == '"') {
            phrase.push_back('"');
        }
    }
    phrase.push_back('"');
    return phrase;
}

// Turns 50% into 50\%. SQLite's LIKE has no escape character by default, so the query has to name
// the backslash in an ESCAPE clause.
std::string escapedForLike(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

} // namespace QZCompletedDownloadsKeys

// MARK: - Context

QZCompletedDownloadsContext::QZCompletedDownloadsContext(std::shared_ptr<QZCompletedDownloadsStore> store)
    : _store(std::move(store)), _connection(std::make_unique<Connection>(_store->file)) {}

// Changes that are still queued are dropped here, not saved. Defined after Connection, whose
// complete type is needed to destroy it.
QZCompletedDownloadsContext::~QZCompletedDownloadsContext() = default;

// Reached through the loader that a record carries, and called by previewImage without the
// record's lock. A read error is logged and answered with none, just like a missing row or a NULL
// image.
std::optional<foundation::Data> QZCompletedDownloadsContext::loadImage(std::int64_t objectID) {
    std::lock_guard lock(_mutex);
    try {
        Statement s(_connection->db, "SELECT preview_image FROM completed_downloads WHERE id = ?1");
        s.bind(1, objectID);
        if (!s.step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL) {
            return std::nullopt;
        }
        auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s.get(), 0));
        int length = sqlite3_column_bytes(s.get(), 0);
        // Copies the bytes while the statement still exists, as the pointer ends with it. A stored
        // empty blob has length 0 and comes back as empty data, not as none.
        return foundation::Data(bytes, bytes + length);
    } catch (const foundation::Error& error) {
        QZLog("Failed to read a preview image from the history: " + error.description + " " +
              error.failureReason);
        return std::nullopt;
    }
}

// A record keeps the context it came from (and so its connection) alive
// for its image; the context holds its records only weakly.
std::function<std::optional<foundation::Data>(std::int64_t)> QZCompletedDownloadsContext::imageLoader() {
    // Works only for a context owned by a shared_ptr, so it cannot be called from the constructor.
    auto self = shared_from_this();
    return [self](std::int64_t objectID) { return self->loadImage(objectID); };
}

// Expects a statement standing on a row of kColumns and _mutex held by the caller. A registered
// record that is still alive wins over the row, so two objects never stand for the same id in this
// context.
QZCompletedDownloadsContext::Record QZCompletedDownloadsContext::recordFromRow(void* statement) {
    auto s = static_cast<sqlite3_stmt*>(statement);
    std::int64_t id = sqlite3_column_int64(s, 0);
    if (auto it = _registered.find(id); it != _registered.end()) {
        if (auto existing = it->second.lock()) {
            return existing;
        }
        _registered.erase(it);
    }
    auto record = std::make_shared<QZCompletedDownload>();
    record->title = columnText(s, 1).value_or("");
    record->date = foundation::Date(sqlite3_column_double(s, 2));
    if (auto referer = columnText(s, 3)) {
        // An address that does not parse leaves the field unset; the record is still returned.
        record->refererURL = foundation::URL::make(*referer);
    }
    record->originalWebSiteURLString = columnText(s, 4);
    record->width = static_cast<std::int32_t>(sqlite3_column_int64(s, 5));
    record->height = static_cast<std::int32_t>(sqlite3_column_int64(s, 6));
    if (auto file = columnText(s, 7)) {
        record->firstFileURL = foundation::URL::make(*file);
    }
    {
        std::lock_guard recordLock(record->_mutex);
        record->_objectID = id;
        // A new record starts out as loaded. Clearing the flag is what sends the first
        // previewImage() call to the store.
        record->_previewImageLoaded = false;
        record->_imageLoader = imageLoader();
    }
    _registered[id] = record;
    return record;
}

// `sql` selects the ids of the records, in order. Records this context
// already handed out (and someone still holds) are handed out again as they
// are; only the others are read, one row each.
std::vector<QZCompletedDownloadsContext::Record>
QZCompletedDownloadsContext::fetch(const std::string& sql, const std::vector<std::string>& parameters) {
    // findDuplicity calls this with _mutex already held, so the mutex must let the same thread
    // lock it again.
    std::lock_guard lock(_mutex);
    // Drop the registrations of records nobody holds any more.
    std::erase_if(_registered, [](const auto& entry) { return entry.second.expired(); });
    Statement s(_connection->db, sql);
    // SQLite numbers parameters from 1, hence i + 1 for ?1, ?2 and so on.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        s.bind(static_cast<int>(i + 1), parameters[i]);
    }
    std::optional<Statement> row;
    std::vector<Record> records;
    while (s.step()) {
        const std::int64_t id = sqlite3_column_int64(s.get(), 0);
        if (auto it = _registered.find(id); it != _registered.end()) {
            if (auto existing = it->second.lock()) {
                records.push_back(std::move(existing));
                continue;
            }
        }
        // Prepared for the first record that has to be read and reused for the others; a fetch
        // answered wholly from the registry never needs it.
        if (!row) {
            row.emplace(_connection->db,
                        std::string("SELECT ") + kColumns + " FROM completed_downloads WHERE id = ?1");
        }
        row->bind(1, id);
        if (row->step()) {
            records.push_back(recordFromRow(row->get()));
        }
        // SQLite refuses to bind a statement that is still on a row, so it is reset before the
        // next id. recordFromRow has copied the columns by then.
        sqlite3_reset(row->get());
    }
    return records;
}

// The id settles the order of records with equal dates, and both sort keys match the date index.
// Inserts still in the queue are not part of the result.
std::vector<QZCompletedDownloadsContext::Record> QZCompletedDownloadsContext::fetchAllCompletedDownloads() {
    return fetch("SELECT id FROM completed_downloads ORDER BY date DESC, id DESC", {});
}

std::vector<QZCompletedDownloadsContext::Record>
QZCompletedDownloadsContext::fetchCompletedDownloads(std::string_view containing) {
    if (containing.empty()) {
        return fetchAllCompletedDownloads();
    }
    // Folded exactly like the stored texts; without it a search containing a capital or an accent
    // would find nothing.
    std::string folded = QZCompletedDownloadsKeys::searchFolded(containing);
    if (QZCompletedDownloadsKeys::usesSearchIndex(folded)) {
        // The trigram index finds every record holding the text as a phrase;
        // only those are sorted by date (CROSS JOIN keeps them the outer loop).
        return fetch(
            "SELECT completed_downloads.id FROM completed_downloads_search CROSS JOIN completed_downloads"
            " ON completed_downloads.id = completed_downloads_search.rowid"
            " WHERE completed_downloads_search MATCH ?1"
            " ORDER BY completed_downloads.date DESC, completed_downloads.id DESC",
            {QZCompletedDownloadsKeys::searchPhrase(folded)});
    }
    // Shorter than a trigram: the folded texts are scanned, and the date
    // index is walked in its order, so the many matches such a text has
    // need no sorting.
    return fetch("SELECT id FROM completed_downloads INDEXED BY completed_downloads_by_date"
                 " WHERE id IN (SELECT id FROM completed_downloads_folded"
                 " WHERE instr(title, ?1) > 0 OR instr(page, ?1) > 0)"
                 " ORDER BY date DESC, id DESC",
                 {folded});
}

// Counts the rows in the file; queued inserts and deletions are not considered until save.
std::size_t QZCompletedDownloadsContext::countOfCompletedDownloads() {
    std::lock_guard lock(_mutex);
    Statement s(_connection->db, "SELECT COUNT(*) FROM completed_downloads");
    s.step();
    return static_cast<std::size_t>(sqlite3_column_int64(s.get(), 0));
}

// Answers as if the queued changes had been saved: unsaved records are checked first, newest
// first, and rows waiting for deletion are skipped. Returns null when nothing matches.
QZCompletedDownloadsContext::Record QZCompletedDownloadsContext::findDuplicity(const foundation::URL& url,
                                                                               QZDuplicityLevel level) {
    std::lock_guard lock(_mutex);
    std::string key = QZCompletedDownloadsKeys::pageKey(url.absoluteString(), level);
    for (auto it = _inserted.rbegin(); it != _inserted.rend(); ++it) {
        const auto& page = (*it)->originalWebSiteURLString;
        if (page && QZCompletedDownloadsKeys::pageKey(*page, level) == key) {
            return *it;
        }
    }
    // With deleteAll queued the stored rows count as gone. The records checked above were inserted
    // after that call and remain.
    if (_deleteAll) {
        return nullptr;
    }
    // Each level has its own indexed column, filled by save with the key of that level. The name
    // can be put into the SQL because it is one of these literals; the key itself is bound.
    const char* column = level == QZDuplicityLevel::exactAddress  ? "page_url"
                         : level == QZDuplicityLevel::sameAddress ? "page_key"
                                                                  : "page_key_without_query";
    auto records = fetch(std::string("SELECT id FROM completed_downloads WHERE ") + column +
                             " = ?1 ORDER BY date DESC, id DESC",
                         {key});
    // Walks all matches, since the newest may be queued for deletion while an older one stays.
    for (const auto& record : records) {
        auto id = record->objectID();
        if (!id || std::find(_deleted.begin(), _deleted.end(), *id) == _deleted.end()) {
            return record;
        }
    }
    return nullptr;
}

// The record comes back empty and already queued. save reads its fields when it runs, so the
// caller can fill them in until then.
QZCompletedDownloadsContext::Record QZCompletedDownloadsContext::insertNewCompletedDownload() {
    auto record = std::make_shared<QZCompletedDownload>();
    insert(record);
    return record;
}

void QZCompletedDownloadsContext::insert(const Record& record) {
    if (!record || record->objectID()) {
        return; // a saved record already has its row
    }
    std::lock_guard lock(_mutex);
    // Queuing the same object twice would write two rows, and the record would end up with the id
    // of the second.
    if (std::find(_inserted.begin(), _inserted.end(), record) == _inserted.end()) {
        _inserted.push_back(record);
    }
}

// A record that is still queued is simply taken out of the queue, as it has no row. For a saved
// one the id is remembered, and the row stays until save.
void QZCompletedDownloadsContext::deleteObject(const Record& record) {
    if (!record) {
        return;
    }
    std::lock_guard lock(_mutex);
    if (auto it = std::find(_inserted.begin(), _inserted.end(), record); it != _inserted.end()) {
        _inserted.erase(it);
        return;
    }
    if (auto id = record->objectID();
        id && std::find(_deleted.begin(), _deleted.end(), *id) == _deleted.end()) {
        _deleted.push_back(*id);
        // Held weakly, so a pending deletion does not keep the record alive; the row is deleted by
        // id either way. save uses these entries to clear the ids of records still in use.
        _deletedRecords.push_back(record);
    }
}

// Drops what was queued for insertion before the call. Inserts made afterwards survive, because
// save deletes first and inserts second.
void QZCompletedDownloadsContext::deleteAll() {
    std::lock_guard lock(_mutex);
    _inserted.clear();
    _deleteAll = true;
}

bool QZCompletedDownloadsContext::hasChanges() const {
    std::lock_guard lock(_mutex);
    return _deleteAll || !_inserted.empty() || !_deleted.empty();
}

// Forgets the queues and never touches the database, as nothing is written before save. Values
// changed on the records themselves are not restored.
void QZCompletedDownloadsContext::rollback() {
    std::lock_guard lock(_mutex);
    _inserted.clear();
    _deleted.clear();
    _deletedRecords.clear();
    _deleteAll = false;
}

// Writes the queues in one transaction, deletions before inserts. Records receive or lose their
// ids only after the commit, and if anything throws before that, the queues stay as they were for
// another save or a rollback().
void QZCompletedDownloadsContext::save() {
    std::lock_guard lock(_mutex);
    if (!_deleteAll && _inserted.empty() && _deleted.empty()) {
        return;
    }
    sqlite3* db = _connection->db;
    std::vector<std::int64_t> newIDs;
    bool changedRows = false;
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not after part of the work is done.
    exec(db, "BEGIN IMMEDIATE", "written");
    try {
        if (_deleteAll) {
            Statement s(db, "DELETE FROM completed_downloads");
            s.step();
            // Counts just the rows this statement removed, not those removed by triggers. Clearing
            // an empty history, or deleting a row another context already removed, therefore
            // announces nothing.
            changedRows = changedRows || sqlite3_changes(db) > 0;
        }
        for (auto id : _deleted) {
            Statement s(db, "DELETE FROM completed_downloads WHERE id = ?1");
            s.bind(1, id);
            s.step();
            changedRows = changedRows || sqlite3_changes(db) > 0;
        }
        // One statement of each kind for every row of the save.
        std::optional<Statement> insert;
        std::optional<Statement> insertFolded;
        // Both statements live inside the try block, so an exception finalizes them before the
        // ROLLBACK runs.
        if (!_inserted.empty()) {
            insert.emplace(db,
                           "INSERT INTO completed_downloads (title, date, referer_url, page_url, page_key, "
                           "page_key_without_query, width, height, first_file_url, preview_image) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
            insertFolded.emplace(
                db, "INSERT INTO completed_downloads_folded (id, title, page) VALUES (?1, ?2, ?3)");
        }
        for (const auto& record : _inserted) {
            Statement& s = *insert;
            const auto& page = record->originalWebSiteURLString;
            s.bind(1, record->title);
            s.bind(2, record->date.timeIntervalSince1970());
            s.bind(3,
                   record->refererURL ? std::optional(record->refererURL->absoluteString()) : std::nullopt);
            s.bind(4, page);
            // Computed with the function findDuplicity uses. Without a page address both keys are
            // NULL, and NULL never equals a searched key.
            s.bind(5, page ? std::optional(
                                 QZCompletedDownloadsKeys::pageKey(*page, QZDuplicityLevel::sameAddress))
                           : std::nullopt);
            s.bind(6, page ? std::optional(QZCompletedDownloadsKeys::pageKey(
                                 *page, QZDuplicityLevel::samePageIgnoringQuery))
                           : std::nullopt);
            s.bind(7, static_cast<std::int64_t>(record->width));
            s.bind(8, static_cast<std::int64_t>(record->height));
            s.bind(9, record->firstFileURL ? std::optional(record->firstFileURL->absoluteString())
                                           : std::nullopt);
            // Takes the record's lock while this context's lock is held. The opposite order would
            // risk a deadlock, which is why previewImage calls its loader unlocked.
            s.bind(10, record->previewImage());
            s.step();
            // Bindings survive a reset, so every parameter is bound again for each record; one
            // left out would carry over the previous record's value.
            sqlite3_reset(s.get());
            // Read before the folded row goes in, as that insert sets the last row id as well. The
            // shared id is what ties the folded text to its record.
            const std::int64_t id = sqlite3_last_insert_rowid(db);
            insertFolded->bind(1, id);
            insertFolded->bind(2, QZCompletedDownloadsKeys::searchFolded(record->title));
            insertFolded->bind(3, QZCompletedDownloadsKeys::searchFolded(page.value_or("")));
            insertFolded->step();
            sqlite3_reset(insertFolded->get());
            // Kept in step with _inserted; the loop after the commit pairs them by position.
            newIDs.push_back(id);
            changedRows = true;
        }
        exec(db, "COMMIT", "written");
    } catch (...) {
        // Its result is ignored: SQLite may have ended the transaction by itself, and the original
        // error is the one to pass on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }

    for (std::size_t i = 0; i < _inserted.size(); ++i) {
        auto& record = _inserted[i];
        {
            std::lock_guard recordLock(record->_mutex);
            record->_objectID = newIDs[i];
            record->_imageLoader = imageLoader();
        }
        // From now on a fetch finds this object for the new row and does not build a second one.
        _registered[newIDs[i]] = record;
    }
    // Makes a record count as unsaved again, so insert() accepts it once more. Dropping the loader
    // also ends the record's hold on its context.
    auto forget = [](const std::shared_ptr<QZCompletedDownload>& record) {
        std::lock_guard recordLock(record->_mutex);
        record->_objectID.reset();
        record->_imageLoader = nullptr;
    };
    for (const auto& weakRecord : _deletedRecords) {
        if (auto record = weakRecord.lock()) {
            forget(record);
        }
    }
    if (_deleteAll) {
        for (const auto& [id, weakRecord] : _registered) {
            // Records inserted in this very save are registered already and must keep their ids.
            // The id column is AUTOINCREMENT, so a new id cannot coincide with that of a deleted
            // row.
            bool insertedNow = std::find(newIDs.begin(), newIDs.end(), id) != newIDs.end();
            if (auto record = weakRecord.lock(); record && !insertedNow) {
                forget(record);
            }
        }
        std::erase_if(_registered, [&](const auto& entry) {
            return std::find(newIDs.begin(), newIDs.end(), entry.first) == newIDs.end();
        });
    } else {
        std::erase_if(_registered, [&](const auto& entry) {
            return std::find(_deleted.begin(), _deleted.end(), entry.first) != _deleted.end();
        });
    }
    _inserted.clear();
    _deleted.clear();
    _deletedRecords.clear();
    _deleteAll = false;
    // Announced after the queues are cleared, and only when rows really changed.
    if (changedRows) {
        _store->announceChange(this);
    }
}

// MARK: - Controller

namespace {

// Guards gShared, including the opening of the store on first use.
std::mutex gSharedMutex;
std::shared_ptr<QZCompletedDownloadsController> gShared;
// Tells apart several temporary stores of one process; the process id in the file name tells apart
// processes.
std::atomic<int> gTemporaryCounter{0};

// Creates the file readable by the user alone before SQLite does (SQLite
// gives its -wal and -shm files the same permissions as the database).
void createPrivateFile(const fs::path& file) {
    // O_EXCL makes this fail when the file exists, which leaves an existing history as it is, so
    // the failure needs no handling. SQLite treats the new empty file as an empty database.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

// make acts on these: `unreadable` gets the file moved aside and replaced, `newer` leaves it in
// place and uses a temporary store.
enum class OpenResult { ready, unreadable, newer };

// The search index: each record's title and page address case- and
// diacritic-folded (QZCompletedDownloadsKeys::searchFolded) in a narrow table
// of their own (a scan of it never reads the records' images), indexed by
// trigrams so a substring of three or more characters is found without
// reading every row. Triggers keep the index and the folded texts in step
// with the records.
constexpr const char* kSearchIndexSchema =
    "CREATE TABLE completed_downloads_folded (id INTEGER PRIMARY KEY, title TEXT NOT NULL, page TEXT NOT "
    "NULL);"
    "CREATE VIRTUAL TABLE completed_downloads_search USING fts5(title, page,"
    " content='completed_downloads_folded', content_rowid='id', tokenize='trigram case_sensitive 1');"
    "CREATE TRIGGER completed_downloads_folded_insert AFTER INSERT ON completed_downloads_folded BEGIN"
    " INSERT INTO completed_downloads_search (rowid, title, page) VALUES (new.id, new.title, new.page); END;"
    "CREATE TRIGGER completed_downloads_folded_delete AFTER DELETE ON completed_downloads_folded BEGIN"
    " INSERT INTO completed_downloads_search (completed_downloads_search, rowid, title, page)"
    " VALUES ('delete', old.id, old.title, old.page); END;"
    "CREATE TRIGGER completed_downloads_folded_update AFTER UPDATE ON completed_downloads_folded BEGIN"
    " INSERT INTO completed_downloads_search (completed_downloads_search, rowid, title, page)"
    " VALUES ('delete', old.id, old.title, old.page);"
    " INSERT INTO completed_downloads_search (rowid, title, page) VALUES (new.id, new.title, new.page); END;"
    "CREATE TRIGGER completed_downloads_delete AFTER DELETE ON completed_downloads BEGIN"
    " DELETE FROM completed_downloads_folded WHERE id = old.id; END;";

// A history of the first version gets its folded texts, made from its rows,
// and the search index, in one transaction.
void addSearchIndex(sqlite3* db) {
    // The transaction opened here spans the following calls and ends with the COMMIT at the
    // bottom. An exception in between is rolled back by prepareSchema, so the file stays at its
    // old version.
    exec(db,
         "BEGIN IMMEDIATE;"
         "CREATE INDEX IF NOT EXISTS completed_downloads_by_date ON completed_downloads (date DESC, id DESC);",
         "upgraded");
    exec(db, kSearchIndexSchema, "upgraded");
    {
        Statement rows(db, "SELECT id, title, page_url FROM completed_downloads");
        // The tables and triggers exist by now, so each folded row inserted here enters the search
        // index through its trigger.
        Statement insert(db, "INSERT INTO completed_downloads_folded (id, title, page) VALUES (?1, ?2, ?3)");
        while (rows.step()) {
            sqlite3_stmt* row = rows.get();
            insert.bind(1, static_cast<std::int64_t>(sqlite3_column_int64(row, 0)));
            insert.bind(2, QZCompletedDownloadsKeys::searchFolded(columnText(row, 1).value_or("")));
            insert.bind(3, QZCompletedDownloadsKeys::searchFolded(columnText(row, 2).value_or("")));
            insert.step();
            sqlite3_reset(insert.get());
        }
    }
    // user_version is part of the transaction, so the number and the tables it describes change
    // together.
    exec(db, "PRAGMA user_version = 2; COMMIT;", "upgraded");
}

// Makes or checks the schema on a fresh connection to `file`.
OpenResult prepareSchema(const fs::path& file, std::string& detail) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        detail = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return OpenResult::unreadable;
    }
    // Closes the connection on every return below. The statements live in inner scopes and are
    // finalized first; sqlite3_close refuses while one is open.
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    sqlite3_busy_timeout(db, 5000);
    try {
        // Besides choosing the mode, this makes SQLite look at the file, so one that is not a
        // database already fails here.
        exec(db, "PRAGMA journal_mode=WAL", "opened");
        int version = 0;
        {
            Statement s(db, "PRAGMA user_version");
            if (s.step()) {
                version = sqlite3_column_int(s.get(), 0);
            }
        }
        // Checked before any table is read or created, as a newer layout may differ from what the
        // code below expects.
        if (version > QZCompletedDownloadsController::schemaVersion) {
            detail = "schema version " + std::to_string(version);
            return OpenResult::newer;
        }
        // Version 0 is what SQLite reports for a file where none was set, such as the empty one
        // from createPrivateFile. Each of the three page columns gets an index, one for each
        // duplicity level.
        if (version == 0) {
            exec(db,
                 "BEGIN IMMEDIATE;"
                 "CREATE TABLE IF NOT EXISTS completed_downloads ("
                 " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " title TEXT NOT NULL,"
                 " date REAL NOT NULL,"
                 " referer_url TEXT,"
                 " page_url TEXT,"
                 " page_key TEXT,"
                 " page_key_without_query TEXT,"
                 " width INTEGER NOT NULL DEFAULT 0,"
                 " height INTEGER NOT NULL DEFAULT 0,"
                 " first_file_url TEXT,"
                 " preview_image BLOB);"
                 "CREATE INDEX IF NOT EXISTS completed_downloads_by_date ON completed_downloads (date DESC, "
                 "id DESC);"
                 "CREATE INDEX IF NOT EXISTS completed_downloads_by_page ON completed_downloads (page_url);"
                 "CREATE INDEX IF NOT EXISTS completed_downloads_by_page_key ON completed_downloads "
                 "(page_key);"
                 "CREATE INDEX IF NOT EXISTS completed_downloads_by_page_key_without_query"
                 " ON completed_downloads (page_key_without_query);",
                 "created");
            exec(db, kSearchIndexSchema, "created");
            // The number written must not exceed schemaVersion, or the next start would take the
            // file for a newer one.
            exec(db, "PRAGMA user_version = 2; COMMIT;", "created");
        } else if (version == 1) {
            addSearchIndex(db);
        } else {
            // The table and its search index must be there and readable.
            Statement s(db, "SELECT COUNT(*) FROM completed_downloads");
            s.step();
            Statement folded(db, "SELECT COUNT(*) FROM completed_downloads_folded");
            folded.step();
            Statement index(db, "SELECT COUNT(*) FROM completed_downloads_search");
            index.step();
        }
    } catch (const foundation::Error& error) {
        // Also issued when no transaction is open; SQLite then reports an error, which is ignored.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        detail = error.failureReason.empty() ? error.description : error.failureReason;
        return OpenResult::unreadable;
    }
    return OpenResult::ready;
}

void moveAside(const fs::path& file, fs::path& movedTo) {
    auto stamp =
        std::to_string(static_cast<long long>(foundation::RunLoop::main().now().timeIntervalSince1970()));
    movedTo = file.string() + ".unreadable-" + stamp;
    std::error_code ec;
    // A failed rename is not reported here. The old file then stays in place, the second
    // prepareSchema in make finds it unreadable again, and make throws.
    fs::rename(file, movedTo, ec);
    // The -wal file can hold commits that are not in the main file yet, so it has to travel with
    // it and must not lie beside the new database under the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) {
            fs::rename(side, movedTo.string() + suffix, ec);
        }
    }
}

} // namespace

// The view context opens its connection here, so the schema must be ready, and an error from
// opening leaves the constructor. _store is used to build _viewContext and therefore has to be
// declared before it.
QZCompletedDownloadsController::QZCompletedDownloadsController(
    std::shared_ptr<QZCompletedDownloadsStore> store)
    : _store(std::move(store)),
      _viewContext(std::shared_ptr<QZCompletedDownloadsContext>(new QZCompletedDownloadsContext(_store))) {}

QZCompletedDownloadsController::~QZCompletedDownloadsController() = default;

fs::path QZCompletedDownloadsController::defaultStoreFile() {
    return foundation::folders::applicationSupport() / "Kestro" / "CompletedDownloads.sqlite";
}

// Tries the requested file, then a fresh one in its place if it was unreadable, or a temporary one
// if it is newer. Throws when that attempt fails as well. No context exists until the end, so the
// store's path can still change on the way.
std::shared_ptr<QZCompletedDownloadsController> QZCompletedDownloadsController::make(const fs::path& file) {
    std::error_code ec;
    // An error is ignored here because a missing folder shows up as a failed open just below.
    fs::create_directories(file.parent_path(), ec);
    auto store = std::make_shared<QZCompletedDownloadsStore>();
    store->file = file;

    createPrivateFile(file);
    std::string detail;
    auto result = prepareSchema(file, detail);
    if (result == OpenResult::unreadable) {
        fs::path movedTo;
        moveAside(file, movedTo);
        QZLog("The download history at " + file.string() + " could not be read (" + detail +
              "); it was moved to " + movedTo.string() + " and a new history was started.");
        createPrivateFile(file);
        result = prepareSchema(file, detail);
    }
    if (result == OpenResult::newer) {
        QZLog("The download history at " + file.string() + " was written by a newer version (" + detail +
              "); it is left untouched and this session keeps its history in a temporary store.");
        // Changed before the controller is built, so its contexts open the temporary file, and
        // storeFile() reports that one.
        store->file =
            foundation::folders::temporary() / ("Kestro-CompletedDownloads-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(gTemporaryCounter++) + ".sqlite");
        store->isTemporary = true;
        createPrivateFile(store->file);
        result = prepareSchema(store->file, detail);
    }
    if (result != OpenResult::ready) {
        throw foundation::Error(kErrorDomain, 1, "The download history could not be opened.", detail);
    }
    return std::shared_ptr<QZCompletedDownloadsController>(
        new QZCompletedDownloadsController(std::move(store)));
}

// The lock is held while the store opens, so two first callers cannot open it twice. If make
// throws, gShared stays empty and the next call tries again.
std::shared_ptr<QZCompletedDownloadsController> QZCompletedDownloadsController::shared() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) {
        gShared = make(defaultStoreFile());
    }
    return gShared;
}

// Whoever still holds the old controller keeps it working; the next shared() opens the store anew.
void QZCompletedDownloadsController::resetSharedForTesting() {
    std::lock_guard lock(gSharedMutex);
    gShared.reset();
}

const fs::path& QZCompletedDownloadsController::storeFile() const {
    return _store->file;
}

// The new context has its own connection, queues and registry, so it sees changes of other
// contexts once they are saved and builds its own record objects. Throws when the file cannot be
// opened.
std::shared_ptr<QZCompletedDownloadsContext> QZCompletedDownloadsController::createBackgroundContext() {
    return std::shared_ptr<QZCompletedDownloadsContext>(new QZCompletedDownloadsContext(_store));
}

std::vector<QZCompletedDownloadsController::Record>
QZCompletedDownloadsController::fetchAllCompletedDownloads() {
    // A read error is logged and looks like an empty history to the caller.
    try {
        return _viewContext->fetchAllCompletedDownloads();
    } catch (const foundation::Error& error) {
        QZLog("Failed to read the download history: " + error.description + " " + error.failureReason);
        return {};
    }
}

QZCompletedDownloadsController::Record
QZCompletedDownloadsController::findDuplicity(const foundation::URL& url, DuplicityLevel level) {
    // A failed search answers null like a search without a match, so shouldSkipDownload lets the
    // download go ahead.
    try {
        return _viewContext->findDuplicity(url, level);
    } catch (const foundation::Error& error) {
        QZLog("Failed to search the download history: " + error.description + " " + error.failureReason);
        return nullptr;
    }
}

// Rolls back on failure so that the rejected change is not tried again with the next, unrelated
// save. The error is rethrown to let each caller choose its return value; `what` completes the
// logged sentence.
void QZCompletedDownloadsController::saveViewContext(const char* what) {
    try {
        _viewContext->save();
    } catch (const foundation::Error& error) {
        _viewContext->rollback();
        QZLog(std::string("Failed to ") + what + " the download history: " + error.description + " " +
              error.failureReason);
        throw;
    }
}

QZCompletedDownloadsController::Record
QZCompletedDownloadsController::addCompletedDownload(const Record& record) {
    if (!record) {
        return nullptr;
    }
    // A record that already has a row is ignored by insert; save then writes nothing for it and
    // the record is returned as it is.
    _viewContext->insert(record);
    try {
        saveViewContext("add to");
    } catch (const foundation::Error&) {
        return nullptr;
    }
    return record;
}

bool QZCompletedDownloadsController::shouldSkipDownload(const foundation::URL& url) {
    if (!QZPrefs::skipDuplicateDownloads) {
        return false;
    }
    return findDuplicity(url, DuplicityLevel::sameAddress) != nullptr;
}

QZCompletedDownloadsController::Record
QZCompletedDownloadsController::addCompletedDownload(const QZDownloader& downloader) {
    auto record = std::make_shared<QZCompletedDownload>();
    auto metadata = downloader.metadata();
    // Without a title in the metadata, the last part of the address stands in.
    record->title = metadata.title.value_or(downloader.url().lastPathComponent());
    record->date = foundation::RunLoop::main().now();
    record->refererURL = downloader.refererURL();
    record->originalWebSiteURLString = downloader.url().absoluteString();
    record->firstFileURL = downloader.fileURL();
    // Without a selected quality the size stays 0 by 0, the record's default.
    if (auto quality = downloader.selectedQuality()) {
        record->width = quality->width;
        record->height = quality->height;
    }
    record->setPreviewImage(metadata.previewImage);
    return addCompletedDownload(record);
}

// When the save fails, the rollback leaves the row and the record's id as they were. The caller
// gets no error; it is only logged.
void QZCompletedDownloadsController::removeCompletedDownload(const Record& record) {
    _viewContext->deleteObject(record);
    try {
        saveViewContext("remove from");
    } catch (const foundation::Error&) {
    }
}

// Unsaved inserts queued in the view context are discarded along with the stored rows. If the save
// fails, the stored history remains and the failure is logged.
void QZCompletedDownloadsController::clearAndSave() {
    _viewContext->deleteAll();
    try {
        saveViewContext("clear");
    } catch (const foundation::Error&) {
    }
}
