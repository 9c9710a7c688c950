/*
 * Keeps shared items in arrival order and works out the filtered result afresh on every call, so
 * no cached list has to follow changes to the content or the filter.
 */
#include "app/src/ui/guided_extraction/QZLinksController.h"

#include <algorithm>

void QZLinksController::addObjects(const std::vector<Item>& items) {
    _content.insert(_content.end(), items.begin(), items.end());
}

bool QZLinksController::removeObject(const UGEExtractedItem& item) {
    // Compares object addresses, so an equal but distinct item does not match; if the same object
    // was added twice, only its first entry goes.
    auto found = std::find_if(_content.begin(), _content.end(),
                              [&](const Item& entry) { return entry.get() == &item; });
    if (found == _content.end()) {
        return false;
    }
    _content.erase(found);
    return true;
}

std::vector<QZLinksController::Item> QZLinksController::arrangedObjects() const {
    if (!_filter) {
        return _content;
    }
    std::vector<Item> arranged;
    std::copy_if(_content.begin(), _content.end(), std::back_inserter(arranged),
                 [&](const Item& item) { return _filter(*item); });
    return arranged;
}

std::size_t QZLinksController::arrangedCount() const {
    if (!_filter) {
        return _content.size();
    }
    return static_cast<std::size_t>(
        std::count_if(_content.begin(), _content.end(), [&](const Item& item) { return _filter(*item); }));
}
