#pragma once
// Labels and editable text fields. Editing is simulated: typeText() replaces
// the text as a person would and tells the delegate; endEditing() ends it and
// sends the action (as Return does).
#include "platform/appkit/Color.h"
#include "platform/appkit/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace appkit {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidBeginEditing(TextField&) {}
    virtual void controlTextDidChange(TextField&) {}
    virtual void controlTextDidEndEditing(TextField&) {}
};

enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle
};

class TextField : public Control {
public:
    TextField() = default;
    explicit TextField(std::string text) { setStringValue(std::move(text)); }

    // A non-editable, non-bezeled label.
    static std::shared_ptr<TextField> labelWithString(std::string text);
    // An editable, bezeled field.
    static std::shared_ptr<TextField> textFieldWithString(std::string text);

    [[nodiscard]] const std::string& placeholderString() const { return _placeholder; }
    void setPlaceholderString(std::string placeholder) { _placeholder = std::move(placeholder); }
    [[nodiscard]] bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    [[nodiscard]] bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }
    [[nodiscard]] bool isBezeled() const { return _bezeled; }
    void setBezeled(bool bezeled) { _bezeled = bezeled; }
    [[nodiscard]] bool isBordered() const { return _bordered; }
    void setBordered(bool bordered) { _bordered = bordered; }
    [[nodiscard]] bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws) { _drawsBackground = draws; }
    // A secure field keeps its text but never shows or records it.
    [[nodiscard]] bool isSecure() const { return _secure; }
    void setSecure(bool secure) { _secure = secure; }
    [[nodiscard]] const std::optional<Color>& textColor() const { return _textColor; }
    void setTextColor(std::optional<Color> color) { _textColor = std::move(color); }
    [[nodiscard]] int maximumNumberOfLines() const { return _maximumLines; }
    void setMaximumNumberOfLines(int lines) { _maximumLines = lines; }
    [[nodiscard]] LineBreakMode lineBreakMode() const { return _lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { _lineBreakMode = mode; }

    [[nodiscard]] std::shared_ptr<TextFieldDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { _delegate = std::move(delegate); }

    // Simulated editing (ignored unless editable).
    void typeText(std::string text);
    void endEditing();
    [[nodiscard]] bool isEditing() const { return _editing; }

    [[nodiscard]] bool acceptsFirstResponder() const override { return _editable || _selectable; }
    // The measured size of one line of the current text (or placeholder).
    [[nodiscard]] Size intrinsicContentSize() const;
    void draw(GraphicsContext& context, Rect dirtyRect) override;

protected:
    // After each typed change, once the delegate has heard of it.
    virtual void textDidChange() {}

private:
    std::string _placeholder;
    bool _editable = true;
    bool _selectable = true;
    bool _bezeled = true;
    bool _bordered = false;
    bool _drawsBackground = true;
    bool _secure = false;
    bool _editing = false;
    std::optional<Color> _textColor;
    int _maximumLines = 1;
    LineBreakMode _lineBreakMode = LineBreakMode::byClipping;
    std::weak_ptr<TextFieldDelegate> _delegate;
};

} // namespace appkit
