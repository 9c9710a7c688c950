#pragma once
// Links as logs and support reports may carry them: no user name or
// password, no query values (they hold session tokens and, in the Safari
// extension's command, the page's cookies) and no fragment. A query value
// that is itself a web link is shown in the same reduced form, so a
// forwarded link still says which page it was.
#include "platform/foundation/URL.h"

#include <string>
#include <vector>

[[nodiscard]] std::string QZRedactedURLString(const foundation::URL& url);
// "(\n    a,\n    b\n)", the platform's printing of a list, each link reduced.
[[nodiscard]] std::string QZRedactedURLListString(const std::vector<foundation::URL>& urls);
