/*
 * Finds a sound file for a name and starts an outside program to play it, unless Do Not Disturb is
 * on. AlertAudioPlay checks the quiet time first, then resolves the name through the application,
 * system and user folders, and hands the file to the installed player. The folders and the player
 * are process-wide state that can be replaced; while none is set, the defaults apply. That state
 * has no lock, so it must stay on one thread.
 */
#include "app/src/ui/util/sound/AlertSound.h"

#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <ctime>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Empty means that no folders were set and folders() works out the defaults at each call. The
// static is built on first use, so it doesn't depend on the order in which other globals are
// initialised.
std::optional<AlertSound::Folders>& installedFolders() {
    static std::optional<AlertSound::Folders> folders;
    return folders;
}

std::shared_ptr<AlertSoundPlayer>& installedPlayer() {
    static std::shared_ptr<AlertSoundPlayer> player;
    return player;
}

// The folder of the running program, where the installed layout keeps its
// data beside it.
fs::path programFolder() {
    std::error_code ec;
    auto executable = fs::read_symlink("/proc/self/exe", ec);
    // If the link can't be read, the empty path makes defaultFolders() leave out the application's
    // folder.
    if (ec) {
        return {};
    }
    return executable.parent_path();
}

bool isReachable(const fs::path& file) {
    std::error_code ec;
    // A directory that happens to be called "Finished.wav" doesn't count, nor does a file this
    // process may not read.
    return fs::is_regular_file(file, ec) && !ec && ::access(file.c_str(), R_OK) == 0;
}

std::optional<fs::path> firstReachable(const fs::path& folder, std::string_view name,
                                       std::initializer_list<const char*> extensions) {
    // An empty folder joined with a name would be a relative path and would search the working
    // directory.
    if (folder.empty()) {
        return std::nullopt;
    }
    for (const char* extension : extensions) {
        // The extension is appended, not replaced, so a name with a dot keeps it: "a.b" is looked
        // up as "a.b.wav".
        auto file = folder / (std::string(name) + extension);
        if (isReachable(file)) {
            return file;
        }
    }
    return std::nullopt;
}

// A sound name is a file name without extension; anything that would lead
// out of the sound folders is no sound at all.
bool isPlainName(std::string_view name) {
    // A name with a leading slash would replace the folder when the paths are joined, and a NUL
    // would cut the path short at the system call.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// _SystemSoundURL(_:)
std::optional<fs::path> systemSoundFile(std::string_view name, const AlertSound::Folders& folders) {
    // The folder counts before the extension: a .wav in the first folder wins over an .aiff of the
    // same name in the second.
    for (const auto& folder : folders.system) {
        if (auto file = firstReachable(folder, name, {".aiff", ".oga", ".wav"})) {
            return file;
        }
    }
    if (folders.user.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    auto user = fs::canonical(folders.user, ec);
    // canonical() fails when the folder doesn't exist; the path is then used as it was given.
    return firstReachable(ec ? folders.user : user, name, {".aiff", ".oga", ".wav"});
}

} // namespace

AlertSound::Folders AlertSound::defaultFolders() {
    Folders folders;
    if (auto program = programFolder(); !program.empty()) {
        // For a program in /usr/bin this gives /usr/share/kestro/sounds. The ".." is removed in
        // the text alone, without looking at the disk.
        folders.application.push_back((program / ".." / "share" / "kestro" / "sounds").lexically_normal());
    }
    folders.system = {"/usr/share/sounds", "/usr/local/share/sounds"};
    folders.user = fs::absolute(foundation::folders::applicationSupport() / "sounds");
    return folders;
}

AlertSound::Folders AlertSound::folders() {
    return installedFolders() ? *installedFolders() : defaultFolders();
}

void AlertSound::setFolders(std::optional<Folders> folders) {
    installedFolders() = std::move(folders);
}

void AlertSound::setPlayer(std::shared_ptr<AlertSoundPlayer> player) {
    installedPlayer() = std::move(player);
}

std::shared_ptr<AlertSoundPlayer> AlertSound::player() {
    // The system player is made on first need and kept, so later calls share it until setPlayer()
    // replaces it.
    if (!installedPlayer()) {
        installedPlayer() = std::make_shared<SystemAlertSoundPlayer>();
    }
    return installedPlayer();
}

std::optional<fs::path> AlertSound::soundFile(std::string_view name) {
    if (!isPlainName(name)) {
        return std::nullopt;
    }
    auto current = folders();
    for (const auto& folder : current.application) {
        // The application's sounds end in .aif, not .aiff as in the other folders.
        if (auto file = firstReachable(folder, name, {".aif", ".wav"})) {
            return file;
        }
    }
    return systemSoundFile(name, current);
}

bool AlertSound::isDoNotDisturbModeEnabled(bool manualSwitch, std::optional<double> quietStart,
                                           std::optional<double> quietEnd, int minuteOfDay) {
    if (manualSwitch) {
        return true;
    }
    // Without a schedule there is no quiet time (reading both as 0 would
    // silence the first minute of every day).
    if (!quietStart || !quietEnd || !std::isfinite(*quietStart) || !std::isfinite(*quietEnd)) {
        // A NaN start would otherwise fail the comparison below, take the branch across midnight
        // and silence every minute up to the end.
        return false;
    }
    double now = minuteOfDay;
    // A quiet time from 1320 to 420 (22:00 to 7:00) takes the second branch: 1380 and 419 are
    // quiet, 720 is not. With equal ends, exactly one minute is quiet.
    if (*quietStart <= *quietEnd) {
        return *quietStart <= now && now <= *quietEnd;
    }
    // From the evening to the next morning.
    return now >= *quietStart || now <= *quietEnd;
}

int AlertSound::minuteOfDay(foundation::Date date) {
    // Rounds down, so a time before 1970 with a fraction falls in the second it belongs to; a
    // plain cast would round it towards zero.
    auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) {
        return 0;
    }
    return local.tm_hour * 60 + local.tm_min;
}

// _IsDoNotDisturbModeEnabled()
bool AlertSound::isDoNotDisturbModeEnabled() {
    auto suite = foundation::UserDefaults::suite(doNotDisturbSuiteName);
    if (!suite) {
        return false;
    }
    auto number = [&](const char* key) -> std::optional<double> {
        auto value = suite->object(key);
        // A value of another type counts as missing, which leaves the day without a quiet time.
        if (!value || !value->isNumber()) {
            return std::nullopt;
        }
        return value->asDouble();
    };
    return isDoNotDisturbModeEnabled(suite->boolean(doNotDisturbKey), number(doNotDisturbStartKey),
                                     number(doNotDisturbEndKey),
                                     minuteOfDay(foundation::RunLoop::main().now()));
}

void AlertAudioPlay(const std::string& name) {
    if (AlertSound::isDoNotDisturbModeEnabled()) {
        QZLog("Not playing any sound as DND mode is enabled.");
        return;
    }
    QZLog("Will try to play sound with name '" + name + "'.");
    auto file = AlertSound::soundFile(name);
    if (!file) {
        return;
    }
    // A sound that cannot be started plays nothing; the player says why.
    (void)AlertSound::player()->play(*file);
}

// Tries the programs in order and moves on when one is missing or fails to launch. True means that
// a program was started, not that the sound was heard.
bool SystemAlertSoundPlayer::play(const fs::path& file) {
    struct Candidate {
        const char* program;
        bool playsAnyFormat; // aplay reads WAVE files only
    };
    static constexpr Candidate candidates[] = {{"paplay", true}, {"pw-play", true}, {"aplay", false}};
    for (const auto& candidate : candidates) {
        // The comparison is exact, so a file ending in ".WAV" is not offered to aplay.
        if (!candidate.playsAnyFormat && file.extension() != ".wav") {
            continue;
        }
        auto executable = foundation::findExecutable(candidate.program);
        if (!executable) {
            continue;
        }
        // The player is left to finish on its own: nobody waits for a
        // short sound, and its end needs no clean-up of ours.
        foundation::Process process;
        process.executablePath = *executable;
        // An absolute path starts with a slash, so a file name with a leading dash can't be read
        // as an option.
        process.arguments = {fs::absolute(file).string()};
        process.standardOutput = foundation::Process::Output::discard;
        process.standardError = foundation::Process::Output::discard;
        // The process object is destroyed on return, while the sound may still be playing; killing
        // the child then would cut it off.
        process.killsChildOnDestruction = false;
        try {
            process.launch();
            return true;
        } catch (const foundation::Error& error) {
            QZLog("Could not start " + std::string(candidate.program) + ": " + error.description);
        }
    }
    QZLog("No sound player (paplay, pw-play or aplay) can play " + file.filename().string() + ".");
    return false;
}
