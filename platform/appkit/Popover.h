#pragma once
// A popover: a content view controller shown next to a rectangle of a view.
// Headless: showing records where it hangs and calls the controller's appear
// hooks; nothing is drawn.
#include "platform/appkit/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace appkit {

class Popover;
class View;
class ViewController;

class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    virtual void popoverWillShow(Popover&) {}
    virtual void popoverDidShow(Popover&) {}
    // Asked by performClose(); closing goes ahead on true.
    virtual bool popoverShouldClose(Popover&) { return true; }
    virtual void popoverWillClose(Popover&) {}
    virtual void popoverDidClose(Popover&) {}
};

// The platform's raw values.
enum class PopoverBehavior { applicationDefined = 0, transient = 1, semitransient = 2 };

class Popover : public std::enable_shared_from_this<Popover> {
public:
    Popover() = default;
    ~Popover();
    Popover(const Popover&) = delete;
    Popover& operator=(const Popover&) = delete;

    [[nodiscard]] const std::shared_ptr<ViewController>& contentViewController() const { return _content; }
    void setContentViewController(std::shared_ptr<ViewController> controller) {
        _content = std::move(controller);
    }
    [[nodiscard]] PopoverBehavior behavior() const { return _behavior; }
    void setBehavior(PopoverBehavior behavior) { _behavior = behavior; }
    [[nodiscard]] bool animates() const { return _animates; }
    void setAnimates(bool animates) { _animates = animates; }
    // Zero: the content controller's preferred size.
    [[nodiscard]] Size contentSize() const;
    void setContentSize(Size size) { _contentSize = size; }
    [[nodiscard]] const std::optional<std::string>& appearanceName() const { return _appearanceName; }
    void setAppearanceName(std::optional<std::string> name) { _appearanceName = std::move(name); }

    // Shows (or moves, when shown) the popover. Loads the content's view.
    void show(Rect relativeTo, View& ofView, RectEdge preferredEdge);
    // Closes at once (delegate's will/did close); nothing when not shown.
    void close();
    // Asks the delegate's popoverShouldClose first.
    void performClose();
    [[nodiscard]] bool isShown() const { return _shown; }

    // Where it was last shown.
    [[nodiscard]] Rect positioningRect() const { return _positioningRect; }
    [[nodiscard]] std::shared_ptr<View> positioningView() const { return _positioningView.lock(); }
    [[nodiscard]] RectEdge preferredEdge() const { return _edge; }
    [[nodiscard]] int showCount() const { return _showCount; }

    [[nodiscard]] std::shared_ptr<PopoverDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<PopoverDelegate> delegate) { _delegate = std::move(delegate); }

private:
    std::shared_ptr<ViewController> _content;
    PopoverBehavior _behavior = PopoverBehavior::applicationDefined;
    bool _animates = true;
    Size _contentSize;
    std::optional<std::string> _appearanceName;
    bool _shown = false;
    Rect _positioningRect;
    std::weak_ptr<View> _positioningView;
    RectEdge _edge = RectEdge::minY;
    int _showCount = 0;
    std::weak_ptr<PopoverDelegate> _delegate;
};

} // namespace appkit
