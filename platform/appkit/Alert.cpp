/*
 * Builds an alert's buttons and accessory view and hands the alert to the application's modal
 * presenter, either as a blocking run or as a sheet. A button's tag carries its response, so
 * lookups by title and by response both read the same value back. Both ways of showing it first
 * make sure there is at least one button. The check box and the sheet panel are made on demand and
 * then kept.
 */
#include "platform/appkit/Alert.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/ModalPresenter.h"
#include "platform/appkit/Panel.h"
#include "platform/appkit/TextField.h"

#include "platform/foundation/Error.h"

namespace appkit {

Alert::Alert() = default;
Alert::~Alert() = default;

std::shared_ptr<Alert> Alert::withError(const foundation::Error& error) {
    auto alert = make();
    alert->setMessageText(error.description);
    alert->setInformativeText(error.failureReason);
    alert->addButton("OK");
    return alert;
}

std::shared_ptr<Button> Alert::addButton(std::string title) {
    auto button = Button::make(std::move(title));
    // The tag is the response: with two buttons already added, the next one gets 1000 + 2 = 1002.
    // The value depends on the count at this moment, so buttons must only ever be appended.
    button->setTag(alertFirstButtonReturn + static_cast<ModalResponse>(_buttons.size()));
    // Position wins over title: a first button titled "Cancel" gets Return, not Escape.
    if (_buttons.empty()) {
        button->setKeyEquivalent("\r");
    } else if (button->title() == "Cancel") {
        button->setKeyEquivalent("\x1b");
    }
    _buttons.push_back(button);
    return button;
}

std::vector<std::string> Alert::buttonTitles() const {
    std::vector<std::string> titles;
    for (const auto& b : _buttons) {
        titles.push_back(b->title());
    }
    return titles;
}

std::optional<ModalResponse> Alert::responseForButton(const std::string& title) const {
    for (const auto& b : _buttons) {
        // With duplicate titles the button added first answers.
        if (b->title() == title) {
            return static_cast<ModalResponse>(b->tag());
        }
    }
    return std::nullopt;
}

std::shared_ptr<Button> Alert::buttonForResponse(ModalResponse response) const {
    for (const auto& b : _buttons) {
        if (b->tag() == response) {
            return b;
        }
    }
    return nullptr;
}

Button& Alert::suppressionButton() {
    if (!_suppressionButton) {
        _suppressionButton = Button::checkbox(kDefaultSuppressionTitle);
    }
    return *_suppressionButton;
}

bool Alert::isSuppressionChecked() const {
    return _suppressionButton && _suppressionButton->state() == ControlStateValue::on;
}

std::string Alert::suppressionTitle() const {
    // Reading the title of a check box nobody asked for gives the default and does not create it,
    // unlike suppressionButton().
    return _suppressionButton ? _suppressionButton->title() : std::string(kDefaultSuppressionTitle);
}

std::shared_ptr<TextField> Alert::addTextField(std::string initialText, bool secure) {
    auto field = TextField::textFieldWithString(std::move(initialText));
    field->setSecure(secure);
    field->setFrame({0, 0, 200, 24});
    // This replaces any accessory view set before.
    _accessoryView = field;
    return field;
}

std::shared_ptr<TextField> Alert::textField() const {
    return std::dynamic_pointer_cast<TextField>(_accessoryView);
}

Panel& Alert::window() {
    if (!_window) {
        _window =
            std::make_shared<Panel>(Rect{0, 0, 420, 160}, WindowStyle::titled | WindowStyle::docModalWindow);
    }
    return *_window;
}

void Alert::addDefaultButtonIfNone() {
    if (_buttons.empty()) {
        addButton("OK");
    }
}

ModalResponse Alert::runModal() {
    addDefaultButtonIfNone();
    auto app = Application::shared();
    return app->modalPresenter().runModalAlert(*this);
}

void Alert::beginSheetModal(Window& parent, std::function<void(ModalResponse)> completion) {
    addDefaultButtonIfNone();
    // Null when no shared_ptr holds the alert; the caller must then keep it alive until the
    // answer.
    auto keep = weak_from_this().lock();
    (void)window();
    std::shared_ptr<Panel> panel = _window;
    // Tells two kinds of parent apart. One held by a shared_ptr is tracked weakly and skipped if
    // it has gone by the time of the answer; for any other the raw pointer is used, so it must
    // outlive the sheet.
    bool parentOwned = !parent.weak_from_this().expired();
    std::weak_ptr<Window> weakParent = parent.weak_from_this();
    Window* rawParent = &parent;
    parent.attachSheet(panel, {}, false);
    auto done = [keep, panel, parentOwned, weakParent, rawParent,
                 completion = std::move(completion)](ModalResponse response) {
        std::shared_ptr<Window> strongParent = weakParent.lock();
        Window* p = parentOwned ? strongParent.get() : rawParent;
        if (p) {
            // The sheet is ended before the completion runs, so the completion does not find this
            // alert still attached.
            p->endSheet(*panel, response);
        }
        if (completion) {
            completion(response);
        }
    };
    Application::shared()->modalPresenter().beginAlertSheet(*this, parent, std::move(done));
}

bool Alert::pressHelpButton() {
    auto delegate = _delegate.lock();
    return _showsHelp && delegate && delegate->alertShowHelp(*this);
}

} // namespace appkit
