#pragma once
// A rectangle in a window's view tree. Views are shared objects: a superview
// holds its subviews with shared_ptr (so a view controller, a window and the
// code that made a view can all hold it), and a subview's link back to its
// superview is a raw pointer cleared when it is removed. Make views with
// std::make_shared. There is no layout: frames are set by whoever owns them.
#include "platform/appkit/DraggingInfo.h"
#include "platform/appkit/Geometry.h"
#include "platform/appkit/Responder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class GraphicsContext;
class LayoutConstraint;
class Menu;
class Window;

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View() = default;
    explicit View(Rect frame) : _frame(frame) {}
    ~View() override;

    // Geometry. bounds() is (0, 0, frame size).
    [[nodiscard]] Rect frame() const { return _frame; }
    virtual void setFrame(Rect frame);
    void setFrameSize(Size size) { setFrame({_frame.origin, size}); }
    void setFrameOrigin(Point origin) { setFrame({origin, _frame.size}); }
    [[nodiscard]] Rect bounds() const { return {0, 0, _frame.size.width, _frame.size.height}; }

    // Tree.
    [[nodiscard]] View* superview() const { return _superview; }
    [[nodiscard]] const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }
    // Adds on top of the existing subviews; a view already elsewhere moves here.
    void addSubview(std::shared_ptr<View> view);
    void removeFromSuperview();
    void removeAllSubviews();
    [[nodiscard]] bool isDescendant(const View& of) const;
    // The window of the root of this tree, or null.
    [[nodiscard]] Window* window() const;
    // The first subview (depth first, this view included) with the identifier.
    [[nodiscard]] View* viewWithIdentifier(const std::string& identifier);

    // Called after this view (or an ancestor) entered or left a window.
    virtual void viewWillMoveToWindow(Window* newWindow);
    virtual void viewDidMoveToWindow();

    // Appearance.
    [[nodiscard]] bool isHidden() const { return _hidden; }
    virtual void setHidden(bool hidden);
    // Hidden itself or through an ancestor.
    [[nodiscard]] bool isHiddenOrHasHiddenAncestor() const;
    [[nodiscard]] double alphaValue() const { return _alpha; }
    void setAlphaValue(double alpha);
    [[nodiscard]] const std::string& toolTip() const { return _toolTip; }
    void setToolTip(std::string toolTip) { _toolTip = std::move(toolTip); }
    // The named appearance ("NSAppearanceNameDarkAqua"…), absent to inherit.
    [[nodiscard]] const std::optional<std::string>& appearanceName() const { return _appearanceName; }
    void setAppearanceName(std::optional<std::string> name) { _appearanceName = std::move(name); }
    // The first explicit appearance up the tree, else the window's.
    [[nodiscard]] std::optional<std::string> effectiveAppearanceName() const;

    // Accessibility.
    [[nodiscard]] virtual std::string accessibilityLabel() const { return _accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { _accessibilityLabel = std::move(label); }
    [[nodiscard]] const std::string& accessibilityIdentifier() const { return _identifier; }
    void setAccessibilityIdentifier(std::string identifier) { _identifier = std::move(identifier); }
    // Interface-file identifier; the same string as the accessibility identifier.
    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }
    [[nodiscard]] bool isAccessibilityElement() const { return _isAccessibilityElement; }
    void setAccessibilityElement(bool is) { _isAccessibilityElement = is; }

    // Drawing: draw() paints this view in its own coordinates; display() walks
    // the visible tree below it into `context`, translating to each frame.
    virtual void draw(GraphicsContext& context, Rect dirtyRect);
    void display(GraphicsContext& context);
    [[nodiscard]] bool needsDisplay() const { return _needsDisplay; }
    // Marks the view and tells the application's display about its window.
    void setNeedsDisplay(bool needs = true);

    // Hit testing: `point` is in the superview's coordinates (for the root, in
    // its own frame's coordinates). Returns the deepest visible view there.
    [[nodiscard]] virtual View* hitTest(Point point);
    // Converts between this view and `other` (null: the window's coordinates).
    [[nodiscard]] Point convertFromView(Point point, const View* other) const;
    [[nodiscard]] Point convertToView(Point point, const View* other) const;
    [[nodiscard]] Rect convertFromView(Rect rect, const View* other) const;
    [[nodiscard]] Rect convertToView(Rect rect, const View* other) const;

    // Context menu: the fixed menu, or what menuForEvent answers.
    [[nodiscard]] const std::shared_ptr<Menu>& menu() const { return _menu; }
    void setMenu(std::shared_ptr<Menu> menu) { _menu = std::move(menu); }
    [[nodiscard]] virtual std::shared_ptr<Menu> menuForEvent(const Event& event);

    // Drag and drop (destination side).
    void registerForDraggedTypes(std::vector<std::string> types) { _draggedTypes = std::move(types); }
    void unregisterDraggedTypes() { _draggedTypes.clear(); }
    [[nodiscard]] const std::vector<std::string>& registeredDraggedTypes() const { return _draggedTypes; }
    virtual DragOperation draggingEntered(DraggingInfo& info);
    virtual DragOperation draggingUpdated(DraggingInfo& info);
    virtual void draggingExited(DraggingInfo& info);
    virtual bool performDragOperation(DraggingInfo& info);

    [[nodiscard]] bool wantsLayer() const { return _wantsLayer; }
    void setWantsLayer(bool wants) { _wantsLayer = wants; }

    // Constraints held by this view (records only; see LayoutConstraint.h).
    [[nodiscard]] const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const {
        return _constraints;
    }
    void addConstraint(std::shared_ptr<LayoutConstraint> constraint) {
        _constraints.push_back(std::move(constraint));
    }

private:
    friend class Window;
    void setRootWindow(Window* window);
    void notifyWillMove(Window* newWindow);
    void notifyDidMove();
    Point originInWindow() const;

    Rect _frame;
    View* _superview = nullptr;
    Window* _rootWindow = nullptr; // set on the root of a window's tree only
    std::vector<std::shared_ptr<View>> _subviews;
    bool _hidden = false;
    double _alpha = 1;
    std::string _toolTip;
    std::optional<std::string> _appearanceName;
    std::string _accessibilityLabel;
    std::string _identifier;
    bool _isAccessibilityElement = false;
    bool _needsDisplay = true;
    bool _wantsLayer = false;
    std::shared_ptr<Menu> _menu;
    std::vector<std::string> _draggedTypes;
    std::vector<std::shared_ptr<LayoutConstraint>> _constraints;
};

} // namespace appkit
