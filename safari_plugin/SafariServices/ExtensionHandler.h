#pragma once
// The extension's principal object: the browser calls it for the toolbar
// button, the context-menu commands and the messages of the page scripts.
// Every method returns at once; validation handlers may be called later.
// The default bodies do nothing (a validation nobody answers leaves the
// item as it was).
//
// User info is a JSON object, or nullopt when the browser sent none.
#include "safari_plugin/SafariServices/SafariObjects.h"

#include "platform/foundation/JSON.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace safariservices {

class ExtensionHandler {
public:
    using ToolbarValidation = std::function<void(bool enabled, const std::string& badgeText)>;
    using ContextMenuValidation = std::function<void(bool hidden, const std::optional<std::string>& title)>;

    virtual ~ExtensionHandler() = default;

    virtual void toolbarItemClickedInWindow(const std::shared_ptr<Window>& /*window*/) {}
    virtual void validateToolbarItemInWindow(const std::shared_ptr<Window>& /*window*/,
                                             ToolbarValidation /*validationHandler*/) {}
    virtual void contextMenuItemSelectedWithCommand(const std::string& /*command*/,
                                                    const std::shared_ptr<Page>& /*page*/,
                                                    const std::optional<foundation::JSON>& /*userInfo*/) {}
    virtual void validateContextMenuItemWithCommand(const std::string& /*command*/,
                                                    const std::shared_ptr<Page>& /*page*/,
                                                    const std::optional<foundation::JSON>& /*userInfo*/,
                                                    ContextMenuValidation /*validationHandler*/) {}
    virtual void messageReceivedWithName(const std::string& /*messageName*/,
                                         const std::shared_ptr<Page>& /*page*/,
                                         const std::optional<foundation::JSON>& /*userInfo*/) {}
};

} // namespace safariservices
