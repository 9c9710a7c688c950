#pragma once
// A menu item whose title is drawn from attributed text (the quality and
// subtitle menus put format badges into their titles). The plain title stays
// what lookups and the presenter read; the attributed title is what a person
// sees.
#include "platform/appkit/AttributedString.h"
#include "platform/appkit/MenuItem.h"

#include <memory>
#include <string>

class QZAttributedTitleMenuItem final : public appkit::MenuItem {
public:
    using appkit::MenuItem::MenuItem;
    [[nodiscard]] static std::shared_ptr<QZAttributedTitleMenuItem>
    make(std::string title, std::string actionName = {}, Action action = {}, std::string keyEquivalent = {}) {
        return std::make_shared<QZAttributedTitleMenuItem>(std::move(title), std::move(actionName),
                                                           std::move(action), std::move(keyEquivalent));
    }

    [[nodiscard]] const appkit::AttributedString& attributedTitle() const { return _attributedTitle; }
    void setAttributedTitle(appkit::AttributedString title) { _attributedTitle = std::move(title); }

    // The attributed title of `item` when it has one, else its plain title as text.
    [[nodiscard]] static appkit::AttributedString attributedTitle(const appkit::MenuItem& item) {
        if (const auto* attributed = dynamic_cast<const QZAttributedTitleMenuItem*>(&item)) {
            return attributed->_attributedTitle;
        }
        return appkit::AttributedString(item.title());
    }

private:
    appkit::AttributedString _attributedTitle;
};
