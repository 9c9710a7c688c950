// The sounds popover: the list of sounds from the sound folders, the two
// pickers and their previews, and what the queue then plays.
#include "PreferencePaneTestSupport.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/preferences/SoundSettingsView.h"
#include "app/src/ui/util/sound/AlertSound.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "platform/appkit/MenuItem.h"
#include "tests/support/TemporaryFolder.h"

using namespace panetest;

namespace {

// Checks the sounds popover against temporary sound folders and a player that records files
// instead of playing them. The folders and the player are installed in AlertSound as shared state
// before a test and taken out afterwards. A test writes its sound files first, then calls open(),
// which builds the list of names for both pickers. A pick is stored at once, and the preview
// buttons look up the stored name, so the recorded file shows the whole way from menu item to
// sound file.
class RecordingPlayer final : public AlertSoundPlayer {
public:
    std::vector<std::filesystem::path> played;
    bool play(const std::filesystem::path& file) override {
        played.push_back(file);
        return true;
    }
};

class SoundSettingsTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        application = std::make_unique<testsupport::TemporaryFolder>("app-sounds");
        system = std::make_unique<testsupport::TemporaryFolder>("system-sounds");
        local = std::make_unique<testsupport::TemporaryFolder>("local-sounds");
        user = std::make_unique<testsupport::TemporaryFolder>("user-sounds");
        // The three members are the application's folders, the system folders and the user's
        // folder. Two system folders are given so that a name found in both can be tested.
        AlertSound::setFolders(
            AlertSound::Folders{{application->path()}, {system->path(), local->path()}, user->path()});
        // The fixture keeps its own share of the player, so that tests can read what was played.
        player = std::make_shared<RecordingPlayer>();
        AlertSound::setPlayer(player);
        // These two are the default sounds for success and failure. Tests that preview the default
        // rely on them.
        testsupport::writeFile(*application / "Finished.aif", "a");
        testsupport::writeFile(*application / "Finished_fail.aif", "a");
    }
    void TearDown() override {
        // The override is removed because the temporary folders belong to the fixture and go away
        // with it, while AlertSound's settings would stay for later tests.
        AlertSound::setFolders(std::nullopt);
        AlertSound::setPlayer(nullptr);
        PaneTest::TearDown();
    }
    // Gives the stored identifiers, not the menu titles: the default is "__Default__" here but
    // "Default" in a picker.
    static std::vector<std::string> titles(const std::vector<QZSoundName>& names) {
        std::vector<std::string> out;
        for (const auto& n : names) {
            out.push_back(n.id());
        }
        return out;
    }
    std::shared_ptr<SoundSettingsView> open() {
        // The names are collected at this moment, so a file written after open() is not among the
        // choices. The change observation lets the view follow preferences set elsewhere.
        auto view = std::make_shared<SoundSettingsView>(SoundSettingsView::soundNames(),
                                                        QZPreferences::shared()->changeObservation());
        view->loadViewIfNeeded();
        return view;
    }

    std::unique_ptr<testsupport::TemporaryFolder> application, system, local, user;
    std::shared_ptr<RecordingPlayer> player;
};

TEST_F(SoundSettingsTest, EmptyFoldersOfferOnlyTheDefault) {
    EXPECT_EQ(titles(SoundSettingsView::soundNames()), std::vector<std::string>{"__Default__"});
    auto view = open();
    EXPECT_EQ(view->successfulSoundPicker()->itemTitles(), std::vector<std::string>{"Default"});
    EXPECT_EQ(view->failureSoundPicker()->itemTitles(), std::vector<std::string>{"Default"});
}

TEST_F(SoundSettingsTest, TheListHoldsEachSystemAndUserSoundOnceSortedWithoutRegardToCase) {
    testsupport::writeFile(*system / "chime.aiff", "s");
    testsupport::writeFile(*system / "Bell.AIFF", "s");
    testsupport::writeFile(*local / "alarm.oga", "s");
    // Names are compared without their extension, so chime.wav and the two chime.aiff files make a
    // single entry.
    testsupport::writeFile(*local / "chime.wav", "s"); // the same name again
    testsupport::writeFile(*user / "chime.aiff", "s"); // and once more
    testsupport::writeFile(*user / "Zap.wav", "s");
    testsupport::writeFile(*system / "Old.aif", "s"); // the application's own type, not a system sound
    testsupport::writeFile(*system / "notes.txt", "s");
    testsupport::writeFile(*application / "Own.aif", "a"); // the application's own sounds are not choices
    // Ignoring case gives alarm, Bell, chime, Zap; a plain byte order would put Bell and Zap ahead
    // of alarm.
    EXPECT_EQ(titles(SoundSettingsView::soundNames()),
              (std::vector<std::string>{"__Default__", "alarm", "Bell", "chime", "Zap"}));
}

TEST_F(SoundSettingsTest, PickingStoresAtOnceAndPreviewsPlayTheStoredChoice) {
    testsupport::writeFile(*system / "Glass.aiff", "s");
    testsupport::writeFile(*user / "Tink.oga", "s");
    auto view = open();
    auto success = view->successfulSoundPicker();
    auto failure = view->failureSoundPicker();
    EXPECT_EQ(success->accessibilityLabel(), "Successful Download Sound");
    EXPECT_EQ(view->failureSoundPreviewButton()->accessibilityLabel(), "Preview Sound");
    EXPECT_EQ(view->successfulSoundPreviewButton()->imageName(), std::optional<std::string>("play.circle"));

    presenter->chooseMenuItem("Glass");
    success->performClick();
    // The name is stored without its extension; the preview has to find the file again, Glass.aiff
    // from "Glass" and Tink.oga from "Tink".
    EXPECT_EQ(QZPrefs::soundName.get(), std::optional<std::string>("Glass"));
    presenter->chooseMenuItem("Tink");
    failure->performClick();
    EXPECT_EQ(QZPreferences::shared()->string(QZPrefKeys::failureSoundKey),
              std::optional<std::string>("Tink"));

    view->successfulSoundPreviewButton()->performClick();
    view->failureSoundPreviewButton()->performClick();
    // Stops before the indexing below if a preview played nothing.
    ASSERT_EQ(player->played.size(), 2u);
    EXPECT_EQ(player->played[0].filename(), "Glass.aiff");
    EXPECT_EQ(player->played[1].filename(), "Tink.oga");

    // The default stores no name and previews the application's own sounds.
    presenter->chooseMenuItem("Default");
    success->performClick();
    presenter->chooseMenuItem("Default");
    failure->performClick();
    // Choosing the default removes the value instead of storing "__Default__", so an absent name
    // is what stands for the default.
    EXPECT_FALSE(QZPrefs::soundName.get());
    EXPECT_FALSE(QZPreferences::shared()->hasValue(QZPrefKeys::failureSoundKey));
    view->successfulSoundPreviewButton()->performClick();
    view->failureSoundPreviewButton()->performClick();
    // The recorder is never emptied: two earlier previews plus these two make four.
    ASSERT_EQ(player->played.size(), 4u);
    EXPECT_EQ(player->played[2].filename(), "Finished.aif");
    EXPECT_EQ(player->played[3].filename(), "Finished_fail.aif");
}

TEST_F(SoundSettingsTest, ThePickersFollowChangesMadeElsewhere) {
    testsupport::writeFile(*system / "Glass.aiff", "s");
    auto view = open();
    EXPECT_EQ(view->failureSoundPicker()->titleOfSelectedItem(), "Default");
    // Set directly, not through the picker. The picker has to follow before the assignment
    // returns, as no run loop turn comes in between.
    QZPrefs::failureSound = QZSoundName{"Glass"};
    EXPECT_EQ(view->failureSoundPicker()->titleOfSelectedItem(), "Glass");
}

TEST_F(SoundSettingsTest, AStoredNameCannotLeadOutOfTheSoundFolders) {
    testsupport::writeFile(system->path().parent_path() / "outside.aiff", "x");
    QZPrefs::soundName =
        std::optional<std::string>("../" + system->path().parent_path().filename().string() + "/outside");
    auto view = open();
    EXPECT_EQ(view->successfulSoundPicker()->titleOfSelectedItem(), "Default");
    // The picker shows Default for a name it does not know, but the preview goes by the stored
    // name and stays silent; it does not fall back to Finished.aif.
    view->successfulSoundPreviewButton()->performClick();
    EXPECT_TRUE(player->played.empty());
}

} // namespace
