#include "QZCoreUITest.h"

#include <string>
#include <vector>

namespace {

// A pane that records what the settings window asks of it.
class RecordingPane : public QZPreferencePaneViewController {
public:
    RecordingPane(std::string nibName, std::vector<std::string>& trace, bool supportsReset = false)
        : QZPreferencePaneViewController(std::move(nibName)), _trace(trace), _supportsReset(supportsReset) {}

    void loadPreferences() override { _trace.push_back("load " + nibName()); }
    void savePreferences() override { _trace.push_back("save " + nibName()); }
    bool validateEditing() override {
        _trace.push_back("validate " + nibName());
        return editingMayEnd;
    }
    [[nodiscard]] bool supportsReset() const override { return _supportsReset; }
    void resetPreferences() override { _trace.push_back("reset " + nibName()); }

    bool editingMayEnd = true;

private:
    std::vector<std::string>& _trace;
    bool _supportsReset;
};

class CustomIdentifierPane final : public RecordingPane {
public:
    using RecordingPane::RecordingPane;
    [[nodiscard]] std::string paneIdentifier() const override {
        return "com.brackwell.preferences.custom.integration";
    }
};

class QZPreferencePanesWindowControllerTest : public QZCoreUITest {
protected:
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

    std::vector<std::string> trace;
    std::shared_ptr<RecordingPane> general, network, integrations, advanced;
    std::vector<QZPreferencePanesSection> sections;
};

TEST_F(QZPreferencePanesWindowControllerTest, IsCreatedOnceAndASecondCreationKeepsTheFirstPanes) {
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
    EXPECT_EQ(panes[0], general);
    EXPECT_EQ(panes[3], advanced);
}

TEST_F(QZPreferencePanesWindowControllerTest,
       ShowingLoadsTheSelectedPaneEveryTimeAndSwitchingSavesTheOldOne) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    settings->showWindow();
    EXPECT_TRUE(settings->window().isVisible());
    EXPECT_EQ(settings->window().contentViewController(), general);
    EXPECT_EQ(settings->window().title(), "QZGeneralPreferencesViewController");

    settings->showWindow("QZNetworkPreferencesViewController");
    EXPECT_EQ(settings->selectedPane(), network);
    EXPECT_EQ(settings->window().contentViewController(), network);

    settings->window().performClose();
    EXPECT_FALSE(settings->window().isVisible());
    settings->showWindow();
    EXPECT_EQ(settings->selectedPane(), network) << "the window comes back at the pane left last";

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
    trace.clear();

    EXPECT_FALSE(settings->selectPane("QZNetworkPreferencesViewController"));
    EXPECT_EQ(settings->selectedPane(), general);
    settings->showWindow("QZAdvancedPreferencesViewController");
    EXPECT_EQ(settings->window().contentViewController(), general)
        << "showing at a pane falls back to the selected one";

    settings->window().performClose();
    EXPECT_TRUE(settings->window().isVisible());
    for (const auto& line : trace) {
        EXPECT_NE(line, "save QZGeneralPreferencesViewController");
    }
}

TEST_F(QZPreferencePanesWindowControllerTest, AnUnknownPaneIdentifierShowsTheSelectedPane) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    EXPECT_FALSE(settings->selectPane("com.example.unknown"));
    settings->showWindow("com.example.unknown");
    EXPECT_EQ(settings->window().contentViewController(), general);
}

TEST_F(QZPreferencePanesWindowControllerTest, ResetAsksFirstAndOnlyForPanesThatSupportIt) {
    auto settings = QZPreferencePanesWindowController::createSharedController(sections);
    settings->showWindow();
    EXPECT_FALSE(settings->resetSelectedPane());
    EXPECT_TRUE(presenter->alerts().empty()) << "no question for a pane without reset";

    settings->selectPane("QZAdvancedPreferencesViewController");
    const std::string question = "Do you really want to reset these settings to their defaults?";
    presenter->answer(question, appkit::alertSecondButtonReturn).times(1);
    trace.clear();
    EXPECT_FALSE(settings->resetSelectedPane());
    EXPECT_TRUE(trace.empty());

    EXPECT_TRUE(settings->resetSelectedPane()); // the default answer: the first button, "Reset"
    EXPECT_EQ(trace, (std::vector<std::string>{"reset QZAdvancedPreferencesViewController",
                                               "load QZAdvancedPreferencesViewController"}));
    ASSERT_NE(presenter->findAlert(question), nullptr);
    EXPECT_EQ(presenter->findAlert(question)->alert.buttonTitles,
              (std::vector<std::string>{"Reset", "Cancel"}));
}

} // namespace
