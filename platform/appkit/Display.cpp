/*
 * Records redraw requests without drawing: redraw() just counts itself and empties the pending
 * list, while render() draws a window on demand and leaves that list alone.
 */
#include "platform/appkit/Display.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

#include <algorithm>

namespace appkit {

void HeadlessDisplay::setNeedsRedraw(const Window* window) {
    ++_requests;
    // Three requests for one window count as three but leave one entry.
    if (std::find(_pending.begin(), _pending.end(), window) == _pending.end()) {
        _pending.push_back(window);
    }
}

void HeadlessDisplay::redraw() {
    ++_redraws;
    _pending.clear();
}

bool HeadlessDisplay::isPending(const Window* window) const {
    return std::find(_pending.begin(), _pending.end(), window) != _pending.end();
}

void HeadlessDisplay::render(const Window& window, GraphicsContext& context) {
    window.frameView().display(context);
}

} // namespace appkit
