#pragma once
// Short alert sounds by name: the finish and failure sounds of the queue and
// the previews of the sound settings.
//
//     AlertAudioPlay("Finished");
//
// A sound stays silent while Do Not Disturb is on. A name is looked up first
// among the application's own sounds, then in the system's sound folders,
// then in the user's:
//     <application sounds>/<name>.aif, <name>.wav
//     /usr/share/sounds/<name>.aiff, .oga, .wav
//     /usr/local/share/sounds/<name>.aiff, .oga, .wav
//     $XDG_DATA_HOME/sounds/<name>.aiff, .oga, .wav (the folder's links resolved)
// The application's sounds live in <program folder>/../share/kestro/sounds.
//
// Do Not Disturb is read from the preference suite
// "com.apple.notificationcenterui": "doNotDisturb" (Bool, switched on by
// hand), and a daily quiet time from "dndStart" to "dndEnd" (minutes after
// midnight, local time, both ends included). A quiet time whose start is
// after its end runs across midnight; without both keys there is none.
//
// Playing goes through an AlertSoundPlayer. The system one starts paplay,
// pw-play or aplay (the first found on PATH that can play the file) with
// the file as its one argument and does not wait for it. Tests install a
// recording player.
//
// Main thread.
#include "platform/foundation/Date.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// AlertAudioPlay(_:)
void AlertAudioPlay(const std::string& name);

class AlertSoundPlayer {
public:
    virtual ~AlertSoundPlayer() = default;
    // Starts playing `file` and returns at once; false when it could not be
    // started, which plays nothing.
    virtual bool play(const std::filesystem::path& file) = 0;
};

// Starts one of the usual sound programs; nothing plays (and a log line says
// why) when none is installed.
class SystemAlertSoundPlayer final : public AlertSoundPlayer {
public:
    bool play(const std::filesystem::path& file) override;
};

class AlertSound final {
public:
    // The application's own finish and failure sounds, played when the
    // settings name none.
    static constexpr const char* defaultFinishSoundName = "Finished";
    static constexpr const char* defaultFailureSoundName = "Finished_fail";

    static constexpr const char* doNotDisturbSuiteName = "com.apple.notificationcenterui";
    static constexpr const char* doNotDisturbKey = "doNotDisturb";
    static constexpr const char* doNotDisturbStartKey = "dndStart";
    static constexpr const char* doNotDisturbEndKey = "dndEnd";

    // Where sounds are looked up, in order of precedence.
    struct Folders {
        std::vector<std::filesystem::path> application; // the application's own sounds
        std::vector<std::filesystem::path> system;
        std::filesystem::path user; // links in it are resolved before use
    };
    [[nodiscard]] static Folders defaultFolders();
    [[nodiscard]] static Folders folders();
    // None goes back to the default folders.
    static void setFolders(std::optional<Folders> folders);

    // None goes back to the system player.
    static void setPlayer(std::shared_ptr<AlertSoundPlayer> player);
    [[nodiscard]] static std::shared_ptr<AlertSoundPlayer> player();

    // The file AlertAudioPlay would play for `name`; none when there is no
    // such sound, or when the name is not a plain file name.
    [[nodiscard]] static std::optional<std::filesystem::path> soundFile(std::string_view name);

    // Whether Do Not Disturb is on now, from the suite above.
    [[nodiscard]] static bool isDoNotDisturbModeEnabled();
    // The rule itself: the manual switch, or `minuteOfDay` (0 to 1439) inside
    // the quiet time.
    [[nodiscard]] static bool isDoNotDisturbModeEnabled(bool manualSwitch, std::optional<double> quietStart,
                                                        std::optional<double> quietEnd, int minuteOfDay);
    // Hours × 60 + minutes of `date` in the local time zone.
    [[nodiscard]] static int minuteOfDay(foundation::Date date);

    AlertSound() = delete;
};
