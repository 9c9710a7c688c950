/*
 * Decides whether a URL or response is a file to fetch directly, and turns names supplied by
 * servers into file names and paths. The direct-file check goes from the cheap test to the costly
 * one: the extension first, then a blocking probe whose headers are judged. For names,
 * fileNameFromContentDisposition only extracts, safeFileName cleans and shortens, and
 * availablePath adds a number for repeated attempts. The helpers count bytes and cut only between
 * UTF-8 characters. No state is kept between calls.
 */
#include "interfaces/KestroCore/QZPathUtilities.h"

#include "interfaces/KestroCore/QZHTTPSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unistd.h>

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Entries are lower-case and without a dot, because they are compared with a lower-cased path
// extension.
constexpr std::array kDirectFileExtensions{
    // video
    "mp4", "m4v", "mov", "mkv", "webm", "avi", "flv", "wmv", "mpg", "mpeg", "ts", "m2ts", "3gp", "ogv", "mts",
    // audio
    "mp3", "m4a", "aac", "ogg", "oga", "opus", "flac", "wav", "aiff", "aif", "wma", "alac", "m4b",
    // archives, images of disks, installers, documents people fetch as files
    "zip", "7z", "rar", "tar", "gz", "tgz", "bz2", "xz", "zst", "dmg", "iso", "pkg", "deb", "rpm", "apk",
    "exe", "msi", "pdf", "epub"};

// Index of the byte after the UTF-8 sequence starting at `i`, or npos when
// the sequence is invalid.
std::size_t utf8Next(std::string_view s, std::size_t i) {
    // The caller must pass an index inside the string. The first byte gives the length; 0xC0 and
    // 0xC1 are refused because they could only start overlong forms, and bytes above 0xF4 because
    // they lie beyond U+10FFFF.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (c < 0x80) {
        return i + 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
    } else {
        return std::string_view::npos;
    }
    // A sequence cut off by the end of the string is invalid; this check also keeps the loop below
    // within bounds.
    if (i + len > s.size()) {
        return std::string_view::npos;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            return std::string_view::npos;
        }
    }
    // Some second bytes have the right form and are still not allowed. E0 80 and F0 80 would be
    // overlong, ED A0 would start a surrogate (U+D800), and F4 90 would pass U+10FFFF.
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 > 0x8F)) {
        return std::string_view::npos;
    }
    return i + len;
}

// Cuts `s` to at most `limit` bytes without splitting a character.
std::string utf8Prefix(const std::string& s, std::size_t limit) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t next = utf8Next(s, i);
        if (next == std::string_view::npos || next > limit) {
            break;
        }
        i = next;
    }
    return s.substr(0, i);
}

// C1 control characters (U+0080…U+009F), and the bidirectional embeddings,
// overrides and isolates (U+202A…U+202E, U+2066…U+2069) that make a name
// show another extension than the one it has ("clip\u202Egnp.exe").
bool isHiddenControl(std::string_view character) {
    // The cast matters: a plain char may be negative and would never equal 0xC2 or 0xE2.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(character[k]); };
    if (character.size() == 2) {
        return byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F;
    }
    if (character.size() == 3 && byte(0) == 0xE2) {
        return (byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE) ||
               (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9);
    }
    return false;
}

// Does the cleaning for safeFileName and may return an empty string. The order counts: the last
// component is taken first, then characters are filtered, then the ends are trimmed, and the
// length is cut last, once the final bytes are known.
std::string reduce(std::string_view suggested) {
    // Only the last component survives: "../../x" is "x", "/etc/passwd" is "passwd".
    std::string_view name = suggested;
    // Trailing separators are dropped until a component is found: "a/b/" becomes "a/b" and then
    // "b", while "///" ends up empty. A backslash counts as a separator too, so "C:\x\y.zip" gives
    // "y.zip".
    while (!name.empty()) {
        const auto slash = name.find_last_of("/\\");
        if (slash == std::string_view::npos) {
            break;
        }
        if (slash + 1 < name.size()) {
            name = name.substr(slash + 1);
            break;
        }
        name = name.substr(0, slash);
    }

    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Control characters are dropped without a replacement, line breaks and NUL among them.
        if (c < 0x20 || c == 0x7F) {
            ++i;
            continue;
        }
        const std::size_t next = utf8Next(name, i);
        // One byte is replaced and skipped, not a whole sequence, so reading resumes at the next
        // valid character. From here on the name is valid UTF-8, which the cut below relies on.
        if (next == std::string_view::npos) {
            out += '_';
            ++i;
            continue;
        }
        if (isHiddenControl(name.substr(i, next - i))) {
            i = next;
            continue;
        }
        out.append(name.substr(i, next - i));
        i = next;
    }

    auto isTrimmed = [](char c) { return c == ' ' || c == '.'; };
    // Leading dots would hide the file (and "." / ".." are not names).
    while (!out.empty() && isTrimmed(out.front())) {
        out.erase(out.begin());
    }
    // Only spaces are removed at this end; a trailing dot stays.
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    if (out.find_first_not_of('.') == std::string::npos) {
        out.clear();
    }

    // 255 bytes is the usual limit for one name on Unix file systems. The extension is kept if it
    // has at most 16 bytes with its dot: a 300-byte name ending in ".mp4" keeps 251 bytes of stem
    // plus 4. A longer ending is cut like the rest of the name.
    if (out.size() > 255) {
        const auto dot = out.rfind('.');
        std::string ext;
        if (dot != std::string::npos && out.size() - dot <= 16) {
            ext = out.substr(dot);
        }
        out = utf8Prefix(out.substr(0, out.size() - ext.size()), 255 - ext.size()) + ext;
        // Without a kept extension the cut may fall just after a space, so the end is trimmed
        // again.
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
    }
    return out;
}

// Malformed escapes stay as they are: "a%20b" becomes "a b", but "100%" and "%zz" are unchanged.
// Decoding happens once, so "%2541" gives "%41". The result is raw bytes and may be invalid UTF-8
// or contain a slash.
std::string percentDecodeLenient(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Latin-1 values equal the Unicode code points, so two bytes are enough for the upper half: 0xE9
// becomes 0xC3 0xA9.
std::string latin1ToUTF8(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Splits "attachment; filename=\"a;b\"; x=y" into its parameters, honouring quotes.
std::vector<std::pair<std::string, std::string>> dispositionParameters(std::string_view header) {
    std::vector<std::pair<std::string, std::string>> params;
    // Starts at the first semicolon, which leaves out the disposition type. At the top of each
    // round i is on a semicolon; a header without one gives an empty list.
    std::size_t i = header.find(';');
    while (i != std::string_view::npos && i < header.size()) {
        ++i;
        while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) {
            ++i;
        }
        const std::size_t eq = header.find('=', i);
        if (eq == std::string_view::npos) {
            break;
        }
        std::string name = lower(header.substr(i, eq - i));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
            name.pop_back();
        }
        std::size_t j = eq + 1;
        while (j < header.size() && (header[j] == ' ' || header[j] == '\t')) {
            ++j;
        }
        std::string value;
        if (j < header.size() && header[j] == '"') {
            ++j;
            while (j < header.size() && header[j] != '"') {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (header[j] == '\\' && j + 1 < header.size()) {
                    ++j;
                }
                value += header[j++];
            }
            // The search starts at the closing quote, so semicolons inside the quotes are not
            // taken as separators. If the closing quote is missing, the value runs to the end of
            // the header and the loop stops.
            i = header.find(';', j);
        } else {
            const std::size_t end = header.find(';', j);
            value = std::string(
                header.substr(j, end == std::string_view::npos ? std::string_view::npos : end - j));
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
                value.pop_back();
            }
            // npos here means this was the last parameter, and the loop condition ends on it.
            i = end;
        }
        params.emplace_back(std::move(name), std::move(value));
    }
    return params;
}

} // namespace

// Looks at the URL alone and needs no network; ".MP4" and ".mp4" count the same.
bool QZPathUtilities::hasDirectFileExtension(const foundation::URL& url) {
    const std::string ext = lower(url.pathExtension());
    if (ext.empty()) {
        return false;
    }
    return std::find(kDirectFileExtensions.begin(), kDirectFileExtensions.end(), ext) !=
           kDirectFileExtensions.end();
}

bool QZPathUtilities::isDirectFileResponse(std::string_view contentType,
                                           std::string_view contentDisposition) {
    // Parameters are cut off: "video/mp4; codecs=x" becomes "video/mp4". Without a semicolon find
    // gives npos, and substr then keeps the whole text.
    const std::string type = lower(contentType.substr(0, contentType.find(';')));
    // Comes before the type checks, so an attachment counts as a file even when its type is
    // text/html.
    if (lower(contentDisposition).rfind("attachment", 0) == 0) {
        return true;
    }
    if (type.rfind("video/", 0) == 0 || type.rfind("audio/", 0) == 0) {
        return true;
    }
    static constexpr std::array kBinaryTypes{"application/octet-stream",
                                             "application/zip",
                                             "application/x-zip-compressed",
                                             "application/x-7z-compressed",
                                             "application/x-rar-compressed",
                                             "application/vnd.rar",
                                             "application/x-tar",
                                             "application/gzip",
                                             "application/x-gzip",
                                             "application/x-bzip2",
                                             "application/x-xz",
                                             "application/zstd",
                                             "application/x-apple-diskimage",
                                             "application/x-iso9660-image",
                                             "application/pdf",
                                             "application/epub+zip",
                                             "application/vnd.android.package-archive",
                                             "application/x-debian-package",
                                             "application/x-rpm",
                                             "application/x-msdownload",
                                             "application/x-msi",
                                             "application/mp4",
                                             "application/ogg"};
    // Whole types are compared, so an empty type or text/html answers false.
    return std::find(kBinaryTypes.begin(), kBinaryTypes.end(), type) != kBinaryTypes.end();
}

// Probes without cookies, so a file behind a login may be judged by the login page's answer.
bool QZPathUtilities::isDirectFile(const foundation::URL& url) {
    return isDirectFile(url, std::nullopt);
}

// The extension is tested before the scheme, so a matching URL answers true without any request.
// Otherwise this blocks for the probe, which makes it unsuitable for a thread that must stay
// responsive.
bool QZPathUtilities::isDirectFile(const foundation::URL& url,
                                   const std::optional<std::string>& cookieHeader) {
    if (hasDirectFileExtension(url)) {
        return true;
    }
    if (!qzhttp::isHTTPScheme(url)) {
        return false;
    }
    const auto answer = qzhttp::probe(url, cookieHeader);
    // Only a 2xx answer describes the file itself; the headers of an error page say nothing about
    // it.
    if (!answer.reachedServer || answer.status < 200 || answer.status >= 300) {
        return false;
    }
    return isDirectFileResponse(answer.contentType, answer.contentDisposition);
}

// The user id is appended to the bundle identifier, giving a name that ends in ".1000" for user
// 1000.
foundation::URL QZPathUtilities::temporaryDirectoryURL() {
    // One folder per user: the temporary folder may be shared with others.
    const auto folder = foundation::folders::temporary() /
                        (foundation::Bundle::main().bundleIdentifier + "." + std::to_string(getuid()));
    return foundation::URL::fileURL(folder, true);
}

// The folder follows the bundle's name, not its identifier, so renaming the bundle points to
// another folder.
std::filesystem::path QZPathUtilities::applicationSupportDirectory() {
    return foundation::folders::applicationSupport() / foundation::Bundle::main().name;
}

// Never returns an empty name. The fallback gets the same cleaning as the suggestion: with "../"
// suggested and "..." as fallback, both reduce to nothing and the result is "download".
std::string QZPathUtilities::safeFileName(std::string_view suggested, std::string_view fallback) {
    std::string name = reduce(suggested);
    if (name.empty()) {
        name = reduce(fallback);
    }
    if (name.empty()) {
        name = "download";
    }
    return name;
}

// "filename*" wins over "filename" in whichever order they come, and the first usable one of each
// kind counts. The result is as the server sent it, path separators included, so pass it through
// safeFileName before using it on disk.
std::optional<std::string> QZPathUtilities::fileNameFromContentDisposition(std::string_view header) {
    std::optional<std::string> plain;
    std::optional<std::string> extended;
    for (const auto& [name, value] : dispositionParameters(header)) {
        // The value needs both single quotes: "UTF-8''caf%C3%A9.txt" splits into the charset, an
        // empty language and the encoded bytes. With fewer quotes it is skipped, and a later
        // parameter may still supply the name.
        if (name == "filename*" && !extended) {
            // RFC 8187: charset'language'percent-encoded-bytes
            const auto first = value.find('\'');
            const auto second = first == std::string::npos ? std::string::npos : value.find('\'', first + 1);
            if (second == std::string::npos) {
                continue;
            }
            const std::string charset = lower(value.substr(0, first));
            const std::string bytes = percentDecodeLenient(value.substr(second + 1));
            // Another charset leaves extended unset, so the plain name is used if there is one.
            if (charset == "utf-8") {
                extended = bytes;
            } else if (charset == "iso-8859-1") {
                extended = latin1ToUTF8(bytes);
            }
        } else if (name == "filename" && !plain) {
            plain = value;
        }
    }
    // An empty extended name counts as missing and gives way to the plain one.
    if (extended && !extended->empty()) {
        return extended;
    }
    if (plain && !plain->empty()) {
        return plain;
    }
    return std::nullopt;
}

// Returns the extension without its dot, or an empty string for a type that is not listed.
std::string QZPathUtilities::extensionForContentType(std::string_view contentType) {
    // The array size must match the number of entries: with fewer, the rest would be null
    // pointers, which the string comparison below must not receive.
    static constexpr std::array<std::pair<const char*, const char*>, 22> kTypes{{
        {"video/mp4", "mp4"},        {"video/quicktime", "mov"}, {"video/webm", "webm"},
        {"video/x-matroska", "mkv"}, {"video/x-flv", "flv"},     {"video/mp2t", "ts"},
        {"video/x-msvideo", "avi"},  {"video/mpeg", "mpg"},      {"audio/mpeg", "mp3"},
        {"audio/mp4", "m4a"},        {"audio/x-m4a", "m4a"},     {"audio/aac", "aac"},
        {"audio/ogg", "ogg"},        {"audio/opus", "opus"},     {"audio/flac", "flac"},
        {"audio/wav", "wav"},        {"audio/x-wav", "wav"},     {"application/zip", "zip"},
        {"application/pdf", "pdf"},  {"application/gzip", "gz"}, {"application/x-apple-diskimage", "dmg"},
        {"image/jpeg", "jpg"},
    }};
    const std::string type = lower(contentType.substr(0, contentType.find(';')));
    for (const auto& [t, e] : kTypes) {
        if (type == t) {
            return e;
        }
    }
    return {};
}

// Only builds a path and does not look at the disk; the caller raises attempt until a path is
// free. Attempts up to 1 give the name unchanged.
std::filesystem::path QZPathUtilities::availablePath(const std::filesystem::path& folder,
                                                     const std::string& name, int attempt) {
    if (attempt <= 1) {
        return folder / name;
    }
    // "movie.mp4" -> "movie (2).mp4"; a name that is only an extension keeps
    // it. Only a short extension is kept apart: with a long one, the number
    // goes before the cut end of the name as it does without an extension.
    const auto dot = name.rfind('.');
    std::string stem = name;
    std::string ext;
    // The test dot > 0 makes ".mp4" all stem, giving ".mp4 (2)". Only the last dot counts, so
    // "a.tar.gz" becomes "a.tar (2).gz".
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    const std::string suffix = " (" + std::to_string(attempt) + ")";
    // The stem alone is shortened, so number and extension survive. For a 255-byte name ending in
    // ".mp4" and attempt 2, the stem is cut to 255 - 4 - 4 = 247 bytes. The subtraction cannot
    // wrap, because the extension has at most 16 bytes and the suffix at most 13.
    if (stem.size() + suffix.size() + ext.size() > 255) {
        stem = utf8Prefix(stem, 255 - suffix.size() - ext.size());
    }
    return folder / (stem + suffix + ext);
}

// Compares components instead of text, so "/a/bc" is not inside "/a/b". Paths that cannot be
// resolved count as outside.
bool QZPathUtilities::isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    // weakly_canonical resolves symbolic links and ".." but lets the last parts be missing, so a
    // file that is yet to be created can be tested.
    const auto base = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (ec) {
        return false;
    }
    const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec) {
        return false;
    }
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        // A path ending in a slash iterates to an empty last component, which would match nothing
        // in the target.
        if (b->empty() && std::next(b) == base.end()) {
            break; // a trailing "/" of the folder
        }
        if (t == target.end() || *b != *t) {
            return false;
        }
    }
    // Something must be left after the folder's components: for "/a/b", the path "/a/b/c" still
    // has "c" and is inside, while "/a/b" has nothing left and is not.
    return t != target.end();
}
