/*
 * Builds a fixed-size sheet with one label and a Done button, and tracks the controller being
 * shown in a single static slot. presentAsSheet takes over the slot and hangs the window; dismiss
 * ends the sheet, drops the window and gives the slot back. The strong reference in the slot keeps
 * the controller alive between the two calls.
 */
#include "app/src/ui/guided_extraction/WebSiteDataManagementViewController.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"

namespace {

constexpr appkit::Size kSize{420, 160};

std::shared_ptr<WebSiteDataManagementViewController>& presentedSlot() {
    static std::shared_ptr<WebSiteDataManagementViewController> slot;
    return slot;
}

} // namespace

WebSiteDataManagementViewController::WebSiteDataManagementViewController() {
    setTitle(Localized("Website Data"));
    setPreferredContentSize(kSize);
}

std::shared_ptr<WebSiteDataManagementViewController> WebSiteDataManagementViewController::presented() {
    return presentedSlot();
}

void WebSiteDataManagementViewController::loadView() {
    auto root = std::make_shared<appkit::View>(appkit::Rect{{0, 0}, kSize});
    auto empty = appkit::TextField::labelWithString(Localized("No website stores data in Kestro."));
    empty->setFrame({20, kSize.height - 60, kSize.width - 40, 22});
    root->addSubview(empty);
    auto done = appkit::Button::make(Localized("Done"));
    done->setKeyEquivalent("\r");
    done->setFrame({kSize.width - 110, 16, 90, 28});
    // Weak because the controller owns its view and so the button; a strong capture here would
    // close a cycle and keep the controller from being freed.
    std::weak_ptr<WebSiteDataManagementViewController> weak =
        std::static_pointer_cast<WebSiteDataManagementViewController>(shared_from_this());
    done->setAction("dismiss:", [weak](appkit::Control&) {
        if (auto self = weak.lock()) {
            self->dismiss();
        }
    });
    root->addSubview(done);
    setView(root);
}

void WebSiteDataManagementViewController::presentAsSheet(appkit::ViewController& presenter) {
    auto self = std::static_pointer_cast<WebSiteDataManagementViewController>(shared_from_this());
    // The local strong copy keeps the earlier controller alive while its dismiss() empties the
    // slot.
    if (auto previous = presentedSlot(); previous && previous != self) {
        previous->dismiss();
    }
    presentedSlot() = self;
    loadViewIfNeeded();
    _sheet = std::make_shared<appkit::Window>(appkit::Rect{{0, 0}, kSize});
    _sheet->setTitle(title());
    _sheet->setContentViewController(self);
    if (appkit::Window* parent = presenter.isViewLoaded() ? presenter.view()->window() : nullptr) {
        parent->beginSheet(_sheet);
    }
}

void WebSiteDataManagementViewController::dismiss() {
    if (_sheet) {
        if (appkit::Window* parent = _sheet->sheetParent()) {
            parent->endSheet(*_sheet);
        }
        _sheet.reset();
    }
    // A controller that has already been replaced must not clear its successor's entry. This step
    // stays last, since the reset may release the final reference to this object.
    if (presentedSlot().get() == this) {
        presentedSlot().reset();
    }
}
