#pragma once
// URLs as log lines and support reports may show them: without the user name
// and password, with every query value replaced by a placeholder (a query
// often carries tokens, signatures or, in kestro:// commands, cookies), and
// without the fragment. Scheme, host, port, path and the names of the query
// items stay, so a line still says which page was meant.
//
//   redactedURLString("https://me:pw@example.com/v?id=7&sig=abc#t=10")
//     == "https://example.com/v?id=<redacted>&sig=<redacted>"
#include "platform/foundation/URL.h"

#include <string>
#include <string_view>

namespace instance {

// The same placeholder as the application's own log lines use.
inline constexpr const char* kRedactedPlaceholder = "<redacted>";
// What a text that does not parse as a URL becomes: it could hold anything.
inline constexpr const char* kUnreadableURLPlaceholder = "<unreadable URL>";

[[nodiscard]] std::string redactedURLString(const foundation::URL& url);
[[nodiscard]] std::string redactedURLString(std::string_view text);

} // namespace instance
