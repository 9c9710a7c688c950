/*
 * Keeps a panel's floating flag and its window level in step by setting both together.
 */
#include "platform/appkit/Panel.h"

namespace appkit {

Panel::Panel(Rect contentRect, WindowStyle style) : Window(contentRect, style) {}

void Panel::setFloatingPanel(bool floating) {
    _floating = floating;
    setLevel(floating ? WindowLevel::floating : WindowLevel::normal);
}

} // namespace appkit
