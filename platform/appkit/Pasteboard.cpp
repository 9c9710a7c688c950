/*
 * Keeps pasteboards in process memory, each a list of items whose entries pair a type with
 * optional content. Writing replaces an item's content for a type, and each successful write call
 * raises the change count by one, however many items it adds. Reading converts between stored
 * text, bytes and property lists where it can. For a read by type, the first item that has the
 * type answers for the whole pasteboard. Named pasteboards sit in one shared map and are created
 * on first use.
 */
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/UTF8.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace appkit {

using foundation::Data;
using foundation::Value;

// Items.

PasteboardItem::Entry& PasteboardItem::entry(const std::string& type) {
    // The linear search keeps entries in the order their types were first added, which is the
    // order types() reports.
    for (auto& e : _entries) {
        if (e.type == type) {
            return e;
        }
    }
    // Empty content marks a type that is declared but has no value yet.
    _entries.push_back({type, std::nullopt});
    return _entries.back();
}

const PasteboardItem::Entry* PasteboardItem::find(const std::string& type) const {
    for (const auto& e : _entries) {
        if (e.type == type) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<PasteboardTypeName> PasteboardItem::types() const {
    std::vector<PasteboardTypeName> result;
    for (const auto& e : _entries) {
        result.push_back(e.type);
    }
    return result;
}

// True for a type that is only declared, so a read of that type can still return nothing.
bool PasteboardItem::hasType(const std::string& type) const {
    return find(type) != nullptr;
}

void PasteboardItem::setString(std::string value, const std::string& type) {
    // A type has one content whatever its kind: text set here replaces bytes stored earlier under
    // the same type.
    entry(type).content = std::move(value);
}

void PasteboardItem::setData(Data value, const std::string& type) {
    entry(type).content = std::move(value);
}

void PasteboardItem::setPropertyList(Value value, const std::string& type) {
    entry(type).content = std::move(value);
}

// Relies on entry() adding a missing type. A type already there keeps its content.
void PasteboardItem::declare(const std::string& type) {
    (void)entry(type);
}

namespace {


} // namespace

std::optional<std::string> PasteboardItem::string(const std::string& type) const {
    const Entry* e = find(type);
    if (!e || !e->content) {
        return std::nullopt;
    }
    if (auto s = std::get_if<std::string>(&*e->content)) {
        return *s;
    }
    if (auto d = std::get_if<Data>(&*e->content)) {
        // Bytes are handed out as text only when they are valid UTF-8: 0x48 0x69 gives "Hi", a
        // lone 0xFF gives nothing.
        if (foundation::isValidUTF8(std::string_view(reinterpret_cast<const char*>(d->data()), d->size()))) {
            return std::string(d->begin(), d->end());
        }
        return std::nullopt;
    }
    // A property list converts only when its root is itself a string; arrays and other values are
    // not turned into text.
    if (auto v = std::get_if<Value>(&*e->content); v && v->string()) {
        return *v->string();
    }
    return std::nullopt;
}

std::optional<Data> PasteboardItem::data(const std::string& type) const {
    const Entry* e = find(type);
    if (!e || !e->content) {
        return std::nullopt;
    }
    if (auto d = std::get_if<Data>(&*e->content)) {
        return *d;
    }
    if (auto s = std::get_if<std::string>(&*e->content)) {
        // The bytes carry no terminator, so "Hi" gives two.
        return Data(s->begin(), s->end());
    }
    if (auto v = std::get_if<Value>(&*e->content); v && v->data()) {
        return *v->data();
    }
    return std::nullopt;
}

std::optional<Value> PasteboardItem::propertyList(const std::string& type) const {
    const Entry* e = find(type);
    if (!e || !e->content) {
        return std::nullopt;
    }
    if (auto v = std::get_if<Value>(&*e->content)) {
        return *v;
    }
    // Unlike string() and data(), this read succeeds for any content present, because text and
    // bytes are simply wrapped in a Value.
    if (auto s = std::get_if<std::string>(&*e->content)) {
        return Value(*s);
    }
    // The setters store only text, bytes or a Value, so after the two tests above bytes are what
    // is left.
    return Value(std::get<Data>(*e->content));
}

std::optional<foundation::URL> PasteboardItem::url() const {
    // The file URL type is tried first. Text that does not parse falls through to the next type
    // instead of ending the search.
    for (const char* type : {PasteboardType::fileURL, PasteboardType::URL}) {
        if (auto s = string(type)) {
            if (auto u = foundation::URL::make(*s)) {
                return u;
            }
        }
    }
    // The legacy form is read either as a plain string or as an array whose first element is the
    // address. `text` points into `plist`, so `plist` has to outlive its use.
    if (auto plist = propertyList(PasteboardType::legacyURL)) {
        const std::string* text = plist->string();
        if (auto array = plist->array(); array && !array->empty()) {
            // A first element that is not a string makes `text` null, and the item then has no
            // URL.
            text = (*array)[0].string();
        }
        if (text) {
            if (auto u = foundation::URL::make(*text)) {
                return u;
            }
        }
    }
    return std::nullopt;
}

PasteboardItem PasteboardItem::forURL(const foundation::URL& url) {
    PasteboardItem item;
    const std::string& s = url.absoluteString();
    // A file URL ends up under three types with the file type first; any other URL gets two.
    if (url.isFileURL()) {
        item.setString(s, PasteboardType::fileURL);
    }
    item.setString(s, PasteboardType::URL);
    // url() reads back only the first element of this pair.
    item.setPropertyList(Value(foundation::Array{Value(s), Value("")}), PasteboardType::legacyURL);
    return item;
}

PasteboardItem PasteboardItem::forString(std::string string) {
    PasteboardItem item;
    item.setString(std::move(string), PasteboardType::string);
    return item;
}

// Pasteboards.

namespace {

std::map<std::string, std::unique_ptr<Pasteboard>>& shared() {
    // The map is never destroyed, so pasteboards stay usable by code that runs during static
    // destruction at exit.
    static auto* pasteboards = new std::map<std::string, std::unique_ptr<Pasteboard>>();
    return *pasteboards;
}

} // namespace

Pasteboard& Pasteboard::general() {
    return named(generalName);
}

Pasteboard& Pasteboard::named(const std::string& name) {
    auto& all = shared();
    auto it = all.find(name);
    if (it == all.end()) {
        // Nothing here erases an entry, so the reference returned stays valid for later callers.
        it = all.emplace(name, std::make_unique<Pasteboard>(name)).first;
    }
    return *it->second;
}

std::shared_ptr<Pasteboard> Pasteboard::withUniqueName() {
    static std::atomic<int> counter{0};
    // The new pasteboard is not put in the shared map: it lives as long as its shared pointer, and
    // named() with the same name would make a different one.
    return std::make_shared<Pasteboard>("Apple CFPasteboard unique " + std::to_string(++counter));
}

void Pasteboard::resetAllForTesting() {
    // Pasteboards are emptied rather than erased, since callers may still hold references from
    // named(). Those from withUniqueName() are not reached.
    for (auto& [name, pasteboard] : shared()) {
        pasteboard->_items.clear();
        pasteboard->_changeCount = 0;
    }
}

Pasteboard::Pasteboard(std::string name) : _name(std::move(name)) {}

std::string Pasteboard::description() const {
    std::string s = "<Pasteboard '" + _name + "' " + std::to_string(_items.size()) + " items:";
    for (const auto& type : types()) {
        s += " " + type;
    }
    return s + ">";
}

std::int64_t Pasteboard::clearContents() {
    _items.clear();
    // The count rises even when there was nothing to clear.
    return ++_changeCount;
}

std::int64_t Pasteboard::declareTypes(const std::vector<std::string>& types) {
    // The old contents give way to a single item holding the declared types without values. The
    // pasteboard's setters then fill that same item through firstItem().
    _items.clear();
    PasteboardItem item;
    for (const auto& type : types) {
        item.declare(type);
    }
    _items.push_back(std::move(item));
    return ++_changeCount;
}

bool Pasteboard::writeObjects(const std::vector<PasteboardObject>& objects) {
    if (objects.empty()) {
        return false;
    }
    // Objects are added after the existing items; call clearContents() first to replace them.
    for (const auto& object : objects) {
        if (auto url = std::get_if<foundation::URL>(&object)) {
            _items.push_back(PasteboardItem::forURL(*url));
        } else {
            _items.push_back(PasteboardItem::forString(std::get<std::string>(object)));
        }
    }
    ++_changeCount;
    return true;
}

bool Pasteboard::writeItems(std::vector<PasteboardItem> items) {
    if (items.empty()) {
        return false;
    }
    for (auto& item : items) {
        _items.push_back(std::move(item));
    }
    ++_changeCount;
    return true;
}

PasteboardItem& Pasteboard::firstItem() {
    if (_items.empty()) {
        // Lets the setters work on an empty pasteboard without a prior declareTypes().
        _items.emplace_back();
    }
    return _items.front();
}

bool Pasteboard::setString(std::string value, const std::string& type) {
    firstItem().setString(std::move(value), type);
    ++_changeCount;
    return true;
}

bool Pasteboard::setData(Data value, const std::string& type) {
    firstItem().setData(std::move(value), type);
    ++_changeCount;
    return true;
}

bool Pasteboard::setPropertyList(Value value, const std::string& type) {
    firstItem().setPropertyList(std::move(value), type);
    ++_changeCount;
    return true;
}

void Pasteboard::writeURL(const foundation::URL& url) {
    PasteboardItem written = PasteboardItem::forURL(url);
    // The URL is merged into the first item instead of becoming a new one, so a string set there
    // earlier stays beside it.
    PasteboardItem& item = firstItem();
    for (const auto& type : written.types()) {
        // This type holds an array, for which string() returns nothing, so it must be copied as a
        // property list. The dereferences in both branches rely on forURL() having just filled
        // each type.
        if (type == PasteboardType::legacyURL) {
            item.setPropertyList(*written.propertyList(type), type);
        } else {
            item.setString(*written.string(type), type);
        }
    }
    ++_changeCount;
}

std::vector<PasteboardTypeName> Pasteboard::writableTypes(const foundation::URL& url) {
    return PasteboardItem::forURL(url).types();
}

std::vector<PasteboardTypeName> Pasteboard::types() const {
    std::vector<PasteboardTypeName> result;
    for (const auto& item : _items) {
        for (const auto& type : item.types()) {
            // Duplicates are dropped and first-seen order is kept: items with types a, b and b, c
            // give a, b, c.
            if (std::find(result.begin(), result.end(), type) == result.end()) {
                result.push_back(type);
            }
        }
    }
    return result;
}

bool Pasteboard::hasType(const std::string& type) const {
    return std::any_of(_items.begin(), _items.end(),
                       [&](const PasteboardItem& i) { return i.hasType(type); });
}

std::optional<std::string> Pasteboard::availableType(const std::vector<std::string>& types) const {
    // The caller's order decides, so list preferred types first.
    for (const auto& type : types) {
        if (hasType(type)) {
            return type;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Pasteboard::string(const std::string& type) const {
    for (const auto& item : _items) {
        // The search ends at the first item that has the type, even if its content is unset or
        // cannot be converted; later items are not tried.
        if (item.hasType(type)) {
            return item.string(type);
        }
    }
    return std::nullopt;
}

std::optional<Data> Pasteboard::data(const std::string& type) const {
    for (const auto& item : _items) {
        if (item.hasType(type)) {
            return item.data(type);
        }
    }
    return std::nullopt;
}

std::optional<Value> Pasteboard::propertyList(const std::string& type) const {
    for (const auto& item : _items) {
        if (item.hasType(type)) {
            return item.propertyList(type);
        }
    }
    return std::nullopt;
}

std::optional<foundation::URL> Pasteboard::url() const {
    if (_items.empty()) {
        return std::nullopt;
    }
    // Looks at the first item only, so a URL in a later item is found by readURLs() but not here.
    return _items.front().url();
}

std::vector<foundation::URL> Pasteboard::readURLs(bool fileURLsOnly) const {
    std::vector<foundation::URL> result;
    for (const auto& item : _items) {
        if (auto u = item.url(); u && (!fileURLsOnly || u->isFileURL())) {
            result.push_back(*u);
        }
    }
    return result;
}

std::vector<std::string> Pasteboard::readStrings() const {
    std::vector<std::string> result;
    for (const auto& item : _items) {
        // Items without readable text are skipped, so positions in the result need not match item
        // positions.
        if (auto s = item.string(PasteboardType::string)) {
            result.push_back(*s);
        }
    }
    return result;
}

std::vector<PasteboardObject> Pasteboard::readObjects() const {
    std::vector<PasteboardObject> result;
    for (const auto& item : _items) {
        // An item gives at most one object, and a URL wins over text: an item with both yields
        // just the URL, one with neither yields nothing.
        if (auto u = item.url()) {
            result.emplace_back(*u);
        } else if (auto s = item.string(PasteboardType::string)) {
            result.emplace_back(*s);
        }
    }
    return result;
}

} // namespace appkit
