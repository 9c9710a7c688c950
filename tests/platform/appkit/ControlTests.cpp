/*
 * Drives buttons, segmented controls, progress indicators and text fields through calls that stand
 * for user input, such as performClick and typeText, and checks the resulting state and messages.
 * Controller and FieldDelegate write what reaches them into string logs, so one comparison covers
 * the content, number and order of calls. Controls hold their target weakly, so a test that uses a
 * Controller keeps it in a shared_ptr for as long as actions should arrive.
 */
#include "AppKitTest.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/SegmentedControl.h"
#include "platform/appkit/TextField.h"

using namespace appkit;

namespace {

struct Controller {
    std::vector<std::string> log;
    // Reads the value from the sender during the call, so the log shows whether a click changes
    // the state before it sends the action.
    void toggle(Button& sender) {
        log.push_back(sender.title() + "=" + std::to_string(sender.integerValue()));
    }
    // For a momentary control the clicked segment can be read here, during the action, but no
    // longer once the click is over.
    void segment(SegmentedControl& sender) {
        log.push_back("segment " + std::to_string(sender.selectedSegment()));
    }
};

class FieldDelegate : public TextFieldDelegate {
public:
    void controlTextDidBeginEditing(TextField&) override { events.push_back("begin"); }
    // Logging the text with each change shows whether typing replaced or extended the old value.
    void controlTextDidChange(TextField& f) override { events.push_back("change " + f.stringValue()); }
    void controlTextDidEndEditing(TextField&) override { events.push_back("end"); }
    std::vector<std::string> events;
};

} // namespace

using ControlTest = AppKitTest;

TEST_F(ControlTest, WeakTargetActionStopsWhenTheTargetIsGone) {
    auto controller = std::make_shared<Controller>();
    auto box = Button::checkbox("Sleep when done");
    // The string is just the name the control reports; the member pointer is what gets called.
    box->setTargetAction(controller, "_toggleSleep:", &Controller::toggle);
    EXPECT_EQ(box->actionName(), "_toggleSleep:");
    // The box starts off, so the first click turns it on and the log reads 1.
    box->performClick();
    EXPECT_EQ(controller->log, std::vector<std::string>{"Sleep when done=1"});
    auto weak = std::weak_ptr<Controller>(controller);
    // Drops the last strong reference; the expired weak pointer shows that the box did not hold
    // one of its own.
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(box->sendAction());
    // A control without a target runs its action unconditionally.
    int plain = 0;
    auto button = Button::make("Go");
    button->setAction("go:", [&](Control&) { ++plain; });
    EXPECT_TRUE(button->sendAction());
    button->setEnabled(false);
    // The count stays at the 1 from sendAction, because clicking a disabled button does not run
    // its action.
    button->performClick();
    EXPECT_EQ(plain, 1);
}

TEST_F(ControlTest, ButtonStateCycles) {
    struct Case {
        ButtonType type;
        bool allowsMixed;
        std::vector<ControlStateValue> states; // after each of three clicks
    };
    using S = ControlStateValue;
    // With mixed allowed the cycle runs off, on, mixed, off; without it, off and on alternate. A
    // radio button stays on when clicked again, and a momentary one reads off after each click.
    std::vector<Case> cases = {
        {ButtonType::switchButton, false, {S::on, S::off, S::on}},
        {ButtonType::switchButton, true, {S::on, S::mixed, S::off}},
        {ButtonType::radio, false, {S::on, S::on, S::on}},
        {ButtonType::momentaryPushIn, false, {S::off, S::off, S::off}},
        {ButtonType::pushOnPushOff, false, {S::on, S::off, S::on}},
    };
    for (const auto& c : cases) {
        // A fresh button per case, since the expected states count from off.
        Button b("b", c.type);
        b.setAllowsMixedState(c.allowsMixed);
        std::vector<S> got;
        for (int i = 0; i < 3; ++i) {
            b.performClick();
            got.push_back(b.state());
        }
        EXPECT_EQ(got, c.states) << static_cast<int>(c.type) << " mixed=" << c.allowsMixed;
    }
    Button b("b", ButtonType::switchButton);
    b.setState(ControlStateValue::mixed); // not allowed: reads as on
    EXPECT_EQ(b.state(), ControlStateValue::on);
}

TEST_F(ControlTest, SegmentedTrackingModes) {
    auto controller = std::make_shared<Controller>();
    // The three controls share one controller, so the log at the end holds their actions in click
    // order.
    auto make = [&](SegmentSwitchTracking mode) {
        auto c = SegmentedControl::withImages({"PlayTouchBar", "StopTouchBar", "Third"}, mode);
        c->setTargetAction(controller, "_startPause:", &Controller::segment);
        return c;
    };

    auto one = make(SegmentSwitchTracking::selectOne);
    one->performClick(1);
    one->performClick(2);
    EXPECT_FALSE(one->isSelected(1));
    EXPECT_TRUE(one->isSelected(2));
    EXPECT_EQ(one->selectedSegment(), 2);

    auto any = make(SegmentSwitchTracking::selectAny);
    any->performClick(0);
    any->performClick(2);
    EXPECT_TRUE(any->isSelected(0));
    EXPECT_TRUE(any->isSelected(2));
    // This second click on segment 0 deselects it but still sends the action, and selectedSegment
    // reads 0 there although segment 2 is the one left on.
    any->performClick(0);
    EXPECT_FALSE(any->isSelected(0));

    auto momentary = make(SegmentSwitchTracking::momentary);
    momentary->performClick(1);
    EXPECT_EQ(momentary->selectedSegment(), -1);
    EXPECT_FALSE(momentary->isSelected(1));
    // The second argument picks the segment, so the control itself stays enabled.
    momentary->setEnabled(false, 0);
    momentary->performClick(0); // disabled segment: no action

    // Two, three and one clicks give six entries; the click on the disabled segment adds none.
    EXPECT_EQ(controller->log, (std::vector<std::string>{"segment 1", "segment 2", "segment 0", "segment 2",
                                                         "segment 0", "segment 1"}));
    EXPECT_EQ(momentary->imageName(1), "StopTouchBar");
    EXPECT_EQ(momentary->label(9), ""); // out of range reads as default
}

TEST_F(ControlTest, ProgressIndicatorClampsAndDefaults) {
    ProgressIndicator p;
    EXPECT_TRUE(p.isIndeterminate());
    EXPECT_FALSE(p.isAnimating());
    p.setIndeterminate(false);
    p.setMaxValue(1);
    // The range is now 0 to 1, so 1.5 is cut to 1 and the -3 below is raised to 0.
    p.setDoubleValue(1.5);
    EXPECT_EQ(p.doubleValue(), 1);
    p.setDoubleValue(-3);
    EXPECT_EQ(p.doubleValue(), 0);
    p.setDoubleValue(0.25);
    EXPECT_DOUBLE_EQ(p.fractionCompleted(), 0.25);
    p.setMaxValue(0); // empty range
    // Dividing by a range of 0 has no useful result, so the fraction is defined as 0 here.
    EXPECT_EQ(p.fractionCompleted(), 0);
    p.startAnimation();
    EXPECT_TRUE(p.isAnimating());
    p.stopAnimation();
    EXPECT_FALSE(p.isAnimating());
}

TEST_F(ControlTest, TextFieldEditingAndValues) {
    auto field = TextField::textFieldWithString("");
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    int returns = 0;
    field->setAction("go:", [&](Control&) { ++returns; });
    field->typeText("h");
    field->typeText("http://x");
    // Ending the edit tells the delegate and also sends the field's action, which accounts for the
    // single return.
    field->endEditing();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "change h", "change http://x", "end"}));
    EXPECT_EQ(returns, 1);

    auto label = TextField::labelWithString("12.7 MB");
    label->typeText("changed"); // labels are not editable
    EXPECT_EQ(label->stringValue(), "12.7 MB");
    // Numbers are read from the start of the text, so "12.7 MB" gives 12 as an integer and 12.7 as
    // a double.
    EXPECT_EQ(label->integerValue(), 12);
    EXPECT_DOUBLE_EQ(label->doubleValue(), 12.7);
    label->setStringValue("n/a");
    // Text without a leading number reads as 0.
    EXPECT_EQ(label->integerValue(), 0);
    label->setDoubleValue(2.5);
    EXPECT_EQ(label->stringValue(), "2.5");
}
