#pragma once
// A multi-line text view holding plain text. Editing is simulated as in
// TextField: setString() replaces the text as code does, typeText() and
// insertText() change it as a person would and tell the delegate.
#include "platform/appkit/View.h"

#include <memory>
#include <string>

namespace appkit {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual void textDidChange(TextView&) {}
};

class TextView : public View {
public:
    TextView() = default;
    explicit TextView(Rect frame) : View(frame) {}

    [[nodiscard]] const std::string& string() const { return _string; }
    void setString(std::string text);

    [[nodiscard]] bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    [[nodiscard]] bool isRichText() const { return _richText; }
    void setRichText(bool richText) { _richText = richText; }

    // Simulated editing (ignored unless editable): replaces the whole text, or
    // inserts at the end.
    void typeText(std::string text);
    void insertText(const std::string& text);

    [[nodiscard]] std::shared_ptr<TextViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { _delegate = std::move(delegate); }

    [[nodiscard]] bool acceptsFirstResponder() const override { return _editable; }

private:
    void didChange();
    std::string _string;
    bool _editable = true;
    bool _richText = false;
    std::weak_ptr<TextViewDelegate> _delegate;
};

} // namespace appkit
