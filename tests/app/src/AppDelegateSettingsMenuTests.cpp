// The settings menu and the Touch Bar's post-processing choice: what a choice
// stores and confirms, and how the check marks and the segment follow the
// preferences whoever changes them.
#include "tests/app/src/MenusTestSupport.h"

#include "app/src/ui/touch_bar/QZTouchBarController.h"

#include "platform/appkit/SegmentedControl.h"
#include "platform/foundation/UserDefaults.h"

namespace menustest {
namespace {

using appkit::ControlStateValue;

class SettingsMenuTest : public MenusTest {
protected:
    std::shared_ptr<appkit::MenuItem> item(const std::string& title) const {
        auto found = interface.settingsMenu->itemWithTitle(title);
        EXPECT_TRUE(found) << title;
        return found;
    }
    // The titles of the items that carry a check mark, in menu order.
    std::vector<std::string> marked() const {
        std::vector<std::string> titles;
        for (const auto& i : interface.settingsMenu->items()) {
            if (i->state() == ControlStateValue::on) {
                titles.push_back(i->title());
            }
        }
        return titles;
    }
    static std::shared_ptr<appkit::SegmentedControl> segments() {
        auto touchBarItem =
            QZTouchBarController::shared()->touchBar()->item(QZTouchBarController::postprocessing);
        return touchBarItem ? std::dynamic_pointer_cast<appkit::SegmentedControl>(touchBarItem->view())
                            : nullptr;
    }
    static std::vector<QZSystemNotification> banners() {
        return QZSystemNotificationCenter::shared()->shownNotifications();
    }
};

TEST_F(SettingsMenuTest, AtLaunchTheMarksShowTheStoredChoicesAndTheConverterItemIsOff) {
    QZPrefs::postprocessingPreference = QZPostprocessingPreference::audio;
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::upTo1080p;
    launch();
    EXPECT_EQ(marked(), (std::vector<std::string>{"Extract Audio Only", "Up to 1080p"}));
    // No converter can be used here; its item says so from launch on.
    EXPECT_FALSE(interface.sendToMorphelPostprocessingMenuItem->isEnabled());
    ASSERT_TRUE(segments());
    EXPECT_EQ(segments()->selectedSegment(), 2);
}

TEST_F(SettingsMenuTest, ChoosingAQualityMarksOnlyItAndConfirms) {
    launch();
    bool announced = false;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        qualitySelectionPreferenceDidChange, nullptr,
        [&](const foundation::Notification&) { announced = true; });
    QZSystemNotificationCenter::shared()->clearRecords();

    ASSERT_TRUE(item("Up to 720p")->performAction());
    EXPECT_EQ(QZPrefs::qualitySelectionPreference.get(), QZQualitySelectionPreference::upTo720p);
    EXPECT_EQ(marked(), (std::vector<std::string>{"No Post-Processing", "Up to 720p"}));
    EXPECT_TRUE(announced);
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(banners()[0], QZSystemNotification::makeConfirmation("Up to 720p", std::nullopt,
                                                                   "quality.selection.changed"));
    // Stored under its key as its raw value.
    EXPECT_EQ(foundation::UserDefaults::standard().integer("QZQualitySelectionPreference"), 720);
}

TEST_F(SettingsMenuTest, ChoosingAPostprocessingItemStoresItMovesTheSegmentAndConfirms) {
    launch();
    QZSystemNotificationCenter::shared()->clearRecords();
    ASSERT_TRUE(item("Convert to MP4")->performAction());
    EXPECT_EQ(QZPrefs::postprocessingPreference.get(), QZPostprocessingPreference::mp4);
    EXPECT_EQ(marked(), (std::vector<std::string>{"Convert to MP4", "Best Quality"}));
    EXPECT_EQ(segments()->selectedSegment(), 1);
    EXPECT_EQ(banners(), std::vector<QZSystemNotification>{QZSystemNotification::makeConfirmation(
                             "Convert to MP4", std::nullopt, "postprocesssing.changed")});
}

TEST_F(SettingsMenuTest, TheConverterWithoutAPresetIsRefusedWithAWarningAndNoConfirmation) {
    QZPrefs::postprocessingPreference = QZPostprocessingPreference::audio;
    launch();
    QZSystemNotificationCenter::shared()->clearRecords();
    auto converter = interface.sendToMorphelPostprocessingMenuItem;
    // Reached even though the item is off: the refusal is the delegate's.
    interface.delegate->setPostprocessingOption(*converter);
    EXPECT_EQ(QZPrefs::postprocessingPreference.get(), QZPostprocessingPreference::audio);
    EXPECT_EQ(marked(), (std::vector<std::string>{"Extract Audio Only", "Best Quality"}));
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(banners()[0].icon, std::optional<std::string>("exclamationmark.triangle"));
    EXPECT_EQ(banners()[0].message, "No Morphel preset set.");
    EXPECT_EQ(banners()[0].subtitle, std::nullopt);
    EXPECT_EQ(banners()[0].identifier.size(), 36u);

    // Each refusal is a banner of its own.
    interface.delegate->setPostprocessingOption(*converter);
    ASSERT_EQ(banners().size(), 2u);
    EXPECT_NE(banners()[0].identifier, banners()[1].identifier);

    // A segment tapped for the converter goes back to the choice in force.
    segments()->setSelectedSegment(0);
    EXPECT_FALSE(interface.delegate->setPostprocessingOption(QZPostprocessingPreference::morphel));
    EXPECT_EQ(segments()->selectedSegment(), 2);
}

TEST_F(SettingsMenuTest, ChangesMadeElsewhereMoveTheMarksAndTheSegment) {
    launch();
    // The settings window stores and announces.
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::upTo480p;
    foundation::NotificationCenter::defaultCenter().post(qualitySelectionPreferenceDidChange);
    EXPECT_EQ(marked(), (std::vector<std::string>{"No Post-Processing", "Up to 480p"}));

    QZPrefs::postprocessingPreference = QZPostprocessingPreference::audio;
    EXPECT_EQ(marked(), (std::vector<std::string>{"Extract Audio Only", "Up to 480p"}));
    EXPECT_EQ(segments()->selectedSegment(), 2);

    // Choices without a segment select none.
    for (auto choice : {QZPostprocessingPreference::morphel, QZPostprocessingPreference::customScript}) {
        QZPrefs::postprocessingPreference = choice;
        EXPECT_EQ(segments()->selectedSegment(), -1);
    }
    EXPECT_EQ(marked(), (std::vector<std::string>{"Run Custom Script", "Up to 480p"}));
}

TEST_F(SettingsMenuTest, DisabledQualityItemsKeepTheirMarkAndOtherItemsAreLeftAlone) {
    launch();
    auto best = item("Best Quality");
    auto custom = item("Custom Size");
    custom->setEnabled(false);
    custom->setState(ControlStateValue::on);
    // An item of neither kind, with the tag of the best quality.
    auto other =
        interface.settingsMenu->addItem("Open Settings...", "showPreferences:", [](appkit::MenuItem&) {});
    other->setTag(static_cast<std::int64_t>(QZQualitySelectionPreference::best));

    ASSERT_TRUE(item("Up to 240p")->performAction());
    EXPECT_EQ(best->state(), ControlStateValue::off);
    EXPECT_EQ(custom->state(), ControlStateValue::on);
    EXPECT_EQ(other->state(), ControlStateValue::off);
    QZPrefs::qualitySelectionPreference = QZQualitySelectionPreference::best;
    interface.delegate->_updateSettingsMenu();
    EXPECT_EQ(best->state(), ControlStateValue::on);
    EXPECT_EQ(other->state(), ControlStateValue::off);
    // Separators never carry a mark.
    for (const auto& i : interface.settingsMenu->items()) {
        if (i->isSeparatorItem()) {
            EXPECT_EQ(i->state(), ControlStateValue::off);
        }
    }
}

TEST_F(SettingsMenuTest, TheTouchBarSegmentStoresTheChoiceThroughTheDelegate) {
    launch();
    auto control = segments();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->segmentCount(), 3u);
    control->performClick(2);
    EXPECT_EQ(QZPrefs::postprocessingPreference.get(), QZPostprocessingPreference::audio);
    EXPECT_EQ(marked(), (std::vector<std::string>{"Extract Audio Only", "Best Quality"}));
    // The Touch Bar confirms nothing: the segment is its own confirmation.
    EXPECT_TRUE(banners().empty());
}

} // namespace
} // namespace menustest
