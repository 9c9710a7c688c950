/*
 * Implements the button's factories, state changes, clicks and drawing. State set from code goes
 * through setState, which applies the mixed-state rule and asks for a redraw; a click moves the
 * state directly, by button type, and then sends the control's action. Drawing reads the stored
 * image, title and tint, so the title and image setters here request a redraw too.
 */
#include "platform/appkit/Button.h"

#include "platform/appkit/GraphicsContext.h"

namespace appkit {

Button::Button(std::string title, ButtonType type) : _title(std::move(title)), _type(type) {}

std::shared_ptr<Button> Button::make(std::string title, ButtonType type) {
    return std::make_shared<Button>(std::move(title), type);
}

std::shared_ptr<Button> Button::checkbox(std::string title) {
    auto b = make(std::move(title), ButtonType::switchButton);
    b->setBordered(false);
    return b;
}

std::shared_ptr<Button> Button::radio(std::string title) {
    auto b = make(std::move(title), ButtonType::radio);
    b->setBordered(false);
    return b;
}

std::shared_ptr<Button> Button::withImage(std::string imageName) {
    auto b = make({});
    b->setImageName(std::move(imageName));
    b->setImagePosition(ImagePosition::imageOnly);
    b->setBordered(false);
    return b;
}

void Button::setTitle(std::string title) {
    _title = std::move(title);
    setNeedsDisplay(true);
}

void Button::setImageName(std::optional<std::string> name) {
    _imageName = std::move(name);
    setNeedsDisplay(true);
}

// Sends no action, unlike a click. Mixed becomes on when it is not allowed, so setIntegerValue(-1)
// gives on by default and mixed after setAllowsMixedState(true).
void Button::setState(ControlStateValue state) {
    if (state == ControlStateValue::mixed && !_allowsMixed) {
        state = ControlStateValue::on;
    }
    _state = state;
    setNeedsDisplay(true);
}

void Button::setIntegerValue(std::int64_t value) {
    setState(value < 0    ? ControlStateValue::mixed
             : value == 0 ? ControlStateValue::off
                          : ControlStateValue::on);
}

void Button::performClick() {
    if (!isEnabled()) {
        return;
    }
    switch (_type) {
    case ButtonType::switchButton:
    case ButtonType::pushOnPushOff:
    case ButtonType::toggle:
    case ButtonType::onOff:
        if (_state == ControlStateValue::off) {
            _state = ControlStateValue::on;
        } else if (_state == ControlStateValue::on && _allowsMixed) {
            _state = ControlStateValue::mixed;
        } else {
            _state = ControlStateValue::off;
        }
        setNeedsDisplay(true);
        break;
    case ButtonType::radio:
        _state = ControlStateValue::on;
        setNeedsDisplay(true);
        break;
    // The momentary types land here: they keep their state and only send the action.
    default:
        break;
    }
    sendAction();
}

void Button::draw(GraphicsContext& context, Rect) {
    Color color = isEnabled() ? Color::labelColor() : Color::tertiaryLabelColor();
    if (_imageName) {
        context.drawImage(*_imageName, bounds(), 1, _tint);
    }
    if (!_title.empty() && _imagePosition != ImagePosition::imageOnly) {
        // A tint wins over the enabled or disabled colour. The title uses the same bounds as the
        // image and is drawn after it, so it lands on top.
        context.drawTextCentered(_title, bounds(), font(), _tint.value_or(color));
    }
}

} // namespace appkit
