/*
 * Carries out workspace requests on a Linux desktop by running small command line tools and by
 * reading /proc. Requests to open something are first checked by isSafeToOpen, then handed to
 * start, which launches a helper and keeps it in _helpers under _mutex until a later start clears
 * it out. Questions about default applications instead run xdg-mime and wait for its output.
 * Application lookups and launches share one list of folders, so desktopFile searches the same
 * places that open accepts launchers from. A missing tool makes the request fail or fall back
 * rather than throw.
 */
#include "platform/appkit/XdgWorkspaceBackend.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace appkit {

namespace fs = std::filesystem;

namespace {

std::string lowercased(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Extensions of programs and launchers that a file manager or xdg-open may run.
bool namesProgram(const std::string& extension) {
    // Entries are lower case and have no dot, because the extension is lowercased before the
    // comparison and callers strip the dot: "SH" matches "sh".
    static const char* const programs[] = {"desktop", "appimage", "sh",  "bash", "run",       "bin", "exe",
                                           "msi",     "bat",      "cmd", "com",  "jar",       "py",  "pl",
                                           "rb",      "command",  "deb", "rpm",  "flatpakref"};
    std::string e = lowercased(extension);
    return std::any_of(std::begin(programs), std::end(programs), [&](const char* p) { return e == p; });
}

// The order matters: desktopFile returns the first match, so an entry under applicationSupport
// wins over one of the same name from the data folders.
std::vector<fs::path> applicationFolders() {
    std::vector<fs::path> folders;
    folders.push_back(foundation::folders::applicationSupport() / "applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset and an empty variable both give the two standard folders.
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // With "/opt/share:data:/usr/share" the loop adds "/opt/share/applications" and
    // "/usr/share/applications" and drops "data". The test is <= because a trailing colon leaves
    // start equal to the size; substr then gives an empty entry and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Relative entries are skipped, so the current folder never supplies an application.
        if (!entry.empty() && entry.front() == '/') {
            folders.push_back(fs::path(entry) / "applications");
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return folders;
}

// dbus-send splits an array argument at its commas, so a comma inside a URL has to be escaped or
// one file would arrive as two.
std::string percentEncodeCommas(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ',') {
            out += "%2C";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

XdgWorkspaceBackend::Tools XdgWorkspaceBackend::findTools() {
    // The values are positional and must keep the order of the fields in Tools: opener, launcher,
    // bus, mime.
    return {foundation::findExecutable("xdg-open"), foundation::findExecutable("gio"),
            foundation::findExecutable("dbus-send"), foundation::findExecutable("xdg-mime")};
}

XdgWorkspaceBackend::XdgWorkspaceBackend(Tools tools) : _tools(std::move(tools)) {}

XdgWorkspaceBackend::~XdgWorkspaceBackend() {
    // Destroying a Process kills its child, which would cut off a browser
    // being started: give helpers a moment to finish, and leave the ones that
    // still run to finish on their own.
    std::lock_guard lock(_mutex);
    // Helpers are waited for one after another, so several slow ones add up their delays.
    // Releasing the pointer gives up the Process object without running its destructor, which is
    // what keeps the child alive.
    for (auto& helper : _helpers) {
        if (helper->isRunning() && !helper->waitUntilExit(2.0)) {
            (void)helper.release();
        }
    }
}

// The workspace and the caller share ownership, so the backend is destroyed only after it has been
// replaced there and the caller has let go.
std::shared_ptr<XdgWorkspaceBackend> XdgWorkspaceBackend::install() {
    auto backend = std::make_shared<XdgWorkspaceBackend>();
    Workspace::shared().setBackend(backend);
    return backend;
}

// Decides by scheme first: the listed network schemes pass without further checks, files are
// examined on disk, and other schemes, or none at all, are refused.
bool XdgWorkspaceBackend::isSafeToOpen(const foundation::URL& url) {
    std::string scheme = lowercased(url.scheme().value_or(""));
    if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto") {
        return true;
    }
    if (scheme != "file") {
        return false;
    }
    fs::path path = url.filePath();
    struct stat info {};
    // stat follows symbolic links, so the type and mode are those of the target. A missing file is
    // refused here.
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    // Folders must be accepted before the execute bits are looked at, since on a folder those bits
    // mean permission to enter and are normally set.
    if (S_ISDIR(info.st_mode)) {
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) {
        return false;
    }
    // The extension comes with its dot, so ".PY" becomes "PY" and is refused, while a name without
    // an extension gives an empty string that matches nothing in the list.
    std::string extension = path.extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    return !namesProgram(extension);
}

// Destroying the Process of a helper that has ended has no child left to kill. The method takes
// _mutex itself, so callers must not hold it.
void XdgWorkspaceBackend::reap() {
    std::lock_guard lock(_mutex);
    _helpers.erase(std::remove_if(_helpers.begin(), _helpers.end(), [](auto& p) { return !p->isRunning(); }),
                   _helpers.end());
}

std::size_t XdgWorkspaceBackend::runningHelperCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(
        std::count_if(_helpers.begin(), _helpers.end(), [](auto& p) { return p->isRunning(); }));
}

// True means that the helper was launched, not that it did its work; its exit status is not looked
// at.
bool XdgWorkspaceBackend::start(const fs::path& tool, std::vector<std::string> arguments) {
    reap();
    auto process = std::make_unique<foundation::Process>();
    process->executablePath = tool;
    process->arguments = std::move(arguments);
    process->standardOutput = foundation::Process::Output::discard;
    process->standardError = foundation::Process::Output::discard;
    try {
        process->launch();
    } catch (const foundation::Error& error) {
        foundation::log::write("Could not start " + tool.string() + ": " + error.description);
        return false;
    }
    // The lock is taken only after the launch, so a slow launch does not block runningHelperCount,
    // and reap has already released it.
    std::lock_guard lock(_mutex);
    _helpers.push_back(std::move(process));
    return true;
}

bool XdgWorkspaceBackend::open(const foundation::URL& url) {
    if (!isSafeToOpen(url)) {
        foundation::log::write("Refusing to open " + url.absoluteString());
        return false;
    }
    if (!_tools.opener) {
        foundation::log::write("Cannot open " + url.absoluteString() + ": xdg-open is not installed");
        return false;
    }
    return start(*_tools.opener, {url.absoluteString()});
}

std::optional<foundation::Error> XdgWorkspaceBackend::open(const std::vector<foundation::URL>& urls,
                                                           const foundation::URL& applicationURL,
                                                           const WorkspaceOpenConfiguration& configuration) {
    auto failure = [&](const std::string& why) {
        return foundation::Error(
            foundation::kCocoaErrorDomain, 256,
            "The application \"" + applicationURL.lastPathComponent() + "\" could not be opened.", why);
    };
    if (!applicationURL.isFileURL() || applicationURL.pathExtension() != "desktop") {
        return failure("Only installed applications (.desktop files) can be started.");
    }
    // Only the parent folder is compared, so a launcher in a subfolder of an application folder is
    // refused. The comparison asks whether both paths are the same folder on disk, so a symbolic
    // link to it also matches; a folder that does not exist gives false through the error code.
    fs::path desktop = applicationURL.filePath();
    bool installed = false;
    for (const auto& folder : applicationFolders()) {
        std::error_code ec;
        if (fs::equivalent(desktop.parent_path(), folder, ec)) {
            installed = true;
        }
    }
    if (!installed) {
        return failure("The application is not installed in an application folder.");
    }
    // The whole list is checked before anything starts, so one refused URL means that none of them
    // is opened.
    for (const auto& url : urls) {
        if (!isSafeToOpen(url)) {
            return failure("Refusing to open " + url.absoluteString());
        }
    }
    if (!_tools.launcher) {
        return failure("gio is not installed.");
    }
    std::vector<std::string> arguments{"launch", desktop.string()};
    for (const auto& url : urls) {
        arguments.push_back(url.isFileURL() ? url.filePath().string() : url.absoluteString());
    }
    // The application's own arguments are not passed: gio hands only files
    // and URLs to the application's Exec line.
    (void)configuration;
    if (!start(*_tools.launcher, std::move(arguments))) {
        return failure("The launcher could not be started.");
    }
    return std::nullopt;
}

void XdgWorkspaceBackend::activateFileViewerSelecting(const std::vector<foundation::URL>& fileURLs) {
    if (fileURLs.empty()) {
        return;
    }
    if (_tools.bus) {
        std::string list = "array:string:";
        for (std::size_t i = 0; i < fileURLs.size(); ++i) {
            list += (i ? "," : "") + percentEncodeCommas(fileURLs[i].absoluteString());
        }
        if (start(*_tools.bus, {"--session", "--type=method_call", "--dest=org.freedesktop.FileManager1",
                                "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                                list, "string:"})) {
            return;
        }
    }
    // Reached when dbus-send is absent or could not be launched. It opens the folder of the first
    // file and selects nothing.
    foundation::URL folder = fileURLs.front().deletingLastPathComponent();
    if (_tools.opener) {
        start(*_tools.opener, {folder.absoluteString()});
    }
}

std::optional<foundation::URL> XdgWorkspaceBackend::desktopFile(const std::string& desktopId) const {
    // An identifier is a bare file name; without this check a slash would let the lookup leave the
    // application folders.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos ||
        desktopId.find("..") != std::string::npos) {
        return std::nullopt;
    }
    // "viewer" becomes "viewer.desktop", and "viewer.desktop" stays as it is. The length test
    // keeps a bare ".desktop" from counting as a complete name.
    std::string name =
        desktopId.size() > 8 && desktopId.ends_with(".desktop") ? desktopId : desktopId + ".desktop";
    for (const auto& folder : applicationFolders()) {
        // Both spellings are tried in one folder before the next, so "Viewer" finds viewer.desktop
        // in an earlier folder ahead of Viewer.desktop in a later one.
        for (const std::string& candidate : {name, lowercased(name)}) {
            std::error_code ec;
            fs::path path = folder / candidate;
            if (fs::is_regular_file(path, ec)) {
                return foundation::URL::fileURL(path);
            }
        }
    }
    return std::nullopt;
}

std::optional<foundation::URL> XdgWorkspaceBackend::urlForApplication(const std::string& bundleIdentifier) {
    return desktopFile(bundleIdentifier);
}

// Works in two steps: find the type, then ask for the default application of that type. An https
// URL gives "x-scheme-handler/https", the answer may be "browser.desktop", and desktopFile turns
// that into a URL if the file is installed.
std::optional<foundation::URL> XdgWorkspaceBackend::urlForApplicationToOpen(const foundation::URL& url) {
    if (!_tools.mime) {
        return std::nullopt;
    }
    std::string type;
    try {
        if (url.isFileURL()) {
            auto result = foundation::Process::run(
                *_tools.mime, {"query", "filetype", url.filePath().string()}, std::nullopt, 5.0);
            if (!result.succeeded()) {
                return std::nullopt;
            }
            type = result.standardOutput;
        } else {
            std::string scheme = url.scheme().value_or("");
            if (scheme.empty()) {
                return std::nullopt;
            }
            type = "x-scheme-handler/" + lowercased(scheme);
        }
        // The tool ends its output with a newline, which would otherwise become part of the type
        // in the next query.
        while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) {
            type.pop_back();
        }
        auto result = foundation::Process::run(*_tools.mime, {"query", "default", type}, std::nullopt, 5.0);
        if (!result.succeeded()) {
            return std::nullopt;
        }
        std::string id = result.standardOutput;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) {
            id.pop_back();
        }
        // An empty answer means no default is set; desktopFile returns nothing for it.
        return desktopFile(id);
    } catch (const foundation::Error&) {
        return std::nullopt;
    }
}

std::vector<RunningApplication> XdgWorkspaceBackend::runningApplications() {
    std::vector<RunningApplication> result;
    std::error_code ec;
    uid_t me = ::getuid();
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Process folders in /proc have purely numeric names. The empty test is needed because
        // all_of is true for an empty name, which stol would then reject.
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        struct stat info {};
        // Keeps only the current user's processes. A process may end during the scan; a failed
        // stat here or an unreadable comm below simply skips it.
        if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != me) {
            continue;
        }
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        if (!std::getline(comm, command) || command.empty()) {
            continue;
        }
        RunningApplication app;
        app.processIdentifier = static_cast<pid_t>(std::stol(name));
        app.localizedName = command;
        app.executableName = command;
        std::error_code linkError;
        // Linux cuts the name in comm to 15 characters, so the exe link supplies the full one:
        // "gnome-terminal-" becomes "gnome-terminal-server". If the link cannot be read, the comm
        // name stays and executableURL is left unset.
        fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError) {
            app.executableName = exe.filename().string();
            app.executableURL = foundation::URL::fileURL(exe);
        }
        result.push_back(std::move(app));
    }
    // Sorting by number gives a stable order, with 9 before 10, whatever order the directory is
    // read in.
    std::sort(result.begin(), result.end(), [](const RunningApplication& a, const RunningApplication& b) {
        return a.processIdentifier < b.processIdentifier;
    });
    return result;
}

} // namespace appkit
