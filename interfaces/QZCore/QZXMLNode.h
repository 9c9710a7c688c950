#pragma once
// NSXMLNode.stringValue(ofFirstNodeOnXPath:) over foundation's XML nodes:
// the text of the first node the expression selects, or none when it selects
// nothing or does not compile (the kit answers "no text", it does not throw).
#include "platform/foundation/XMLDocument.h"

#include <optional>
#include <string>
#include <string_view>

[[nodiscard]] std::optional<std::string> stringValueOfFirstNodeOnXPath(const foundation::XMLNode& node,
                                                                       std::string_view xpath);
