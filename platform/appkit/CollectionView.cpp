/*
 * Keeps one item slot per index of section 0 and keeps those slots in step with the data source.
 * The data source makes the items and can call back into makeItem, which draws on a pool of
 * returned items or a registered factory; the view then links them, adds their views and takes
 * frames from the layout. Batch calls on loaded data tell the layout first, then edit the slots.
 * The data source must already hold the new data when a reload or insert is called, because items
 * are asked for during the call.
 */
#include "platform/appkit/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace appkit {

namespace {

// Items per row for items `itemWidth` wide in `usable` points, at least one.
std::size_t itemsPerRow(double usable, double itemWidth, double spacing) {
    if (itemWidth <= 0) {
        return 1;
    }
    // n items need only n - 1 gaps, so one gap is added to the width before dividing: 320 points
    // with 100-point items and 10-point gaps give 330 / 110 = 3.
    double n = std::floor((usable + spacing) / (itemWidth + spacing));
    // rowFrame divides by this, so it must not be 0 even when the view is narrower than one item.
    return n < 1 ? 1 : static_cast<std::size_t>(n);
}

// With three per row, index 5 is row 1, column 2; 100 by 50 items, 10-point gaps and a left and
// top of 10 put it at x = 10 + 2 * 110 = 230, y = 10 + 1 * 60 = 70.
Rect rowFrame(std::size_t index, Size item, double usableWidth, double interitem, double line, double left,
              double top) {
    std::size_t perRow = itemsPerRow(usableWidth, item.width, interitem);
    std::size_t row = index / perRow;
    std::size_t column = index % perRow;
    return {left + static_cast<double>(column) * (item.width + interitem),
            top + static_cast<double>(row) * (item.height + line), item.width, item.height};
}

} // namespace

// ---- layouts ---------------------------------------------------------------

Rect CollectionViewGridLayout::frameForItem(std::size_t index) const {
    Size item = _maxItemSize.width > 0 ? _maxItemSize : _minItemSize;
    double width = collectionView() ? collectionView()->frame().width() : 0;
    double usable = std::max(0.0, width - _margins.left - _margins.right);
    if (_maxColumns > 0) {
        // The columns the grid may use bound the row; more would not fit the limit.
        std::size_t perRow = std::min<std::size_t>(itemsPerRow(usable, item.width, _interitem),
                                                   static_cast<std::size_t>(_maxColumns));
        // Narrows the width to exactly perRow items so rowFrame arrives at the same count. A
        // 480-point width fits four 100-point items with 10-point gaps; a limit of three makes it
        // 3 * 110 - 10 = 320, which gives three again.
        usable = static_cast<double>(perRow) * (item.width + _interitem) - _interitem;
    }
    return rowFrame(index, item, usable, _interitem, _line, _margins.left, _margins.top);
}

Rect CollectionViewFlowLayout::frameForItem(std::size_t index) const {
    // An unattached layout counts as zero wide, which puts one item in each row.
    double width = collectionView() ? collectionView()->frame().width() : 0;
    double usable = std::max(0.0, width - _inset.left - _inset.right);
    return rowFrame(index, _itemSize, usable, _interitem, _line, _inset.left, _inset.top);
}

// ---- collection view -------------------------------------------------------

CollectionView::~CollectionView() {
    // Layout and items are shared and may outlive the view, so their raw links are cleared. Pooled
    // items lost theirs in _giveBack.
    if (_layout) {
        _layout->_collectionView = nullptr;
    }
    for (auto& item : _items) {
        if (item) {
            item->_collectionView = nullptr;
        }
    }
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    if (_layout) {
        _layout->_collectionView = nullptr;
    }
    _layout = std::move(layout);
    if (_layout) {
        // The link comes before invalidateLayout so an override can already reach the view.
        _layout->_collectionView = this;
        _layout->invalidateLayout();
    }
    layoutItems();
}

void CollectionView::registerItemClass(const std::string& identifier, ItemFactory factory) {
    _factories[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewItem> CollectionView::makeItem(const std::string& identifier,
                                                             const IndexPath&) {
    // The pool is a stack: the item given back last is reused first. The factory is tried only
    // when the pool is empty.
    auto& pool = _reusePool[identifier];
    if (!pool.empty()) {
        auto item = std::move(pool.back());
        pool.pop_back();
        item->prepareForReuse();
        return item;
    }
    auto it = _factories.find(identifier);
    if (it == _factories.end() || !it->second) {
        return nullptr;
    }
    auto item = it->second();
    if (item) {
        // The identifier decides which pool the item returns to; _giveBack does not pool an item
        // without one.
        item->_reuseIdentifier = identifier;
    }
    return item;
}

long CollectionView::numberOfItemsInSection(long section) const {
    return section == 0 ? static_cast<long>(_items.size()) : 0;
}

std::shared_ptr<CollectionViewItem> CollectionView::item(const IndexPath& indexPath) const {
    if (indexPath.section != 0 || indexPath.item < 0 || indexPath.item >= static_cast<long>(_items.size())) {
        return nullptr;
    }
    return _items[static_cast<std::size_t>(indexPath.item)];
}

std::optional<IndexPath> CollectionView::indexPath(const CollectionViewItem& item) const {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() == &item) {
            return IndexPath{0, static_cast<long>(i)};
        }
    }
    return std::nullopt;
}

std::shared_ptr<CollectionViewItem> CollectionView::_makeAt(long index) {
    auto source = dataSource();
    if (!source) {
        return nullptr;
    }
    auto item = source->itemForRepresentedObjectAt(*this, IndexPath{0, index});
    if (item) {
        item->_collectionView = this;
        // A reused item whose view never left keeps its place among the subviews.
        if (item->view()->superview() != this) {
            addSubview(item->view());
        }
    }
    return item;
}

void CollectionView::_giveBack(const std::shared_ptr<CollectionViewItem>& item, bool detachView) {
    if (!item) {
        return;
    }
    item->_collectionView = nullptr;
    // Cleared here so a pooled item does not arrive selected at its next index.
    item->setSelected(false);
    if (detachView && item->isViewLoaded()) {
        item->view()->removeFromSuperview();
    }
    if (!item->_reuseIdentifier.empty()) {
        _reusePool[item->_reuseIdentifier].push_back(item);
    }
}

void CollectionView::_place(CollectionViewItem& item, std::size_t index) {
    if (_layout && item.isViewLoaded()) {
        item.view()->setFrame(_layout->frameForItem(index));
    }
}

void CollectionView::_prepare(const std::vector<CollectionViewUpdateItem>& updates) {
    if (_layout) {
        _layout->prepareForCollectionViewUpdates(updates);
    }
}

void CollectionView::reloadData() {
    // Everything goes back before anything is made, so the new items can reuse the old ones.
    for (auto& item : _items) {
        _giveBack(item, true);
    }
    _items.clear();
    _selection.clear();
    auto source = dataSource();
    // Set even without a data source: later inserts then take the incremental path instead of
    // reloading.
    _loaded = true;
    if (!source) {
        _sections = 0;
        return;
    }
    _sections = source->numberOfSections(*this);
    long count = _sections > 0 ? source->numberOfItemsInSection(*this, 0) : 0;
    _items.reserve(static_cast<std::size_t>(std::max(0L, count)));
    for (long i = 0; i < count; ++i) {
        // A null item still takes its slot, so positions keep matching the data source's indexes;
        // the loops over _items skip nulls.
        _items.push_back(_makeAt(i));
    }
    layoutItems();
}

void CollectionView::insertItems(const IndexPathSet& indexPaths) {
    if (!_loaded) {
        // A full load already asks for whatever the data source now holds; adding slots on top
        // would duplicate them.
        reloadData();
        _counts.inserted += indexPaths.size();
        return;
    }
    std::vector<CollectionViewUpdateItem> updates;
    for (const auto& path : indexPaths) {
        updates.push_back({CollectionViewUpdateItem::Action::insert, std::nullopt, path});
    }
    _prepare(updates);
    // Ascending order: each index is where the item ends up once all are in.
    std::size_t first = _items.size();
    for (const auto& path : indexPaths) {
        if (path.section != 0 || path.item < 0) {
            continue;
        }
        auto index = std::min(static_cast<std::size_t>(path.item), _items.size());
        // A null placeholder holds the slot. Inserting {1, 3} into A B C gives A _ B C and then A
        // _ B _ C.
        _items.insert(_items.begin() + static_cast<long>(index), nullptr);
        first = std::min(first, index);
        ++_counts.inserted;
    }
    IndexPathSet shifted;
    for (const auto& path : _selection) {
        long moved = path.item;
        for (const auto& inserted : indexPaths) {
            // Compares with the running index, as insert paths use final positions: with {1, 3}
            // inserted, a selected 2 becomes 3 and then 4.
            if (inserted.item <= moved) {
                ++moved;
            }
        }
        shifted.insert({0, moved});
    }
    _selection = std::move(shifted);
    for (const auto& path : indexPaths) {
        if (path.section == 0 && path.item >= 0 && static_cast<std::size_t>(path.item) < _items.size()) {
            // Made only once the slots are in and the selection has moved, so the view already has
            // its final numbering when the data source is called.
            _items[static_cast<std::size_t>(path.item)] = _makeAt(path.item);
        }
    }
    for (std::size_t i = first; i < _items.size(); ++i) {
        if (_items[i]) {
            _place(*_items[i], i);
        }
    }
}

void CollectionView::deleteItems(const IndexPathSet& indexPaths) {
    if (!_loaded) {
        return;
    }
    std::vector<CollectionViewUpdateItem> updates;
    for (const auto& path : indexPaths) {
        updates.push_back({CollectionViewUpdateItem::Action::remove, path, std::nullopt});
    }
    _prepare(updates);
    std::size_t first = _items.size();
    // Descending, so earlier indexes stay valid.
    for (auto it = indexPaths.rbegin(); it != indexPaths.rend(); ++it) {
        if (it->section != 0 || it->item < 0 || static_cast<std::size_t>(it->item) >= _items.size()) {
            continue;
        }
        auto index = static_cast<std::size_t>(it->item);
        _giveBack(_items[index], true);
        _items.erase(_items.begin() + static_cast<long>(index));
        first = std::min(first, index);
        ++_counts.deleted;
    }
    IndexPathSet kept;
    for (const auto& path : _selection) {
        if (indexPaths.count(path)) {
            continue;
        }
        long moved = path.item;
        for (const auto& removed : indexPaths) {
            // Compares with the original index, because all removed paths use the numbering before
            // the batch: removing {1, 3} turns a selected 4 into 2.
            if (removed.item < path.item) {
                --moved;
            }
        }
        kept.insert({0, moved});
    }
    _selection = std::move(kept);
    for (std::size_t i = first; i < _items.size(); ++i) {
        if (_items[i]) {
            _place(*_items[i], i);
        }
    }
}

void CollectionView::reloadItems(const IndexPathSet& indexPaths) {
    _lastReloaded = indexPaths;
    if (!_loaded) {
        return;
    }
    std::vector<CollectionViewUpdateItem> updates;
    for (const auto& path : indexPaths) {
        updates.push_back({CollectionViewUpdateItem::Action::reload, path, path});
    }
    _prepare(updates);
    // All old items go back first, so the new ones can reuse them. Their
    // views stay until the end: a reused item keeps its view where it is,
    // so a reload of every item costs no reshuffling of the subviews.
    std::vector<std::shared_ptr<CollectionViewItem>> givenBack;
    for (const auto& path : indexPaths) {
        if (path.section == 0 && path.item >= 0 && static_cast<std::size_t>(path.item) < _items.size()) {
            auto index = static_cast<std::size_t>(path.item);
            _giveBack(_items[index], false);
            givenBack.push_back(std::move(_items[index]));
            _items[index] = nullptr;
        }
    }
    for (const auto& path : indexPaths) {
        if (path.section == 0 && path.item >= 0 && static_cast<std::size_t>(path.item) < _items.size()) {
            auto index = static_cast<std::size_t>(path.item);
            _items[index] = _makeAt(path.item);
            if (_items[index]) {
                // Reuse takes the last item given back, so reloading {0, 1} under one identifier
                // can put the item from 1 at 0. Selection, which _giveBack cleared, and frame are
                // therefore set again for this index.
                _items[index]->setSelected(_selection.count(path) != 0);
                _place(*_items[index], index);
            }
            ++_counts.reloaded;
        }
    }
    for (auto& old : givenBack) {
        // Not handed out again: its view leaves now.
        if (old && !old->_collectionView && old->isViewLoaded() && old->view()->superview() == this) {
            old->view()->removeFromSuperview();
        }
    }
}

void CollectionView::setSelectionIndexPaths(IndexPathSet selection) {
    _selection = std::move(selection);
    // Visits every item, so those that left the selection are cleared too.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i]) {
            _items[i]->setSelected(_selection.count({0, static_cast<long>(i)}) != 0);
        }
    }
}

bool CollectionView::beginDraggingItems(const IndexPathSet& indexPaths, const Event& event,
                                        Pasteboard& pasteboard) {
    auto d = delegate();
    if (!d || indexPaths.empty() || !d->canDragItemsAt(*this, indexPaths, event)) {
        return false;
    }
    std::vector<PasteboardObject> objects;
    for (const auto& path : indexPaths) {
        if (auto object = d->pasteboardWriterForItemAt(*this, path)) {
            objects.push_back(std::move(*object));
        }
    }
    // Cleared only after the delegate agrees, so a refused drag leaves the pasteboard alone; an
    // agreed drag with no objects still clears it and returns true.
    pasteboard.clearContents();
    if (!objects.empty()) {
        pasteboard.writeObjects(objects);
    }
    return true;
}

void CollectionView::layoutItems() {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i]) {
            _place(*_items[i], i);
        }
    }
}

void CollectionView::setFrame(Rect frame) {
    // Read before the base call replaces the frame. A move without a size change does not ask the
    // layout.
    bool changed = frame.size != this->frame().size;
    View::setFrame(frame);
    if (changed && _layout && _layout->shouldInvalidateLayoutForBoundsChange(bounds())) {
        _layout->invalidateLayout();
        layoutItems();
    }
}

void CollectionView::mouseDown(const Event& event) {
    if (!_selectable) {
        View::mouseDown(event);
        return;
    }
    // Item frames are in this view's coordinates, so the window point is converted before testing.
    // The lowest matching index wins when frames overlap.
    Point local = convertFromView(event.locationInWindow(), nullptr);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i] && _items[i]->isViewLoaded() && _items[i]->view()->frame().contains(local)) {
            setSelectionIndexPaths({IndexPath{0, static_cast<long>(i)}});
            return;
        }
    }
    setSelectionIndexPaths({});
}

std::optional<std::string> CollectionView::accessibilityValueDescription() const {
    return _layout ? _layout->accessibilityValueDescription() : std::nullopt;
}

} // namespace appkit
