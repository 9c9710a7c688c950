/*
 * Carries out file operations over POSIX calls and std::filesystem, and works out the folders the
 * program uses. Operations that change or list something throw an Error built by posixError, while
 * contents returns nothing on failure. Copy, move and remove examine a symbolic link itself,
 * whereas fileExists and contents follow it. Most folder lookups go through xdg to
 * environmentPath, then to folders::home, and on to currentUser when HOME is unset or empty. Paths
 * are worked out afresh on each call, so a changed environment takes effect at once.
 */
#include "platform/foundation/FileManager.h"

#include "platform/foundation/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace foundation {

namespace {

std::string displayName(const fs::path& path) {
    // A path such as "/" or "a/b/" has an empty filename, so the whole path is shown instead of
    // empty quotes.
    return "“" + (path.filename().empty() ? path.string() : path.filename().string()) + "”";
}

// An error for a failed system call, naming the file and the reason.
Error posixError(int code, const std::string& what, const fs::path& path) {
    std::string reason = std::strerror(code);
    return Error(kPOSIXErrorDomain, code, what + " " + displayName(path) + ": " + reason + ".",
                 path.string() + ": " + reason);
}

// Reads errno, so it must come straight after the failed call, before anything else can overwrite
// it.
Error posixError(const std::string& what, const fs::path& path) {
    return posixError(errno, what, path);
}

Error posixError(const std::error_code& ec, const std::string& what, const fs::path& path) {
    return posixError(ec.value(), what, path);
}

// True for a dangling link as well, because lstat looks at the link and not at its target.
bool existsNoFollow(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Names without a namespace go to the one unprivileged processes may use.
std::string xattrName(const std::string& name) {
    for (const char* ns : {"user.", "trusted.", "security.", "system."}) {
        // rfind with position 0 is a prefix test. "user.note" is returned unchanged, while "note"
        // becomes "user.note".
        if (name.rfind(ns, 0) == 0) {
            return name;
        }
    }
    return "user." + name;
}

// write may take fewer bytes than asked, so the loop moves on by what was accepted: if 4096 of
// 10000 bytes go out, the next call offers the remaining 5904. On false, errno still holds the
// reason.
bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old content or the new, not a half-written file. Until the rename succeeds the old
// file is untouched, and each failure before that removes the temporary file.
void writeAtomicallyImpl(const fs::path& path, const char* bytes, std::size_t size, unsigned mode) {
    fs::path folder = path.parent_path();
    // A bare file name has no parent path; the current folder is then named explicitly so that it
    // can be opened for the sync at the end.
    if (folder.empty()) {
        folder = ".";
    }
    // The temporary file has to be in the target's folder, because rename cannot cross file
    // systems. mkostemp replaces the six X characters in this string, which later names the file
    // to rename or unlink.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        throw posixError("Could not save", path);
    }
    // Takes the error code as an argument because close and unlink may overwrite errno before the
    // exception is built.
    auto fail = [&](int code) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        throw posixError(code, "Could not save", path);
    };
    if (!writeAll(fd, bytes, size)) {
        fail(errno);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (::fsync(fd) != 0) {
        fail(errno);
    }
    // mkostemp creates the file with mode 0600. fchmod sets the requested bits exactly, without
    // the umask, and before the file appears under its final name.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        fail(errno);
    }
    int closed = ::close(fd);
    // The descriptor is gone even when close reports an error, so it is marked closed to keep
    // `fail` from closing it again.
    fd = -1;
    if (closed != 0) {
        fail(errno);
    }
    // Replaces an existing file in one step. If the target is a symbolic link, the link itself is
    // replaced and the file it points to stays as it was.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        fail(errno);
    }
    // The rename itself is only durable once the folder is.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so a folder that cannot be opened or synced is not
    // reported as a failed save.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

fs::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to empty text counts as unset.
    if (!value || !*value) {
        return {};
    }
    fs::path path(value);
    // Relative values are invalid for the XDG variables and are ignored.
    return path.is_absolute() ? path : fs::path();
}

// The fallback is a relative path below the home folder, used when the variable is unset, empty or
// relative.
fs::path xdg(const char* name, const char* fallbackUnderHome) {
    fs::path path = environmentPath(name);
    return path.empty() ? folders::home() / fallbackUnderHome : path;
}

// One value of user-dirs.dirs: "$HOME/rest" or "/absolute", shell-quoted.
std::optional<fs::path> parseUserDir(std::string value) {
    auto first = value.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    value = value.substr(first);
    std::string text;
    if (!value.empty() && value.front() == '"') {
        bool closed = false;
        for (std::size_t i = 1; i < value.size(); ++i) {
            char c = value[i];
            // A backslash makes the next character literal, so an escaped quote does not end the
            // value.
            if (c == '\\' && i + 1 < value.size()) {
                text += value[++i];
            } else if (c == '"') {
                closed = true;
                break;
            } else {
                text += c;
            }
        }
        // A quoted value without its closing quote is refused rather than used in part.
        if (!closed) {
            return std::nullopt;
        }
    } else {
        // Unquoted text ends at the first blank or #. When neither occurs, `end` is npos and
        // substr keeps everything.
        auto end = value.find_first_of(" \t#");
        text = value.substr(0, end);
    }
    // $HOME must stand alone or be followed by a slash, so "$HOMEWORK/x" is not taken for the home
    // folder.
    if (text.rfind("$HOME", 0) == 0 && (text.size() == 5 || text[5] == '/')) {
        std::string rest = text.substr(5);
        // Leading slashes must go, because joining a path with an absolute one discards the left
        // side. "$HOME/Downloads" leaves "/Downloads", then "Downloads", which is appended to the
        // home folder.
        while (!rest.empty() && rest.front() == '/') {
            rest.erase(rest.begin());
        }
        return rest.empty() ? folders::home() : folders::home() / rest;
    }
    if (!text.empty() && text.front() == '/') {
        return fs::path(text);
    }
    // Relative paths and other variables are not accepted.
    return std::nullopt;
}

std::optional<fs::path> userDirFromFile(const std::string& key) {
    std::ifstream in(folders::preferences() / "user-dirs.dirs");
    if (!in) {
        return std::nullopt;
    }
    std::optional<fs::path> found;
    std::string line;
    while (std::getline(in, line)) {
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        line = line.substr(start);
        // The equals sign belongs to the comparison, so a longer key that merely begins with this
        // one does not match.
        if (line.rfind(key + "=", 0) != 0) {
            continue;
        }
        // A later line that cannot be parsed does not discard a good value found earlier.
        if (auto path = parseUserDir(line.substr(key.size() + 1))) {
            found = path; // the last assignment wins, as when the shell reads it
        }
    }
    return found;
}

} // namespace

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

// Follows links, so a dangling link counts as absent. `isDirectory` may be null; otherwise it is
// set on both outcomes. Any stat failure, including a parent folder that may not be searched,
// reads as false.
bool FileManager::fileExists(const fs::path& path, bool* isDirectory) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (isDirectory) {
            *isDirectory = false;
        }
        return false;
    }
    if (isDirectory) {
        *isDirectory = S_ISDIR(st.st_mode);
    }
    return true;
}

void FileManager::createDirectory(const fs::path& path, bool withIntermediates) const {
    if (withIntermediates) {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) {
            throw posixError(ec, "Could not create the folder", path);
        }
        // Confirms that a folder is there at the end. The check follows links, so a link to a
        // folder is accepted.
        bool isDirectory = false;
        if (!fileExists(path, &isDirectory) || !isDirectory) {
            throw posixError(EEXIST, "Could not create the folder", path);
        }
        return;
    }
    // Without intermediates an existing folder is an error (EEXIST), and so is a missing parent
    // (ENOENT). The umask reduces the mode.
    if (::mkdir(path.c_str(), 0777) != 0) {
        throw posixError("Could not create the folder", path);
    }
}

void FileManager::removeItem(const fs::path& path) const {
    // remove_all treats a missing path as success, so absence has to be tested first to be
    // reported. Not following links lets a dangling link be removed too.
    if (!existsNoFollow(path)) {
        throw posixError(ENOENT, "Could not remove", path);
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
        throw posixError(ec, "Could not remove", path);
    }
}

void FileManager::copyItem(const fs::path& from, const fs::path& to) const {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) {
        throw posixError("Could not copy", from);
    }
    // Nothing is overwritten or merged: even a dangling link at the destination stops the copy.
    if (existsNoFollow(to)) {
        throw posixError(EEXIST, "Could not copy " + displayName(from) + " to", to);
    }
    std::error_code ec;
    // A link is copied as a link, also inside a folder through copy_symlinks, so the copy does not
    // pull in the targets' contents.
    if (S_ISLNK(st.st_mode)) {
        fs::copy_symlink(from, to, ec);
    } else if (S_ISDIR(st.st_mode)) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    } else {
        // Fails by itself when the destination appeared in the meantime.
        fs::copy_file(from, to, fs::copy_options::none, ec);
    }
    if (ec) {
        throw posixError(ec, "Could not copy " + displayName(from) + " to", to);
    }
}

void FileManager::moveItem(const fs::path& from, const fs::path& to) const {
    if (!existsNoFollow(from)) {
        throw posixError(ENOENT, "Could not move", from);
    }
    // RENAME_NOREPLACE lets the kernel check the destination and rename in one step, so a file
    // that appears there at the last moment is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    int code = errno;
    if (code == EINVAL || code == ENOSYS) {
        // A file system without RENAME_NOREPLACE: check, then rename.
        if (existsNoFollow(to)) {
            throw posixError(EEXIST, "Could not move " + displayName(from) + " to", to);
        }
        if (::rename(from.c_str(), to.c_str()) == 0) {
            return;
        }
        // Carries the plain rename's error forward, so that a move across file systems is still
        // recognised below.
        code = errno;
    }
    // The two paths are on different file systems, where rename cannot work. copyItem throws on
    // failure, so the source is removed only after a complete copy; if the removal fails, both
    // copies remain.
    if (code == EXDEV) {
        copyItem(from, to);
        removeItem(from);
        return;
    }
    throw posixError(code, "Could not move " + displayName(from) + " to", to);
}

std::vector<fs::path> FileManager::contentsOfDirectory(const fs::path& path) const {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        throw posixError(ec, "Could not list the folder", path);
    }
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        entries.push_back(it->path());
    }
    // A failed increment turns the iterator into the end iterator, which can finish the loop
    // without reaching the check inside it. This test keeps a partial listing from being returned
    // as a full one.
    if (ec) {
        throw posixError(ec, "Could not list the folder", path);
    }
    // The file system gives entries in no particular order; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

FileAttributes FileManager::attributesOfItem(const fs::path& path) const {
    struct stat st {};
    // Describes a link itself, so its size and date are not those of its target, and isDirectory
    // is false for a link to a folder.
    if (::lstat(path.c_str(), &st) != 0) {
        throw posixError("Could not read the attributes of", path);
    }
    FileAttributes attributes;
    attributes.size = static_cast<std::uint64_t>(st.st_size);
    attributes.modificationDate =
        Date(static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
    attributes.isDirectory = S_ISDIR(st.st_mode);
    attributes.isSymbolicLink = S_ISLNK(st.st_mode);
    // Keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes 0644.
    attributes.posixPermissions = st.st_mode & 07777;
    return attributes;
}

// Asks for the size first and then for the names. The list can change between the two calls, so a
// list that grew is asked for again, up to four times in all.
std::vector<std::string> FileManager::extendedAttributeNames(const fs::path& path) const {
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) {
                return {};
            }
            throw posixError("Could not list the attributes of", path);
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        // With nothing to read the second call is skipped: a buffer size of 0 would make it
        // another size query instead of a read.
        ssize_t read = size == 0 ? 0 : ::listxattr(path.c_str(), list.data(), list.size());
        if (read < 0) {
            if (errno == ERANGE) { // it grew in between; ask again
                continue;
            }
            throw posixError("Could not list the attributes of", path);
        }
        // The list may have shrunk since the size query; the unused tail is cut off.
        list.resize(static_cast<std::size_t>(read));
        std::vector<std::string> names;
        // Names are separated by NUL bytes. In "user.a\0user.b\0" the first ends at 6 and the next
        // starts at 7; the results are "a" and "b". Names from other namespaces keep their prefix.
        for (std::size_t start = 0; start < list.size();) {
            std::size_t end = list.find('\0', start);
            if (end == std::string::npos) {
                end = list.size();
            }
            std::string name = list.substr(start, end - start);
            if (name.rfind("user.", 0) == 0) {
                name.erase(0, 5);
            }
            if (!name.empty()) {
                names.push_back(std::move(name));
            }
            start = end + 1;
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    throw posixError(ERANGE, "Could not list the attributes of", path);
}

// None means that the attribute is not set or that the file system has no attributes. Other
// failures, such as a missing file, throw.
std::optional<Data> FileManager::extendedAttribute(const fs::path& path, const std::string& name) const {
    std::string key = xattrName(name);
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = ::getxattr(path.c_str(), key.c_str(), nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || errno == ENOTSUP) {
                return std::nullopt;
            }
            throw posixError("Could not read the attribute " + key + " of", path);
        }
        Data value(static_cast<std::size_t>(size));
        ssize_t read = ::getxattr(path.c_str(), key.c_str(), value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) { // ERANGE: it grew in between; ask again
            // The attribute can be removed between the size query and the read; that counts as not
            // set.
            if (errno == ENODATA) {
                return std::nullopt;
            }
            throw posixError("Could not read the attribute " + key + " of", path);
        }
    }
    throw posixError(ERANGE, "Could not read the attribute " + key + " of", path);
}

void FileManager::setExtendedAttribute(const fs::path& path, const std::string& name,
                                       const Data& value) const {
    std::string key = xattrName(name);
    // Flags of 0 create the attribute or replace an existing value.
    if (::setxattr(path.c_str(), key.c_str(), value.data(), value.size(), 0) != 0) {
        throw posixError("Could not set the attribute " + key + " of", path);
    }
}

fs::path FileManager::resolvingSymlinks(const fs::path& path) const {
    std::error_code ec;
    // Resolves the part of the path that exists and appends the rest in normalised form, so the
    // file itself need not exist. On an error the path comes back unchanged.
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

// None covers every failure, including a folder, while an empty file gives empty data. Callers can
// tell the two apart.
std::optional<Data> FileManager::contents(const fs::path& path) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Data bytes;
    // The size is just a hint for reserving memory. Files under /proc report 0 yet have content,
    // and a file may grow, so the loop reads until read returns 0.
    if (st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

void FileManager::writeAtomically(const fs::path& path, std::string_view bytes, unsigned mode) const {
    writeAtomicallyImpl(path, bytes.data(), bytes.size(), mode);
}

void FileManager::writeAtomically(const fs::path& path, const Data& bytes, unsigned mode) const {
    writeAtomicallyImpl(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), mode);
}

namespace folders {

fs::path home() {
    if (const char* value = std::getenv("HOME"); value && *value) {
        return fs::path(value);
    }
    // Reached when HOME is unset or empty; the user database then supplies the folder.
    return currentUser().home;
}

fs::path applicationSupport() {
    return xdg("XDG_DATA_HOME", ".local/share");
}

fs::path preferences() {
    return xdg("XDG_CONFIG_HOME", ".config");
}

fs::path preferencesFile(const std::string& domain) {
    // The suffix is joined as text because a domain contains dots: "a.b" gives "a.b.plist", where
    // replacing the extension would give "a.plist".
    return preferences() / (domain + ".plist");
}

fs::path caches() {
    return xdg("XDG_CACHE_HOME", ".cache");
}

fs::path state() {
    return xdg("XDG_STATE_HOME", ".local/state");
}

fs::path downloads() {
    // The user's own user-dirs.dirs file comes before the environment variable, and Downloads
    // under the home folder is the last resort.
    if (auto fromFile = userDirFromFile("XDG_DOWNLOAD_DIR")) {
        return *fromFile;
    }
    if (fs::path fromEnvironment = environmentPath("XDG_DOWNLOAD_DIR"); !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    return home() / "Downloads";
}

fs::path temporary() {
    // Unlike the XDG variables, TMPDIR is taken as it stands, even when it is relative.
    if (const char* value = std::getenv("TMPDIR"); value && *value) {
        return fs::path(value);
    }
    return "/tmp";
}

fs::path runtime() {
    // Used only when it is a folder of ours that nobody else may enter: it
    // holds sockets and locks. One that is not (XDG_RUNTIME_DIR=/tmp, say)
    // is left exactly as it is, and a folder of our own serves instead.
    if (fs::path path = environmentPath("XDG_RUNTIME_DIR"); !path.empty()) {
        struct stat st {};
        // lstat refuses a link in place of the folder. The mask 077 covers the group and other
        // bits: 0700 passes, 0750 does not.
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0) {
            return path;
        }
    }
    // A shared folder: make it ours and private, and refuse one that someone
    // else made (or pointed elsewhere with a link) before us.
    uid_t uid = ::getuid();
    fs::path path = temporary() / ("kestro-" + std::to_string(uid));
    // EEXIST is the normal case after the first run; what is already there is examined below
    // before it is used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        throw posixError("Could not create the folder", path);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        throw posixError("Could not use the folder", path);
    }
    // Type and owner are checked before the chmod, which would follow a link and change its
    // target.
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid) {
        throw Error(kPOSIXErrorDomain, EPERM,
                    "Could not use the folder " + displayName(path) +
                        ": it belongs to another user or is not a "
                        "folder.",
                    path.string());
    }
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        throw posixError("Could not make private the folder", path);
    }
    return path;
}

fs::path groupContainer(const std::string& groupIdentifier) {
    // Builds the path without creating the folder.
    return applicationSupport() / "group-containers" / groupIdentifier;
}

} // namespace folders

UserRecord currentUser() {
    UserRecord record;
    record.uid = ::getuid();
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system has no suggestion; 4096 is then the starting size.
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 4096;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<char> buffer(size);
        struct passwd pwd {};
        struct passwd* result = nullptr;
        int rc = ::getpwuid_r(record.uid, &pwd, buffer.data(), buffer.size(), &result);
        // ERANGE means the entry did not fit, so the buffer is doubled. Starting from 4096, the
        // eighth and last attempt uses 524288 bytes.
        if (rc == ERANGE) {
            size *= 2;
            continue;
        }
        if (rc == 0 && result) {
            // The fields of pwd point into `buffer`, which ends with this pass of the loop, so
            // they are copied into the record here.
            record.shortName = pwd.pw_name ? pwd.pw_name : "";
            record.home = pwd.pw_dir ? fs::path(pwd.pw_dir) : fs::path();
            return record;
        }
        break;
    }
    // No entry in the user database (containers): the environment is all we have.
    if (const char* user = std::getenv("USER"); user && *user) {
        record.shortName = user;
    } else {
        // Without USER the number serves as the name, so shortName is not empty on this path.
        record.shortName = std::to_string(record.uid);
    }
    if (const char* value = std::getenv("HOME"); value && *value) {
        record.home = value;
    } else {
        record.home = "/";
    }
    return record;
}

} // namespace foundation
