#pragma once
// The array controller of the guided-extraction window's result list: its
// content is the listed items in order of arrival, its arranged objects the
// content that passes the filter (all of it without one). Items are the
// engine's objects, compared by identity.
#include "interfaces/KestroCore/UGEResourceProcessor.h"

#include <functional>
#include <memory>
#include <vector>

class QZLinksController final {
public:
    using Item = std::shared_ptr<UGEExtractedItem>;
    using Predicate = std::function<bool(const UGEExtractedItem&)>;

    [[nodiscard]] const std::vector<Item>& content() const { return _content; }
    // Setting no content (nil) empties the list.
    void setContent(std::vector<Item> content) { _content = std::move(content); }
    void addObjects(const std::vector<Item>& items);
    void addObject(Item item) { _content.push_back(std::move(item)); }
    // Removes the item when it is in the content; whether it was.
    bool removeObject(const UGEExtractedItem& item);

    [[nodiscard]] const Predicate& filterPredicate() const { return _filter; }
    void setFilterPredicate(Predicate predicate) { _filter = std::move(predicate); }
    [[nodiscard]] std::vector<Item> arrangedObjects() const;
    [[nodiscard]] std::size_t arrangedCount() const;

private:
    std::vector<Item> _content;
    Predicate _filter;
};
