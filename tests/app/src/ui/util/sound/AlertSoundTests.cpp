/*
 * Checks how a sound name becomes a file to play, when quiet time keeps it silent, and how a
 * player program is started for it. The first fixture gives AlertSound temporary folders and a
 * recording player, static state that its TearDown takes back, and pins TZ to UTC so that the
 * virtual clock yields known minutes of the day. AlertAudioPlay then shows its effect in the
 * recorder's list or in the captured log. The second fixture runs SystemAlertSoundPlayer against
 * shell scripts on a private PATH and waits for the file they write.
 */
#include "app/src/ui/util/sound/AlertSound.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RecordingPlayer final : public AlertSoundPlayer {
public:
    bool play(const fs::path& file) override {
        played.push_back(file);
        return startsPlaying;
    }
    std::vector<fs::path> played;
    bool startsPlaying = true;
};

// Keeps an environment variable for the length of a test.
class ScopedEnvironment {
public:
    // Saves the old value before changing it. It is copied into a string because a later setenv
    // may invalidate the pointer getenv returned. An empty _old means the variable was not set, so
    // the destructor removes it again.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(_old); }

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(_name, value->c_str(), 1);
        } else {
            unsetenv(_name);
        }
        // localtime_r need not look at TZ again by itself, so a changed zone is loaded here, both
        // on setting and on restoring.
        tzset();
    }
    // Not copied, so the name has to outlive the object; the tests pass string literals.
    const char* _name;
    std::optional<std::string> _old;
};

// 2027-01-15 08:00:00 UTC, the virtual clock's start.
constexpr double kMorning = 1800000000.0;
// kMorning is 08:00 UTC, so taking off 8 hours gives midnight, and the minutes count from there:
// atMinute(720) is noon. This matches the local time only while TZ is UTC.
foundation::Date atMinute(int minuteOfDay) {
    return foundation::Date(kMorning - 8 * 3600 + minuteOfDay * 60.0);
}

class AlertSoundTest : public testing::Test {
protected:
    void SetUp() override {
        AlertSound::Folders folders;
        folders.application = {_root / "app"};
        folders.system = {_root / "system", _root / "local"};
        folders.user = _root / "user";
        AlertSound::setFolders(folders);
        AlertSound::setPlayer(_player);
    }
    // The folders and the player belong to AlertSound, not to the fixture, and would otherwise
    // carry over into the next test.
    void TearDown() override {
        AlertSound::setFolders(std::nullopt);
        AlertSound::setPlayer(nullptr);
    }

    // Four bytes are content enough, as these tests look files up by name and the recorder decodes
    // nothing. An empty folder name puts the file directly in the root, beside the searched
    // folders.
    fs::path sound(const std::string& folder, const std::string& file) {
        auto path = _root / folder / file;
        testsupport::writeFile(path, "FORM");
        return path;
    }
    // Writes key by key into the suite, so keys that are not named in the call keep their earlier
    // values.
    static void setDoNotDisturb(const foundation::Dictionary& values) {
        auto suite = foundation::UserDefaults::suite(AlertSound::doNotDisturbSuiteName);
        for (const auto& [key, value] : values) {
            suite->set(value, key);
        }
    }

    // In force before SetUp and until the other members are gone, because members are built in
    // order of declaration and destroyed in reverse.
    ScopedEnvironment _utc{"TZ", "UTC"};
    testsupport::TemporaryFolder _root{"sounds"};
    std::shared_ptr<RecordingPlayer> _player = std::make_shared<RecordingPlayer>();
};

// All four folders hold a Glass sound. Each round plays it, then deletes the file that won, so the
// next folder in the order has to answer.
TEST_F(AlertSoundTest, TheApplicationsOwnSoundComesFirstThenSystemThenUser) {
    auto own = sound("app", "Glass.aif");
    auto system = sound("system", "Glass.aiff");
    auto local = sound("local", "Glass.aiff");
    auto user = sound("user", "Glass.aiff");

    struct Step {
        fs::path expected;
        fs::path removedAfterwards;
    };
    for (const auto& step : {Step{own, own}, Step{system, system}, Step{local, local}, Step{user, user}}) {
        _player->played.clear();
        AlertAudioPlay("Glass");
        ASSERT_EQ(_player->played, std::vector<fs::path>{step.expected});
        fs::remove(step.removedAfterwards);
    }

    // The fourth round removed the last copy, so now the name is known nowhere.
    _player->played.clear();
    AlertAudioPlay("Glass");
    EXPECT_TRUE(_player->played.empty());
}

// The application's folder is tried with .aif, then .wav; a system folder with .aiff, .oga, then
// .wav. With Ping.wav and Ping.oga in the system folder, .aiff misses and .oga is found before
// .wav is reached.
TEST_F(AlertSoundTest, ExtensionsAreTriedInOrderInEachFolder) {
    struct Case {
        std::vector<std::string> files; // in one folder
        std::string folder;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"Ping.aif", "Ping.wav"}, "app", "Ping.aif"},
        {{"Ping.wav"}, "app", "Ping.wav"},
        {{"Ping.aiff"}, "app", ""}, // the application's own sounds are .aif
        {{"Ping.wav", "Ping.oga", "Ping.aiff"}, "system", "Ping.aiff"},
        {{"Ping.wav", "Ping.oga"}, "system", "Ping.oga"},
        {{"Ping.wav"}, "user", "Ping.wav"},
        {{"Ping.mp3", "Ping"}, "system", ""},
    };
    for (const auto& c : cases) {
        // Takes the root folder away as well, so no file of an earlier case can match; writing the
        // next file creates the folders again.
        fs::remove_all(_root.path());
        for (const auto& file : c.files) {
            sound(c.folder, file);
        }
        auto found = AlertSound::soundFile("Ping");
        if (c.expected.empty()) {
            EXPECT_EQ(found, std::nullopt) << c.folder << "/" << c.files.front();
        } else {
            EXPECT_EQ(found, _root / c.folder / c.expected) << c.folder << "/" << c.files.front();
        }
    }
}

// The user folder is itself a symbolic link here. The expected path is the one in the link's
// target, not the one that leads through the link.
TEST_F(AlertSoundTest, TheUserFolderIsFollowedThroughItsLink) {
    auto real = sound("real-user-sounds", "Tink.aiff");
    fs::create_symlink(_root / "real-user-sounds", _root / "user");
    EXPECT_EQ(AlertSound::soundFile("Tink"), real);
}

// The files are placed so that plain path joining would find them: "sub/Glass" in the system
// folder, and "../escape" one level above it. The name must be refused before it is joined to a
// folder.
TEST_F(AlertSoundTest, ANameThatIsNotAFileNameFindsNothing) {
    sound("app", "Glass.aif");
    sound("system", "sub/Glass.aiff");
    sound("", "escape.aiff");
    for (const char* name : {"", ".", "..", "sub/Glass", "../escape", "/etc/passwd"}) {
        EXPECT_EQ(AlertSound::soundFile(name), std::nullopt) << name;
    }
}

// The line is logged although no file exists, and the failed lookup adds no line of its own.
TEST_F(AlertSoundTest, AnUnknownSoundLogsItsNameAndPlaysNothing) {
    foundation::log::Capture log;
    AlertAudioPlay("Nonexistent");
    EXPECT_TRUE(_player->played.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Will try to play sound with name 'Nonexistent'."});
}

// The sound exists, so the silence comes from the switch. The usual "Will try to play" line is
// absent too, which means the check ends the call before that line is logged.
TEST_F(AlertSoundTest, TheManualDoNotDisturbSwitchSilencesWithOneLogLine) {
    sound("app", "Finished.aif");
    setDoNotDisturb({{AlertSound::doNotDisturbKey, true}});
    foundation::log::Capture log;
    AlertAudioPlay("Finished");
    EXPECT_TRUE(_player->played.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Not playing any sound as DND mode is enabled."});
}

// Start, end and minute all count from midnight: 1320 is 22:00, 420 is 07:00 and 1440 is the end
// of the day. With start <= end the minute must lie between them; with start > end it must be at
// or after the start, or at or before the end. So 1320 to 420 covers 180 (03:00) but not 421.
TEST_F(AlertSoundTest, QuietTimeRules) {
    struct Case {
        std::optional<double> start, end;
        int minute;
        bool quiet;
    };
    const std::vector<Case> cases = {
        // Within one day: both ends included.
        {1320, 1440, 22 * 60, true},
        {1320, 1440, 23 * 60 + 59, true},
        {1320, 1440, 21 * 60 + 59, false},
        {1320, 1440, 0, false},
        // Across midnight: from the evening into the morning.
        {1320, 420, 23 * 60, true},
        {1320, 420, 3 * 60, true},
        {1320, 420, 0, true},
        {1320, 420, 7 * 60, true},
        {1320, 420, 7 * 60 + 1, false},
        {1320, 420, 12 * 60, false},
        {1320, 420, 21 * 60 + 59, false},
        // One minute.
        {600, 600, 600, true},
        {600, 600, 601, false},
        // Without a schedule, no quiet time, not even at midnight.
        {std::nullopt, std::nullopt, 0, false},
        {std::nullopt, std::nullopt, 12 * 60, false},
        {1320, std::nullopt, 23 * 60, false},
        {std::nullopt, 420, 0, false},
    };
    // Each row also runs with the manual switch on, which must win whatever the schedule says. In
    // the failure message -1 stands for a missing end of the schedule.
    for (const auto& c : cases) {
        EXPECT_EQ(AlertSound::isDoNotDisturbModeEnabled(false, c.start, c.end, c.minute), c.quiet)
            << c.start.value_or(-1) << "-" << c.end.value_or(-1) << " at " << c.minute;
        EXPECT_TRUE(AlertSound::isDoNotDisturbModeEnabled(true, c.start, c.end, c.minute));
    }
}

// 23:30 is minute 1410, past the start at 1320, so nothing plays. Noon is minute 720, between the
// end at 420 and the start at 1320, so the sound plays once.
TEST_F(AlertSoundTest, TheStoredScheduleIsReadAtTheCurrentLocalTime) {
    sound("app", "Finished.aif");
    setDoNotDisturb({{AlertSound::doNotDisturbStartKey, 1320.0}, {AlertSound::doNotDisturbEndKey, 420.0}});

    foundation::RunLoop::main().resetForTesting(atMinute(23 * 60 + 30));
    EXPECT_EQ(AlertSound::minuteOfDay(foundation::RunLoop::main().now()), 23 * 60 + 30);
    AlertAudioPlay("Finished");
    EXPECT_TRUE(_player->played.empty());

    foundation::RunLoop::main().resetForTesting(atMinute(12 * 60));
    AlertAudioPlay("Finished");
    EXPECT_EQ(_player->played.size(), 1u);

    // Integers count as minutes as well as reals do.
    setDoNotDisturb({{AlertSound::doNotDisturbStartKey, 700}, {AlertSound::doNotDisturbEndKey, 800}});
    AlertAudioPlay("Finished");
    EXPECT_EQ(_player->played.size(), 1u);
}

// Missing values read as 0 would make a schedule from 0 to 0, which includes minute 0. Midnight is
// therefore the one minute that tells a missing schedule from a zero one.
TEST_F(AlertSoundTest, WithNoScheduleStoredMidnightIsNotQuiet) {
    sound("app", "Finished.aif");
    foundation::RunLoop::main().resetForTesting(atMinute(0));
    AlertAudioPlay("Finished");
    EXPECT_EQ(_player->played.size(), 1u);
}

TEST_F(AlertSoundTest, MinuteOfDayFollowsTheLocalTimeZone) {
    EXPECT_EQ(AlertSound::minuteOfDay(foundation::Date(kMorning)), 8 * 60);
    ScopedEnvironment tokyo{"TZ", "Asia/Tokyo"};
    // Without zone data the C library falls back to UTC and the hour stays at 8, which says
    // nothing about the code under test. With data, Tokyo is nine hours ahead: 08:00 becomes
    // 17:00, minute 1020.
    if (AlertSound::minuteOfDay(foundation::Date(kMorning)) == 8 * 60) {
        GTEST_SKIP() << "no time zone data";
    }
    EXPECT_EQ(AlertSound::minuteOfDay(foundation::Date(kMorning)), 17 * 60);
}

// defaultFolders() is asked directly, so the folders injected by SetUp do not matter.
// XDG_DATA_HOME has to be set in the test environment, as the expected path is built from it.
TEST_F(AlertSoundTest, TheDefaultFoldersMapThePlatformsSoundFolders) {
    auto folders = AlertSound::defaultFolders();
    ASSERT_EQ(folders.application.size(), 1u);
    EXPECT_EQ(folders.application[0].filename(), "sounds");
    EXPECT_EQ(folders.application[0].parent_path().filename(), "kestro");
    EXPECT_EQ(folders.system, (std::vector<fs::path>{"/usr/share/sounds", "/usr/local/share/sounds"}));
    EXPECT_EQ(folders.user, fs::path(std::getenv("XDG_DATA_HOME")) / "sounds");
}

// The system player, against stand-in player programs on PATH that write
// their arguments to a file.
class SystemAlertSoundPlayerTest : public testing::Test {
protected:
    void installProgram(const std::string& name) {
        auto path = _bin / name;
        testsupport::writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" +
                                         (_bin / "arguments").string() + ".tmp\"\n/bin/mv \"" +
                                         (_bin / "arguments").string() + ".tmp\" \"" +
                                         (_bin / "arguments").string() + "\"\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    // The player is a separate process and may write its file after play() has returned, so the
    // run loop is kept going until the file appears.
    std::string waitForArguments() {
        auto file = _bin / "arguments";
        foundation::RunLoop::main().runUntil([&] { return fs::exists(file); }, 10);
        return testsupport::readFile(file);
    }

    // Must be declared before _path, whose initial value is read from it.
    testsupport::TemporaryFolder _bin{"bin"};
    // Replaces PATH instead of extending it, so that players installed on the machine are not
    // found.
    ScopedEnvironment _path{"PATH", _bin.path().string()};
    SystemAlertSoundPlayer _player;
};

// With both programs present paplay is preferred to aplay. The spaces and the semicolon arrive in
// one output line, which shows that the file name was neither split nor read by a shell.
TEST_F(SystemAlertSoundPlayerTest, StartsTheFirstPlayerWithTheFileAsItsOneArgument) {
    installProgram("paplay");
    installProgram("aplay");
    ASSERT_TRUE(_player.play("/sounds/My Sound; rm -rf.aif"));
    EXPECT_EQ(waitForArguments(), (_bin / "paplay").string() + "\n/sounds/My Sound; rm -rf.aif\n");
}

// aplay is passed over for an .aif file even when it is the only program there, and play() reports
// that as false with a log line.
TEST_F(SystemAlertSoundPlayerTest, APlayerForWaveFilesOnlyIsUsedForWaveFilesOnly) {
    installProgram("aplay");
    foundation::log::Capture log;
    EXPECT_FALSE(_player.play("/sounds/Finished.aif"));
    EXPECT_TRUE(log.contains("No sound player"));

    ASSERT_TRUE(_player.play("/sounds/Finished.wav"));
    EXPECT_EQ(waitForArguments(), (_bin / "aplay").string() + "\n/sounds/Finished.wav\n");
}

TEST_F(SystemAlertSoundPlayerTest, WithoutAnyPlayerNothingStarts) {
    foundation::log::Capture log;
    EXPECT_FALSE(_player.play("/sounds/Finished.wav"));
    EXPECT_TRUE(log.contains("No sound player (paplay, pw-play or aplay) can play Finished.wav."));
}

} // namespace

namespace {

// The sounds the application ships are where the installed program looks.
TEST(AlertSoundResources, TheDefaultSoundsShipWithTheApplication) {
    fs::path resources = fs::path(KESTRO_SOURCE_DIR) / "app/src/ui/util/sound/resources";
    for (const char* name : {AlertSound::defaultFinishSoundName, AlertSound::defaultFailureSoundName}) {
        // .aif is the first extension tried in the application's own folder.
        auto file = resources / (std::string(name) + ".aif");
        auto bytes = testsupport::readFile(file);
        // Has to stop the test here, since substr throws when its start lies past the end. An AIFF
        // file begins with "FORM", four bytes of size and then "AIFF", so bytes 4 to 7 are
        // skipped.
        ASSERT_GT(bytes.size(), 12u) << file;
        EXPECT_EQ(bytes.substr(0, 4), "FORM") << file;
        EXPECT_EQ(bytes.substr(8, 4), "AIFF") << file;
    }
}

} // namespace
