/*
 * Turns the delete keys into a call to the window controller; other keys, and delete keys when
 * that controller is gone, go to the base class.
 */
#include "app/src/ui/history/QZCompletedDownloadsCollectionView.h"

#include "app/src/ui/history/QZHistoryWindowController.h"

bool QZCompletedDownloadsCollectionView::_removeSelection() {
    auto owner = controller.lock();
    if (!owner) {
        return false;
    }
    owner->removeSelection();
    return true;
}

namespace {

bool isKey(const appkit::Event& event, unsigned short code, const char* characters) {
    // Key code 0 falls back to comparing characters; any other code has to match by itself.
    return event.keyCode() == code || (event.keyCode() == 0 && event.characters() == characters);
}

} // namespace

void QZCompletedDownloadsCollectionView::keyDown(const appkit::Event& event) {
    // _removeSelection() stands last so that it runs only once key and modifier have matched.
    if (isKey(event, appkit::KeyCode::deleteKey, appkit::kDeleteCharacter) &&
        appkit::contains(event.modifierFlags(), appkit::EventModifierFlags::command) && _removeSelection()) {
        return;
    }
    QZCollectionView::keyDown(event);
}

void QZCompletedDownloadsCollectionView::keyUp(const appkit::Event& event) {
    if (isKey(event, appkit::KeyCode::forwardDelete, appkit::kForwardDeleteCharacter) && _removeSelection()) {
        return;
    }
    QZCollectionView::keyUp(event);
}
