#pragma once
// The "Open With" submenu for a file: one item per application that can open
// it (here: the default application the workspace names for it), each
// carrying that application's URL (foundation::URL) as its represented
// object, with the given target and action. With no such application the
// menu holds one disabled item, "No Applications".
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <string>

class HMOpenWithMenu final : public appkit::Menu {
public:
    // HMOpenWithMenu(url:target:action:)
    HMOpenWithMenu(const foundation::URL& url, std::weak_ptr<void> target, std::string actionName,
                   appkit::MenuItem::Action action);
    [[nodiscard]] static std::shared_ptr<HMOpenWithMenu> make(const foundation::URL& url,
                                                              std::weak_ptr<void> target,
                                                              std::string actionName,
                                                              appkit::MenuItem::Action action);

    [[nodiscard]] const foundation::URL& fileURL() const { return _url; }

private:
    foundation::URL _url;
};
