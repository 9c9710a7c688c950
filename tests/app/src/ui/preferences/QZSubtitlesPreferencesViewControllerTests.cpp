// The Subtitles & Audio pane: its switches and mode buttons, and the two
// title lists that are edited in place and stored when the pane is left.
#include "PreferencePaneTestSupport.h"

#include "app/src/ui/preferences/QZSubtitlesPreferencesViewController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

using namespace panetest;
using Pane = QZSubtitlesPreferencesViewController;

namespace {

// Checks two ways of storing in the Subtitles & Audio pane. The switches and mode buttons write
// their preference on the click itself, while the two title lists are edited in array controllers
// and written by savePreferences(). The tables show and edit those controllers' lists, so a test
// can act on a row and then compare the controller with the preference. The two lists are also
// refreshed differently: viewWillAppear() reads the subtitle titles again but leaves the audio
// titles alone.
class SubtitlesPaneTest : public PaneTest {
protected:
    static QZSubtitleLanguageTableView& table(Pane& pane, const char* outlet) {
        return control<QZSubtitleLanguageTableView>(pane, outlet);
    }
};

TEST_F(SubtitlesPaneTest, TurningSubtitlesOffTurnsSubtitlesOnlyOffAndDisablesIt) {
    QZPrefs::downloadSubtitlesOnly = true;
    auto pane = loaded<Pane>();
    auto& subtitles = button(*pane, "_downloadsSubtitlesButton");
    auto& only = button(*pane, "_downloadsSubtitlesOnlyButton");
    EXPECT_TRUE(isChecked(subtitles));
    EXPECT_TRUE(isChecked(only));
    subtitles.performClick();
    EXPECT_FALSE(QZPrefs::downloadsSubtitles.get());
    // The dependent setting is cleared in the preferences as well as in its box; otherwise it
    // would stay in force behind a disabled control.
    EXPECT_FALSE(QZPrefs::downloadSubtitlesOnly.get());
    EXPECT_FALSE(isChecked(only));
    EXPECT_FALSE(only.isEnabled());

    // Clicked while subtitles are off: unlike the box above, this one still works then.
    button(*pane, "_keepSubtitlesFormatButton").performClick();
    EXPECT_TRUE(QZPrefs::keepOriginalSubtitlesFormat.get());
}

TEST_F(SubtitlesPaneTest, ModeButtonsStoreTheirModeAndTurnTheOtherOff) {
    auto pane = loaded<Pane>();
    auto& single = button(*pane, "_singleModeButton");
    auto& multiple = button(*pane, "_multipleModeButton");
    EXPECT_TRUE(isChecked(single));
    EXPECT_FALSE(isChecked(multiple));
    // The buttons are two separate controls, so the pane itself has to turn the other one off, in
    // both directions.
    multiple.performClick();
    EXPECT_EQ(QZPrefs::subtitleDownloadMode.get(), QZPrefs::SubtitleDownloadMode::multiple);
    EXPECT_FALSE(isChecked(single));
    single.performClick();
    EXPECT_EQ(QZPrefs::subtitleDownloadMode.get(), QZPrefs::SubtitleDownloadMode::single);
    EXPECT_FALSE(isChecked(multiple));
}

TEST_F(SubtitlesPaneTest, ListsAreEditedInPlaceAndStoredInTheirOrderWhenThePaneIsLeft) {
    // Three titles, so that removing the middle one also shows that the rest keep their order.
    QZPrefs::automaticSubtitleSelectionTitles = std::vector<std::string>{"German", "English", "French"};
    QZPrefs::automaticAudioSelectionTitles = std::vector<std::string>{};
    auto pane = loaded<Pane>();
    auto& subtitles = table(*pane, "_subtitleTitlesTableView");
    auto& audio = table(*pane, "_audioTitlesTableView");
    EXPECT_EQ(subtitles.numberOfRows(), 3);
    EXPECT_EQ(audio.numberOfRows(), 0);

    // Only the trailing edge offers an action: Remove, marked destructive.
    EXPECT_TRUE(subtitles.rowActions(0, QZTableRowActionEdge::leading).empty());
    auto actions = subtitles.rowActions(1, QZTableRowActionEdge::trailing);
    // Guards the index into the list on the following lines.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].title, "Remove");
    EXPECT_TRUE(actions[0].destructive);

    subtitles.actionButtonsAtRow(1).at(0)->performClick(); // removes "English" from this table only
    audio.addButton()->performClick();
    // The first row is edited before the second is added, so adding a row must not undo text
    // already typed.
    type(*audio.fieldAtRow(0), "Original");
    audio.addButton()->performClick(); // a new row starts with the application's language
    EXPECT_EQ(pane->audioTitlesArrayController()->languages(), (std::vector<std::string>{"Original", "en"}));
    // Nothing is stored until the pane is left.
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get().size(), 3u);

    pane->savePreferences();
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(),
              (std::vector<std::string>{"German", "French"}));
    EXPECT_EQ(QZPrefs::automaticAudioSelectionTitles.get(), (std::vector<std::string>{"Original", "en"}));
}

TEST_F(SubtitlesPaneTest, TheSubtitleListIsReadAgainWhenThePaneAppears) {
    auto pane = loaded<Pane>();
    // Both lists are changed behind the back of a pane that is already loaded.
    QZPrefs::automaticSubtitleSelectionTitles = std::vector<std::string>{"Czech"};
    QZPrefs::automaticAudioSelectionTitles = std::vector<std::string>{"Commentary"};
    pane->viewWillAppear();
    EXPECT_EQ(pane->subtitleTitlesArrayController()->languages(), std::vector<std::string>{"Czech"});
    // The audio list still shows what was loaded, not the newly stored "Commentary".
    EXPECT_TRUE(pane->audioTitlesArrayController()->languages().empty());

    // An empty list has to survive loading and saving as empty, without a title being filled in.
    QZPrefs::automaticSubtitleSelectionTitles = std::vector<std::string>{};
    pane->loadPreferences();
    pane->savePreferences();
    EXPECT_TRUE(QZPrefs::automaticSubtitleSelectionTitles.get().empty());
}

} // namespace
