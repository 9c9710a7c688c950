/*
 * Tests file operations on real temporary folders, and the lookup of the user's standard folders.
 * Failed operations are expected to throw an Error carrying the errno value and naming the file
 * concerned, and to leave existing data as it was. The folder tests steer the lookups through
 * environment variables and rely on these being read anew at each call. Environment, umask and
 * resource limits belong to the whole process, so the order of setting and restoring them matters.
 */
#include "platform/foundation/FileManager.h"

#include "platform/foundation/Error.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;
using foundation::Error;
using foundation::FileManager;
using testsupport::readFile;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

FileManager& files() {
    return FileManager::defaultManager();
}

// Runs `body`, expecting a foundation::Error with `code` whose description names `fileName`.
template <typename Body> void expectPosixError(Body body, int code, const std::string& fileName) {
    // Only foundation::Error is caught; another exception type leaves the helper and fails the
    // test through gtest.
    try {
        body();
        ADD_FAILURE() << "no error thrown";
    } catch (const Error& e) {
        EXPECT_EQ(e.domain, foundation::kPOSIXErrorDomain);
        EXPECT_EQ(e.code, code) << e.description;
        EXPECT_NE(e.description.find(fileName), std::string::npos) << e.description;
    }
}

// Keeps the order of contentsOfDirectory, which is sorted and includes hidden files, so a leftover
// temporary file would show up even with a leading dot.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& p : files().contentsOfDirectory(folder)) {
        out.push_back(p.filename().string());
    }
    return out;
}

} // namespace

TEST(FileManager, WriteAtomicallyReplacesTheFileAndLeavesNoTemporaryFile) {
    TemporaryFolder folder("atomic");
    auto file = folder / "Kestro.plist";
    writeFile(file, "old contents");
    ::umask(077);
    // Under umask 077 a file created with 0644 would end up as 0600, so the mode must be set apart
    // from creation.
    files().writeAtomically(file, std::string_view("new"), 0644);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(files().attributesOfItem(file).posixPermissions,
              0644u); // the mode is exact, whatever the umask
    files().writeAtomically(file, foundation::Data{'b', 'y', 't', 'e', 's'}, 0600);
    EXPECT_EQ(readFile(file), "bytes");
    EXPECT_EQ(files().attributesOfItem(file).posixPermissions, 0600u);
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"Kestro.plist"});
    ::umask(022);
}

TEST(FileManager, FailedAtomicWriteKeepsTheOldFile) {
    TemporaryFolder folder("atomic");
    auto file = folder / "queue.plist";
    writeFile(file, "precious");
    // A file-size limit makes the write itself fail half-way.
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. With 16 bytes
    // allowed, the 4096-byte write cannot complete.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectPosixError([&] { files().writeAtomically(file, std::string(4096, 'x')); }, EFBIG, "queue.plist");
    // Restored before anything else is written, since the limit applies to every file this process
    // writes.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(readFile(file), "precious");
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"queue.plist"});

    // A missing folder and a folder in the way fail too, leaving nothing behind.
    expectPosixError([&] { files().writeAtomically(folder / "missing/file", std::string_view("x")); }, ENOENT,
                     "file");
    fs::create_directory(folder / "in-the-way");
    writeFile(folder / "in-the-way/inner", "kept");
    // A file cannot be renamed over a folder. The folder's contents must survive the attempt.
    EXPECT_THROW(files().writeAtomically(folder / "in-the-way", std::string_view("x")), Error);
    EXPECT_EQ(readFile(folder / "in-the-way/inner"), "kept");
    EXPECT_EQ(names(folder.path()), (std::vector<std::string>{"in-the-way", "queue.plist"}));
}

TEST(FileManager, CopyAndMoveRefuseAnExistingDestination) {
    TemporaryFolder folder("copy");
    writeFile(folder / "a.txt", "A");
    writeFile(folder / "b.txt", "B");
    fs::create_directory(folder / "dir");
    expectPosixError([&] { files().copyItem(folder / "a.txt", folder / "b.txt"); }, EEXIST, "b.txt");
    expectPosixError([&] { files().copyItem(folder / "a.txt", folder / "dir"); }, EEXIST, "dir");
    expectPosixError([&] { files().moveItem(folder / "a.txt", folder / "b.txt"); }, EEXIST, "b.txt");
    // The link's target does not exist, so a check that follows links would call the name free,
    // and a plain rename would replace the link.
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    expectPosixError([&] { files().moveItem(folder / "a.txt", folder / "dangling"); }, EEXIST, "dangling");
    EXPECT_EQ(readFile(folder / "a.txt"), "A");
    EXPECT_EQ(readFile(folder / "b.txt"), "B");
    expectPosixError([&] { files().copyItem(folder / "absent", folder / "c.txt"); }, ENOENT, "absent");
    expectPosixError([&] { files().moveItem(folder / "absent", folder / "c.txt"); }, ENOENT, "absent");
}

TEST(FileManager, CopyAndMoveFilesAndFolders) {
    TemporaryFolder folder("copy");
    writeFile(folder / "tree/sub/file.txt", "deep");
    // The relative target keeps the link valid inside the copied tree as well. The copy must still
    // be a link, not a copy of the file it leads to.
    fs::create_symlink("sub/file.txt", folder / "tree/link");
    files().copyItem(folder / "tree", folder / "copy");
    EXPECT_EQ(readFile(folder / "copy/sub/file.txt"), "deep");
    EXPECT_TRUE(files().attributesOfItem(folder / "copy/link").isSymbolicLink);
    files().moveItem(folder / "copy", folder / "moved");
    EXPECT_FALSE(files().fileExists(folder / "copy"));
    bool isDirectory = false;
    EXPECT_TRUE(files().fileExists(folder / "moved", &isDirectory));
    EXPECT_TRUE(isDirectory);
    files().removeItem(folder / "moved");
    EXPECT_FALSE(files().fileExists(folder / "moved"));
    expectPosixError([&] { files().removeItem(folder / "moved"); }, ENOENT, "moved");
}

TEST(FileManager, FoldersAndTheirContents) {
    TemporaryFolder folder("dirs");
    files().createDirectory(folder / "a/b/c");
    files().createDirectory(folder / "a/b/c"); // existing is fine with intermediates
    expectPosixError([&] { files().createDirectory(folder / "a/b/c", false); }, EEXIST, "c");
    // The parent x is what is missing, but the error names y, the folder that was asked for.
    expectPosixError([&] { files().createDirectory(folder / "x/y", false); }, ENOENT, "y");
    writeFile(folder / "a/file", "");
    // Accepting an existing folder does not extend to a file of that name.
    EXPECT_THROW(files().createDirectory(folder / "a/file"), Error);
    writeFile(folder / "a/.hidden", "");
    writeFile(folder / "a/Zeta", "");
    // The order is by byte value, not by alphabet: '.' comes before 'Z', and capitals come before
    // small letters.
    EXPECT_EQ(
        files().contentsOfDirectory(folder / "a"),
        (std::vector<fs::path>{folder / "a/.hidden", folder / "a/Zeta", folder / "a/b", folder / "a/file"}));
    expectPosixError([&] { (void)files().contentsOfDirectory(folder / "none"); }, ENOENT, "none");
}

TEST(FileManager, AttributesContentsAndLinks) {
    TemporaryFolder folder("attrs");
    writeFile(folder / "file", "12345");
    ::chmod((folder / "file").c_str(), 0640);
    fs::create_symlink(folder / "file", folder / "link");
    auto attributes = files().attributesOfItem(folder / "file");
    EXPECT_EQ(attributes.size, 5u);
    EXPECT_EQ(attributes.posixPermissions, 0640u);
    EXPECT_FALSE(attributes.isDirectory);
    EXPECT_FALSE(attributes.isSymbolicLink);
    // 1e9 seconds after 1970 falls in September 2001, so this only rules out a date that was not
    // filled in.
    EXPECT_GT(attributes.modificationDate.timeIntervalSince1970(), 1e9);
    // attributesOfItem describes the link itself, while contents, further down, follows it.
    EXPECT_TRUE(files().attributesOfItem(folder / "link").isSymbolicLink);
    EXPECT_EQ(files().resolvingSymlinks(folder / "link"), fs::canonical(folder / "file"));
    // The last part does not exist, where fs::canonical would throw; the path must resolve all the
    // same.
    EXPECT_EQ(files().resolvingSymlinks(folder / "link/../missing"),
              fs::weakly_canonical(folder / "link/../missing"));
    EXPECT_EQ(files().contents(folder / "link"), (foundation::Data{'1', '2', '3', '4', '5'}));
    EXPECT_EQ(files().contents(folder / "missing"), std::nullopt);
    // A folder has no contents to read and gives nullopt, just like a missing file.
    EXPECT_EQ(files().contents(folder.path()), std::nullopt);
    EXPECT_EQ(files().contents(folder / "file")->size(), 5u);
}

TEST(FileManager, ExtendedAttributesGoToTheUserNamespace) {
    TemporaryFolder folder("xattr");
    auto file = folder / "video.mp4";
    writeFile(file, "");
    foundation::Data value{'h', 't', 't', 'p'};
    try {
        files().setExtendedAttribute(file, "com.apple.metadata:kMDItemWhereFroms", value);
    } catch (const Error& e) {
        // Not every file system stores extended attributes; only that error skips the test, and
        // others fail it.
        if (e.code == ENOTSUP) {
            GTEST_SKIP() << "no extended attributes here";
        }
        throw;
    }
    char raw[16] = {};
    // Reads past the class to see the stored name: Linux lets ordinary programs use the "user."
    // namespace, so the prefix is added on writing. The result 4 is the length of the value.
    EXPECT_EQ(::getxattr(file.c_str(), "user.com.apple.metadata:kMDItemWhereFroms", raw, sizeof raw), 4);
    EXPECT_EQ(files().extendedAttribute(file, "com.apple.metadata:kMDItemWhereFroms"), value);
    // A name that already has the prefix must not get it twice.
    EXPECT_EQ(files().extendedAttribute(file, "user.com.apple.metadata:kMDItemWhereFroms"), value);
    EXPECT_EQ(files().extendedAttribute(file, "absent"), std::nullopt);
    // An empty value is kept apart from an absent attribute: the first reads as empty Data, the
    // second as nullopt.
    files().setExtendedAttribute(file, "empty", {});
    EXPECT_EQ(files().extendedAttribute(file, "empty"), foundation::Data{});
    expectPosixError([&] { (void)files().extendedAttribute(folder / "gone", "x"); }, ENOENT, "gone");
}

TEST(Folders, FollowTheEnvironmentAtEachCall) {
    namespace folders = foundation::folders;
    TemporaryFolder root("env");
    setenv("HOME", root.path().c_str(), 1);
    struct Case {
        const char* variable;
        // A function pointer, so that each check makes a fresh call and a cached path would be
        // noticed.
        fs::path (*folder)();
        const char* fallback;
    };
    std::vector<Case> cases = {
        {"XDG_DATA_HOME", folders::applicationSupport, ".local/share"},
        {"XDG_CONFIG_HOME", folders::preferences, ".config"},
        {"XDG_CACHE_HOME", folders::caches, ".cache"},
        {"XDG_STATE_HOME", folders::state, ".local/state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        setenv(c.variable, "/custom/place", 1);
        EXPECT_EQ(c.folder(), fs::path("/custom/place"));
        setenv(c.variable, "relative/place", 1); // not absolute: ignored
        EXPECT_EQ(c.folder(), root.path() / c.fallback);
        // Leaves the variable unset, which the checks after the loop need: they expect paths below
        // the default .config and .local/share.
        unsetenv(c.variable);
        EXPECT_EQ(c.folder(), root.path() / c.fallback);
    }
    EXPECT_EQ(folders::home(), root.path());
    EXPECT_EQ(folders::preferencesFile("com.brackwell.Kestro"),
              root.path() / ".config/com.brackwell.Kestro.plist");
    EXPECT_EQ(folders::groupContainer("K3XW8TQ2LN.com.brackwell.Kestro.Safari"),
              root.path() / ".local/share/group-containers/K3XW8TQ2LN.com.brackwell.Kestro.Safari");
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(folders::temporary(), fs::path("/var/tmp"));
    unsetenv("TMPDIR");
    EXPECT_EQ(folders::temporary(), fs::path("/tmp"));
    // Without HOME, the home folder comes from the user database.
    unsetenv("HOME");
    EXPECT_EQ(folders::home(), foundation::currentUser().home);
}

TEST(Folders, DownloadsComeFromUserDirs) {
    namespace folders = foundation::folders;
    auto config = folders::preferences() / "user-dirs.dirs";
    auto home = folders::home();
    struct Case {
        std::string file;
        fs::path expected;
    };
    // Commented lines and other keys are ignored, the last assignment wins, and quotes are
    // optional. $HOME counts only as a whole name, so $HOMEWORK/x falls back to Downloads, as does
    // a relative path.
    std::vector<Case> cases = {
        {"", home / "Downloads"},
        {"# XDG_DOWNLOAD_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home / "Downloads"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", home / "Téléchargements"},
        {"  XDG_DOWNLOAD_DIR=\"/srv/media/in\"\n", "/srv/media/in"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/With \\\"Quotes\\\"\"\n", home / "With \"Quotes\""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", home},
        {"XDG_DOWNLOAD_DIR=\"$HOMEWORK/x\"\n", home / "Downloads"},
        {"XDG_DOWNLOAD_DIR=\"relative\"\n", home / "Downloads"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/first\"\nXDG_DOWNLOAD_DIR=\"$HOME/second\"\n", home / "second"},
        {"XDG_DOWNLOAD_DIR=$HOME/Unquoted\n", home / "Unquoted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(config, c.file);
        EXPECT_EQ(folders::downloads(), c.expected);
    }
    fs::remove(config);
    EXPECT_EQ(folders::downloads(), home / "Downloads");
    // The file is gone by now, so this shows the environment variable working on its own.
    setenv("XDG_DOWNLOAD_DIR", "/from/environment", 1);
    EXPECT_EQ(folders::downloads(), fs::path("/from/environment"));
    unsetenv("XDG_DOWNLOAD_DIR");
}

TEST(Folders, RuntimeFallbackIsPrivateAndOurs) {
    namespace folders = foundation::folders;
    // XDG_RUNTIME_DIR must be set and name a private folder before this test: a null pointer
    // cannot become a path, and an open folder would be passed over.
    EXPECT_EQ(folders::runtime(), fs::path(std::getenv("XDG_RUNTIME_DIR")));
    unsetenv("XDG_RUNTIME_DIR");
    TemporaryFolder tmp("rt");
    setenv("TMPDIR", tmp.path().c_str(), 1);
    auto expected = tmp.path() / ("kestro-" + std::to_string(::getuid()));
    EXPECT_EQ(folders::runtime(), expected);
    EXPECT_EQ(FileManager::defaultManager().attributesOfItem(expected).posixPermissions, 0700u);
    ::chmod(expected.c_str(), 0755);
    // A fallback folder of our own that has become too open is tightened to 0700 again, not
    // refused.
    EXPECT_EQ(folders::runtime(), expected);
    EXPECT_EQ(FileManager::defaultManager().attributesOfItem(expected).posixPermissions, 0700u);

    // Someone else's folder, or a link planted in its place, is refused.
    fs::remove(expected);
    fs::create_directory(tmp / "elsewhere");
    // The target belongs to us too, so it is being a link that gets it refused.
    fs::create_symlink(tmp / "elsewhere", expected);
    EXPECT_THROW((void)folders::runtime(), Error);
    fs::remove(expected);
    // Only root can give a folder to another user, so this case is left out for ordinary users.
    if (::getuid() == 0) {
        fs::create_directory(expected);
        ASSERT_EQ(::chown(expected.c_str(), 4242, 4242), 0);
        EXPECT_THROW((void)folders::runtime(), Error);
    }
}

TEST(Folders, AnOpenRuntimeFolderIsLeftAsItIsAndAPrivateOneOfOurOwnServes) {
    namespace folders = foundation::folders;
    TemporaryFolder tmp("rt");
    setenv("TMPDIR", tmp.path().c_str(), 1);
    const auto own = tmp.path() / ("kestro-" + std::to_string(::getuid()));
    // As XDG_RUNTIME_DIR=/tmp would be: ours (as root), open to everyone.
    for (unsigned mode : {01777u, 0755u, 0710u}) {
        SCOPED_TRACE(mode);
        fs::create_directories(tmp / "shared");
        ::chmod((tmp / "shared").c_str(), mode);
        setenv("XDG_RUNTIME_DIR", (tmp / "shared").c_str(), 1);
        EXPECT_EQ(folders::runtime(), own);
        // The shared folder must keep its mode: tightening it, as is done for our own fallback,
        // would lock out its other users.
        EXPECT_EQ(FileManager::defaultManager().attributesOfItem(tmp / "shared").posixPermissions, mode);
        EXPECT_EQ(FileManager::defaultManager().attributesOfItem(own).posixPermissions, 0700u);
    }
    // The link leads to the private folder itself, yet the path returned must be the folder's own
    // and not the link's.
    fs::create_directory_symlink(own, tmp / "link");
    setenv("XDG_RUNTIME_DIR", (tmp / "link").c_str(), 1);
    EXPECT_EQ(folders::runtime(), own);
}

TEST(Folders, CurrentUserComesFromTheUserDatabase) {
    // A false HOME shows that currentUser does not take the home folder from the environment,
    // unlike folders::home.
    setenv("HOME", "/not/the/real/home", 1);
    auto user = foundation::currentUser();
    EXPECT_EQ(user.uid, ::getuid());
    EXPECT_FALSE(user.shortName.empty());
    EXPECT_NE(user.home, fs::path("/not/the/real/home"));
}
