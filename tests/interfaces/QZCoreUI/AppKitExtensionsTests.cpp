#include "QZCoreUITest.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/RunLoop.h"

namespace {

using QZCoreUIAlertHelpersTest = QZCoreUITest;

TEST_F(QZCoreUIAlertHelpersTest, OKAndCancelAnswerInTheOrderAdded) {
    struct Case {
        bool cancelFirst;
        std::vector<std::string> titles;
        appkit::ModalResponse okResponse;
    };
    for (const auto& c : std::vector<Case>{{false, {"OK", "Cancel"}, 1000}, {true, {"Cancel", "OK"}, 1001}}) {
        auto alert = appkit::Alert::make();
        alert->setMessageText("Question");
        if (c.cancelFirst) {
            addCancelButton(*alert);
            addOKButton(*alert);
        } else {
            addOKButton(*alert);
            addCancelButton(*alert);
        }
        EXPECT_EQ(alert->buttonTitles(), c.titles);
        EXPECT_EQ(alert->responseForButton("OK"), c.okResponse);
        presenter->answerButton("Question", "OK").times(1);
        EXPECT_EQ(alert->runModal(), c.okResponse);
    }
}

TEST_F(QZCoreUIAlertHelpersTest, TextFieldAlertGivesTheTextOnlyForTheFirstButton) {
    auto make = [] {
        auto alert = appkit::Alert::make();
        alert->setMessageText("Please enter playlist name:");
        alert->addButton("Continue");
        addCancelButton(*alert);
        return alert;
    };
    presenter->answer("Please enter playlist name:", 1000).typing("Road trip").times(1);
    auto confirmed = make();
    EXPECT_EQ(runModalWithTextField(*confirmed), "Road trip");

    presenter->answer("Please enter playlist name:", 1001).typing("ignored").times(1);
    auto cancelled = make();
    EXPECT_EQ(runModalWithTextField(*cancelled), std::nullopt);

    presenter->answer("Please enter playlist name:", 1000).times(1);
    auto untouched = make();
    EXPECT_EQ(runModalWithTextField(*untouched, "Prefilled"), "Prefilled")
        << "the initial text stays when nothing is typed";
    ASSERT_NE(presenter->lastAlert(), nullptr);
    EXPECT_TRUE(presenter->lastAlert()->alert.hasTextField);
    EXPECT_EQ(presenter->lastAlert()->alert.textFieldInitialText, "Prefilled");
}

TEST_F(QZCoreUIAlertHelpersTest, SecureTextFieldKeepsTheTextOutOfTheRecords) {
    auto alert = appkit::Alert::make();
    alert->setMessageText("Password:");
    addOKButton(*alert);
    presenter->answer("Password:", 1000).typing("hunter2");
    EXPECT_EQ(runModalWithTextField(*alert, {}, true), "hunter2");
    EXPECT_EQ(presenter->lastAlert()->alert.textFieldText, "");
}

TEST_F(QZCoreUIAlertHelpersTest, SheetWithTextFieldCompletesLaterWithTheTextOrNone) {
    auto window = std::make_shared<appkit::Window>();
    window->makeKeyAndOrderFront();
    std::vector<std::optional<std::string>> answers;
    for (appkit::ModalResponse response : {1000L, 1001L}) {
        auto alert = appkit::Alert::make();
        alert->setMessageText("Enter new name:");
        alert->addButton("Rename");
        addCancelButton(*alert);
        presenter->answer("Enter new name:", response).typing("New").times(1);
        beginSheetModalWithTextField(alert, "Old", false, *window,
                                     [&](std::optional<std::string> text) { answers.push_back(text); });
        foundation::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"New", std::nullopt}));
}

TEST_F(QZCoreUIAlertHelpersTest, OptionKeyFollowsTheModifierState) {
    EXPECT_FALSE(isOptionKeyDown());
    appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::option |
                                           appkit::EventModifierFlags::shift);
    EXPECT_TRUE(isOptionKeyDown());
}

TEST(QZCoreUIColourHelpersTest, DarkerAndLighterMoveTowardsBlackAndWhiteAndKeepAlpha) {
    appkit::Color c(0.5, 0.2, 1.0, 0.4);
    auto d = darker(c, 0.5);
    EXPECT_DOUBLE_EQ(d.red(), 0.25);
    EXPECT_DOUBLE_EQ(d.green(), 0.1);
    EXPECT_DOUBLE_EQ(d.blue(), 0.5);
    EXPECT_DOUBLE_EQ(d.alpha(), 0.4);
    auto l = lighterColor(c, 0.5);
    EXPECT_DOUBLE_EQ(l.red(), 0.75);
    EXPECT_DOUBLE_EQ(l.green(), 0.6);
    EXPECT_DOUBLE_EQ(l.blue(), 1.0);
    EXPECT_EQ(darker(c, 3).red(), 0) << "fractions are clamped";
    EXPECT_EQ(lighterColor(c, -1), appkit::Color(0.5, 0.2, 1.0, 0.4));
}

TEST(QZCoreUIGeometryHelpersTest, CentringPinningAndAppearances) {
    EXPECT_EQ(centeringRect({0, 0, 256, 256}, {112, 56}), (appkit::Rect{72, 100, 112, 56}));

    appkit::View superview(appkit::Rect{0, 0, 200, 100});
    auto sub = std::make_shared<appkit::View>();
    pinViewOnAllSides(superview, sub, 10, 20, 5, 15);
    EXPECT_EQ(sub->superview(), &superview);
    EXPECT_EQ(sub->frame(), (appkit::Rect{10, 15, 170, 80}));

    EXPECT_TRUE(isDark(std::string("NSAppearanceNameDarkAqua")));
    EXPECT_FALSE(isDark(std::string("NSAppearanceNameAqua")));
    EXPECT_FALSE(isDark(std::nullopt));
    EXPECT_TRUE(isOn(appkit::ControlStateValue::on));
    EXPECT_FALSE(isOn(appkit::ControlStateValue::mixed));
}

struct FakeStatusItem {
    double length = 0;
    void setLength(double l) { length = l; }
};

TEST(QZCoreUIStatusItemHelperTest, AnimateSetsTheTargetLength) {
    FakeStatusItem item;
    animate(item, 42);
    EXPECT_EQ(item.length, 42);
}

TEST(QZCoreUIMenuItemHelperTest, MakesAnItemWithTargetActionAndSymbol) {
    auto target = std::make_shared<int>(0);
    int runs = 0;
    auto item = makeMenuItem(
        "Reveal", target, "reveal:", [&](appkit::MenuItem&) { ++runs; }, "folder");
    EXPECT_EQ(item->actionName(), "reveal:");
    EXPECT_EQ(item->imageName(), "folder");
    EXPECT_TRUE(item->performAction());
    target.reset();
    EXPECT_FALSE(item->performAction()) << "an item whose target is gone does not run";
    EXPECT_EQ(runs, 1);
}

} // namespace
