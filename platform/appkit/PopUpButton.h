#pragma once
// A pop-up (or pull-down) button over a Menu. Clicking pops the menu up
// through the modal presenter; a chosen item becomes the selection (pop-up
// mode, where the selected item's state is on and the others' off), then the
// item's own action runs when it has one, else the button's action — as on the
// platform. Items without an action of their own are enabled when the menu
// opens (they stand for the button's choice). addItem(title) first removes an
// item with the same title.
#include "platform/appkit/Button.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace appkit {

class Menu;
class MenuItem;

class PopUpButton : public Button {
public:
    explicit PopUpButton(bool pullsDown = false);

    [[nodiscard]] const std::shared_ptr<Menu>& menu() const { return _popUpMenu; }
    void setMenu(std::shared_ptr<Menu> menu);
    [[nodiscard]] bool pullsDown() const { return _pullsDown; }
    void setPullsDown(bool pullsDown) { _pullsDown = pullsDown; }
    [[nodiscard]] bool autoenablesItems() const;
    void setAutoenablesItems(bool autoenables);

    std::shared_ptr<MenuItem> addItem(std::string title);
    void addItems(const std::vector<std::string>& titles);
    void removeAllItems();
    void removeItem(std::size_t index);
    [[nodiscard]] std::size_t numberOfItems() const;
    [[nodiscard]] std::vector<std::shared_ptr<MenuItem>> itemArray() const;
    [[nodiscard]] std::vector<std::string> itemTitles() const;
    [[nodiscard]] std::shared_ptr<MenuItem> item(std::size_t index) const;
    [[nodiscard]] std::shared_ptr<MenuItem> item(const std::string& title) const;
    [[nodiscard]] std::shared_ptr<MenuItem> lastItem() const;

    // Selection. Selecting an item that is not in the menu clears it.
    [[nodiscard]] std::shared_ptr<MenuItem> selectedItem() const;
    [[nodiscard]] long indexOfSelectedItem() const; // -1 when none
    [[nodiscard]] std::string titleOfSelectedItem() const;
    void selectItem(const std::shared_ptr<MenuItem>& item);
    void selectItem(long index);
    void selectItemWithTitle(const std::string& title);
    // Returns whether an item with the tag was found.
    bool selectItemWithTag(std::int64_t tag);

    // Pops the menu up through the presenter.
    void performClick() override;

    // stringValue is the selected title; integerValue the selected index.
    [[nodiscard]] std::string stringValue() const override { return titleOfSelectedItem(); }
    [[nodiscard]] std::int64_t integerValue() const override { return indexOfSelectedItem(); }
    void setIntegerValue(std::int64_t value) override { selectItem(static_cast<long>(value)); }

private:
    void markSelection();
    std::shared_ptr<Menu> _popUpMenu;
    std::weak_ptr<MenuItem> _selected;
    bool _pullsDown = false;
};

} // namespace appkit
