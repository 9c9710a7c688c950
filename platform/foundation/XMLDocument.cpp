/*
 * Wraps a pugixml tree in shared-ownership handles for reading, querying, building and writing
 * XML. Parsing from memory or from a file ends in one loader, which applies the size limit and the
 * DOCTYPE check before a document is handed out. Each handle carries the shared document plus raw
 * node and attribute pointers, and handles made from it pass the same owner on. Editing through a
 * handle changes the one shared tree, so other handles and later output see it. Failures in
 * parsing, naming and XPath are thrown as Error, while edits on an unsuitable kind of node are
 * ignored.
 */
#include "platform/foundation/XMLDocument.h"

#include <pugixml.hpp>

#include <fstream>
#include <new>
#include <sstream>
#include <system_error>

namespace foundation {

namespace {

// The message stays the same for each parse failure; the particular cause goes into the reason.
Error corrupt(const std::string& reason) {
    return Error(kCocoaErrorDomain, kXMLReadCorruptError,
                 "The data couldn’t be read because it isn’t in the correct format.", reason);
}

Error badXPath(std::string_view xpath, const std::string& reason) {
    return Error(kCocoaErrorDomain, kXMLXPathInvalidError,
                 "The XPath “" + std::string(xpath) + "” is invalid.", reason);
}

// XML names as far as a writer needs them: a letter, "_" or ":" (or any
// non-ASCII byte) first, then also digits, "-" and ".".
bool isXMLName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Compared as unsigned, since bytes of a UTF-8 sequence are negative in a signed char and
        // would fail the 0x80 test.
        const auto c = static_cast<unsigned char>(name[i]);
        const bool start =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool later = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // Digits, "-" and "." count only after the first position: "a1" passes and "1a" fails.
        if (!(start || (i > 0 && later))) {
            return false;
        }
    }
    return true;
}

// Gatekeeper for names that building calls write into the tree. It returns an owned string because
// pugixml needs a NUL-terminated name and a string_view need not have one. A bad name carries the
// same error code as a bad XPath.
std::string checkedName(std::string_view name) {
    if (!isXMLName(name)) {
        throw Error(kCocoaErrorDomain, kXMLXPathInvalidError,
                    "“" + std::string(name) + "” is not a valid XML name.");
    }
    return std::string(name);
}

// Collects printed output in a string. It appends because pugixml may deliver one print in several
// chunks.
class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string out;
};

// The text of all descendants in document order, without recursion so deep
// documents cannot exhaust the stack.
std::string descendantText(pugi::xml_node root) {
    std::string out;
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            out += n.value();
        }
        // Going down before moving sideways gives document order: <a>x<b>y</b>z</a> yields "xyz".
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Climbs until a node has a next sibling. Stopping at root matters: without that test the
        // walk would go on into root's own siblings and collect text from outside it.
        while (n && n != root && !n.next_sibling()) {
            n = n.parent();
        }
        if (n && n != root) {
            n = n.next_sibling();
        }
    }
    return out;
}

// parse_doctype keeps the DOCTYPE as a node; by default pugixml drops it, and the entity check in
// load() would find nothing to inspect. The defaults also drop comments, processing instructions,
// the XML declaration and whitespace-only text, so these do not come back when a parsed document
// is written.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype;

// Shared end of the parse paths; it either returns a document with a root element or throws.
// load_buffer works on its own copy, so the caller's bytes may go away afterwards.
std::shared_ptr<pugi::xml_document> load(const void* data, std::size_t size, std::size_t maxSize) {
    if (size > maxSize) {
        throw Error(kCocoaErrorDomain, kXMLReadTooLargeError, "The XML document is too large to be read.",
                    std::to_string(size) + " bytes, the limit is " + std::to_string(maxSize) + ".");
    }
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result result;
    try {
        result = doc->load_buffer(data, size, kParseOptions, pugi::encoding_auto);
    } catch (const std::bad_alloc&) {
        throw corrupt("Out of memory while parsing.");
    }
    if (!result) {
        throw corrupt(std::string(result.description()) + " at offset " + std::to_string(result.offset) +
                      ".");
    }
    // pugixml never fetches a DTD and never expands entities it was not
    // told about; refusing any DOCTYPE that declares one keeps it that way
    // should the parser ever learn to.
    for (pugi::xml_node child : doc->children()) {
        // The search covers the DOCTYPE's whole text after pugixml has converted the input to
        // UTF-8, so UTF-16 input is matched too. A DOCTYPE without that text is accepted.
        if (child.type() == pugi::node_doctype &&
            std::string_view(child.value()).find("<!ENTITY") != std::string_view::npos) {
            throw corrupt("Documents that declare entities are not accepted.");
        }
    }
    if (!doc->document_element()) {
        throw corrupt("The document has no root element.");
    }
    return doc;
}

} // namespace

// ---- XMLNode ------------------------------------------------------------------

XMLNode::Kind XMLNode::kind() const {
    // An attribute handle also has _node set, to the element that owns it. _attribute must
    // therefore be tested first, here and in the other methods, or the handle would be taken for
    // its element.
    if (_attribute != nullptr) {
        return Kind::attribute;
    }
    switch (pugi::xml_node(_node).type()) {
    case pugi::node_document:
        return Kind::document;
    case pugi::node_element:
        return Kind::element;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return Kind::text;
    case pugi::node_comment:
        return Kind::comment;
    default:
        return Kind::other;
    }
}

std::string XMLNode::name() const {
    if (_attribute != nullptr) {
        return pugi::xml_attribute(_attribute).name();
    }
    pugi::xml_node n(_node);
    return n.type() == pugi::node_element ? n.name() : "";
}

std::string XMLNode::stringValue() const {
    if (_attribute != nullptr) {
        return pugi::xml_attribute(_attribute).value();
    }
    pugi::xml_node n(_node);
    // Elements and documents have no value of their own, so their text is gathered from below;
    // text and comment nodes return what they hold.
    switch (n.type()) {
    case pugi::node_element:
    case pugi::node_document:
        return descendantText(n);
    case pugi::node_null:
        return {};
    default:
        return n.value();
    }
}

// An absent attribute gives nullopt, while one that is present but empty gives an empty string. An
// attribute handle has no attributes itself, although its _node does.
std::optional<std::string> XMLNode::attribute(std::string_view name) const {
    if (_attribute != nullptr) {
        return std::nullopt;
    }
    for (pugi::xml_attribute a : pugi::xml_node(_node).attributes()) {
        if (name == a.name()) {
            return std::string(a.value());
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> XMLNode::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (_attribute == nullptr) {
        for (pugi::xml_attribute a : pugi::xml_node(_node).attributes()) {
            out.emplace_back(a.name(), a.value());
        }
    }
    return out;
}

std::vector<XMLNode> XMLNode::children() const {
    std::vector<XMLNode> out;
    if (_attribute == nullptr) {
        for (pugi::xml_node c : pugi::xml_node(_node).children()) {
            if (c.type() == pugi::node_element) {
                // Passing _owner on lets the child handle keep the document alive even after this
                // handle and the XMLDocument are gone.
                out.push_back(XMLNode(_owner, c.internal_object(), nullptr));
            }
        }
    }
    return out;
}

std::vector<XMLNode> XMLNode::elements(std::string_view name) const {
    std::vector<XMLNode> out;
    if (_attribute == nullptr) {
        for (pugi::xml_node c : pugi::xml_node(_node).children()) {
            // The name is compared as written, prefix included: "item" does not match <x:item>.
            if (c.type() == pugi::node_element && name == c.name()) {
                out.push_back(XMLNode(_owner, c.internal_object(), nullptr));
            }
        }
    }
    return out;
}

std::optional<XMLNode> XMLNode::firstElement(std::string_view name) const {
    if (_attribute == nullptr) {
        for (pugi::xml_node c : pugi::xml_node(_node).children()) {
            if (c.type() == pugi::node_element && name == c.name()) {
                return XMLNode(_owner, c.internal_object(), nullptr);
            }
        }
    }
    return std::nullopt;
}

// An attribute's parent is its owning element, and the root element's parent is the document node.
// Only the document node, or an empty handle, gives nullopt.
std::optional<XMLNode> XMLNode::parent() const {
    if (_attribute != nullptr) {
        return XMLNode(_owner, _node, nullptr);
    }
    pugi::xml_node p = pugi::xml_node(_node).parent();
    if (!p) {
        return std::nullopt;
    }
    return XMLNode(_owner, p.internal_object(), nullptr);
}

std::vector<XMLNode> XMLNode::nodes(std::string_view xpath) const {
    // The expression is passed on as a C string, which would end at the first NUL, so that a
    // shortened expression would run instead of the one given.
    if (xpath.find('\0') != std::string_view::npos) {
        throw badXPath(xpath, "The expression holds a NUL character.");
    }
    const std::string expression(xpath);
    pugi::xpath_node_set set;
    try {
        pugi::xpath_query query(expression.c_str());
        // Expressions such as count(//a) compile but yield a number, so they are refused before
        // evaluation.
        if (query.return_type() != pugi::xpath_type_node_set) {
            throw badXPath(xpath, "The expression does not select nodes.");
        }
        // An attribute context needs its element as well, so that steps such as ".." can lead from
        // the attribute to its parent.
        pugi::xpath_node context =
            _attribute != nullptr ? pugi::xpath_node(pugi::xml_attribute(_attribute), pugi::xml_node(_node))
                                  : pugi::xpath_node(pugi::xml_node(_node));
        set = query.evaluate_node_set(context);
    } catch (const pugi::xpath_exception& e) {
        throw badXPath(xpath, e.what());
    } catch (const std::bad_alloc&) {
        throw badXPath(xpath, "Out of memory while evaluating the expression.");
    }
    // pugixml does not promise document order for a result set. Sorting makes front() the first
    // match in the document, which stringValue(xpath) depends on.
    set.sort();
    std::vector<XMLNode> out;
    out.reserve(set.size());
    for (const pugi::xpath_node& n : set) {
        if (n.attribute()) {
            // For an attribute match the owning element goes into _node, which parent() and later
            // queries on the handle rely on.
            out.push_back(XMLNode(_owner, n.parent().internal_object(), n.attribute().internal_object()));
        } else {
            out.push_back(XMLNode(_owner, n.node().internal_object(), nullptr));
        }
    }
    return out;
}

std::optional<std::string> XMLNode::stringValue(std::string_view ofFirstNodeOnXPath) const {
    const auto found = nodes(ofFirstNodeOnXPath);
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front().stringValue();
}

XMLNode XMLNode::addElement(std::string_view name) {
    pugi::xml_node n(_node);
    // The kind is tested before the name, so a call on a text or attribute handle returns that
    // same handle even when the name is invalid.
    if (_attribute != nullptr || (n.type() != pugi::node_element && n.type() != pugi::node_document)) {
        return *this;
    }
    pugi::xml_node child = n.append_child(checkedName(name).c_str());
    return XMLNode(_owner, child.internal_object(), nullptr);
}

XMLNode XMLNode::addElement(std::string_view name, std::string_view text) {
    XMLNode child = addElement(name);
    // Getting the same handle back means no element was added. Without this test the text would
    // overwrite the value of the attribute or text node the call was made on.
    if (child != *this) {
        child.setStringValue(text);
    }
    return child;
}

void XMLNode::setAttribute(std::string_view name, std::string_view value) {
    pugi::xml_node n(_node);
    if (_attribute != nullptr || n.type() != pugi::node_element) {
        return;
    }
    const std::string key = checkedName(name);
    // An existing attribute is updated in place and keeps its position; a new one goes to the end.
    // The name is validated in both cases.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a) {
        a = n.append_attribute(key.c_str());
    }
    a.set_value(std::string(value).c_str());
}

void XMLNode::setStringValue(std::string_view text) {
    if (_attribute != nullptr) {
        pugi::xml_attribute(_attribute).set_value(std::string(text).c_str());
        return;
    }
    pugi::xml_node n(_node);
    if (n.type() == pugi::node_element) {
        // Elements below are removed as well as text. Handles to removed nodes must not be used
        // afterwards, since keeping the document alive does not keep those nodes.
        while (n.first_child()) {
            n.remove_child(n.first_child());
        }
        n.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
        n.set_value(std::string(text).c_str());
    }
}

std::string XMLNode::xmlString(bool prettyPrinted) const {
    StringWriter writer;
    if (_attribute != nullptr) {
        // name="value", escaped the way an element's attribute would be.
        pugi::xml_document scratch;
        // A temporary element lets pugixml do the escaping, and the attribute is then cut out of
        // its markup. For <a id="5"/> the first space is at 2 and "/>" at 9, so six characters
        // from position 3 give id="5".
        pugi::xml_node holder = scratch.append_child("a");
        holder.append_attribute(pugi::xml_attribute(_attribute).name()) =
            pugi::xml_attribute(_attribute).value();
        holder.print(writer, "", pugi::format_raw);
        const auto& s = writer.out;
        const auto start = s.find(' ');
        // Searched from the end, so that the closing "/>" is found whatever the value contains.
        const auto end = s.rfind("/>");
        return start == std::string::npos || end == std::string::npos ? std::string()
                                                                      : s.substr(start + 1, end - start - 1);
    }
    pugi::xml_node n(_node);
    const unsigned flags = prettyPrinted ? pugi::format_indent : pugi::format_raw;
    if (n.type() == pugi::node_document) {
        // Top-level nodes are printed one after another without an XML declaration;
        // XMLDocument::xmlString() puts that in front.
        for (pugi::xml_node c : n.children()) {
            c.print(writer, "    ", flags);
        }
    } else {
        n.print(writer, "    ", flags);
    }
    // Indented printing ends with a line break. It is removed so that the caller decides what
    // follows the markup.
    if (prettyPrinted && !writer.out.empty() && writer.out.back() == '\n') {
        writer.out.pop_back();
    }
    return writer.out;
}

// ---- XMLDocument --------------------------------------------------------------

XMLDocument::XMLDocument() : _document(std::make_shared<pugi::xml_document>()) {}

// The empty document made by the constructor is replaced by the loaded one. If load() throws, no
// document is returned.
XMLDocument XMLDocument::parse(std::string_view bytes, std::size_t maxSize) {
    XMLDocument d;
    d._document = load(bytes.data(), bytes.size(), maxSize);
    return d;
}

XMLDocument XMLDocument::parse(const Data& bytes, std::size_t maxSize) {
    XMLDocument d;
    d._document = load(bytes.data(), bytes.size(), maxSize);
    return d;
}

XMLDocument XMLDocument::parseFile(const std::filesystem::path& path, std::size_t maxSize) {
    const std::string name = path.filename().string();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // status() follows symbolic links, so a link to a regular file is accepted, while a directory
    // or a pipe is reported as a missing file.
    if (ec || !std::filesystem::is_regular_file(status)) {
        throw Error(kCocoaErrorDomain, kXMLReadNoFileError,
                    "The file “" + name + "” couldn’t be opened because there is no such file.",
                    path.string());
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        throw Error(kCocoaErrorDomain, kXMLReadNoFileError, "The file “" + name + "” couldn’t be opened.",
                    ec.message());
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory, and the size
    // is known to fit std::size_t in the cast below.
    if (size > maxSize) {
        throw Error(kCocoaErrorDomain, kXMLReadTooLargeError,
                    "The file “" + name + "” is too large to be read.",
                    std::to_string(size) + " bytes, the limit is " + std::to_string(maxSize) + ".");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error(kCocoaErrorDomain, kXMLReadNoFileError, "The file “" + name + "” couldn’t be opened.",
                    path.string());
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file may have become shorter since it was measured; only the bytes actually read are
    // kept.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A further byte means the file grew after it was measured. With 100 bytes measured and 120
    // present, the read stops at 100 and this throws rather than parse a cut-off document.
    if (in.peek() != std::char_traits<char>::eof()) {
        throw Error(kCocoaErrorDomain, kXMLReadTooLargeError,
                    "The file “" + name + "” is too large to be read.");
    }
    return parse(std::string_view(bytes), maxSize);
}

XMLDocument XMLDocument::makeWithRootElement(std::string_view name) {
    XMLDocument d;
    // checkedName() throws before anything is appended, so an invalid root name yields no
    // document.
    d._document->append_child(checkedName(name).c_str());
    return d;
}

// The handle shares ownership and can outlive this object. It also allows edits although this
// method is const, and because copies of an XMLDocument share one tree, such edits show in all of
// them.
XMLNode XMLDocument::node() const {
    return XMLNode(_document, _document->internal_object(), nullptr);
}

std::optional<XMLNode> XMLDocument::rootElement() const {
    pugi::xml_node root = _document->document_element();
    if (!root) {
        return std::nullopt;
    }
    return XMLNode(_document, root.internal_object(), nullptr);
}

std::string XMLDocument::xmlString(bool prettyPrinted) const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (prettyPrinted) {
        out.push_back('\n');
    }
    // The node's markup comes without a final line break, so pretty output ends with exactly the
    // one added below; compact output has none and follows the declaration on the same line.
    out += node().xmlString(prettyPrinted);
    if (prettyPrinted) {
        out.push_back('\n');
    }
    return out;
}

// Holds the same bytes as xmlString(), with no terminating NUL.
Data XMLDocument::xmlData(bool prettyPrinted) const {
    const std::string s = xmlString(prettyPrinted);
    return Data(s.begin(), s.end());
}

} // namespace foundation
