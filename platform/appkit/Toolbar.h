#pragma once
// A window's toolbar: items by identifier, asked of the delegate when the
// toolbar is put on a window (the default identifiers, in order; each item
// made by the delegate, or a space for the standard space identifiers).
// An item shows a view; the window's front places the views in its title bar.
#include <memory>
#include <string>
#include <vector>

namespace appkit {

class Toolbar;
class View;

class ToolbarItem {
public:
    explicit ToolbarItem(std::string itemIdentifier) : _identifier(std::move(itemIdentifier)) {}

    [[nodiscard]] const std::string& itemIdentifier() const { return _identifier; }
    [[nodiscard]] const std::shared_ptr<View>& view() const { return _view; }
    void setView(std::shared_ptr<View> view) { _view = std::move(view); }
    [[nodiscard]] bool isBordered() const { return _bordered; }
    void setBordered(bool bordered) { _bordered = bordered; }
    [[nodiscard]] bool isFlexibleSpace() const;

    // The standard identifiers.
    static constexpr const char* flexibleSpace = "NSToolbarFlexibleSpaceItem";
    static constexpr const char* space = "NSToolbarSpaceItem";

private:
    std::string _identifier;
    std::shared_ptr<View> _view;
    bool _bordered = true;
};

class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    [[nodiscard]] virtual std::vector<std::string> toolbarAllowedItemIdentifiers(Toolbar&) { return {}; }
    [[nodiscard]] virtual std::vector<std::string> toolbarDefaultItemIdentifiers(Toolbar&) { return {}; }
    // Null: no item for that identifier.
    virtual std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar&,
                                                                      const std::string& /*identifier*/,
                                                                      bool /*willBeInsertedIntoToolbar*/) {
        return nullptr;
    }
};

class Toolbar {
public:
    explicit Toolbar(std::string identifier) : _identifier(std::move(identifier)) {}
    Toolbar(const Toolbar&) = delete;
    Toolbar& operator=(const Toolbar&) = delete;

    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    [[nodiscard]] std::shared_ptr<ToolbarDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ToolbarDelegate> delegate) { _delegate = std::move(delegate); }

    // Asks the delegate for its default items, replacing the ones there.
    void reloadItems();
    [[nodiscard]] const std::vector<std::shared_ptr<ToolbarItem>>& items() const { return _items; }
    [[nodiscard]] std::shared_ptr<ToolbarItem> item(const std::string& identifier) const;

private:
    std::string _identifier;
    std::weak_ptr<ToolbarDelegate> _delegate;
    std::vector<std::shared_ptr<ToolbarItem>> _items;
};

} // namespace appkit
