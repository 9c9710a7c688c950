#pragma once
// Links and pasteboards as the intake's log lines show them. Links lose
// their user name, password, fragment and query values (session tokens, and
// in the Safari extension's command the page's cookies); a query value that
// is itself a web link keeps its reduced form, so a forwarded link still says
// which page it was. Pasteboards are described by their types and sizes,
// never by what they hold.
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/URL.h"

#include <string>
#include <vector>

[[nodiscard]] std::string QZLoggableURL(const foundation::URL& url);
// "(\n    a,\n    b\n)", the platform's printing of a list, each link reduced.
[[nodiscard]] std::string QZLoggableURLList(const std::vector<foundation::URL>& urls);
// The same printing for plain names (pasteboard types).
[[nodiscard]] std::string QZLoggableNameList(const std::vector<std::string>& names);
// How much the pasteboard holds for `type`: "12 bytes", or "nil" when nothing.
[[nodiscard]] std::string QZLoggableSize(const appkit::Pasteboard& pasteboard, const std::string& type);
