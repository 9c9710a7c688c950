#include "interfaces/QZCore/QZXMLNode.h"

std::optional<std::string> stringValueOfFirstNodeOnXPath(const foundation::XMLNode& node,
                                                         std::string_view xpath) {
    try {
        return node.stringValue(xpath);
    } catch (const foundation::Error&) {
        return std::nullopt;
    }
}
