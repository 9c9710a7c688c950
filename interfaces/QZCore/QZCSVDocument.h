#pragma once
// A CSV reader for the RFC 4180 dialect, as link lists are written by
// spreadsheets: the first record is the header row; fields may be quoted with
// '"', and a quoted field may hold the separator, line breaks and doubled
// quotes (""); records end in CRLF or LF (a lone CR too); a UTF-8 byte order
// mark is skipped; empty lines are skipped; rows may be shorter or longer
// than the header (ragged). Lenient where spreadsheets are: a quote inside an
// unquoted field is kept as text, text after a closing quote is appended.
// Input that is not UTF-8, or a quoted field still open at the end, is an
// error: foundation::Error in kCocoaErrorDomain, code 259 (read: 260).
#include "platform/foundation/Error.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QZCSVDocument {
public:
    using Row = std::vector<std::string>;
    using Record = std::map<std::string, std::string>;

    // Throw foundation::Error.
    static QZCSVDocument parse(std::string_view text, char separator = ',');
    static QZCSVDocument read(const std::filesystem::path& file, char separator = ',');

    QZCSVDocument() = default;

    // The header row; empty for an empty document.
    [[nodiscard]] const Row& header() const { return _header; }
    // The records after the header, as read (ragged rows stay ragged).
    [[nodiscard]] const std::vector<Row>& rows() const { return _rows; }
    [[nodiscard]] std::size_t rowCount() const { return _rows.size(); }

    // Each row by header name. A row shorter than the header lacks the
    // missing columns; fields beyond the header are left out; when two
    // columns share a name the first one counts.
    [[nodiscard]] std::vector<Record> records() const;
    [[nodiscard]] std::optional<std::string> value(std::size_t row, const std::string& column) const;
    [[nodiscard]] std::optional<std::size_t> columnIndex(const std::string& column) const;

private:
    Row _header;
    std::vector<Row> _rows;
};
