#pragma once
// The kit's option controllers: small view controllers that each show one
// line of a settings pane built in code (an explanation, a gap, a check box
// over a Boolean preference), laid into a stack view by
// HMOptionsBaseViewController::populateStackView(). Every controller can say
// whether it is visible now and show its current value again; a changed
// option calls the controller's valueChangeObservation, which a pane uses to
// evaluate every option again.
//
//     std::vector<std::shared_ptr<HMOptionBaseViewController>> options = {
//         std::make_shared<HMInformationLabelOptionViewController>("Explains the switch below."),
//         std::make_shared<HMSpacingOptionViewController>(8),
//         std::make_shared<HMBooleanOptionViewController>("HMBooleanOptionViewController", "Write Cover
//         Image",
//                                                         QZPrefs::writeCoverImage),
//     };
//     HMOptionsBaseViewController::populateStackView(*stack, options);
//
// Main thread.
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/StackView.h"
#include "platform/appkit/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {
class Button;
class TextField;
} // namespace appkit

class HMOptionBaseViewController : public appkit::ViewController {
public:
    // Whether the option is shown now; the default rule shows it always.
    using VisibilityRule = std::function<bool()>;

    [[nodiscard]] virtual bool isVisible() const { return !_visibility || _visibility(); }
    // Shows the option's current value again.
    virtual void reloadValue() {}

    // Called after the person changed the option.
    std::function<void()> valueChangeObservation;

protected:
    explicit HMOptionBaseViewController(VisibilityRule visibility = {})
        : _visibility(std::move(visibility)) {}
    void valueDidChange() const {
        if (valueChangeObservation) {
            valueChangeObservation();
        }
    }

private:
    VisibilityRule _visibility;
};

// A paragraph of text. No maximum width means the stack's width.
class HMInformationLabelOptionViewController final : public HMOptionBaseViewController {
public:
    struct Style {
        std::optional<double> maximumWidth;
        std::optional<double> fontSize; // none: the small system size
        bool bold = false;
        std::optional<appkit::Color> textColor; // none: the secondary label colour
    };
    explicit HMInformationLabelOptionViewController(std::string label);
    HMInformationLabelOptionViewController(std::string label, Style style);

    [[nodiscard]] const std::string& label() const { return _label; }
    [[nodiscard]] const Style& style() const { return _style; }
    [[nodiscard]] std::shared_ptr<appkit::TextField> labelField();

protected:
    void loadView() override;

private:
    std::string _label;
    Style _style;
    std::shared_ptr<appkit::TextField> _field;
};

// An empty gap of a fixed height.
class HMSpacingOptionViewController final : public HMOptionBaseViewController {
public:
    explicit HMSpacingOptionViewController(double height) : _height(height) {}
    [[nodiscard]] double height() const { return _height; }

protected:
    void loadView() override;

private:
    double _height;
};

// A check box over a Boolean preference; with reverse logic the box is on
// while the preference is false.
class HMBooleanOptionViewController final : public HMOptionBaseViewController {
public:
    HMBooleanOptionViewController(std::string nibName, std::string name, QZPreferenceProperty<bool>& value,
                                  bool reverseLogic = false, VisibilityRule visibility = {});

    [[nodiscard]] const std::string& nibName() const { return _nibName; }
    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool reverseLogic() const { return _reverseLogic; }
    [[nodiscard]] std::shared_ptr<appkit::Button> checkBox();

    void reloadValue() override;
    // The check box's action: stores its state, then tells the observer.
    void toggleValue();

protected:
    void loadView() override;

private:
    std::string _nibName;
    std::string _name;
    QZPreferenceProperty<bool>& _value;
    bool _reverseLogic;
    std::shared_ptr<appkit::Button> _checkBox;
};

class HMOptionsBaseViewController {
public:
    // populateStackView(_:with:): the controllers' views become the stack's
    // arranged views, in order (views of an earlier call are taken out).
    static void
    populateStackView(appkit::StackView& stackView,
                      const std::vector<std::shared_ptr<HMOptionBaseViewController>>& controllers);
};
