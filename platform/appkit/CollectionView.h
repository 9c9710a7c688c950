#pragma once
// A collection view: items (view controllers) made by a data source for
// index paths, placed by a layout, with inserts, deletes and reloads the way
// the platform applies them, drops onto the view and drags out of it.
//
// Headless, every item counts as visible: the view keeps one item for each
// index path, made when the data is loaded or the item is inserted or
// reloaded. Items are made through makeItem(identifier, indexPath) from the
// classes registered for their identifiers, and reuse the items that reloads
// and deletes gave back. An item's view is a subview of the collection view
// placed at the frame the layout gives.
#include "platform/appkit/Event.h"
#include "platform/appkit/Geometry.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/View.h"
#include "platform/appkit/ViewController.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace appkit {

class CollectionView;

struct IndexPath {
    long section = 0;
    long item = 0;
    auto operator<=>(const IndexPath&) const = default;
};
using IndexPathSet = std::set<IndexPath>;

// One item of a collection view.
class CollectionViewItem : public ViewController {
public:
    [[nodiscard]] bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected) { _selected = selected; }
    // The collection view that shows it (a back link cleared when it leaves).
    [[nodiscard]] CollectionView* collectionView() const { return _collectionView; }
    // The identifier it was made under.
    [[nodiscard]] const std::string& reuseIdentifier() const { return _reuseIdentifier; }
    // Called before the item is handed out again for another index path.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    bool _selected = false;
    CollectionView* _collectionView = nullptr;
    std::string _reuseIdentifier;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSections(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView&, long section) = 0;
    // collectionView(_:itemForRepresentedObjectAt:)
    virtual std::shared_ptr<CollectionViewItem> itemForRepresentedObjectAt(CollectionView&,
                                                                           const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    // collectionView(_:canDragItemsAt:with:)
    virtual bool canDragItemsAt(CollectionView&, const IndexPathSet&, const Event&) { return false; }
    // collectionView(_:pasteboardWriterForItemAt:): what one dragged item writes.
    virtual std::optional<PasteboardObject> pasteboardWriterForItemAt(CollectionView&, const IndexPath&) {
        return std::nullopt;
    }
};

// One change of a batch (what prepare(forCollectionViewUpdates:) is given).
struct CollectionViewUpdateItem {
    enum class Action { insert, remove, reload, move };
    Action action = Action::insert;
    std::optional<IndexPath> before;
    std::optional<IndexPath> after;
};

// The base of the layouts: attached to one collection view, invalidated on
// demand, asked before a batch of updates and on bounds changes.
class CollectionViewLayout : public std::enable_shared_from_this<CollectionViewLayout> {
public:
    virtual ~CollectionViewLayout() = default;
    CollectionViewLayout() = default;
    CollectionViewLayout(const CollectionViewLayout&) = delete;
    CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;

    // What the interface file's loading calls once the layout is attached.
    virtual void awakeFromNib() {}
    [[nodiscard]] CollectionView* collectionView() const { return _collectionView; }
    virtual void invalidateLayout() { ++_invalidations; }
    [[nodiscard]] int invalidationCount() const { return _invalidations; }
    // Asked whenever the view's bounds change; true re-lays the items.
    virtual bool shouldInvalidateLayoutForBoundsChange(Rect /*newBounds*/) { return false; }
    // Before the collection view applies a batch of inserts, deletes and reloads.
    virtual void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& /*items*/) {}
    // Where the item at `index` (of section 0) goes, in the view's coordinates.
    [[nodiscard]] virtual Rect frameForItem(std::size_t index) const = 0;
    // The accessibility value the layout gives its view (the platform asks it).
    [[nodiscard]] virtual std::optional<std::string> accessibilityValueDescription() const {
        return std::nullopt;
    }

private:
    friend class CollectionView;
    CollectionView* _collectionView = nullptr;
    int _invalidations = 0;
};

// The grid layout: equal columns of items between a minimum and maximum size.
class CollectionViewGridLayout : public CollectionViewLayout {
public:
    [[nodiscard]] long maximumNumberOfColumns() const { return _maxColumns; } // 0: no limit
    void setMaximumNumberOfColumns(long columns) { _maxColumns = columns; }
    [[nodiscard]] long maximumNumberOfRows() const { return _maxRows; }
    void setMaximumNumberOfRows(long rows) { _maxRows = rows; }
    [[nodiscard]] Size minimumItemSize() const { return _minItemSize; }
    void setMinimumItemSize(Size size) { _minItemSize = size; }
    [[nodiscard]] Size maximumItemSize() const { return _maxItemSize; }
    void setMaximumItemSize(Size size) { _maxItemSize = size; }
    [[nodiscard]] double minimumInteritemSpacing() const { return _interitem; }
    void setMinimumInteritemSpacing(double spacing) { _interitem = spacing; }
    [[nodiscard]] double minimumLineSpacing() const { return _line; }
    void setMinimumLineSpacing(double spacing) { _line = spacing; }
    [[nodiscard]] EdgeInsets margins() const { return _margins; }
    void setMargins(EdgeInsets margins) { _margins = margins; }

    // Items of the maximum size (else the minimum), row by row from the top
    // margin, as many per row as fit (at least one).
    [[nodiscard]] Rect frameForItem(std::size_t index) const override;

private:
    long _maxColumns = 0;
    long _maxRows = 0;
    Size _minItemSize;
    Size _maxItemSize;
    double _interitem = 10;
    double _line = 10;
    EdgeInsets _margins{10, 10, 10, 10};
};

// The flow layout: items of one size in rows.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    [[nodiscard]] Size itemSize() const { return _itemSize; }
    void setItemSize(Size size) { _itemSize = size; }
    [[nodiscard]] Size estimatedItemSize() const { return _estimatedItemSize; }
    void setEstimatedItemSize(Size size) { _estimatedItemSize = size; }
    [[nodiscard]] double minimumInteritemSpacing() const { return _interitem; }
    void setMinimumInteritemSpacing(double spacing) { _interitem = spacing; }
    [[nodiscard]] double minimumLineSpacing() const { return _line; }
    void setMinimumLineSpacing(double spacing) { _line = spacing; }
    [[nodiscard]] EdgeInsets sectionInset() const { return _inset; }
    void setSectionInset(EdgeInsets inset) { _inset = inset; }

    [[nodiscard]] Rect frameForItem(std::size_t index) const override;

private:
    Size _itemSize{50, 50};
    Size _estimatedItemSize;
    double _interitem = 10;
    double _line = 10;
    EdgeInsets _inset;
};

class CollectionView : public View {
public:
    using ItemFactory = std::function<std::shared_ptr<CollectionViewItem>()>;

    CollectionView() = default;
    explicit CollectionView(Rect frame) : View(frame) {}
    ~CollectionView() override;

    // Data source and delegate (weak).
    [[nodiscard]] std::shared_ptr<CollectionViewDataSource> dataSource() const { return _dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
        _dataSource = std::move(dataSource);
    }
    [[nodiscard]] std::shared_ptr<CollectionViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) { _delegate = std::move(delegate); }

    // The layout (owned); attaching one invalidates it.
    [[nodiscard]] const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const {
        return _layout;
    }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    // Item classes by identifier, and making items (reused ones first).
    void registerItemClass(const std::string& identifier, ItemFactory factory);
    [[nodiscard]] bool hasRegisteredClass(const std::string& identifier) const {
        return _factories.count(identifier) != 0;
    }
    std::shared_ptr<CollectionViewItem> makeItem(const std::string& identifier, const IndexPath& indexPath);

    // Data.
    void reloadData();
    [[nodiscard]] long numberOfSections() const { return _sections; }
    [[nodiscard]] long numberOfItemsInSection(long section) const;
    // The items shown (section 0), in order; null before the data is loaded.
    [[nodiscard]] std::shared_ptr<CollectionViewItem> item(const IndexPath& indexPath) const;
    [[nodiscard]] const std::vector<std::shared_ptr<CollectionViewItem>>& visibleItems() const {
        return _items;
    }
    [[nodiscard]] std::optional<IndexPath> indexPath(const CollectionViewItem& item) const;

    // Batch changes of section 0. Each asks the layout to prepare first.
    void insertItems(const IndexPathSet& indexPaths);
    void deleteItems(const IndexPathSet& indexPaths);
    // Each listed item is given back and the data source asked for a new one.
    void reloadItems(const IndexPathSet& indexPaths);
    // Counts of each kind of change since the last reset (tests).
    struct UpdateCounts {
        std::size_t inserted = 0, deleted = 0, reloaded = 0;
    };
    [[nodiscard]] const UpdateCounts& updateCounts() const { return _counts; }
    // The index paths of the last reloadItems call.
    [[nodiscard]] const IndexPathSet& lastReloadedIndexPaths() const { return _lastReloaded; }
    void resetUpdateCounts() {
        _counts = {};
        _lastReloaded.clear();
    }

    // Selection.
    [[nodiscard]] const IndexPathSet& selectionIndexPaths() const { return _selection; }
    void setSelectionIndexPaths(IndexPathSet selection);
    [[nodiscard]] bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }
    [[nodiscard]] bool allowsMultipleSelection() const { return _multiple; }
    void setAllowsMultipleSelection(bool multiple) { _multiple = multiple; }

    // Drag-out: asks the delegate whether the items may be dragged and, when
    // so, writes each item's pasteboard object to `pasteboard` (items without
    // one contribute nothing). Returns whether the drag began.
    bool beginDraggingItems(const IndexPathSet& indexPaths, const Event& event, Pasteboard& pasteboard);

    // Re-places the item views at the layout's frames.
    void layoutItems();
    // Bounds changes go to the layout (shouldInvalidateLayoutForBoundsChange).
    void setFrame(Rect frame) override;
    // A mouse-down on an item selects it (with the item's index path alone).
    void mouseDown(const Event& event) override;
    // The layout's value description (the platform asks the layout).
    [[nodiscard]] std::optional<std::string> accessibilityValueDescription() const;

private:
    std::shared_ptr<CollectionViewItem> _makeAt(long index);
    void _giveBack(const std::shared_ptr<CollectionViewItem>& item, bool detachView);
    void _place(CollectionViewItem& item, std::size_t index);
    void _prepare(const std::vector<CollectionViewUpdateItem>& updates);

    std::weak_ptr<CollectionViewDataSource> _dataSource;
    std::weak_ptr<CollectionViewDelegate> _delegate;
    std::shared_ptr<CollectionViewLayout> _layout;
    std::map<std::string, ItemFactory> _factories;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewItem>>> _reusePool;
    std::vector<std::shared_ptr<CollectionViewItem>> _items;
    long _sections = 0;
    bool _loaded = false;
    IndexPathSet _selection;
    bool _selectable = true;
    bool _multiple = false;
    UpdateCounts _counts;
    IndexPathSet _lastReloaded;
};

} // namespace appkit
