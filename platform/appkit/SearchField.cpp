/*
 * Makes search fields and sends the action on each typed change, unless the field sends whole
 * search strings only.
 */
#include "platform/appkit/SearchField.h"

namespace appkit {

std::shared_ptr<SearchField> SearchField::make(std::string placeholder) {
    auto field = std::make_shared<SearchField>();
    field->setPlaceholderString(std::move(placeholder));
    return field;
}

void SearchField::textDidChange() {
    if (!_sendsWholeSearchString) {
        sendAction();
    }
}

} // namespace appkit
