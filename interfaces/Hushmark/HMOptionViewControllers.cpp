/*
 * Builds the views behind the option lines of a settings pane and ties a check box to a stored
 * Boolean. Views are made lazily in loadView(), so labelField() and checkBox() load the view
 * before they return a control. A click runs toggleValue(), which writes the preference and then
 * notifies the observer. populateStackView() asks each controller for its view and hands them to
 * the stack in order.
 */
#include "interfaces/Hushmark/HMOptionViewControllers.h"

#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

// The width an option takes before a stack gives it its own.
constexpr double kOptionWidth = 480;

} // namespace

HMInformationLabelOptionViewController::HMInformationLabelOptionViewController(std::string label)
    : HMInformationLabelOptionViewController(std::move(label), Style{}) {}

HMInformationLabelOptionViewController::HMInformationLabelOptionViewController(std::string label, Style style)
    : _label(std::move(label)), _style(std::move(style)) {}

std::shared_ptr<appkit::TextField> HMInformationLabelOptionViewController::labelField() {
    loadViewIfNeeded();
    return _field;
}

void HMInformationLabelOptionViewController::loadView() {
    // A maximum can only narrow the label: 300 gives 300, while 600 still gives 480.
    const double width = std::min(kOptionWidth, _style.maximumWidth.value_or(kOptionWidth));
    auto font =
        _style.bold
            ? appkit::Font::boldSystemFont(_style.fontSize.value_or(appkit::Font::smallSystemFontSize()))
            : appkit::Font::systemFont(_style.fontSize.value_or(appkit::Font::smallSystemFontSize()));
    // The height is estimated from the text's width on one line: 1000 points at a width of 480
    // give 3 lines. An empty label still gets one line.
    const double lines = std::max(1.0, std::ceil(font.widthOf(_label) / width));
    _field = appkit::TextField::labelWithString(_label);
    _field->setFont(font);
    // Zero lifts the line limit, so the text can wrap.
    _field->setMaximumNumberOfLines(0);
    _field->setTextColor(_style.textColor.value_or(appkit::Color::secondaryLabelColor()));
    _field->setFrame({0, 0, width, lines * font.lineHeight()});
    setView(_field);
}

void HMSpacingOptionViewController::loadView() {
    setView(std::make_shared<appkit::View>(appkit::Rect{0, 0, kOptionWidth, _height}));
}

// The preference is held by reference and must outlive the controller.
HMBooleanOptionViewController::HMBooleanOptionViewController(std::string nibName, std::string name,
                                                             QZPreferenceProperty<bool>& value,
                                                             bool reverseLogic, VisibilityRule visibility)
    : HMOptionBaseViewController(std::move(visibility)), _nibName(std::move(nibName)), _name(std::move(name)),
      _value(value), _reverseLogic(reverseLogic) {}

std::shared_ptr<appkit::Button> HMBooleanOptionViewController::checkBox() {
    loadViewIfNeeded();
    return _checkBox;
}

void HMBooleanOptionViewController::loadView() {
    _checkBox = appkit::Button::checkbox(_name);
    _checkBox->setFrame({0, 0, kOptionWidth, 22});
    // The controller owns the button and the button keeps this closure, so a shared pointer here
    // would form a cycle that is never freed. shared_from_this() also requires the controller to
    // be owned by a shared_ptr.
    std::weak_ptr<HMBooleanOptionViewController> weak =
        std::static_pointer_cast<HMBooleanOptionViewController>(shared_from_this());
    _checkBox->setAction("toggleValue:", [weak](appkit::Control&) {
        if (auto self = weak.lock()) {
            self->toggleValue();
        }
    });
    setView(_checkBox);
    reloadValue();
}

void HMBooleanOptionViewController::reloadValue() {
    if (!_checkBox) {
        return;
    }
    // The comparison flips the value only under reverse logic: a stored false with reverse logic
    // gives on.
    const bool on = _value.get() != _reverseLogic;
    _checkBox->setState(on ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
}

void HMBooleanOptionViewController::toggleValue() {
    if (!_checkBox) {
        return;
    }
    // The same comparison undoes the flip, so a box that is on under reverse logic stores false.
    // Storing comes first so that the observer reads the new value.
    _value = isOn(_checkBox->state()) != _reverseLogic;
    valueDidChange();
}

// Controllers must not be null. isVisible() is not asked here, so applying visibility is up to the
// caller.
void HMOptionsBaseViewController::populateStackView(
    appkit::StackView& stackView,
    const std::vector<std::shared_ptr<HMOptionBaseViewController>>& controllers) {
    std::vector<std::shared_ptr<appkit::View>> views;
    views.reserve(controllers.size());
    for (const auto& controller : controllers) {
        views.push_back(controller->view());
    }
    stackView.setArrangedSubviews(std::move(views));
}
