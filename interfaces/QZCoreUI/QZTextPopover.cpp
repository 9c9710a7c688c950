/*
 * Builds a fixed-width popover from a text and its actions and keeps it alive through a static
 * list while it is shown. show() lays out fresh content each time, hangs it from the anchor view
 * and adds the object to the list. A button leads to performAction(), which closes the popover
 * before running the handler, and popoverDidClose() takes the object off the list.
 */
#include "interfaces/QZCoreUI/QZTextPopover.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/ViewController.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<std::shared_ptr<QZTextPopover>>& shownList() {
    static std::vector<std::shared_ptr<QZTextPopover>> list;
    return list;
}

constexpr double kWidth = 320;
constexpr double kMargin = 12;
constexpr double kButtonHeight = 24;

} // namespace

std::shared_ptr<QZTextPopover> QZTextPopover::make(std::string text, std::shared_ptr<appkit::View> from,
                                                   std::optional<appkit::Rect> relativeTo,
                                                   appkit::RectEdge preferredEdge) {
    return std::make_shared<QZTextPopover>(std::move(text), std::move(from), relativeTo, preferredEdge);
}

QZTextPopover::QZTextPopover(std::string text, std::shared_ptr<appkit::View> from,
                             std::optional<appkit::Rect> relativeTo, appkit::RectEdge preferredEdge)
    : _text(std::move(text)), _from(from), _relativeTo(relativeTo), _edge(preferredEdge) {}

QZTextPopover::~QZTextPopover() = default;

void QZTextPopover::show() {
    auto anchor = _from.lock();
    if (!anchor) {
        return;
    }
    if (!_popover) {
        _popover = std::make_shared<appkit::Popover>();
        _popover->setBehavior(appkit::PopoverBehavior::transient);
        // shared_from_this() needs an object owned by a shared_ptr, which make() provides; on a
        // plain object it throws.
        _popover->setDelegate(std::weak_ptr<appkit::PopoverDelegate>(shared_from_this()));
    }

    // The text on top, the buttons in one row below it.
    auto font = appkit::Font::systemFont(appkit::Font::systemFontSize());
    double textWidth = kWidth - 2 * kMargin;
    // Estimates the line count from the width of the text set on one line: with 296 points
    // available, a text 700 wide gives 2.36, so 3 lines. An empty text still gets one line.
    double lines = std::max(1.0, std::ceil(font.widthOf(_text) / textWidth));
    double textHeight = lines * font.lineHeight();
    double buttonsHeight = _actions.empty() ? 0 : kButtonHeight + kMargin;
    // With a line height of 16, three lines and some actions this is 12 + 48 + 36 + 12 = 108;
    // without actions it is 72.
    double height = kMargin + textHeight + buttonsHeight + kMargin;

    auto content = std::make_shared<appkit::View>(appkit::Rect{0, 0, kWidth, height});
    _textField = appkit::TextField::labelWithString(_text);
    _textField->setMaximumNumberOfLines(0);
    _textField->setLineBreakMode(appkit::LineBreakMode::byWordWrapping);
    _textField->setFrame({kMargin, height - kMargin - textHeight, textWidth, textHeight});
    content->addSubview(_textField);

    _buttons.clear();
    double x = kWidth - kMargin;
    // Runs from the last action to the first, placing buttons from the right edge leftwards, so
    // they read in action order. With a title 40 wide the last button is 64 wide and starts at 308
    // - 64 = 244; the next one ends at 236.
    for (std::size_t i = _actions.size(); i-- > 0;) {
        auto button = appkit::Button::make(_actions[i].title);
        double width = font.widthOf(_actions[i].title) + 24;
        x -= width;
        button->setFrame({x, kMargin, width, kButtonHeight});
        x -= 8;
        // The popover's content owns the button, so a strong pointer in its action would form a
        // cycle and keep this object alive for good.
        std::weak_ptr<QZTextPopover> weak = shared_from_this();
        button->setAction("performTextPopoverAction:", [weak, i](appkit::Control&) {
            if (auto self = weak.lock()) {
                self->performAction(i);
            }
        });
        content->addSubview(button);
        // Inserting at the front undoes the backward loop, so the button at an index belongs to
        // the action at that index.
        _buttons.insert(_buttons.begin(), button);
    }

    auto controller = std::make_shared<appkit::ViewController>();
    controller->setView(content);
    controller->setPreferredContentSize({kWidth, height});
    _popover->setContentViewController(controller);
    _popover->show(_relativeTo.value_or(anchor->bounds()), *anchor, _edge);

    auto& list = shownList();
    auto self = shared_from_this();
    // Showing again while listed must not add a second entry; the object keeps its earlier place.
    if (std::find(list.begin(), list.end(), self) == list.end()) {
        list.push_back(self);
    }
}

void QZTextPopover::close() {
    if (_popover) {
        _popover->close();
    }
}

bool QZTextPopover::performAction(std::size_t index) {
    if (index >= _actions.size()) {
        return false;
    }
    // Closing can remove the list's reference, which may be the last one, so this one keeps the
    // object alive to the end of the call.
    auto keep = shared_from_this();
    // A copy, because the handler may call setActions() and so destroy the stored function while
    // it runs.
    auto handler = _actions[index].handler;
    close();
    if (handler) {
        handler();
    }
    return true;
}

void QZTextPopover::popoverDidClose(appkit::Popover&) {
    auto& list = shownList();
    std::erase_if(list, [this](const std::shared_ptr<QZTextPopover>& p) { return p.get() == this; });
}

std::vector<std::shared_ptr<QZTextPopover>> QZTextPopover::shownPopovers() {
    return shownList();
}

void QZTextPopover::resetForTesting() {
    shownList().clear();
}
