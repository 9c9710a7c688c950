#pragma once
// The seam to whatever shows the application: headless in tests (records
// redraw requests and can render a window's views into a recording context),
// a terminal display in the program later. Also answers the screen's geometry.
#include "platform/appkit/Geometry.h"

#include <vector>

namespace appkit {

class GraphicsContext;
class Window;

class Display {
public:
    virtual ~Display() = default;
    // Something in `window` changed (null: the application as a whole — the
    // Dock tile, the menu-bar item).
    virtual void setNeedsRedraw(const Window* window) = 0;
    // Draws what is pending, now.
    virtual void redraw() = 0;
    [[nodiscard]] virtual Rect mainScreenFrame() const { return {0, 0, 1440, 900}; }
    [[nodiscard]] virtual Rect mainScreenVisibleFrame() const { return {0, 0, 1440, 875}; }
    [[nodiscard]] virtual double statusBarThickness() const { return 22; }
    [[nodiscard]] virtual double backingScaleFactor() const { return 2; }
    // Whether the application's being active means the person sees it: a
    // terminal cannot tell whether its window is in front.
    [[nodiscard]] virtual bool knowsWhetherItIsSeen() const { return true; }
};

class HeadlessDisplay final : public Display {
public:
    void setNeedsRedraw(const Window* window) override;
    void redraw() override;

    // Redraw requests since the last redraw() (null entries: the application).
    [[nodiscard]] const std::vector<const Window*>& pending() const { return _pending; }
    [[nodiscard]] bool isPending(const Window* window) const;
    [[nodiscard]] int requestCount() const { return _requests; }
    [[nodiscard]] int redrawCount() const { return _redraws; }

    // Draws the window's frame view tree (window coordinates) into `context`.
    static void render(const Window& window, GraphicsContext& context);

private:
    std::vector<const Window*> _pending;
    int _requests = 0;
    int _redraws = 0;
};

} // namespace appkit
