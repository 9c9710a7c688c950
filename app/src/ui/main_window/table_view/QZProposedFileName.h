#pragma once
// The file name a save panel proposes for something of a download (its
// thumbnail, metadata or a subtitle track): the download's title and an
// extension, reduced to one safe file-name component. A title comes from a
// web page, so it may hold slashes, dots that climb folders, control
// characters or far too many bytes; slashes become dashes so the title stays
// readable, and the rest follows the engine's file-name rule
// (QZPathUtilities::safeFileName). A download without a usable title
// proposes kFallbackName.
#include <optional>
#include <string>

namespace QZProposedFileName {

inline constexpr const char* kFallbackName = "Download";

// "<title>.<extension>", safe; `extension` without the dot (empty: none).
[[nodiscard]] std::string make(const std::optional<std::string>& title, const std::string& extension);

} // namespace QZProposedFileName
