/*
 * Checks the settings window's controller: its single shared instance, the lookup of panes by
 * identifier, and the calls a pane gets when it is shown, left, closed or reset. The recording
 * panes of the fixture write those calls into one trace, which the tests compare with the expected
 * order. A pane is left only after validateEditing() answers true; it is then saved, and the next
 * pane is loaded. The rows beside the pane obey the same rule as selectPane().
 */
#include "QZCoreUITest.h"

#include "interfaces/QZCoreUI/QZPreferencePanesSwitcher.h"

#include <string>
#include <vector>

namespace {

// A pane that records what the settings window asks of it.
class RecordingPane : public QZPreferencePaneViewController {
public:
    // The trace is held by reference and shared, which gives one order of calls across several
    // panes. The vector must outlive each pane that writes to it.
    RecordingPane(std::string nibName, std::vector<std::string>& trace, bool supportsReset = false)
        : QZPreferencePaneViewController(std::move(nibName)), _trace(trace), _supportsReset(supportsReset) {}

    void loadPreferences() override { _trace.push_back("load " + nibName()); }
    void savePreferences() override { _trace.push_back("save " + nibName()); }
    // Records the question before answering, so a refusal leaves a "validate" line with no "save"
    // after it.
    bool validateEditing() override {
        _trace.push_back("validate " + nibName());
        return editingMayEnd;
    }
    [[nodiscard]] bool supportsReset() const override { return _supportsReset; }
    void resetPreferences() override { _trace.push_back("reset " + nibName()); }

    // Tests set this to false to play a pane with an edit that cannot be ended.
    bool editingMayEnd = true;

private:
    std::vector<std::string>& _trace;
    bool _supportsReset;
};

class CustomIdentifierPane final : public RecordingPane {
public:
    using RecordingPane::RecordingPane;
    // Replaces the identifier only. The trace still uses nibName(), so the two differ for this
    // pane, while the plain panes are found by their nib name.
    [[nodiscard]] std::string paneIdentifier() const override {
        return "com.brackwell.preferences.custom.integration";
    }
};

class QZPreferencePanesWindowControllerTest : public QZCoreUITest {
protected:
    // Makes three sections of one, one and two panes. Read in a row they are general, network,
    // integrations, advanced, and the tests on indexes and row positions depend on that order.
    // Only the advanced pane supports reset.
    void SetUp() override {
        QZCoreUITest::SetUp();
        general = std::make_shared<RecordingPane>("QZGeneralPreferencesViewController", trace);
        network = std::make_shared<RecordingPane>("QZNetworkPreferencesViewController", trace);
        integrations =
            std::make_shared<CustomIdentifierPane>("QZCustomIntegrationsPreferencesViewController", trace);
        advanced = std::make_shared<RecordingPane>("QZAdvancedPreferencesViewController", trace, true);
        sections = {QZPreferencePanesSection({general}), QZPreferencePanesSection({network}),
                    QZPreferencePanesSection({integrations, advanced})};
    }

    // The pane's view is in the settings window, beside the list of panes.
    static bool shows(QZPreferencePanesWindowController& settings,
                      const std::shared_ptr<QZPreferencePaneViewController>& pane) {
        // isViewLoaded() comes first, so view() is not called for a pane that has not been shown.
        // The left edge must lie exactly where the sidebar ends.
        return pane->isViewLoaded() && pane->view()->window() == &settings.window() &&
               pane->view()->frame().minX() == QZPreferencePanesSwitcher::kSidebarWidth;
    }

    // Declared before the panes that refer to it, so this member is destroyed after them.
    std::vector<std::string> trace;
    std::shared_ptr<RecordingPane> general, network, integrations, advanced;
    std::vector<QZPreferencePanesSection> sections;
};

TEST_F(QZPreferencePanesWindowControllerTest, IsCreatedOnceAndASecondCreationKeepsTheFirstPanes) {
    // Null here depends on no instance being left over from an earlier test.
    EXPECT_EQ(QZPreferencePanesWindowController::shared(), nullptr);
    auto first = QZPreferencePanesWindowController::createSharedController(sections);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QZPreferencePanesWindowController::shared(), first);

    std::vector<std::string> otherTrace;
    auto stranger = std::make_shared<RecordingPane>("Stranger", otherTrace);
    auto second =
        QZPreferencePanesWindowController::createSharedController({QZPreferencePanesSection({stranger})});
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->panes().size(), 4u);
    EXPECT_EQ(first->pane("Stranger"), nullptr);
    EXPECT_FALSE(first->isWindowLoaded()) << "the window is made when first shown";
}

TEST_F(QZPreferencePanesWindowControllerTest, FindsPanesByIdentifierInSectionOrder) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    EXPECT_EQ(settings->pane("QZNetworkPreferencesViewController"), network);
    EXPECT_EQ(settings->pane("com.brackwell.preferences.custom.integration"), integrations);
    EXPECT_EQ(settings->pane("QZCustomIntegrationsPreferencesViewController"), nullptr)
        << "a pane with its own identifier is not found by its nib name";
    EXPECT_EQ(settings->pane<CustomIdentifierPane>("com.brackwell.preferences.custom.integration"),
              integrations);
    EXPECT_EQ(settings->pane<CustomIdentifierPane>("QZGeneralPreferencesViewController"), nullptr)
        << "the typed lookup answers null for a pane of another class";
    EXPECT_EQ(settings->pane("nope"), nullptr);

    auto panes = settings->panes();
    ASSERT_EQ(panes.size(), 4u);
    // Indexes run on across sections: 0 is the pane of the first section and 3 the second pane of
    // the third.
    EXPECT_EQ(panes[0], general);
    EXPECT_EQ(panes[3], advanced);
}

TEST_F(QZPreferencePanesWindowControllerTest,
       ShowingLoadsTheSelectedPaneEveryTimeAndSwitchingSavesTheOldOne) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    settings->showWindow();
    EXPECT_TRUE(settings->window().isVisible());
    EXPECT_TRUE(shows(*settings, general));
    EXPECT_EQ(settings->window().title(), "QZGeneralPreferencesViewController");

    // The window is already open, so this is a switch: the general pane is validated and saved
    // before the network pane is loaded.
    settings->showWindow("QZNetworkPreferencesViewController");
    EXPECT_EQ(settings->selectedPane(), network);
    EXPECT_TRUE(shows(*settings, network));

    // Closing validates and saves the selected pane just as a switch does, but leaves it selected.
    settings->window().performClose();
    EXPECT_FALSE(settings->window().isVisible());
    settings->showWindow();
    EXPECT_EQ(settings->selectedPane(), network) << "the window comes back at the pane left last";

    // Seven calls: the first showing gives one load, the switch validate, save and load, the close
    // validate and save, and the second showing another load. The network pane is thus loaded
    // twice, so preferences changed while the window was closed can be picked up.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "load QZGeneralPreferencesViewController",
                         "validate QZGeneralPreferencesViewController",
                         "save QZGeneralPreferencesViewController",
                         "load QZNetworkPreferencesViewController",
                         "validate QZNetworkPreferencesViewController",
                         "save QZNetworkPreferencesViewController",
                         "load QZNetworkPreferencesViewController",
                     }));
}

TEST_F(QZPreferencePanesWindowControllerTest, APaneWhoseEditCannotEndIsNotLeftAndKeepsTheWindowOpen) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    settings->showWindow();
    general->editingMayEnd = false;
    // Drops the load from the first showing, so the trace holds only what follows the refusal.
    trace.clear();

    EXPECT_FALSE(settings->selectPane("QZNetworkPreferencesViewController"));
    EXPECT_EQ(settings->selectedPane(), general);
    settings->showWindow("QZAdvancedPreferencesViewController");
    EXPECT_TRUE(shows(*settings, general)) << "showing at a pane falls back to the selected one";

    settings->window().performClose();
    EXPECT_TRUE(settings->window().isVisible());
    // The refused attempts may leave other lines, so the whole trace is not compared; what counts
    // is that nothing was saved from an edit that could not end.
    for (const auto& line : trace) {
        EXPECT_NE(line, "save QZGeneralPreferencesViewController");
    }
}

TEST_F(QZPreferencePanesWindowControllerTest, AnUnknownPaneIdentifierShowsTheSelectedPane) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    // False means the same here as for a refused switch: the selection did not change. No window
    // has been shown yet, and the first pane already counts as selected.
    EXPECT_FALSE(settings->selectPane("com.example.unknown"));
    settings->showWindow("com.example.unknown");
    EXPECT_TRUE(shows(*settings, general));
}

TEST_F(QZPreferencePanesWindowControllerTest, ResetAsksFirstAndOnlyForPanesThatSupportIt) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    settings->showWindow();
    EXPECT_FALSE(settings->resetSelectedPane());
    EXPECT_TRUE(presenter->alerts().empty()) << "no question for a pane without reset";

    settings->selectPane("QZAdvancedPreferencesViewController");
    const std::string question = "Do you really want to reset these settings to their defaults?";
    // Scripts the second button, "Cancel", for one question only, so the second reset below gets
    // the default answer instead.
    presenter->answer(question, appkit::alertSecondButtonReturn).times(1);
    // Selecting the advanced pane has just written lines of its own; without this the check for an
    // empty trace would fail.
    trace.clear();
    EXPECT_FALSE(settings->resetSelectedPane());
    EXPECT_TRUE(trace.empty());

    EXPECT_TRUE(settings->resetSelectedPane()); // the default answer: the first button, "Reset"
    // The load after the reset brings the defaults into the pane's controls. No save comes between
    // the two, so old values in the controls are not written over the defaults.
    EXPECT_EQ(trace, (std::vector<std::string>{"reset QZAdvancedPreferencesViewController",
                                               "load QZAdvancedPreferencesViewController"}));
    ASSERT_NE(presenter->findAlert(question), nullptr);
    EXPECT_EQ(presenter->findAlert(question)->alert.buttonTitles,
              (std::vector<std::string>{"Reset", "Cancel"}));
}

} // namespace

TEST_F(QZPreferencePanesWindowControllerTest, ThePanesAreListedBesideTheSelectedOneAndAClickSwitches) {
    // The heights lie on either side of the list's own height, which is 8 + 2 * (28 + 12) + 2 * 28
    // + 8 = 152. The general pane, at 300, sets the window's height itself; the advanced one, at
    // 150, leaves it to the list.
    general->setPreferredContentSize({500, 300});
    advanced->setPreferredContentSize({600, 150});
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    settings->showWindow();
    auto& window = settings->window();
    auto switcher = std::dynamic_pointer_cast<QZPreferencePanesSwitcher>(window.contentViewController());
    // Stops the test when the content is of another class, since the switcher is used without a
    // check from here on.
    ASSERT_TRUE(switcher);
    EXPECT_EQ(window.contentRect().size, (appkit::Size{200 + 500, 300}));

    // One row a pane, section by section from the top, a gap between sections.
    auto top = [&](const std::string& identifier) {
        // Frames count up from the bottom edge, so the distance from the top is the height less
        // maxY: in a window 300 high, a first row with maxY 292 gives 8.
        return window.contentRect().height() - switcher->row(identifier)->frame().maxY();
    };
    // The tops work out as 8, 48, 88 and 116. The last step is 28 without the gap of 12, because
    // the last two panes share a section.
    EXPECT_EQ(top("QZGeneralPreferencesViewController"), 8);
    EXPECT_EQ(top("QZNetworkPreferencesViewController"), 8 + 28 + 12);
    EXPECT_EQ(top("com.brackwell.preferences.custom.integration"), 8 + 2 * (28 + 12));
    EXPECT_EQ(top("QZAdvancedPreferencesViewController"), 8 + 2 * (28 + 12) + 28);
    EXPECT_EQ(switcher->row("QZGeneralPreferencesViewController")->state(), appkit::ControlStateValue::on);

    switcher->row("QZAdvancedPreferencesViewController")->performClick();
    EXPECT_EQ(settings->selectedPane(), advanced);
    EXPECT_TRUE(shows(*settings, advanced));
    EXPECT_FALSE(general->view()->superview()) << "one pane shows at a time";
    EXPECT_EQ(window.title(), "QZAdvancedPreferencesViewController");
    EXPECT_EQ(window.contentRect().size.width, 200 + 600);
    // 152 for the list against 150 for the pane, so the list wins by 2.
    EXPECT_EQ(window.contentRect().size.height, 8 + 2 * (28 + 12) + 2 * 28 + 8) << "the list is the taller";
    EXPECT_EQ(advanced->view()->frame().maxY(), window.contentRect().height())
        << "the pane starts at the top";
    EXPECT_EQ(switcher->row("QZGeneralPreferencesViewController")->state(), appkit::ControlStateValue::off);

    // A pane that cannot be left keeps its row marked.
    advanced->editingMayEnd = false;
    switcher->row("QZNetworkPreferencesViewController")->performClick();
    EXPECT_EQ(settings->selectedPane(), advanced);
    // Both rows are checked, because the click must neither leave the refused row on nor turn the
    // selected one off.
    EXPECT_EQ(switcher->row("QZNetworkPreferencesViewController")->state(), appkit::ControlStateValue::off);
    EXPECT_EQ(switcher->row("QZAdvancedPreferencesViewController")->state(), appkit::ControlStateValue::on);
}
