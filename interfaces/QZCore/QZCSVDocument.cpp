#include "interfaces/QZCore/QZCSVDocument.h"
#include "platform/foundation/UTF8.h"

#include "platform/foundation/FileManager.h"

namespace {

using foundation::isValidUTF8;

constexpr long kCorruptFileError = 259; // the platform's "not in the correct format"
constexpr long kNoSuchFileError = 260;

foundation::Error corrupt(const std::string& reason) {
    return foundation::Error(foundation::kCocoaErrorDomain, kCorruptFileError,
                             "The file couldn't be opened because it isn't in the correct format.", reason);
}


} // namespace

QZCSVDocument QZCSVDocument::parse(std::string_view text, char separator) {
    if (separator == '"' || separator == '\r' || separator == '\n') {
        throw foundation::Error(foundation::kCocoaErrorDomain, kCorruptFileError,
                                "The separator of a CSV file cannot be a quote or a line break.");
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (!isValidUTF8(text)) {
        throw corrupt("The text is not UTF-8.");
    }

    std::vector<Row> records;
    Row record;
    std::string field;
    bool inQuotes = false;
    bool fieldWasQuoted = false;
    bool recordHasContent = false; // anything at all since the record began

    auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldWasQuoted = false;
    };
    auto endRecord = [&] {
        endField();
        // A line with nothing on it is not a record.
        if (recordHasContent) {
            records.push_back(std::move(record));
        }
        record.clear();
        recordHasContent = false;
    };

    std::size_t quoteOpenedAt = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    i += 2;
                    continue;
                }
                inQuotes = false;
            } else {
                field.push_back(c);
            }
            ++i;
            continue;
        }
        if (c == separator) {
            recordHasContent = true;
            endField();
        } else if (c == '\r' || c == '\n') {
            endRecord();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '"' && field.empty() && !fieldWasQuoted) {
            inQuotes = true;
            fieldWasQuoted = true;
            recordHasContent = true;
            quoteOpenedAt = i;
        } else {
            // Includes a quote inside an unquoted field and text after a
            // closing quote: kept as written.
            field.push_back(c);
            recordHasContent = true;
        }
        ++i;
    }
    if (inQuotes) {
        throw corrupt("A quoted field that starts at byte " + std::to_string(quoteOpenedAt) +
                      " is not closed.");
    }
    if (recordHasContent || !field.empty()) {
        endRecord();
    }

    QZCSVDocument document;
    if (!records.empty()) {
        document._header = std::move(records.front());
        document._rows.assign(std::make_move_iterator(records.begin() + 1),
                              std::make_move_iterator(records.end()));
    }
    return document;
}

QZCSVDocument QZCSVDocument::read(const std::filesystem::path& file, char separator) {
    auto bytes = foundation::FileManager::defaultManager().contents(file);
    if (!bytes) {
        throw foundation::Error(foundation::kCocoaErrorDomain, kNoSuchFileError,
                                "The file \"" + file.filename().string() + "\" couldn't be opened.");
    }
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), separator);
}

std::optional<std::size_t> QZCSVDocument::columnIndex(const std::string& column) const {
    for (std::size_t i = 0; i < _header.size(); ++i) {
        if (_header[i] == column) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<QZCSVDocument::Record> QZCSVDocument::records() const {
    std::vector<Record> out;
    out.reserve(_rows.size());
    for (const auto& row : _rows) {
        Record record;
        for (std::size_t i = 0; i < _header.size() && i < row.size(); ++i) {
            record.emplace(_header[i], row[i]); // emplace keeps the first of two equal names
        }
        out.push_back(std::move(record));
    }
    return out;
}

std::optional<std::string> QZCSVDocument::value(std::size_t row, const std::string& column) const {
    auto index = columnIndex(column);
    if (!index || row >= _rows.size() || *index >= _rows[row].size()) {
        return std::nullopt;
    }
    return _rows[row][*index];
}
