#pragma once
// A menu: an ordered list of shared items. Before a menu opens
// (prepareForDisplay, run by popUp and by the presenter) the delegate's
// menuNeedsUpdate runs, then update() validates the items, then menuWillOpen.
//
// Validation (update), when autoenablesItems is on (the default): separators
// are left alone; every other item is enabled when it can perform its action
// (an action, and a live target if one was set) or has a submenu, and then
// only if its own validator — else the menu's validator — agrees. With
// autoenablesItems off, items keep the enabled state they were given.
#include "platform/appkit/Event.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/Geometry.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class Menu;
class MenuItem;
class View;

class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    // Rebuild or adjust items; runs before validation each time the menu opens.
    virtual void menuNeedsUpdate(Menu&) {}
    virtual void menuWillOpen(Menu&) {}
    virtual void menuDidClose(Menu&) {}
};

class Menu : public std::enable_shared_from_this<Menu> {
public:
    using Validator = std::function<bool(MenuItem& item)>;

    explicit Menu(std::string title = {});
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    static std::shared_ptr<Menu> make(std::string title = {});

    [[nodiscard]] const std::string& title() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    // Items. An item is in one menu at a time: adding it elsewhere moves it.
    [[nodiscard]] const std::vector<std::shared_ptr<MenuItem>>& items() const { return _items; }
    [[nodiscard]] std::size_t numberOfItems() const { return _items.size(); }
    std::shared_ptr<MenuItem> addItem(std::shared_ptr<MenuItem> item);
    std::shared_ptr<MenuItem> addItem(std::string title, std::string actionName = {},
                                      std::function<void(MenuItem&)> action = {},
                                      std::string keyEquivalent = {});
    std::shared_ptr<MenuItem> addSeparator();
    std::shared_ptr<MenuItem> insertItem(std::shared_ptr<MenuItem> item, std::size_t index);
    void removeItem(const std::shared_ptr<MenuItem>& item);
    void removeItem(std::size_t index);
    void removeAllItems();
    [[nodiscard]] std::shared_ptr<MenuItem> item(std::size_t index) const;
    [[nodiscard]] long index(const MenuItem& item) const; // -1 when absent

    // Lookup in this menu only; the first match, or null.
    [[nodiscard]] std::shared_ptr<MenuItem> itemWithTitle(const std::string& title) const;
    [[nodiscard]] std::shared_ptr<MenuItem> itemWithTag(std::int64_t tag) const;
    [[nodiscard]] std::shared_ptr<MenuItem> itemWithAction(const std::string& actionName) const;
    [[nodiscard]] long indexOfItemWithTitle(const std::string& title) const;
    [[nodiscard]] long indexOfItemWithTag(std::int64_t tag) const;
    [[nodiscard]] long indexOfItemWithAction(const std::string& actionName) const;
    [[nodiscard]] long indexOfItemWithSubmenu(const Menu& submenu) const;
    // Depth first through submenus.
    [[nodiscard]] std::shared_ptr<MenuItem> findItemWithAction(const std::string& actionName) const;
    [[nodiscard]] std::shared_ptr<MenuItem> findItemWithTitle(const std::string& title) const;
    [[nodiscard]] std::shared_ptr<MenuItem> findItemWithTag(std::int64_t tag) const;
    // Every item with the action, depth first (an item and its alternates share one).
    [[nodiscard]] std::vector<std::shared_ptr<MenuItem>> itemsWithAction(const std::string& actionName) const;

    // What a person sees with `flags` held: hidden items left out, and each
    // alternate shown in place of the item before it when `flags` (the four
    // key-equivalent flags) equal its modifier mask.
    [[nodiscard]] std::vector<std::shared_ptr<MenuItem>> displayedItems(EventModifierFlags flags) const;
    [[nodiscard]] std::vector<std::shared_ptr<MenuItem>> displayedItems() const {
        return displayedItems(Event::currentModifierFlags());
    }
    [[nodiscard]] std::vector<std::string> displayedTitles(EventModifierFlags flags) const;
    [[nodiscard]] std::vector<std::string> displayedTitles() const {
        return displayedTitles(Event::currentModifierFlags());
    }

    // Validation and opening.
    [[nodiscard]] bool autoenablesItems() const { return _autoenables; }
    void setAutoenablesItems(bool autoenables) { _autoenables = autoenables; }
    void setValidator(Validator validator) { _validator = std::move(validator); }
    void update();
    // menuNeedsUpdate, update(), menuWillOpen: what happens before it shows.
    void prepareForDisplay();
    // The menu closed (menuDidClose to the delegate).
    void didClose();
    [[nodiscard]] std::shared_ptr<MenuDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<MenuDelegate> delegate) { _delegate = std::move(delegate); }
    // How often the menu opened (tests).
    [[nodiscard]] int openCount() const { return _openCount; }

    // Pops the menu up through the modal presenter at `location` in `view`
    // (null: screen coordinates) with `positioningItem` under the pointer. The
    // chosen item's action runs; returns whether an item was chosen.
    bool popUp(const std::shared_ptr<MenuItem>& positioningItem, Point location, View* view);
    // Where and in what the menu last popped up.
    [[nodiscard]] std::optional<Point> lastPopUpLocation() const { return _lastPopUpLocation; }
    [[nodiscard]] std::shared_ptr<View> lastPopUpView() const { return _lastPopUpView.lock(); }

    // Chooses the item at `index` as a click would (it must be enabled).
    bool performActionForItem(std::size_t index);
    // Finds a displayed, enabled item (submenus included) whose key
    // equivalent and modifier mask match and runs it. Validates first.
    bool performKeyEquivalent(const std::string& key, EventModifierFlags flags);

    [[nodiscard]] Menu* supermenu() const { return _supermenu; }
    // The item whose submenu this is, or null.
    [[nodiscard]] MenuItem* parentItem() const { return _parentItem; }
    [[nodiscard]] const Font& font() const { return _font; }
    void setFont(Font font) { _font = std::move(font); }
    [[nodiscard]] double minimumWidth() const { return _minimumWidth; }
    void setMinimumWidth(double width) { _minimumWidth = width; }
    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }

private:
    friend class MenuItem;
    void adopt(MenuItem& item);
    void release(MenuItem& item);
    std::string _title;
    std::vector<std::shared_ptr<MenuItem>> _items;
    bool _autoenables = true;
    Validator _validator;
    std::weak_ptr<MenuDelegate> _delegate;
    int _openCount = 0;
    Menu* _supermenu = nullptr;
    MenuItem* _parentItem = nullptr;
    Font _font = Font::systemFont(Font::systemFontSize());
    double _minimumWidth = 0;
    std::string _identifier;
    std::optional<Point> _lastPopUpLocation;
    std::weak_ptr<View> _lastPopUpView;
};

} // namespace appkit
