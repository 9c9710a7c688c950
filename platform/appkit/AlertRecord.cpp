/*
 * Copies an alert's texts, buttons and control states into plain values through its accessors,
 * leaving the alert unchanged.
 */
#include "platform/appkit/AlertRecord.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"

namespace appkit {

AlertRecord AlertRecord::of(const Alert& alert) {
    AlertRecord r;
    r.messageText = alert.messageText();
    r.informativeText = alert.informativeText();
    r.style = alert.alertStyle();
    for (const auto& b : alert.buttons()) {
        // Both lists grow together, so index i describes the same button in each.
        r.buttonTitles.push_back(b->title());
        r.destructive.push_back(b->hasDestructiveAction());
    }
    r.showsSuppressionButton = alert.showsSuppressionButton();
    r.suppressionTitle = alert.suppressionTitle();
    r.suppressionChecked = alert.isSuppressionChecked();
    r.hasAccessoryView = alert.accessoryView() != nullptr;
    if (auto field = alert.textField()) {
        r.hasTextField = true;
        // What was typed into a secure field stays out of the record; hasTextField still reports
        // the field.
        if (!field->isSecure()) {
            r.textFieldInitialText = field->stringValue();
            r.textFieldText = field->stringValue();
        }
    }
    return r;
}

} // namespace appkit
