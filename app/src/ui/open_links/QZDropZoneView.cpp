/*
 * Connects the empty-queue drop zone to the shared pasteboard intake, which decides the accepted
 * types, the drag operation and what happens to the content. The same intake serves the context
 * menu, so a paste there and a drop are handled alike.
 */
#include "app/src/ui/open_links/QZDropZoneView.h"

#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"

#include "platform/appkit/Menu.h"

#include <algorithm>

void QZDropZoneView::registerRequiredDragTypes() {
    registerForDraggedTypes(QZDragOperationProcessor::acceptedDraggedTypes());
}

appkit::DragOperation QZDropZoneView::dragOperation(appkit::Pasteboard& pasteboard) {
    return QZDragOperationProcessor::dragOperation(pasteboard);
}

bool QZDropZoneView::processContents(appkit::Pasteboard& pasteboard) {
    return QZDragOperationProcessor().handlePasteboardContent(pasteboard);
}

std::string QZDropZoneView::helpOverlayText() const {
    return Localized("Drag & drop a link here to start.");
}

std::optional<std::string> QZDropZoneView::backgroundImage() const {
    return "KestroIconOutline";
}

std::string QZDropZoneView::accessibilityTitle() const {
    return Localized("Drop zone. There are currently no downloads in the queue.");
}

std::shared_ptr<appkit::Menu> QZDropZoneView::menuForEvent(const appkit::Event& event) {
    auto& pasteboard = appkit::Pasteboard::general();
    // A pasteboard the intake would refuse gets the default menu, and then the clear item isn't
    // offered either.
    if (QZDragOperationProcessor::dragOperation(pasteboard) == appkit::DragOperation::none) {
        return defaultMenu(event);
    }
    auto menu = appkit::Menu::make();
    // The pasteboard is read again when the item is chosen, so content copied while the menu is
    // open is what gets added.
    menu->addItem(QZMenuItem::make(Localized(kAddFromPasteboardTitle), "plus", [](QZMenuItem&) {
        (void)QZDragOperationProcessor().handlePasteboardContent(appkit::Pasteboard::general());
    }));
    const auto downloaders = QZIntakeEngine::shared().downloaders();
    const bool anyFinished = std::any_of(downloaders.begin(), downloaders.end(), [](const auto& downloader) {
        return downloader->state() == QZDownloader::State::finished;
    });
    // The separator and the clear item appear together, and only if at least one download is
    // finished.
    if (anyFinished) {
        menu->addSeparator();
        menu->addItem(
            QZMenuItem::make(Localized(kClearFinishedDownloadsTitle), "xmark.circle", [](QZMenuItem&) {
                // Calling an empty std::function throws, so without an installed handler the item
                // does nothing.
                if (clearFinishedDownloads) {
                    clearFinishedDownloads();
                }
            }));
    }
    return menu;
}
