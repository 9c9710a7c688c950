/*
 * Holds the text and reports edits: typeText() and insertText() work only while editable and tell
 * the delegate, whereas setString() works regardless and just asks for a redraw.
 */
#include "platform/appkit/TextView.h"

namespace appkit {

void TextView::setString(std::string text) {
    _string = std::move(text);
    setNeedsDisplay();
}

void TextView::typeText(std::string text) {
    if (!_editable) {
        return;
    }
    _string = std::move(text);
    didChange();
}

void TextView::insertText(const std::string& text) {
    if (!_editable) {
        return;
    }
    _string += text;
    didChange();
}

void TextView::didChange() {
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textDidChange(*this);
    }
}

} // namespace appkit
