/*
 * Checks how the subtitle menus of a download tile are built, what performing an item changes, and
 * which file name, types and target a save uses. A test puts a download with chosen tracks into
 * the tile, builds a menu, performs an item, and then reads the downloader, the QZPrefs values or
 * the recorded alerts. In single-track mode a choice is stored on the download; in multiple-track
 * mode it also edits the list of labels in the preferences. Dialogs are answered by the presenter,
 * so the answer has to be set up before the action that opens them.
 */
#include "tests/app/src/ui/main_window/table_view/DownloadMenusTestSupport.h"

#include "app/src/ui/main_window/table_view/QZAttributedTitleMenuItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadSubtitleMenus.h"
#include "app/src/ui/main_window/table_view/QZFormatTextAttachment.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"

#include "platform/appkit/SavePanel.h"

namespace {

using namespace menutest;
using Kind = QZSubtitleFormat::Kind;
using Mode = QZPrefs::SubtitleDownloadMode;
using Menus = QZDownloadSubtitleMenus;
using Labels = std::vector<std::string>;

// Adds a scripted save panel to MenuTest. The handler from SetUp reads saveIn when a panel opens
// and leaves what the panel proposed in proposedName and allowedTypes, so those two describe the
// latest panel.
class SubtitleMenusTest : public MenuTest {
protected:
    // The order of the vector is the engine order that the saving submenu keeps. Calling this
    // again within a test shows the new download in the tile, so loops can run case after case.
    std::shared_ptr<Downloader> withTracks(std::vector<std::shared_ptr<QZSubtitleQuality>> tracks) {
        auto d = add(Downloader::make(Downloader::Options().tracks(std::move(tracks))));
        show(d);
        return d;
    }
    // The choice item with `title` of a fresh menu.
    std::shared_ptr<appkit::MenuItem> choice(const std::string& title) {
        // Built anew on every call, so the state read from the item reflects the tracks and
        // preferences of that moment. An item kept from an earlier call changes only through its
        // own action or setState.
        auto menu = appkit::Menu::make();
        Menus::addSubtitles(*tile, *menu);
        return menu->itemWithTitle(title);
    }
    // An ASSERT inside a helper leaves only the helper. The failure is recorded, but the calling
    // test runs on.
    void select(const std::string& title) {
        auto item = choice(title);
        ASSERT_TRUE(item) << title;
        ASSERT_TRUE(item->performAction()) << title;
    }
    void SetUp() override {
        // The base fixture is set up first, since the handler below is registered with the
        // presenter it works with.
        MenuTest::SetUp();
        presenter->onModalWindow(appkit::SavePanel::kDefaultTitle, [this](appkit::Window& w) {
            // Windows are matched by title. Should another kind of window carry this title, the
            // cast to a reference throws std::bad_cast instead of giving null.
            auto& panel = dynamic_cast<appkit::SavePanel&>(w);
            proposedName = panel.nameFieldStringValue();
            allowedTypes = panel.allowedFileTypes();
            if (saveIn) {
                panel.save(*saveIn);
            } else {
                panel.cancel();
            }
        });
    }
    // The save panel saves in `target` (or is cancelled) and records what it proposed.
    void savePanelIn(const foundation::URL& target, bool confirm = true) {
        saveIn = confirm ? std::optional(target) : std::nullopt;
    }
    // Empty means cancel, and it starts out empty: a test that never calls savePanelIn gets its
    // panels cancelled.
    std::optional<foundation::URL> saveIn;
    std::string proposedName;
    std::vector<std::string> allowedTypes;
};

// ---- the menu ----------------------------------------------------------------------------

TEST_F(SubtitleMenusTest, ManyTracksPutTheDownloadItemFirst) {
    for (std::size_t count : {10u, 11u}) {
        SCOPED_TRACE(count);
        std::vector<std::shared_ptr<QZSubtitleQuality>> tracks;
        for (std::size_t i = 0; i < count; ++i) {
            tracks.push_back(track("Track " + std::to_string(i)));
        }
        withTracks(tracks);
        auto menu = Menus::makeSubtitlesMenu(*tile);
        const auto titles = describe(*menu);
        // The four extra entries are "No Subtitles", the separator after it, "Download Subtitles"
        // and its separator. With 10 tracks in the short layout, the second separator is at index
        // 12 and the download item at 13.
        ASSERT_EQ(titles.size(), count + 4);
        if (count < Menus::kManyTracks) {
            EXPECT_EQ(titles.front(), "No Subtitles");
            EXPECT_EQ(titles[count + 2], "-");
            EXPECT_EQ(titles.back(), "Download Subtitles");
        } else {
            EXPECT_EQ(titles.front(), "Download Subtitles");
            EXPECT_EQ(titles[1], "-");
            EXPECT_EQ(titles[2], "No Subtitles");
        }
        EXPECT_EQ(menu->font(), appkit::Font::systemFont(11));
    }
}

// Higher priority numbers come first: 5, then 2, then the three tracks with 1, which are ordered
// by title. The submenu for saving ignores both and lists the tracks as the downloader gave them.
TEST_F(SubtitleMenusTest, ChoicesAreSortedByPriorityThenTitleAndSavingKeepsTheEngineOrder) {
    auto b = track("b", 1);
    auto a = track("a", 1);
    auto low = track("A low", 2);
    auto high = track("z high", 5);
    auto untitled = track(std::nullopt, 1, Kind::ass);
    withTracks({b, a, low, high, untitled});
    auto menu = appkit::Menu::make();
    Menus::addSubtitles(*tile, *menu);
    const auto untitledName = untitled->format.description();
    Labels expected{"No Subtitles", "-", "z high", "A low", "a", "b"};
    // An untitled track is listed under the description of its format, which the test doesn't fix.
    // It therefore searches for the place by string order among the priority 1 titles, which begin
    // at index 4, after "No Subtitles", the separator, "z high" and "A low".
    expected.insert(std::upper_bound(expected.begin() + 4, expected.end(), untitledName), untitledName);
    EXPECT_EQ(describe(*menu), expected);

    const auto item = Menus::downloadSubtitlesMenuItem(*tile);
    EXPECT_EQ(describe(*item->submenu()), (Labels{"b", "a", "A low", "z high", untitledName}));
    EXPECT_EQ(item->submenu()->font(), appkit::Font::systemFont(11));
    const auto& first = item->submenu()->item(0);
    // The item carries the track object itself, so the action finds its track without going
    // through the title. Two tracks with the same title would still be told apart.
    EXPECT_EQ(*first->representedObjectAs<std::shared_ptr<QZSubtitleQuality>>(), b);
    EXPECT_EQ(first->actionName(), Menus::kDownloadSpecificSubtitlesActionName);
}

// The title is two runs: the text with a trailing space as the gap, then an attachment that holds
// the badge. The badge and its cell must both give the format's short string.
TEST_F(SubtitleMenusTest, TrackTitlesCarryTheirFormatBadge) {
    auto english = track("English", 0, Kind::ass);
    withTracks({english});
    auto item = choice("English");
    ASSERT_TRUE(item);
    const auto title = QZAttributedTitleMenuItem::attributedTitle(*item);
    ASSERT_EQ(title.runs().size(), 2u);
    EXPECT_EQ(title.runs()[0].text, "English ");
    EXPECT_EQ(title.runs()[0].attributes.font, appkit::Font::systemFont(11));
    const auto* badge = title.runs()[1].attachmentAs<std::shared_ptr<QZFormatTextAttachment>>();
    ASSERT_TRUE(badge);
    EXPECT_EQ((*badge)->string(), english->format.stringValue());
    EXPECT_EQ((*badge)->attachmentCell()->string(), english->format.stringValue());
}

// ---- single-track mode -------------------------------------------------------------------

TEST_F(SubtitleMenusTest, SingleModeChoosesForThisDownloadWithoutAsking) {
    auto english = track("English");
    auto german = track("German");
    auto d = withTracks({english, german});
    EXPECT_EQ(choice("No Subtitles")->state(), appkit::ControlStateValue::on);
    select("German");
    EXPECT_EQ(d->selectedSubtitleQuality(), german);
    EXPECT_EQ(choice("German")->state(), appkit::ControlStateValue::on);
    EXPECT_EQ(choice("No Subtitles")->state(), appkit::ControlStateValue::off);
    select("No Subtitles");
    EXPECT_FALSE(d->selectedSubtitleQuality());
    EXPECT_TRUE(presenter->alerts().empty());
    // Nothing in this test writes the list, so the entry it began with must still be the only one.
    // A choice for one download must not leak into the automatic selection.
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), Labels{"en"});
}

// ---- multiple-track mode -------------------------------------------------------------------

TEST_F(SubtitleMenusTest, MultipleModeTurningATrackOffRemovesItsLabelsAfterAsking) {
    QZPrefs::subtitleDownloadMode = Mode::multiple;
    QZPrefs::automaticSubtitleSelectionTitles = Labels{"french", "english", "German", "ENGLISH"};
    auto english = track("English");
    // In this mode the flag on the track decides whether its item is on, and "No Subtitles" is off
    // as soon as one track is selected.
    english->isSelected = true;
    withTracks({english, track("German")});
    EXPECT_EQ(choice("No Subtitles")->state(), appkit::ControlStateValue::off);
    EXPECT_EQ(choice("English")->state(), appkit::ControlStateValue::on);

    presenter->answerButton("Disabling this subtitle will also remove the label 'English' from the list of "
                            "automatically downloaded subtitles.",
                            "Cancel");
    select("English");
    // Cancelling leaves the list as it was, including both spellings.
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(),
              (Labels{"french", "english", "German", "ENGLISH"}));

    presenter->answerButton("Disabling this subtitle will also remove the label 'English' from the list of "
                            "automatically downloaded subtitles.",
                            "Continue");
    // This item is kept, unlike in select, because the test checks that the action also updates
    // the state of the item it was performed on.
    auto item = choice("English");
    item->performAction();
    EXPECT_EQ(item->state(), appkit::ControlStateValue::off);
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), (Labels{"french", "German"}));
    const auto alert = presenter->alerts().back().alert;
    EXPECT_EQ(alert.informativeText, "You can manage automatically downloaded subtitles in Settings.");
    EXPECT_EQ(alert.buttonTitles, (Labels{"Continue", "Cancel"}));
}

// A track without a title goes by the label "unknown". The dialog shows it in lower case, yet the
// stored "Unknown" is removed too, since case is ignored.
TEST_F(SubtitleMenusTest, MultipleModeUntitledTrackIsNamedUnknown) {
    QZPrefs::subtitleDownloadMode = Mode::multiple;
    QZPrefs::automaticSubtitleSelectionTitles = Labels{"Unknown", "en"};
    auto untitled = track(std::nullopt);
    untitled->isSelected = true;
    withTracks({untitled});
    presenter->answerButton("Disabling this subtitle will also remove the label 'unknown' from the list of "
                            "automatically downloaded subtitles.",
                            "Continue");
    // There is no title to look for, so the item is found by the text the track itself gives for
    // menus.
    select(untitled->menuTitle());
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), Labels{"en"});
}

// Turning a track on only adds a label, at the end of the list, so there is nothing to confirm.
// Turning one off removes labels and does ask.
TEST_F(SubtitleMenusTest, MultipleModeTurningATrackOnAppendsItsTitleWithoutAsking) {
    QZPrefs::subtitleDownloadMode = Mode::multiple;
    QZPrefs::automaticSubtitleSelectionTitles = Labels{"en"};
    withTracks({track("Deutsch"), track(std::nullopt, 0, Kind::tt)});
    auto item = choice("Deutsch");
    item->performAction();
    EXPECT_EQ(item->state(), appkit::ControlStateValue::on);
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), (Labels{"en", "Deutsch"}));
    // This new track serves only to work out the menu text of the untitled one made with the same
    // arguments above.
    select(track(std::nullopt, 0, Kind::tt)->menuTitle());
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), (Labels{"en", "Deutsch"}))
        << "no title, no label";
    EXPECT_TRUE(presenter->alerts().empty());
}

// The stored "English" already covers the track "english", so no second spelling is added. The
// untitled track adds nothing, which leaves "German" as the single new label.
TEST_F(SubtitleMenusTest, MultipleModeAllOnAddsOnlyTheMissingTitles) {
    QZPrefs::subtitleDownloadMode = Mode::multiple;
    QZPrefs::automaticSubtitleSelectionTitles = Labels{"English", "French"};
    auto english = track("english");
    english->isSelected = true;
    withTracks({english, track("German"), track(std::nullopt)});
    auto none = choice("No Subtitles");
    none->setState(appkit::ControlStateValue::on); // as the menu shows it when nothing is selected
    presenter->answerButton(Menus::kAddAllMessage, "Cancel");
    none->performAction();
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), (Labels{"English", "French"}));
    EXPECT_EQ(presenter->alerts().back().alert.buttonTitles, (Labels{"Continue", "Cancel"}));

    presenter->answerButton(Menus::kAddAllMessage, "Continue");
    // The same item is performed again. It must still be on after the cancelled attempt, because
    // its state decides whether the action offers to add all or to remove all.
    none->performAction();
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), (Labels{"English", "French", "German"}));
    EXPECT_EQ(none->state(), appkit::ControlStateValue::off);
}

// The item is off because a track is selected, so performing it means turning everything off.
// "English", "german" and "unknown" each match one of the three tracks and go; "fr" matches none
// of them and stays.
TEST_F(SubtitleMenusTest, MultipleModeAllOffRemovesTheTracksLabelsAfterAsking) {
    QZPrefs::subtitleDownloadMode = Mode::multiple;
    QZPrefs::automaticSubtitleSelectionTitles = Labels{"English", "fr", "german", "unknown"};
    auto english = track("ENGLISH");
    english->isSelected = true;
    withTracks({english, track("German"), track(std::nullopt)});
    auto none = choice("No Subtitles");
    ASSERT_EQ(none->state(), appkit::ControlStateValue::off);

    presenter->answerButton(Menus::kRemoveAllMessage, "Cancel");
    none->performAction();
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(),
              (Labels{"English", "fr", "german", "unknown"}));
    EXPECT_EQ(none->state(), appkit::ControlStateValue::off);
    // Cancel is the first button here, the reverse of the dialog that adds labels, where Continue
    // comes first.
    EXPECT_EQ(presenter->alerts().back().alert.buttonTitles, (Labels{"Cancel", "Remove"}));

    presenter->answerButton(Menus::kRemoveAllMessage, "Remove");
    none->performAction();
    EXPECT_EQ(QZPrefs::automaticSubtitleSelectionTitles.get(), Labels{"fr"});
    EXPECT_EQ(none->state(), appkit::ControlStateValue::on);
}

TEST_F(SubtitleMenusTest, LabelsMatchIgnoringCaseWithoutALocale) {
    struct Case {
        std::string label;
        std::optional<std::string> title;
        bool matches;
    };
    // The whole label has to match, so "Englis" fails. An untitled track answers to "unknown" in
    // any case but not to an empty label. The last row shows full Unicode case folding: "ß" folds
    // to "ss", so "straße" equals "STRASSE". The dotted capital in "İstanbul" folds to an i plus a
    // combining dot, so it differs from a plain "istanbul".
    const std::vector<Case> cases{
        {"english", "English", true},    {"ENGLISH", "english", true},    {"Englis", "English", false},
        {"unknown", std::nullopt, true}, {"UNKNOWN", std::nullopt, true}, {"", std::nullopt, false},
        {"ÉCLAIR", "éclair", true},      {"istanbul", "İstanbul", false}, {"straße", "STRASSE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Menus::labelMatches(c.label, *track(c.title)), c.matches);
    }
}

// ---- saving --------------------------------------------------------------------------------

TEST_F(SubtitleMenusTest, SavingOneTrackOffersItsFormatOnlyWhenAskedTo) {
    const auto target = folder("subtitles");
    struct Case {
        bool keepOriginal;
        Kind kind;
        std::string extension;
    };
    const std::vector<Case> cases{
        {false, Kind::ass, "srt"},  {true, Kind::ass, "ass"}, {true, Kind::dfxp, "ttml"},
        {true, Kind::ttml, "ttml"}, {true, Kind::tt, "tt"},   {true, Kind::xml, "xml"},
        {true, Kind::sub, "sub"},   {true, Kind::srt, "srt"}, {true, Kind::named, "srt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension + (c.keepOriginal ? " kept" : ""));
        QZPrefs::keepOriginalSubtitlesFormat = c.keepOriginal;
        auto t = track("English", 0, c.kind);
        auto d = withTracks({t});
        // The slash would split the file name into a folder and a file, so the proposal has "-" in
        // its place. The colon is kept.
        d->setTitle("Talk: A/B");
        savePanelIn(target);
        auto item = Menus::downloadSubtitlesMenuItem(*tile)->submenu()->item(0);
        ASSERT_TRUE(item->performAction());
        EXPECT_EQ(proposedName, "Talk: A-B." + c.extension);
        EXPECT_EQ(allowedTypes, Labels{c.extension});
        ASSERT_EQ(d->savedTracks.size(), 1u);
        EXPECT_EQ(d->savedTracks[0].first, t);
        // The track is written to the chosen folder plus the proposed name, not to the folder URL
        // itself.
        EXPECT_EQ(d->savedTracks[0].second, target.appendingPathComponent("Talk: A-B." + c.extension));
    }
}

// Covers both ways to save, the item of a single track and the command for the selected one. The
// downloader records them in separate lists, so both must stay empty.
TEST_F(SubtitleMenusTest, CancelledSavePanelSavesNothing) {
    auto d = withTracks({track("English")});
    savePanelIn(folder("subtitles"), false);
    Menus::downloadSubtitlesMenuItem(*tile)->submenu()->item(0)->performAction();
    Menus::downloadSubtitles(*tile);
    EXPECT_TRUE(d->savedTracks.empty());
    EXPECT_TRUE(d->savedSelectedSubtitlesTo.empty());
}

TEST_F(SubtitleMenusTest, SavingTheSelectedTrackNamesItSrtAndShowsAFailure) {
    const auto target = folder("subtitles");
    struct Case {
        bool keepOriginal;
        bool selected;
        Labels types;
    };
    // The proposed name ends in .srt in all three cases; only the allowed types vary. They are srt
    // when the original format isn't kept, the format of the selected track when it is, and empty
    // when it is kept but no track is selected.
    for (const auto& c : {Case{false, true, {"srt"}}, Case{true, true, {"ass"}}, Case{true, false, {}}}) {
        SCOPED_TRACE(std::to_string(c.keepOriginal) + std::to_string(c.selected));
        QZPrefs::keepOriginalSubtitlesFormat = c.keepOriginal;
        auto t = track("English", 0, Kind::ass);
        auto d = withTracks({t});
        // An empty title makes the file name fall back to "Download".
        d->setTitle("");
        if (c.selected) {
            d->setSelectedSubtitleQuality(t);
        }
        savePanelIn(target);
        Menus::downloadSubtitles(*tile);
        EXPECT_EQ(proposedName, "Download.srt");
        EXPECT_EQ(allowedTypes, c.types);
        EXPECT_EQ(d->savedSelectedSubtitlesTo.size(), 1u);
    }
    auto d = withTracks({track("English")});
    d->subtitlesError = foundation::Error("Kestro", 3, "There are no subtitles to save.");
    savePanelIn(target);
    Menus::downloadSubtitles(*tile);
    // Exactly one alert also proves that the three successful saves above raised none, as alerts
    // add up over the whole test.
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].alert.messageText, "There are no subtitles to save.");
}

} // namespace
