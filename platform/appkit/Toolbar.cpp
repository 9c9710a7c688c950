/*
 * Rebuilds the item list from the delegate's default identifiers, in their order, and looks items
 * up in it; without a delegate the list ends up empty.
 */
#include "platform/appkit/Toolbar.h"

#include <string_view>

namespace appkit {

bool ToolbarItem::isFlexibleSpace() const {
    return _identifier == flexibleSpace;
}

void Toolbar::reloadItems() {
    _items.clear();
    auto delegate = this->delegate();
    if (!delegate) {
        return;
    }
    for (const auto& identifier : delegate->toolbarDefaultItemIdentifiers(*this)) {
        if (identifier == ToolbarItem::flexibleSpace || identifier == ToolbarItem::space) {
            _items.push_back(std::make_shared<ToolbarItem>(identifier));
            continue;
        }
        // An identifier for which the delegate returns null is left out.
        if (auto item = delegate->toolbarItemForItemIdentifier(*this, identifier, true)) {
            _items.push_back(std::move(item));
        }
    }
}

std::shared_ptr<ToolbarItem> Toolbar::item(const std::string& identifier) const {
    // Several spaces can share an identifier; the first match wins.
    for (const auto& item : _items) {
        if (item->itemIdentifier() == identifier) {
            return item;
        }
    }
    return nullptr;
}

} // namespace appkit
