#pragma once
// The reader of link lists (ImportFromFileViewController.Parser): CSV files
// with a header row naming the columns "url", "title" and "path" in any
// order, and XML files whose elements "downloads/download" carry the same
// fields as child elements. An entry is taken when its URL parses and its
// title is not empty; the others are dropped without a word, the rest keep
// file order.
//
// Lists are read whole and at once where they are handed over (the main
// thread), so files beyond kMaximumFileSize are refused before a byte is
// read. XML is read without DTDs, external entities or network access.
#include "app/src/ui/util/intake/QZURLToImport.h"

#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/foundation/URL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QZLinkListParser {
public:
    static constexpr std::uintmax_t kMaximumFileSize = 16u << 20;

    explicit QZLinkListParser(foundation::URL url) : url(std::move(url)) {}

    // The list file.
    foundation::URL url;

    // Both throw foundation::Error when the file cannot be read (missing,
    // too large, not UTF-8 text) or, for XML, is not well-formed.
    [[nodiscard]] std::vector<QZURLToImport> _importsInCSV(const foundation::URL& at) const;
    [[nodiscard]] std::vector<QZURLToImport> _importsInXML(const foundation::URL& at) const;
    // The reader the extension of `url` names: CSV for "csv" in any letter
    // case, XML otherwise. Throws as those do.
    [[nodiscard]] std::vector<QZURLToImport> imports() const;

    // A link-list file everywhere in the application: a file URL whose
    // extension, lower-cased, is "csv" or "xml".
    [[nodiscard]] static bool isLinkListFile(const foundation::URL& url);
    [[nodiscard]] static bool isCSVFile(const foundation::URL& url);
};

// A list file that was dropped, pasted or opened: read by its extension and
// turned into downloaders by the imported-entry rule, in file order (entries
// nothing claims are left out). When the file cannot be read, logs
// "Ignoring <file> due to error: <error>" and answers nothing.
[[nodiscard]] std::optional<std::vector<std::shared_ptr<QZDownloader>>>
QZDownloadersFromLinkListFile(const foundation::URL& file);
// The entries of such a file, read by its extension; nothing (after the same
// log line) when it cannot be read.
[[nodiscard]] std::optional<std::vector<QZURLToImport>>
QZImportsFromLinkListFile(const foundation::URL& file);
