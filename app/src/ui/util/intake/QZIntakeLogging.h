#pragma once
// Pasteboards as the intake's log lines show them: by their types and sizes,
// never by what they hold. Links are logged as QZRedactedURLString shows them.
#include "app/src/logging/QZURLRedaction.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/URL.h"

#include <string>
#include <vector>

// "(\n    a,\n    b\n)", the platform's printing of a list, for plain names
// (pasteboard types).
[[nodiscard]] std::string QZLoggableNameList(const std::vector<std::string>& names);
// How much the pasteboard holds for `type`: "12 bytes", or "nil" when nothing.
[[nodiscard]] std::string QZLoggableSize(const appkit::Pasteboard& pasteboard, const std::string& type);
