/*
 * Checks the menus that choose a tile's quality, post-processing, converter preset and priority.
 * The usual path is to give a downloader its state, put it in the tile with `show`, build a menu
 * or reload the pop-up, and read titles, check marks and enabled states. Some tests then perform
 * an item's action and read the choice back from the downloader. A menu describes the moment it
 * was built, so after a change the tests build a new one.
 */
#include "tests/app/src/ui/main_window/table_view/DownloadMenusTestSupport.h"

#include "app/src/ui/main_window/table_view/QZAttributedTitleMenuItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadChoiceMenus.h"
#include "app/src/ui/main_window/table_view/QZFormatTextAttachment.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"

#include "platform/appkit/SegmentedControl.h"

namespace {

using namespace menutest;
using State = QZDownloader::State;
using Format = QZVideoQuality::Format;
using Option = QZDownloader::PostProcessingOption;

// Each call makes a new object. Two qualities with the same values are still two different
// choices, which the ordering test relies on.
std::shared_ptr<QZVideoQuality> quality(Format format, int width, int height, int bitrate = 0,
                                        bool live = false) {
    auto q = std::make_shared<QZVideoQuality>();
    q->format = format;
    q->width = width;
    q->height = height;
    q->bitrate = bitrate;
    q->isLiveStream = live;
    return q;
}

class ChoiceMenusTest : public MenuTest {
protected:
    std::shared_ptr<appkit::Menu> contextMenu(const std::shared_ptr<QZDownloader>& d) {
        show(d);
        return QZDownloadContextMenu::makeMenu(*tile);
    }
    // A converter that offers one preset.
    void installConverter() {
        QZDownloadConverter::presetsAvailable = [] { return true; };
        QZDownloadConverter::availablePresets = [this] { return std::vector<QZMorphelPreset>{phone}; };
        QZDownloadConverter::presetMenu = [this](const std::optional<QZMorphelPreset>& selected) {
            QZMorphelIntegration::PresetMenu m;
            // The last value is the check mark: set only when a preset is selected and its name
            // matches.
            m.items.push_back({"Phone", phone, true, false, selected && selected->name == phone.name});
            m.isEnabled = true;
            return m;
        };
    }
    QZMorphelPreset phone{"Phone", QZMorphelPreset::video};
};

// ---- the quality pop-up ----------------------------------------------------------------------

TEST_F(ChoiceMenusTest, PopUpTitleOfTheSelection) {
    struct Case {
        std::shared_ptr<QZVideoQuality> selected;
        std::string suffix; // after the format's text
    };
    // A size is shown when there is one, a bit rate only for an audio format and only above zero.
    // So webm with 800 and no size adds nothing, m4a with 128 adds " - 128kbit", and m4a with both
    // puts the size first.
    const std::vector<Case> cases{
        {quality(Format::mp4, 1920, 1080), " - 1920x1080"},
        {quality(Format::mp4, 1920, 1080, 4500), " - 1920x1080"}, // a video never shows its bit rate
        {quality(Format::webm, 0, 0, 800), ""},
        {quality(Format::m4a, 0, 0, 128), " - 128kbit"},
        {quality(Format::mp3, 0, 0, 0), ""},
        {quality(Format::m4a, 640, 360, 128), " - 640x360 - 128kbit"},
    };
    for (const auto& c : cases) {
        // The format's text is taken from stringValue, so only the suffix is pinned down here.
        const auto expected = QZVideoQuality::stringValue(c.selected->format) + c.suffix;
        SCOPED_TRACE(expected);
        EXPECT_EQ(QZDownloadChoiceMenus::qualityPopUpTitle(c.selected.get()), expected);
    }
    // Without a selection the title is empty, not a placeholder.
    EXPECT_EQ(QZDownloadChoiceMenus::qualityPopUpTitle(nullptr), "");
}

TEST_F(ChoiceMenusTest, PopUpLoadsUntilThereAreQualitiesAndOpensOnlyWhileWaiting) {
    // A fresh downloader has subtitles at most and no video qualities, which is the loading case.
    auto d = add();
    show(d);
    QZDownloadChoiceMenus::reloadQualitiesPopUpButton(*tile);
    const auto& popUp = tile->qualitiesPopUpButton();
    EXPECT_EQ(popUp->itemTitles(), std::vector<std::string>{"Loading..."});
    EXPECT_FALSE(popUp->isEnabled());

    auto hd = quality(Format::mp4, 1920, 1080);
    d->setQualities({quality(Format::mp4, 1280, 720), hd}, hd);
    for (auto state :
         {State::waitingToStart, State::paused, State::downloading, State::processing, State::finished}) {
        SCOPED_TRACE(QZDownloader::name(state));
        d->setState(state);
        // Reloaded by hand after each change of state, so the result does not hinge on when the
        // tile reacts by itself.
        QZDownloadChoiceMenus::reloadQualitiesPopUpButton(*tile);
        EXPECT_EQ(popUp->isEnabled(), state == State::waitingToStart);
        // Two qualities make three items: item 0 carries the title of the selection and the
        // choices follow. The list stays filled in every state tried; only the enabled flag
        // changes.
        ASSERT_EQ(popUp->numberOfItems(), 3u);
        EXPECT_EQ(popUp->item(0)->title(), QZDownloadChoiceMenus::qualityPopUpTitle(hd.get()));
    }
}

TEST_F(ChoiceMenusTest, QualitiesAreListedBestFirstWithTheSelectionChecked) {
    auto q720 = quality(Format::mp4, 1280, 720);
    auto q1080 = quality(Format::mp4, 1920, 1080);
    auto q480 = quality(Format::mp4, 854, 480);
    // Equal in every field, to fix the order of ties.
    auto sameA = quality(Format::webm, 640, 360);
    auto sameB = quality(Format::webm, 640, 360);
    auto d = add();
    // A copy of the selection is not the selection: menus compare by identity.
    d->setQualities({q720, q1080, q480, sameA, sameB}, q720);
    show(d);
    auto menu = appkit::Menu::make();
    QZDownloadChoiceMenus::addQualities(*tile, *menu);
    ASSERT_EQ(menu->numberOfItems(), 5u);
    // Of the two equal qualities the later one comes first. Sorting upwards with a stable sort and
    // reading the result backwards gives this order; a stable sort downwards would put sameA
    // before sameB.
    const std::vector<std::shared_ptr<QZVideoQuality>> expected{q1080, q720, q480, sameB, sameA};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& item = menu->item(i);
        // Compares pointers, so sameA and sameB cannot be mistaken for each other.
        EXPECT_EQ(*item->representedObjectAs<std::shared_ptr<QZVideoQuality>>(), expected[i]);
        EXPECT_EQ(item->actionName(), QZDownloadChoiceMenus::kSelectQualityActionName);
        EXPECT_EQ(item->target(), std::static_pointer_cast<void>(tile));
        EXPECT_EQ(item->state() == appkit::ControlStateValue::on, expected[i] == q720);
    }

    // Item 0 is the 1080 quality, not the selected 720 one, so the action has to make a real
    // change.
    ASSERT_TRUE(menu->item(0)->performAction());
    EXPECT_EQ(d->selectedQuality(), q1080);
}

TEST_F(ChoiceMenusTest, QualityTitleSpacesBadgesAndTexts) {
    // One run of the attributed title, reduced to its text and whether it was a badge.
    struct Part {
        bool badge;
        std::string text;
    };
    // Checks each run while collecting it: a badge's cell has to show the badge's own text, and
    // plain text has to use the 11 point system font and the text colour.
    auto parts = [](const appkit::AttributedString& title) {
        std::vector<Part> result;
        for (const auto& run : title.runs()) {
            if (const auto* badge = run.attachmentAs<std::shared_ptr<QZFormatTextAttachment>>()) {
                EXPECT_TRUE((*badge)->attachmentCell());
                EXPECT_EQ((*badge)->attachmentCell()->string(), (*badge)->string());
                result.push_back({true, (*badge)->string()});
            } else {
                EXPECT_EQ(run.attributes.font, appkit::Font::systemFont(11));
                EXPECT_EQ(run.attributes.foregroundColor, appkit::Color::textColor());
                result.push_back({false, run.text});
            }
        }
        return result;
    };
    // Puts badges in brackets, so the order and spacing of a title can be compared as one string.
    auto text = [&](const std::shared_ptr<QZVideoQuality>& q) {
        std::string out;
        for (const auto& p : parts(QZDownloadChoiceMenus::qualityMenuTitle(*q))) {
            out += p.badge ? "[" + p.text + "]" : p.text;
        }
        return out;
    };
    const auto mp4 = QZVideoQuality::stringValue(Format::mp4);
    const auto m4a = QZVideoQuality::stringValue(Format::m4a);
    // A badge first has nothing before it; a text part gets two spaces, a badge one.
    EXPECT_EQ(text(quality(Format::mp4, 1920, 1080, 0, true)), "[" + mp4 + "]  1920x1080 [LIVE]");
    // Size and bit rate are both text parts, so each has two spaces before it.
    EXPECT_EQ(text(quality(Format::m4a, 640, 360, 128)), "[" + m4a + "]  640x360  128kbit");
    // With neither size nor bit rate the badge stands alone, with no trailing space.
    EXPECT_EQ(text(quality(Format::mp4, 0, 0)), "[" + mp4 + "]");

    auto d = add();
    auto live = quality(Format::mp4, 1920, 1080, 0, true);
    d->setQualities({live}, live);
    show(d);
    auto menu = appkit::Menu::make();
    QZDownloadChoiceMenus::addQualities(*tile, *menu);
    // The plain title spells the badges out as words with the same spacing. The two attachments
    // are the format and LIVE.
    EXPECT_EQ(menu->item(0)->title(), mp4 + "  1920x1080 LIVE");
    EXPECT_EQ(QZAttributedTitleMenuItem::attributedTitle(*menu->item(0)).attachmentCount(), 2u);
}

// ---- post-processing -----------------------------------------------------------------------

TEST_F(ChoiceMenusTest, PostprocessingMenuOnlyWhileWaitingPausedOrDownloading) {
    for (auto state : {State::preparing, State::waitingToStart, State::paused, State::downloading,
                       State::processing, State::finished}) {
        SCOPED_TRACE(QZDownloader::name(state));
        // A new downloader for each state, so no pass inherits anything from the one before.
        auto d = add();
        d->setState(state);
        show(d);
        auto menu = appkit::Menu::make();
        const bool expected =
            state == State::waitingToStart || state == State::paused || state == State::downloading;
        // The return value and the item count have to agree: false means that nothing was added to
        // the menu. The last argument is the submenu's font size.
        EXPECT_EQ(QZDownloadChoiceMenus::addPostprocessingMenu(*tile, *menu, 11), expected);
        EXPECT_EQ(menu->numberOfItems(), expected ? 1u : 0u);
    }
}

TEST_F(ChoiceMenusTest, PostprocessingItemsInOptionOrderWithTheConverterOnlyWhenItHasPresets) {
    auto d = add();
    d->setPostprocessingOption(Option::mp4);
    show(d);
    // The order matters: once installed, the converter stays for the rest of the test, so the pass
    // without it has to come first.
    for (bool converter : {false, true}) {
        SCOPED_TRACE(converter);
        if (converter) {
            installConverter();
        }
        auto menu = appkit::Menu::make();
        ASSERT_TRUE(QZDownloadChoiceMenus::addPostprocessingMenu(*tile, *menu, 11));
        const auto& item = menu->item(0);
        EXPECT_EQ(item->title(), "Postprocessing [" + QZDownloader::localizedName(Option::mp4) + "]");
        EXPECT_EQ(item->imageName(), "gearshape.2");
        // The parent item only opens its submenu, so it has no action of its own.
        EXPECT_FALSE(item->hasAction());
        const auto& submenu = item->submenu();
        ASSERT_TRUE(submenu);
        EXPECT_EQ(submenu->font(), appkit::Font::systemFont(11));
        // In AppKit, update is the step that validates the items, so the enabled flags are read
        // only after it.
        submenu->update();
        // The count is the same in both passes: without presets the converter's option stays in
        // the list but is disabled and has no target.
        ASSERT_EQ(submenu->numberOfItems(), QZDownloader::allOptions().size());
        for (std::size_t i = 0; i < submenu->numberOfItems(); ++i) {
            const auto option = QZDownloader::allOptions()[i];
            const auto& choice = submenu->item(i);
            EXPECT_EQ(choice->title(), QZDownloader::localizedName(option));
            // The tag carries the option's number, which changePostprocessingOption reads back
            // when the item is chosen.
            EXPECT_EQ(choice->tag(), static_cast<std::int64_t>(option));
            EXPECT_EQ(choice->state() == appkit::ControlStateValue::on, option == Option::mp4);
            EXPECT_EQ(choice->actionName(), QZDownloadChoiceMenus::kChangePostprocessingActionName);
            const bool usable = option != Option::morphel || converter;
            EXPECT_EQ(choice->isEnabled(), usable) << choice->title();
            EXPECT_EQ(choice->hasTarget(), usable) << choice->title();
        }
        auto noSubmenu = appkit::Menu::make();
        // Without a font size the submenu keeps the default menu font.
        QZDownloadChoiceMenus::addPostprocessingMenu(*tile, *noSubmenu, std::nullopt);
        EXPECT_EQ(noSubmenu->item(0)->submenu()->font(), appkit::Menu().font());
    }
}

TEST_F(ChoiceMenusTest, PresetItemWhenTheFileGoesToTheConverter) {
    installConverter();
    struct Case {
        Option option;
        QZPostprocessingPreference preference;
        bool preset;
    };
    // The global preference counts only for followPreference. An explicit option wins over it, so
    // mp4 gets no preset item even while the preference is morphel.
    for (const auto& c : {Case{Option::morphel, QZPostprocessingPreference::none, true},
                          Case{Option::followPreference, QZPostprocessingPreference::morphel, true},
                          Case{Option::followPreference, QZPostprocessingPreference::mp4, false},
                          Case{Option::mp4, QZPostprocessingPreference::morphel, false}}) {
        SCOPED_TRACE(static_cast<int>(c.option));
        QZPrefs::postprocessingPreference = c.preference;
        auto d = add();
        d->setPostprocessingOption(c.option);
        show(d);
        auto menu = appkit::Menu::make();
        QZDownloadChoiceMenus::addPostprocessingMenu(*tile, *menu, 11);
        // The preset item is added as a second top-level item after the post-processing one, not
        // inside its submenu.
        ASSERT_EQ(menu->numberOfItems(), c.preset ? 2u : 1u);
        if (c.preset) {
            EXPECT_EQ(menu->item(1)->title(), "Preset [None]");
            EXPECT_FALSE(menu->item(1)->hasAction());
            EXPECT_FALSE(menu->item(1)->imageName());
        }
    }
    auto d = add();
    d->setPostprocessingOption(Option::morphel);
    show(d);
    auto menu = appkit::Menu::make();
    QZDownloadChoiceMenus::addPostprocessingMenu(*tile, *menu, 11);
    auto presetItem = menu->item(1)->submenu()->itemWithTitle("Phone");
    ASSERT_TRUE(presetItem);
    EXPECT_EQ(presetItem->actionName(), QZDownloadChoiceMenus::kChangePresetActionName);
    ASSERT_TRUE(presetItem->performAction());
    // Tested with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(d->morphelPreset());
    EXPECT_EQ(d->morphelPreset()->name, "Phone");

    // The bracketed name is fixed when the menu is built, so the new choice shows only in a new
    // menu.
    menu = appkit::Menu::make();
    QZDownloadChoiceMenus::addPostprocessingMenu(*tile, *menu, 11);
    EXPECT_EQ(menu->item(1)->title(), "Preset [Phone]");
    EXPECT_EQ(menu->item(1)->submenu()->itemWithTitle("Phone")->state(), appkit::ControlStateValue::on);
}

TEST_F(ChoiceMenusTest, OptionComesFromATagOrASegmentAndANumberThatIsNoOptionIsIgnored) {
    auto d = add();
    show(d);
    // The title plays no part here: the choice comes from the tag.
    auto item = appkit::MenuItem::make("Convert");
    item->setTag(static_cast<std::int64_t>(Option::mp4));
    QZDownloadChoiceMenus::changePostprocessingOption(*tile, *item);
    EXPECT_EQ(d->postprocessingOption(), Option::mp4);

    auto segments = appkit::SegmentedControl::withLabels({"a", "b", "c", "d", "e", "f"},
                                                         appkit::SegmentSwitchTracking::selectOne);
    // The index of the segment is itself the option's number, so the order of segments has to
    // follow the option values.
    segments->setSelectedSegment(static_cast<long>(Option::none));
    QZDownloadChoiceMenus::changePostprocessingOption(*tile, *segments);
    EXPECT_EQ(d->postprocessingOption(), Option::none);

    // The six segments stand for 0 to 5, so -1 and 6 lie just outside on either side. 256 would
    // turn into 0 if it were cut to eight bits before the range check.
    for (std::int64_t stray : {-1, 6, 99, 256}) {
        SCOPED_TRACE(stray);
        item->setTag(stray);
        QZDownloadChoiceMenus::changePostprocessingOption(*tile, *item);
        EXPECT_EQ(d->postprocessingOption(), Option::none);
    }
    // An AppKit segmented control reports -1 when no segment is selected.
    segments->setSelectedSegment(-1);
    QZDownloadChoiceMenus::changePostprocessingOption(*tile, *segments);
    EXPECT_EQ(d->postprocessingOption(), Option::none);
}

TEST_F(ChoiceMenusTest, AudioOnlyPicksTheBestAudioQualityOfAWaitingDownload) {
    // The highest bit rate of all belongs to the video, so choosing by bit rate without first
    // leaving out video formats would pick it.
    auto video = quality(Format::mp4, 1920, 1080, 5000);
    auto low = quality(Format::m4a, 0, 0, 96);
    auto best = quality(Format::mp3, 0, 0, 320);
    auto mid = quality(Format::opus, 0, 0, 160);
    struct Case {
        const char* name;
        State state;
        std::vector<std::shared_ptr<QZVideoQuality>> qualities;
        std::shared_ptr<QZVideoQuality> expected;
    };
    // Among the audio qualities 320 beats 160 and 96. Without an audio quality, or once the
    // download is running, the video stays selected.
    const std::vector<Case> cases{
        {"waiting", State::waitingToStart, {video, low, best, mid}, best},
        {"waiting, video only", State::waitingToStart, {video}, video},
        {"downloading", State::downloading, {video, low, best, mid}, video},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = add();
        d->setQualities(c.qualities, video);
        d->setState(c.state);
        show(d);
        // Calls the overload that takes the number directly, the same value a tag would carry.
        QZDownloadChoiceMenus::changePostprocessingOption(*tile, static_cast<std::int64_t>(Option::audio));
        // The option is stored in all three cases; only the change of quality depends on the state
        // and the list.
        EXPECT_EQ(d->postprocessingOption(), Option::audio);
        EXPECT_EQ(d->selectedQuality(), c.expected);
    }
}

// ---- priority ----------------------------------------------------------------------------

TEST_F(ChoiceMenusTest, PriorityItemsCheckTheCurrentPriorityAndStoreTheChoice) {
    auto finished = add();
    // A finished download gets no priority menu: the call returns false and leaves the menu empty.
    finished->succeed();
    show(finished);
    auto none = appkit::Menu::make();
    EXPECT_FALSE(QZDownloadChoiceMenus::addPriorityMenu(*tile, *none));
    EXPECT_EQ(none->numberOfItems(), 0u);

    auto d = add();
    d->setPriority(QZDownloader::Priority::high);
    show(d);
    auto menu = appkit::Menu::make();
    ASSERT_TRUE(QZDownloadChoiceMenus::addPriorityMenu(*tile, *menu));
    const auto& item = menu->item(0);
    EXPECT_EQ(item->title(), "Priority");
    EXPECT_EQ(item->imageName(), "line.3.horizontal.decrease");
    const auto& submenu = item->submenu();
    EXPECT_EQ(submenu->font(), appkit::Font::systemFont(11));
    ASSERT_EQ(submenu->numberOfItems(), QZDownloader::allPriorities().size());
    for (std::size_t i = 0; i < submenu->numberOfItems(); ++i) {
        const auto priority = QZDownloader::allPriorities()[i];
        EXPECT_EQ(submenu->item(i)->title(), QZDownloader::localizedName(priority));
        // Only the parent item has an image.
        EXPECT_FALSE(submenu->item(i)->imageName());
        EXPECT_EQ(submenu->item(i)->state() == appkit::ControlStateValue::on,
                  priority == QZDownloader::Priority::high);
    }
    ASSERT_TRUE(submenu->item(0)->performAction());
    EXPECT_EQ(d->priority(), QZDownloader::allPriorities()[0]);

    // The items do not keep the tile alive; a choice after it is gone does nothing.
    auto last = submenu->item(submenu->numberOfItems() - 1);
    // The fixture's pointer and the window's content view both have to go, or the tile could still
    // be alive when the action runs.
    tile.reset();
    window->setContentView(nullptr);
    last->performAction();
    // Still the first priority chosen above. The last item stands for a different one, so an
    // action that got through would show here.
    EXPECT_EQ(d->priority(), QZDownloader::allPriorities()[0]);
}

} // namespace
