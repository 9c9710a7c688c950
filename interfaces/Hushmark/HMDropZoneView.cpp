/*
 * Turns drags over a view into an accept or refuse answer, a highlight and, on release, a call
 * that a subclass handles. awakeFromNib() has to run first, because dragOperation() compares a
 * pasteboard with the registered types and finds no match while none are registered. Entering sets
 * the highlight, leaving or dropping clears it, and draw() reads it together with the mode.
 */
#include "interfaces/Hushmark/HMDropZoneView.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/GraphicsContext.h"

#include <algorithm>

void HMDropZoneView::awakeFromNib() {
    registerRequiredDragTypes();
    setAccessibilityElement(true);
}

void HMDropZoneView::setMode(Mode mode) {
    if (mode == _mode) {
        return;
    }
    _mode = mode;
    setNeedsDisplay();
}

void HMDropZoneView::registerRequiredDragTypes() {
    registerForDraggedTypes({appkit::PasteboardType::fileURL, appkit::PasteboardType::URL});
}

// One shared type is enough: a pasteboard holding plain text and a file URL gives copy, one
// holding only text gives none.
appkit::DragOperation HMDropZoneView::dragOperation(appkit::Pasteboard& pasteboard) {
    const auto& wanted = registeredDraggedTypes();
    for (const auto& type : pasteboard.types()) {
        if (std::find(wanted.begin(), wanted.end(), type) != wanted.end()) {
            return appkit::DragOperation::copy;
        }
    }
    return appkit::DragOperation::none;
}

// The base takes nothing, so an accepted drop still reports false until a subclass overrides this.
bool HMDropZoneView::processContents(appkit::Pasteboard&) {
    return false;
}

std::string HMDropZoneView::helpOverlayText() const {
    return Localized("Drop files here.");
}

std::optional<std::string> HMDropZoneView::backgroundImage() const {
    return std::nullopt;
}

std::string HMDropZoneView::accessibilityTitle() const {
    return Localized("Drop zone");
}

std::shared_ptr<appkit::Menu> HMDropZoneView::menuForEvent(const appkit::Event& event) {
    return defaultMenu(event);
}

std::shared_ptr<appkit::Menu> HMDropZoneView::defaultMenu(const appkit::Event& event) {
    return appkit::View::menuForEvent(event);
}

// Both conditions must hold: while a drop is processed the help stays off even if the preference
// is still false.
bool HMDropZoneView::showsHelpOverlay() const {
    return _mode == Mode::empty && !QZPrefs::dropZoneDidProcessAnyContent;
}

void HMDropZoneView::setHighlighted(bool highlighted) {
    if (highlighted != _highlighted) {
        _highlighted = highlighted;
        setNeedsDisplay();
    }
}

appkit::DragOperation HMDropZoneView::draggingEntered(appkit::DraggingInfo& info) {
    auto operation = dragOperation(info.draggingPasteboard);
    setHighlighted(operation != appkit::DragOperation::none);
    return operation;
}

appkit::DragOperation HMDropZoneView::draggingUpdated(appkit::DraggingInfo& info) {
    return dragOperation(info.draggingPasteboard);
}

void HMDropZoneView::draggingExited(appkit::DraggingInfo&) {
    setHighlighted(false);
}

// The highlight is cleared before either return, so a refused drop does not leave the zone lit.
// The pasteboard is then asked again, and processContents() sees only what dragOperation() accepts
// at that moment.
bool HMDropZoneView::performDragOperation(appkit::DraggingInfo& info) {
    setHighlighted(false);
    if (dragOperation(info.draggingPasteboard) == appkit::DragOperation::none) {
        return false;
    }
    return processContents(info.draggingPasteboard);
}

void HMDropZoneView::draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) {
    QZView::draw(context, dirtyRect);
    // The strip keeps what QZView draws but gets no outline, image or help.
    if (_mode == Mode::compact) {
        return;
    }
    appkit::Rect zone = bounds().insetBy(12, 12);
    appkit::Color stroke =
        _highlighted ? appkit::Color::controlAccentColor() : appkit::Color::tertiaryLabelColor();
    context.strokeRoundedRect(zone, 12, stroke, _highlighted ? 3 : 2);
    if (auto image = backgroundImage()) {
        // The side is capped at 128 and at half the zone. A 200 by 200 view has a zone of 176, so
        // the side is 88 and the image spans y 72 to 160. The 16 point shift keeps it clear of the
        // help text, which spans 28 to 52.
        double side = std::min({128.0, zone.width() * 0.5, zone.height() * 0.5});
        appkit::Rect imageRect{zone.midX() - side / 2, zone.midY() - side / 2 + 16, side, side};
        context.drawImage(*image, imageRect, _highlighted ? 1.0 : 0.5);
    }
    if (showsHelpOverlay()) {
        appkit::Rect textRect{zone.minX(), zone.minY() + 16, zone.width(), 24};
        context.drawTextCentered(helpOverlayText(), textRect, appkit::Font::systemFont(15),
                                 appkit::Color::secondaryLabelColor());
    }
}
