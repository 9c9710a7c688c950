/*
 * Builds the window lazily and refills its texts on every show. showWindow() calls loadWindow(),
 * which creates the controls on the first pass, and then writes the title, version and
 * acknowledgments into them. The acknowledgment text lives in the controller, so it can be set
 * before any label exists. A press of the button goes through showSupport() to the delegate.
 */
#include "interfaces/QZAboutWindow/QZAboutWindowController.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/foundation/Bundle.h"

namespace {

// Returned by reference so that shared() can fill the slot and resetSharedForTesting() can empty
// it.
std::shared_ptr<QZAboutWindowController>& sharedSlot() {
    static std::shared_ptr<QZAboutWindowController> slot;
    return slot;
}

} // namespace

std::shared_ptr<QZAboutWindowController> QZAboutWindowController::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        // Shared ownership is required: loadWindow() takes weak_from_this(), which is empty for a
        // controller that no shared_ptr owns, and the button would then do nothing.
        slot = std::make_shared<QZAboutWindowController>();
    }
    return slot;
}

// Drops the slot's reference only. Holders keep their old controller, while the next shared()
// makes a fresh one without text, delegate or window.
void QZAboutWindowController::resetSharedForTesting() {
    sharedSlot().reset();
}

QZAboutWindowController::QZAboutWindowController() = default;
QZAboutWindowController::~QZAboutWindowController() = default;

std::string QZAboutWindowController::versionText() {
    return Localized("Version %@ (%@)", QZAppSetup::version(), QZAppSetup::build());
}

void QZAboutWindowController::setAcknowledgmentText(std::string text) {
    _acknowledgmentText = std::move(text);
    // The label is null until loadWindow() has run; a text set earlier is put in by showWindow().
    if (_acknowledgments) {
        _acknowledgments->setStringValue(_acknowledgmentText);
    }
}

void QZAboutWindowController::loadWindow() {
    if (_window) {
        return;
    }
    _window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 420, 360},
                                               appkit::WindowStyle::titled | appkit::WindowStyle::closable);
    auto content = std::make_shared<appkit::View>(appkit::Rect{0, 0, 420, 360});
    _name = appkit::TextField::labelWithString(foundation::Bundle::main().name);
    _name->setFont(appkit::Font::boldSystemFont(18));
    _name->setFrame({20, 310, 380, 24});
    _version = appkit::TextField::labelWithString({});
    _version->setFrame({20, 286, 380, 18});
    _acknowledgments = appkit::TextField::labelWithString({});
    _acknowledgments->setMaximumNumberOfLines(0);
    _acknowledgments->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    _acknowledgments->setFrame({20, 60, 380, 210});
    _supportButton = appkit::Button::make(Localized("Support"));
    _supportButton->setFrame({300, 16, 100, 28});
    // The controller owns the button and the button keeps its action, so a strong capture here
    // would form a cycle and neither would be freed.
    std::weak_ptr<QZAboutWindowController> weak = weak_from_this();
    _supportButton->setAction("showSupport:", [weak](appkit::Control&) {
        if (auto self = weak.lock()) {
            self->showSupport();
        }
    });
    content->addSubview(_name);
    content->addSubview(_version);
    content->addSubview(_acknowledgments);
    content->addSubview(_supportButton);
    _window->setContentView(content);
    _window->center();
}

void QZAboutWindowController::showWindow() {
    // Must come first, since the window and labels used below are null before it.
    loadWindow();
    _window->setTitle(Localized("About %@", foundation::Bundle::main().name));
    _version->setStringValue(versionText());
    _acknowledgments->setStringValue(_acknowledgmentText);
    _window->makeKeyAndOrderFront();
}

void QZAboutWindowController::showSupport() {
    // The local pointer keeps the delegate alive during the call; without a delegate the press
    // does nothing.
    if (auto d = delegate()) {
        d->showSupport();
    }
}
