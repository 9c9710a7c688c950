#pragma once
// Views whose widget another library makes (a web view, say). The desktop
// backend asks here first for every view it shows, by the view's exact
// dynamic class (typeid; a subclass needs its own registration), and uses the
// factory's widget in place of its own. The widget is owned by the backend from then on
// (a floating reference is sunk) and is placed at the view's frame.
#include "platform/appkit/View.h"

#include <gtk/gtk.h>

#include <functional>
#include <typeindex>

namespace gtk {

using NativeWidgetFactory = std::function<GtkWidget*(appkit::View&)>;

// Registers (or, with an empty function, removes) the factory for views whose
// dynamic type is exactly `viewType`.
void registerNativeWidgetFactory(std::type_index viewType, std::function<GtkWidget*(appkit::View&)> make);

// The factory for exactly `viewType`, or an empty function.
[[nodiscard]] NativeWidgetFactory nativeWidgetFactory(std::type_index viewType);

} // namespace gtk
