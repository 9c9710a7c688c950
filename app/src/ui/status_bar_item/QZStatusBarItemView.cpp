/*
 * Turns observer callbacks and mouse, press and drag events into the state and drawing of the
 * menu-bar item. Progress arrives through overallProgressDidUpdate, is clamped and stored by
 * setProgress, and is read back by draw, which also depends on the width setProgress asks the
 * status item for. Observing starts and stops with window membership, so the view must already be
 * owned by a shared_ptr when it enters a window. Left clicks and the accessibility press end in
 * the popover; right clicks and force clicks borrow the menu from the same popover's controller.
 */
#include "app/src/ui/status_bar_item/QZStatusBarItemView.h"

#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"
#include "app/src/ui/status_bar_item/QZStatusBarItemPopoverContentViewController.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZQueueServices.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace {

// The width of the template image "StatusBarItemIcon".
constexpr double kIconImageWidth = 16;

} // namespace

// The popover's content is built here, but observers are not registered, because
// shared_from_this() does not work until the constructor has finished and a shared_ptr owns the
// view.
QZStatusBarItemView::QZStatusBarItemView(appkit::Rect frame)
    : appkit::View(frame), _popover(std::make_shared<appkit::Popover>()), _defaultWidth(frame.width()) {
    registerForDraggedTypes({appkit::PasteboardType::URL, appkit::PasteboardType::string});
    setAccessibilityElement(true);
    _ensurePopoverContent();
}

QZStatusBarItemView::~QZStatusBarItemView() = default;

// ---- popover ---------------------------------------------------------------------

void QZStatusBarItemView::_ensurePopoverContent() {
    // Repeated calls are harmless: the controller is made once and then reused, so callers can ask
    // for it without checking first.
    if (_popover->contentViewController()) {
        return;
    }
    _popover->setBehavior(appkit::PopoverBehavior::transient);
    auto controller = std::make_shared<QZStatusBarItemPopoverContentViewController>();
    // The controller holds the popover weakly, so the popover can own the controller without a
    // reference cycle.
    controller->enclosingPopover = _popover;
    // Loads the view, which runs the controller's did-load step at once.
    controller->loadViewIfNeeded();
    _popover->setContentViewController(controller);
}

std::shared_ptr<QZStatusBarItemPopoverContentViewController>
QZStatusBarItemView::popoverContentViewController() {
    _ensurePopoverContent();
    return std::dynamic_pointer_cast<QZStatusBarItemPopoverContentViewController>(
        _popover->contentViewController());
}

void QZStatusBarItemView::_togglePopover() {
    if (_popover->isShown()) {
        _popover->close();
        return;
    }
    if (window()) {
        _showPopoverIfPossible();
        return;
    }
    // The status item has not placed the view yet: one more try a second later.
    std::weak_ptr<appkit::View> weak = weak_from_this();
    // Only a weak reference is captured, so the pending retry does not keep the view alive; if the
    // view is gone by then, the lock gives null and nothing happens.
    foundation::DispatchQueue::main().after(1.0, [weak] {
        if (auto self = std::static_pointer_cast<QZStatusBarItemView>(weak.lock())) {
            self->_showPopoverIfPossible();
        }
    });
}

void QZStatusBarItemView::_showPopoverIfPossible() {
    // On the delayed path the window may still be absent; the attempt then ends with a log line
    // and is not repeated.
    if (!window()) {
        QZLog(kNoWindowLogLine);
        return;
    }
    _ensurePopoverContent();
    _popover->show(bounds(), *this, appkit::RectEdge::maxY);
}

bool QZStatusBarItemView::accessibilityPerformPress() {
    _togglePopover();
    return true;
}

// ---- progress ----------------------------------------------------------------------

std::string QZStatusBarItemView::percentageText(double progress) {
    // Written as a negated range test so that NaN, which fails both comparisons, also gives an
    // empty string.
    if (!(progress > 0 && progress < 1)) {
        return {};
    }
    // Truncates rather than rounds, so 0.999 reads "99%" and 0.005 reads "0%".
    return std::to_string(static_cast<int>(std::trunc(progress * 100))) + "%";
}

void QZStatusBarItemView::setProgress(double progress) {
    // NaN is handled separately because std::clamp would pass it through unchanged.
    _progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    // Exact comparison works because clamping yields exactly 0 or 1 at the ends. With a default
    // width of 22, progress 0.5 asks for 52, and progress 1 asks for 22 again.
    double width = (_progress == 0 || _progress == 1) ? _defaultWidth : _defaultWidth + kPercentageWidth;
    // Without an owner or a status item only the resize is skipped; the stored progress and the
    // redraw below still apply.
    if (auto owner = QZStatusBarItem::existing()) {
        if (const auto& item = owner->statusBarItem()) {
            animate(*item, width);
        }
    }
    setNeedsDisplay(true);
}

void QZStatusBarItemView::overallProgressDidUpdate(double progress) {
    setProgress(progress);
}

void QZStatusBarItemView::linkProcessingDidBegin() {
    _pulsating = true;
    QZViewAnimation::of(*this)->startPulsating();
}

void QZStatusBarItemView::linkProcessingDidEnd(const std::vector<QZDownloadsController::ProcessedURL>&) {
    _pulsating = false;
    QZViewAnimation::of(*this)->stopPulsating();
}

// ---- window membership ------------------------------------------------------------

void QZStatusBarItemView::viewDidMoveToWindow() {
    appkit::View::viewDidMoveToWindow();
    if (window()) {
        _registerWithProgressManager();
    } else {
        _unregisterFromProgressManager();
    }
}

void QZStatusBarItemView::_registerWithProgressManager() {
    // Moving directly from one window to another calls this again, and the flag prevents a second
    // registration.
    if (_registered) {
        return;
    }
    _registered = true;
    auto self = std::static_pointer_cast<QZStatusBarItemView>(shared_from_this());
    auto manager = QZProgressManager::shared();
    // Remembered so that removal goes to the same manager that was joined; the weak pointer does
    // not prolong its life.
    _registeredManager = manager;
    manager->addLinkProcessingProgressObserver(self);
    // Gives the current progress at once, so the first drawing is right.
    manager->addOverallProgressObserver(self);
}

void QZStatusBarItemView::_unregisterFromProgressManager() {
    if (!_registered) {
        return;
    }
    _registered = false;
    if (auto manager = _registeredManager.lock()) {
        manager->removeLinkProcessingProgressObserver(this);
        manager->removeOverallProgressObserver(this);
    }
}

// ---- drawing -------------------------------------------------------------------------

void QZStatusBarItemView::setFrame(appkit::Rect frame) {
    appkit::View::setFrame(frame);
    // The icon and text rectangles are computed from the bounds in draw, so a new frame needs a
    // new drawing.
    setNeedsDisplay(true);
}

void QZStatusBarItemView::draw(appkit::GraphicsContext& context, appkit::Rect) {
    bool active = _progress > 0 && _progress < 1;
    appkit::Color color = active ? appkit::Color::named(kActiveColorName) : appkit::Color::textColor();
    appkit::Rect b = bounds();
    // The shorter side keeps the icon square at the left when the item widens: bounds of 52 by 22
    // give a 22-point square, which the inset of 3 reduces to 16 by 16.
    double side = std::min(b.width(), b.height());
    appkit::Rect iconRect = appkit::Rect{0, 0, side, side}.insetBy(kIconInset, kIconInset);
    context.drawImage(kIconImageName, iconRect, 1, color);
    if (QZKestroDockProgress::kestroDockIconProgress()->showFlag()) {
        context.drawTextCentered(QZKestroDockProgress::kFlag, iconRect,
                                 appkit::Font::systemFont(kTextFontSize), color);
    }
    std::string text = percentageText(_progress);
    if (!text.empty()) {
        appkit::Rect textRect{kIconImageWidth, 0, b.width() - kIconImageWidth, b.height()};
        context.drawTextCentered(
            text, textRect,
            appkit::Font::monospacedDigitSystemFont(kTextFontSize, appkit::FontWeight::medium), color);
    }
}

// ---- clicks ----------------------------------------------------------------------------

void QZStatusBarItemView::mouseUp(const appkit::Event& event) {
    appkit::Point local = convertFromView(event.locationInWindow(), nullptr);
    // A release outside the view, after dragging away from it, does not toggle the popover.
    if (bounds().contains(local)) {
        _togglePopover();
    }
    appkit::View::mouseUp(event);
}

void QZStatusBarItemView::_popUpApplicationMenu() {
    auto controller = popoverContentViewController();
    // The controller holds its menu weakly, so null is possible, and then nothing pops up.
    auto menu = controller ? controller->menu() : nullptr;
    if (!menu) {
        return;
    }
    menu->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    menu->popUp(nullptr, {-4, -6}, this);
}

void QZStatusBarItemView::rightMouseUp(const appkit::Event& event) {
    _popUpApplicationMenu();
    appkit::View::rightMouseUp(event);
}

void QZStatusBarItemView::pressureChange(const appkit::Event& event) {
    appkit::View::pressureChange(event);
    if (event.stage() == 2) {
        // A force click does what a right click does.
        _popUpApplicationMenu();
        appkit::View::rightMouseUp(event);
    }
}

// ---- drops -----------------------------------------------------------------------------

appkit::DragOperation QZStatusBarItemView::draggingEntered(appkit::DraggingInfo& info) {
    auto& pasteboard = info.draggingPasteboard;
    // Any string is accepted at this stage; its content is not examined until the drop is handed
    // over.
    bool offersLinks = pasteboard.hasType(appkit::PasteboardType::string) || pasteboard.canReadURL();
    return offersLinks ? appkit::DragOperation::copy : appkit::DragOperation::none;
}

bool QZStatusBarItemView::performDragOperation(appkit::DraggingInfo& info) {
    return QZQueueServices::handOverPasteboard(info.draggingPasteboard);
}
