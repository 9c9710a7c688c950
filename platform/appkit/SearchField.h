#pragma once
// A search field: an editable text field with a search look that sends its
// action as the text changes (each typed change), or only when editing ends
// (Return) when it sends the whole search string.
#include "platform/appkit/TextField.h"

#include <memory>
#include <string>

namespace appkit {

class SearchField : public TextField {
public:
    SearchField() = default;
    explicit SearchField(Rect frame) { setFrame(frame); }
    static std::shared_ptr<SearchField> make(std::string placeholder = {});

    [[nodiscard]] bool sendsWholeSearchString() const { return _sendsWholeSearchString; }
    void setSendsWholeSearchString(bool sends) { _sendsWholeSearchString = sends; }

protected:
    void textDidChange() override;

private:
    bool _sendsWholeSearchString = false;
};

} // namespace appkit
