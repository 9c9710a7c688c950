#pragma once
// Paths and file names of the engine: whether a link is a plain file, where
// the engine keeps its files, and how a name that came from a server (or a
// user) becomes one safe file name inside a chosen folder.
#include "platform/foundation/URL.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QZPathUtilities final {
public:
    // isDirectFile(at:): a known media or archive extension, or, for http and
    // https links, a server whose answer to a HEAD request (GET when HEAD is
    // refused) is a media or binary content type or an attachment. May take
    // up to a few seconds: call it off the main thread where you can.
    [[nodiscard]] static bool isDirectFile(const foundation::URL& url);
    // The same, the probe carrying the link's cookies (to its own origin only).
    [[nodiscard]] static bool isDirectFile(const foundation::URL& url,
                                           const std::optional<std::string>& cookieHeader);
    // The extension test alone, without asking any server.
    [[nodiscard]] static bool hasDirectFileExtension(const foundation::URL& url);
    // Whether a response's content type (and disposition) make it a file.
    [[nodiscard]] static bool isDirectFileResponse(std::string_view contentType,
                                                   std::string_view contentDisposition);

    // The engine's temporary folder; the application removes and re-creates
    // it at launch and removes it when it ends.
    [[nodiscard]] static foundation::URL temporaryDirectoryURL();
    // The engine's folder in Application Support (queue, cookies, history).
    [[nodiscard]] static std::filesystem::path applicationSupportDirectory();

    // One safe path component: everything up to the last "/" or "\" goes,
    // as do control characters (NUL included), leading dots and surrounding
    // spaces; invalid UTF-8 becomes "_"; at most 255 bytes, the extension
    // kept. Empty (or "." / "..") gives `fallback`, itself reduced, and
    // "download" when that is empty too.
    [[nodiscard]] static std::string safeFileName(std::string_view suggested, std::string_view fallback = {});
    // The name a Content-Disposition header offers (filename* before
    // filename), not yet reduced.
    [[nodiscard]] static std::optional<std::string> fileNameFromContentDisposition(std::string_view header);
    // A usual extension for a content type ("video/mp4" -> "mp4"), or "".
    [[nodiscard]] static std::string extensionForContentType(std::string_view contentType);

    // `name` in `folder` when free, else "name (2).ext", "name (3).ext", ...
    // Only a suggestion: the final rename must still refuse to replace.
    [[nodiscard]] static std::filesystem::path availablePath(const std::filesystem::path& folder,
                                                             const std::string& name, int attempt = 1);
    // Whether `path` lies directly or deeper inside `folder` after both are
    // made absolute and normal (symbolic links of existing parts resolved).
    [[nodiscard]] static bool isInside(const std::filesystem::path& path,
                                       const std::filesystem::path& folder);

    QZPathUtilities() = delete;
};
