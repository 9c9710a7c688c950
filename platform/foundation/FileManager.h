#pragma once
// Files and folders, the platform's standard folders mapped once to XDG, and
// the POSIX user database. Failing operations throw foundation::Error
// (kPOSIXErrorDomain, the errno as code, a description naming the file).
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace foundation {

namespace fs = std::filesystem;

struct FileAttributes {
    std::uint64_t size = 0;
    Date modificationDate;
    bool isDirectory = false;
    bool isSymbolicLink = false;
    unsigned posixPermissions = 0;
};

class FileManager {
public:
    static FileManager& defaultManager();

    [[nodiscard]] bool fileExists(const fs::path& path, bool* isDirectory = nullptr) const;
    void createDirectory(const fs::path& path, bool withIntermediates = true) const;
    void removeItem(const fs::path& path) const;  // recursive; throws when absent
    void copyItem(const fs::path& from, const fs::path& to) const;  // throws when `to` exists
    void moveItem(const fs::path& from, const fs::path& to) const;  // throws when `to` exists
    [[nodiscard]] std::vector<fs::path> contentsOfDirectory(const fs::path& path) const;  // full paths, sorted
    [[nodiscard]] FileAttributes attributesOfItem(const fs::path& path) const;
    [[nodiscard]] std::optional<Data> extendedAttribute(const fs::path& path, const std::string& name) const;
    void setExtendedAttribute(const fs::path& path, const std::string& name, const Data& value) const;
    // The names of the item's extended attributes, sorted; those of the
    // user namespace without their "user." prefix (as extendedAttribute()
    // takes them). Empty where the file system keeps none; throws when the
    // item cannot be examined.
    [[nodiscard]] std::vector<std::string> extendedAttributeNames(const fs::path& path) const;
    [[nodiscard]] fs::path resolvingSymlinks(const fs::path& path) const;

    [[nodiscard]] std::optional<Data> contents(const fs::path& path) const;
    // Temp file beside `path`, fsync, rename, fsync of the folder.
    void writeAtomically(const fs::path& path, std::string_view bytes, unsigned mode = 0644) const;
    void writeAtomically(const fs::path& path, const Data& bytes, unsigned mode = 0644) const;
};

// The platform's standard folders on Linux. Read from the environment at
// each call, so tests can point HOME and the XDG variables elsewhere.
namespace folders {
fs::path home();                 // $HOME, else the user database
fs::path applicationSupport();   // $XDG_DATA_HOME, else ~/.local/share
fs::path preferences();          // $XDG_CONFIG_HOME, else ~/.config
fs::path preferencesFile(const std::string& domain);  // <preferences>/<domain>.plist
fs::path caches();               // $XDG_CACHE_HOME, else ~/.cache
fs::path state();                // $XDG_STATE_HOME, else ~/.local/state
fs::path downloads();            // XDG_DOWNLOAD_DIR from user-dirs.dirs, else ~/Downloads
fs::path temporary();            // $TMPDIR, else /tmp
fs::path runtime();              // $XDG_RUNTIME_DIR, else <temporary>/kestro-<uid>, created with mode 0700
fs::path groupContainer(const std::string& groupIdentifier);  // <applicationSupport>/group-containers/<id>
}  // namespace folders

struct UserRecord {
    uid_t uid = 0;
    std::string shortName;
    fs::path home;  // from the user database, not $HOME
};
[[nodiscard]] UserRecord currentUser();

}  // namespace foundation
