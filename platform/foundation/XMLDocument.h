#pragma once
// XML documents with a small node API and XPath, over pugixml. Parsing never
// loads a DTD or an external entity and never touches the network: a
// document whose DOCTYPE declares an ENTITY is refused outright, so no
// entity can expand. Nodes are handles that keep their document alive.
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

namespace foundation {

// Error codes in kCocoaErrorDomain used by the XML layer.
inline constexpr long kXMLReadCorruptError = 259;   // not well-formed, refused DOCTYPE
inline constexpr long kXMLReadTooLargeError = 263;  // beyond the size cap
inline constexpr long kXMLReadNoFileError = 260;    // file missing or unreadable
inline constexpr long kXMLXPathInvalidError = 2048; // XPath that does not compile

class XMLDocument;

class XMLNode {
public:
    enum class Kind { document, element, attribute, text, comment, other };

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] bool isElement() const { return kind() == Kind::element; }
    // Element or attribute name; empty for other kinds.
    [[nodiscard]] std::string name() const;
    // The text of the node: for an element or document the text of all its
    // descendants in document order, for an attribute its value.
    [[nodiscard]] std::string stringValue() const;

    // Attributes in document order.
    [[nodiscard]] std::optional<std::string> attribute(std::string_view name) const;
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> attributes() const;

    // Child elements, in order; all of them or those with `name`.
    [[nodiscard]] std::vector<XMLNode> children() const;
    [[nodiscard]] std::vector<XMLNode> elements(std::string_view name) const;
    [[nodiscard]] std::optional<XMLNode> firstElement(std::string_view name) const;
    [[nodiscard]] std::optional<XMLNode> parent() const;

    // XPath 1.0 relative to this node. Throws Error (kXMLXPathInvalidError)
    // for an expression that does not compile or does not select nodes.
    [[nodiscard]] std::vector<XMLNode> nodes(std::string_view xpath) const;
    // stringValue() of the first node the expression selects; nullopt when it
    // selects nothing. Throws like nodes().
    [[nodiscard]] std::optional<std::string> stringValue(std::string_view ofFirstNodeOnXPath) const;

    // Building (element nodes only; other kinds ignore the call).
    XMLNode addElement(std::string_view name);
    XMLNode addElement(std::string_view name, std::string_view text);
    void setAttribute(std::string_view name, std::string_view value);
    void setStringValue(std::string_view text); // replaces the children with one text node

    // The node as XML text: for an element its markup, for an attribute
    // name="value", for text its escaped text.
    [[nodiscard]] std::string xmlString(bool prettyPrinted = false) const;

    bool operator==(const XMLNode& other) const {
        return _node == other._node && _attribute == other._attribute;
    }

private:
    friend class XMLDocument;
    XMLNode(std::shared_ptr<pugi::xml_document> owner, pugi::xml_node_struct* node,
            pugi::xml_attribute_struct* attribute)
        : _owner(std::move(owner)), _node(node), _attribute(attribute) {}
    std::shared_ptr<pugi::xml_document> _owner; // keeps the document alive
    pugi::xml_node_struct* _node = nullptr;
    pugi::xml_attribute_struct* _attribute = nullptr;
};

class XMLDocument {
public:
    // Bytes larger than this are refused.
    static constexpr std::size_t kMaxSize = 64 * 1024 * 1024;

    // Throw Error (kCocoaErrorDomain with the codes above).
    static XMLDocument parse(std::string_view bytes, std::size_t maxSize = kMaxSize);
    static XMLDocument parse(const Data& bytes, std::size_t maxSize = kMaxSize);
    static XMLDocument parseFile(const std::filesystem::path& path, std::size_t maxSize = kMaxSize);
    // A new document with one root element, for writing.
    static XMLDocument makeWithRootElement(std::string_view name);

    [[nodiscard]] XMLNode node() const; // the document node
    [[nodiscard]] std::optional<XMLNode> rootElement() const;
    [[nodiscard]] std::vector<XMLNode> nodes(std::string_view xpath) const { return node().nodes(xpath); }
    [[nodiscard]] std::optional<std::string> stringValue(std::string_view ofFirstNodeOnXPath) const {
        return node().stringValue(ofFirstNodeOnXPath);
    }

    // The whole document with an XML declaration (version 1.0, UTF-8).
    [[nodiscard]] std::string xmlString(bool prettyPrinted = false) const;
    [[nodiscard]] Data xmlData(bool prettyPrinted = false) const;

private:
    XMLDocument();
    std::shared_ptr<pugi::xml_document> _document;
};

} // namespace foundation
