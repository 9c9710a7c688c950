/*
 * Builds labels and fields, simulates typing and draws the result. typeText() opens an editing
 * session on its first call and endEditing() closes it; the action goes out at the end, and also
 * earlier if a subclass sends it from textDidChange().
 */
#include "platform/appkit/TextField.h"

#include "platform/appkit/GraphicsContext.h"

namespace appkit {

std::shared_ptr<TextField> TextField::labelWithString(std::string text) {
    auto field = std::make_shared<TextField>(std::move(text));
    field->setEditable(false);
    field->setSelectable(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    return field;
}

std::shared_ptr<TextField> TextField::textFieldWithString(std::string text) {
    return std::make_shared<TextField>(std::move(text));
}

void TextField::typeText(std::string text) {
    if (!_editable || !isEnabled()) {
        return;
    }
    auto d = delegate();
    if (!_editing) {
        _editing = true;
        if (d) {
            d->controlTextDidBeginEditing(*this);
        }
    }
    // Stored before the change callbacks, so the delegate and then textDidChange() read the new
    // text.
    setStringValue(std::move(text));
    if (d) {
        d->controlTextDidChange(*this);
    }
    textDidChange();
}

void TextField::endEditing() {
    if (!_editing) {
        return;
    }
    // Cleared first, so a nested endEditing() from the delegate returns at once.
    _editing = false;
    if (auto d = delegate()) {
        d->controlTextDidEndEditing(*this);
    }
    sendAction();
}

Size TextField::intrinsicContentSize() const {
    std::string text = stringValue();
    return font().sizeOf(text.empty() ? _placeholder : text);
}

void TextField::draw(GraphicsContext& context, Rect) {
    if (_drawsBackground) {
        context.fillRect(bounds(), Color::controlBackgroundColor());
    }
    std::string text = stringValue();
    // The mask has one star per code point, not per byte.
    if (_secure) {
        // Never put the secret into a recording.
        text = std::string(codePointCount(text), '*');
    }
    if (text.empty() && !_placeholder.empty()) {
        context.drawText(_placeholder, {0, 0}, font(), Color::tertiaryLabelColor());
        return;
    }
    if (!text.empty()) {
        // A colour that was set wins even when the field is disabled.
        Color color = _textColor.value_or(isEnabled() ? Color::labelColor() : Color::tertiaryLabelColor());
        context.drawText(text, {0, 0}, font(), color);
    }
}

} // namespace appkit
