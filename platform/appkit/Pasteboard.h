#pragma once
// Pasteboards in memory: the general one, named ones and private ones (drag
// pasteboards in tests). A pasteboard holds items; each item holds several
// types, each a string, bytes or a property-list value. Readers that take one
// value (string(forType), url()) read the first item that has it, as the
// platform does, so a drag of several files reads as its first file.
//
// URLs are written as the platform writes them: a web URL as "public.url" (its
// absolute string) and the legacy "Apple URL pasteboard type" (the property
// list [absolute string, ""]); a file URL adds "public.file-url" first. A URL
// is not written as plain text unless the writer adds the string type itself.
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace appkit {

using PasteboardTypeName = std::string;

struct PasteboardType {
    static constexpr const char* string = "public.utf8-plain-text";
    static constexpr const char* URL = "public.url";
    static constexpr const char* fileURL = "public.file-url";
    static constexpr const char* legacyURL = "Apple URL pasteboard type";
    static constexpr const char* html = "public.html";
    static constexpr const char* png = "public.png";
    static constexpr const char* tiff = "public.tiff";
};

class PasteboardItem {
public:
    using Content = std::variant<std::string, foundation::Data, foundation::Value>;

    // Types in the order they were set (a type set again keeps its place).
    [[nodiscard]] std::vector<PasteboardTypeName> types() const;
    [[nodiscard]] bool hasType(const std::string& type) const;
    void setString(std::string value, const std::string& type);
    void setData(foundation::Data value, const std::string& type);
    void setPropertyList(foundation::Value value, const std::string& type);
    // Declared without content yet (what declareTypes does).
    void declare(const std::string& type);

    // A string: string content, or data that is UTF-8, or a plist string.
    [[nodiscard]] std::optional<std::string> string(const std::string& type) const;
    // Bytes: data content, or a string's UTF-8 bytes.
    [[nodiscard]] std::optional<foundation::Data> data(const std::string& type) const;
    // A property-list value: plist content, a string as a string value, data as a data value.
    [[nodiscard]] std::optional<foundation::Value> propertyList(const std::string& type) const;

    // The item's URL: "public.file-url", then "public.url", then the legacy type.
    [[nodiscard]] std::optional<foundation::URL> url() const;

    // An item for a URL (see the header comment) or a plain string.
    static PasteboardItem forURL(const foundation::URL& url);
    static PasteboardItem forString(std::string string);

private:
    struct Entry {
        std::string type;
        std::optional<Content> content;
    };
    Entry& entry(const std::string& type);
    const Entry* find(const std::string& type) const;
    std::vector<Entry> _entries;
};

// What writeObjects takes and readObjects gives back.
using PasteboardObject = std::variant<foundation::URL, std::string>;

class Pasteboard {
public:
    static constexpr const char* generalName = "Apple CFPasteboard general";
    static constexpr const char* dragName = "Apple CFPasteboard drag";

    static Pasteboard& general();
    // The shared pasteboard with this name, made on first use.
    static Pasteboard& named(const std::string& name);
    // A fresh private pasteboard (a drag's, in tests).
    static std::shared_ptr<Pasteboard> withUniqueName();
    // Empties every shared pasteboard (tests).
    static void resetAllForTesting();

    explicit Pasteboard(std::string name);
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    [[nodiscard]] const std::string& name() const { return _name; }
    // Every change (clear, declare, write) increments it.
    [[nodiscard]] std::int64_t changeCount() const { return _changeCount; }
    // For logs: "<Pasteboard 'name' N items: types>".
    [[nodiscard]] std::string description() const;

    // Writing.
    std::int64_t clearContents();
    // Clears and declares `types` on one new item; values follow with
    // setString/setData/setPropertyList or writeURL.
    std::int64_t declareTypes(const std::vector<std::string>& types);
    // Appends one item per object; false for an empty list.
    bool writeObjects(const std::vector<PasteboardObject>& objects);
    bool writeItems(std::vector<PasteboardItem> items);
    // Set on the first item (made when there is none).
    bool setString(std::string value, const std::string& type);
    bool setData(foundation::Data value, const std::string& type);
    bool setPropertyList(foundation::Value value, const std::string& type);
    // The URL writes itself into the first item under its writable types.
    void writeURL(const foundation::URL& url);
    // The types a URL writes (see the header comment).
    static std::vector<PasteboardTypeName> writableTypes(const foundation::URL& url);

    // Reading.
    [[nodiscard]] const std::vector<PasteboardItem>& items() const { return _items; }
    // The types of all items, the first item's first, without repeats; empty
    // when the pasteboard is empty.
    [[nodiscard]] std::vector<PasteboardTypeName> types() const;
    [[nodiscard]] bool hasType(const std::string& type) const;
    // The first of `types` that the pasteboard has.
    [[nodiscard]] std::optional<std::string> availableType(const std::vector<std::string>& types) const;
    [[nodiscard]] std::optional<std::string> string(const std::string& type = PasteboardType::string) const;
    [[nodiscard]] std::optional<foundation::Data> data(const std::string& type) const;
    [[nodiscard]] std::optional<foundation::Value> propertyList(const std::string& type) const;
    // The platform's URL-from-pasteboard: the first item's URL only.
    [[nodiscard]] std::optional<foundation::URL> url() const;
    // Every item's URL, in order (items without one are skipped).
    [[nodiscard]] std::vector<foundation::URL> readURLs(bool fileURLsOnly = false) const;
    // Every item's plain string.
    [[nodiscard]] std::vector<std::string> readStrings() const;
    // URLs where an item has one, else its string; items with neither skipped.
    [[nodiscard]] std::vector<PasteboardObject> readObjects() const;
    [[nodiscard]] bool canReadURL() const { return url().has_value(); }

private:
    PasteboardItem& firstItem();
    std::string _name;
    std::vector<PasteboardItem> _items;
    std::int64_t _changeCount = 0;
};

} // namespace appkit
