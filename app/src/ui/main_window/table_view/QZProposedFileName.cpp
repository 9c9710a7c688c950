/*
 * Builds a proposed file name by swapping both slashes for dashes and passing the result through
 * the engine's name rule.
 */
#include "app/src/ui/main_window/table_view/QZProposedFileName.h"

#include "interfaces/KestroCore/QZPathUtilities.h"

#include <algorithm>

namespace QZProposedFileName {

std::string make(const std::optional<std::string>& title, const std::string& extension) {
    std::string readable = title.value_or("");
    std::replace(readable.begin(), readable.end(), '/', '-');
    std::replace(readable.begin(), readable.end(), '\\', '-');
    const std::string base = QZPathUtilities::safeFileName(readable, kFallbackName);
    if (extension.empty()) {
        return base;
    }
    // The joined name is checked again: "A/B" with "srt" arrives as "A-B.srt", longer than what
    // was checked before.
    const std::string withExtension = base + "." + extension;
    return QZPathUtilities::safeFileName(withExtension, std::string(kFallbackName) + "." + extension);
}

} // namespace QZProposedFileName
