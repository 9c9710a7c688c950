#pragma once
// The window system's Touch Bar as the application uses it: a row of items
// named by identifiers, each made once by the bar's delegate when first
// needed and kept, each showing one control. There is no Touch Bar on this
// platform's hardware; the bar is kept so its controls stay in step with the
// queue and the settings, as the application relies on, and can be tested.
#include "platform/appkit/View.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QZTouchBar;

// NSCustomTouchBarItem: an identifier and the one control it shows.
class QZTouchBarItem final {
public:
    explicit QZTouchBarItem(std::string identifier) : _identifier(std::move(identifier)) {}

    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    [[nodiscard]] const std::shared_ptr<appkit::View>& view() const { return _view; }
    void setView(std::shared_ptr<appkit::View> view) { _view = std::move(view); }

private:
    std::string _identifier;
    std::shared_ptr<appkit::View> _view;
};

class QZTouchBarDelegate {
public:
    virtual ~QZTouchBarDelegate() = default;
    // touchBar(_:makeItemForIdentifier:): null for an identifier it does not know.
    virtual std::shared_ptr<QZTouchBarItem> makeItemForIdentifier(QZTouchBar& touchBar,
                                                                  const std::string& identifier) = 0;
};

class QZTouchBar final {
public:
    // The system's flexible space between items.
    static constexpr const char* kFlexibleSpaceIdentifier = "NSTouchBarItemIdentifierFlexibleSpace";

    [[nodiscard]] const std::vector<std::string>& defaultItemIdentifiers() const { return _identifiers; }
    void setDefaultItemIdentifiers(std::vector<std::string> identifiers) {
        _identifiers = std::move(identifiers);
    }

    // Held weakly.
    void setDelegate(std::weak_ptr<QZTouchBarDelegate> delegate) { _delegate = std::move(delegate); }

    // item(forIdentifier:): the item of one of the bar's identifiers, made
    // through the delegate the first time and kept; null for identifiers the
    // bar does not show or the delegate does not make.
    [[nodiscard]] std::shared_ptr<QZTouchBarItem> item(const std::string& identifier);

private:
    std::vector<std::string> _identifiers;
    std::weak_ptr<QZTouchBarDelegate> _delegate;
    std::map<std::string, std::shared_ptr<QZTouchBarItem>> _items;
};
