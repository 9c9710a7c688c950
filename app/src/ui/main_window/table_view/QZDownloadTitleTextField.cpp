/*
 * A label-style text field that answers hit tests and double clicks only while a double action is
 * set; both constructors apply the same label setup.
 */
#include "app/src/ui/main_window/table_view/QZDownloadTitleTextField.h"

namespace {

void configureAsLabel(appkit::TextField& field) {
    field.setEditable(false);
    field.setSelectable(false);
    field.setBezeled(false);
    field.setDrawsBackground(false);
    field.setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
}

} // namespace

QZDownloadTitleTextField::QZDownloadTitleTextField() {
    configureAsLabel(*this);
}

QZDownloadTitleTextField::QZDownloadTitleTextField(appkit::Rect frame) {
    setFrame(frame);
    configureAsLabel(*this);
}

appkit::View* QZDownloadTitleTextField::hitTest(appkit::Point point) {
    if (!_doubleAction) {
        return nullptr;
    }
    return appkit::TextField::hitTest(point);
}

void QZDownloadTitleTextField::mouseUp(const appkit::Event& event) {
    // Only a count of exactly 2 sends the action, so the third release of a triple click does not
    // send it again. An action struct whose callable is empty is ignored too.
    if (event.clickCount() != 2 || !_doubleAction || !_doubleAction->action) {
        return;
    }
    // The platform's send-action: nothing when a target was set and is gone.
    if (hasTarget() && !target()) {
        return;
    }
    _doubleAction->action(*this);
}
