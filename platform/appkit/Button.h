/*
 * Declares a control that keeps a title, an optional image, a type and an on, off or mixed state.
 * The factories return shared buttons already set up for a common kind, and the setters adjust
 * them afterwards. The type decides what a click does to the state, while the generic string and
 * number values map onto the title and the state, so code that knows only the base class can read
 * and set both. Bezel, border, key equivalent and destructive flag are kept for others to read;
 * clicking and drawing do not use them.
 */
#pragma once
// Push buttons, check boxes, radio buttons and toggles. Clicking a check box,
// radio or toggle advances its state before the action runs: off -> on,
// on -> mixed (only when allowsMixedState) or off, mixed -> off. A radio
// button clicked on stays on.
#include "platform/appkit/Color.h"
#include "platform/appkit/Control.h"
#include "platform/appkit/ControlStateValue.h"
#include "platform/appkit/Event.h"

#include <optional>
#include <string>

namespace appkit {

// performClick groups these: pushOnPushOff, toggle, switchButton and onOff cycle the state, radio
// ends on, and the three momentary types leave it alone. A new value falls in that last group
// unless performClick gets a case for it.
enum class ButtonType {
    momentaryLight,
    pushOnPushOff,
    toggle,
    switchButton,
    radio,
    momentaryChange,
    onOff,
    momentaryPushIn
};
enum class BezelStyle {
    rounded,
    regularSquare,
    disclosure,
    shadowlessSquare,
    circular,
    texturedSquare,
    helpButton,
    smallSquare,
    texturedRounded,
    roundRect,
    recessed,
    roundedDisclosure,
    inlineBezel,
    push,
    toolbar,
    glass
};
// Only imageOnly affects draw, where it hides the title; the other values are stored and returned.
enum class ImagePosition {
    noImage,
    imageOnly,
    imageLeft,
    imageRight,
    imageBelow,
    imageAbove,
    imageOverlaps,
    imageLeading,
    imageTrailing
};

class Button : public Control {
public:
    Button() = default;
    explicit Button(std::string title, ButtonType type = ButtonType::momentaryPushIn);

    static std::shared_ptr<Button> make(std::string title, ButtonType type = ButtonType::momentaryPushIn);
    static std::shared_ptr<Button> checkbox(std::string title);
    static std::shared_ptr<Button> radio(std::string title);
    // A borderless button showing an image only.
    static std::shared_ptr<Button> withImage(std::string imageName);

    [[nodiscard]] const std::string& title() const { return _title; }
    void setTitle(std::string title);
    [[nodiscard]] const std::string& alternateTitle() const { return _alternateTitle; }
    void setAlternateTitle(std::string title) { _alternateTitle = std::move(title); }
    [[nodiscard]] const std::optional<std::string>& imageName() const { return _imageName; }
    void setImageName(std::optional<std::string> name);
    [[nodiscard]] ImagePosition imagePosition() const { return _imagePosition; }
    void setImagePosition(ImagePosition position) { _imagePosition = position; }
    [[nodiscard]] const std::optional<Color>& contentTintColor() const { return _tint; }
    void setContentTintColor(std::optional<Color> color) { _tint = std::move(color); }

    [[nodiscard]] ButtonType buttonType() const { return _type; }
    // Keeps the current state; the new type takes effect at the next click.
    void setButtonType(ButtonType type) { _type = type; }
    [[nodiscard]] BezelStyle bezelStyle() const { return _bezel; }
    void setBezelStyle(BezelStyle style) { _bezel = style; }
    [[nodiscard]] bool isBordered() const { return _bordered; }
    void setBordered(bool bordered) { _bordered = bordered; }
    [[nodiscard]] bool isCheckbox() const { return _type == ButtonType::switchButton; }

    [[nodiscard]] ControlStateValue state() const { return _state; }
    void setState(ControlStateValue state);
    [[nodiscard]] bool allowsMixedState() const { return _allowsMixed; }
    void setAllowsMixedState(bool allows) { _allowsMixed = allows; }

    // Return ("\r") and Escape ("\x1b") choose the default and cancel buttons.
    [[nodiscard]] const std::string& keyEquivalent() const { return _keyEquivalent; }
    void setKeyEquivalent(std::string key) { _keyEquivalent = std::move(key); }
    [[nodiscard]] EventModifierFlags keyEquivalentModifierMask() const { return _keyMask; }
    void setKeyEquivalentModifierMask(EventModifierFlags mask) { _keyMask = mask; }
    // Marks a button whose choice destroys data (alerts show it in red).
    [[nodiscard]] bool hasDestructiveAction() const { return _destructive; }
    void setHasDestructiveAction(bool destructive) { _destructive = destructive; }

    void performClick() override;

    // stringValue is the title; integerValue the state's raw value.
    [[nodiscard]] std::string stringValue() const override { return _title; }
    // Goes through setTitle so the change is redrawn.
    void setStringValue(std::string value) override { setTitle(std::move(value)); }
    [[nodiscard]] std::int64_t integerValue() const override { return static_cast<std::int64_t>(_state); }
    void setIntegerValue(std::int64_t value) override;
    [[nodiscard]] double doubleValue() const override { return static_cast<double>(integerValue()); }
    // The cast drops the fraction before the sign is tested: 0.9 and -0.5 both become 0 and give
    // off, while 1.5 becomes 1 and gives on.
    void setDoubleValue(double value) override { setIntegerValue(static_cast<std::int64_t>(value)); }

    void draw(GraphicsContext& context, Rect dirtyRect) override;

private:
    std::string _title;
    std::string _alternateTitle;
    // When unset, draw skips the image.
    std::optional<std::string> _imageName;
    ImagePosition _imagePosition = ImagePosition::noImage;
    // When unset, the title takes a label colour chosen by isEnabled().
    std::optional<Color> _tint;
    ButtonType _type = ButtonType::momentaryPushIn;
    BezelStyle _bezel = BezelStyle::rounded;
    bool _bordered = true;
    ControlStateValue _state = ControlStateValue::off;
    // Guards setState and performClick: while false, neither moves the button into mixed.
    bool _allowsMixed = false;
    std::string _keyEquivalent;
    EventModifierFlags _keyMask = EventModifierFlags::none;
    bool _destructive = false;
};

} // namespace appkit
