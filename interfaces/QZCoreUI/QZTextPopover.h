#pragma once
// A popover that shows a text and, below it, one button per action. It hangs
// from a view (at a rectangle of it, or its bounds) on the preferred edge;
// choosing an action closes the popover and runs the action's handler. While
// shown it keeps itself alive, so callers may make one, show it and forget it.
//
//   auto popover = QZTextPopover::make(text, helpButton, std::nullopt, appkit::RectEdge::minX);
//   popover->setActions({{Localized("Show Help..."), [] { ... }}});
//   popover->show();
//
// Main thread only.
#include "platform/appkit/Geometry.h"
#include "platform/appkit/Popover.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {
class Button;
class TextField;
class View;
} // namespace appkit

class QZTextPopover final : public appkit::PopoverDelegate,
                            public std::enable_shared_from_this<QZTextPopover> {
public:
    struct Action {
        std::string title;
        std::function<void()> handler;
    };

    // init(text:from:relativeTo:preferredEdge:); no rectangle: the view's bounds.
    [[nodiscard]] static std::shared_ptr<QZTextPopover> make(std::string text,
                                                             std::shared_ptr<appkit::View> from,
                                                             std::optional<appkit::Rect> relativeTo,
                                                             appkit::RectEdge preferredEdge);
    QZTextPopover(std::string text, std::shared_ptr<appkit::View> from,
                  std::optional<appkit::Rect> relativeTo, appkit::RectEdge preferredEdge);
    ~QZTextPopover() override;

    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] appkit::RectEdge preferredEdge() const { return _edge; }
    [[nodiscard]] const std::vector<Action>& actions() const { return _actions; }
    void setActions(std::vector<Action> actions) { _actions = std::move(actions); }

    // Shows the popover; nothing when the anchor view is gone.
    void show();
    void close();
    [[nodiscard]] bool isShown() const { return _popover && _popover->isShown(); }
    // Chooses the action at `index` as its button would. False for no such action.
    bool performAction(std::size_t index);

    // The platform popover, once shown.
    [[nodiscard]] const std::shared_ptr<appkit::Popover>& popover() const { return _popover; }
    // The text and the buttons of the shown popover.
    [[nodiscard]] std::shared_ptr<appkit::TextField> textField() const { return _textField; }
    [[nodiscard]] const std::vector<std::shared_ptr<appkit::Button>>& buttons() const { return _buttons; }

    // Every text popover shown now, oldest first.
    [[nodiscard]] static std::vector<std::shared_ptr<QZTextPopover>> shownPopovers();
    static void resetForTesting();

    void popoverDidClose(appkit::Popover& popover) override;

private:
    std::string _text;
    std::weak_ptr<appkit::View> _from;
    std::optional<appkit::Rect> _relativeTo;
    appkit::RectEdge _edge;
    std::vector<Action> _actions;
    std::shared_ptr<appkit::Popover> _popover;
    std::shared_ptr<appkit::TextField> _textField;
    std::vector<std::shared_ptr<appkit::Button>> _buttons;
};
