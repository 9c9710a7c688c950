/*
 * Reads CSV and XML link lists into entries and, on request, turns those into downloaders. Both
 * readers check the file's size first and pass each row or element through accepted(), so the two
 * formats share one rule. The parser's methods throw on an unreadable file, while the free
 * functions at the end catch that, log it and answer nothing.
 */
#include "app/src/ui/util/intake/QZLinkListParser.h"

#include "app/src/ui/util/intake/QZIntakeLogging.h"

#include "interfaces/QZCore/QZCSVDocument.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZXMLNode.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/XMLDocument.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kURLField = "url";
constexpr const char* kTitleField = "title";
constexpr const char* kPathField = "path";
constexpr const char* kEntriesPath = "downloads/download";

std::string lowercased(std::string text) {
    // std::tolower is undefined for negative values, so each character goes in as an unsigned
    // char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Refuses a file that is missing or too large before anything reads it.
void checkReadable(const foundation::URL& file) {
    const auto path = file.filePath();
    const std::string name = file.lastPathComponent();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        throw foundation::Error(foundation::kCocoaErrorDomain, 260,
                                "The file “" + name + "” couldn’t be opened because there is no such file.");
    }
    // A file of exactly 16 MiB (16,777,216 bytes) is still accepted.
    if (size > QZLinkListParser::kMaximumFileSize) {
        throw foundation::Error(foundation::kCocoaErrorDomain, 263,
                                "The file “" + name + "” is too large to be read.");
    }
}

std::optional<QZURLToImport> accepted(const std::optional<std::string>& link,
                                      const std::optional<std::string>& title,
                                      const std::optional<std::string>& path) {
    // URL and title are required, the path is not. It is passed on unchecked, and
    // destinationFolderURL() judges it later.
    if (!link || !title || title->empty()) {
        return std::nullopt;
    }
    auto url = foundation::URL::make(*link);
    if (!url) {
        return std::nullopt;
    }
    return QZURLToImport{std::move(*url), *title, path};
}

std::optional<std::string> field(const QZCSVDocument::Record& record, const char* name) {
    auto it = record.find(name);
    // A missing column gives nothing and an empty cell gives an empty string. accepted() drops the
    // entry for either when it is the title.
    if (it == record.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace

std::vector<QZURLToImport> QZLinkListParser::_importsInCSV(const foundation::URL& at) const {
    checkReadable(at);
    const auto document = QZCSVDocument::read(at.filePath());
    std::vector<QZURLToImport> imports;
    for (const auto& record : document.records()) {
        if (auto entry =
                accepted(field(record, kURLField), field(record, kTitleField), field(record, kPathField))) {
            imports.push_back(std::move(*entry));
        }
    }
    return imports;
}

std::vector<QZURLToImport> QZLinkListParser::_importsInXML(const foundation::URL& at) const {
    checkReadable(at);
    const auto document = foundation::XMLDocument::parseFile(at.filePath(), kMaximumFileSize);
    std::vector<QZURLToImport> imports;
    for (const auto& node : document.nodes(kEntriesPath)) {
        // The names are relative paths, so they are looked up below this element and not in the
        // whole document. The first match counts.
        if (auto entry = accepted(stringValueOfFirstNodeOnXPath(node, kURLField),
                                  stringValueOfFirstNodeOnXPath(node, kTitleField),
                                  stringValueOfFirstNodeOnXPath(node, kPathField))) {
            imports.push_back(std::move(*entry));
        }
    }
    return imports;
}

std::vector<QZURLToImport> QZLinkListParser::imports() const {
    // Any extension but "csv" goes to the XML reader, so callers test isLinkListFile() first if
    // the file may be of another kind.
    return isCSVFile(url) ? _importsInCSV(url) : _importsInXML(url);
}

bool QZLinkListParser::isCSVFile(const foundation::URL& url) {
    return lowercased(url.pathExtension()) == "csv";
}

bool QZLinkListParser::isLinkListFile(const foundation::URL& url) {
    // A web link ending in ".csv" is something to download, not a list to import.
    if (!url.isFileURL()) {
        return false;
    }
    const auto extension = lowercased(url.pathExtension());
    return extension == "csv" || extension == "xml";
}

std::optional<std::vector<QZURLToImport>> QZImportsFromLinkListFile(const foundation::URL& file) {
    // Only foundation::Error is caught. A readable list without usable entries gives an empty
    // vector, which callers can tell from a failure.
    try {
        return QZLinkListParser(file).imports();
    } catch (const foundation::Error& error) {
        QZLog("Ignoring " + QZRedactedURLString(file) + " due to error: " + error.description);
        return std::nullopt;
    }
}

std::optional<std::vector<std::shared_ptr<QZDownloader>>>
QZDownloadersFromLinkListFile(const foundation::URL& file) {
    auto imports = QZImportsFromLinkListFile(file);
    if (!imports) {
        return std::nullopt;
    }
    // Entries that no downloader claims are dropped here. A caller that needs them can pass the
    // result of QZImportsFromLinkListFile() to QZDownloadersForImports() and read its skipped
    // list.
    return QZDownloadersForImports(*imports).downloaders;
}
