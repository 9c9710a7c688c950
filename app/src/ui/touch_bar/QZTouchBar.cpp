/*
 * Answers for the bar's current identifiers only, from the kept items first and from the delegate
 * otherwise.
 */
#include "app/src/ui/touch_bar/QZTouchBar.h"

#include <algorithm>

std::shared_ptr<QZTouchBarItem> QZTouchBar::item(const std::string& identifier) {
    if (std::find(_identifiers.begin(), _identifiers.end(), identifier) == _identifiers.end()) {
        return nullptr;
    }
    if (auto it = _items.find(identifier); it != _items.end()) {
        return it->second;
    }
    auto delegate = _delegate.lock();
    auto made = delegate ? delegate->makeItemForIdentifier(*this, identifier) : nullptr;
    // A null result is not kept, so the next call asks the delegate again, for instance once one
    // has been set.
    if (made) {
        _items.emplace(identifier, made);
    }
    return made;
}
