/*
 * Keeps one process-wide map from a view's exact type to the function that makes its widget, with
 * a mutex held for each change and lookup.
 */
#include "platform/gtk/NativeWidgetRegistry.h"

#include <mutex>
#include <unordered_map>

namespace gtk {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, NativeWidgetFactory> factories;
};

Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

} // namespace

void registerNativeWidgetFactory(std::type_index viewType, std::function<GtkWidget*(appkit::View&)> make) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (make) {
        r.factories[viewType] = std::move(make);
    } else {
        r.factories.erase(viewType);
    }
}

NativeWidgetFactory nativeWidgetFactory(std::type_index viewType) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(viewType);
    // Hands out a copy, so the caller runs the factory after the lock is released and the factory
    // may itself use the registry.
    return it == r.factories.end() ? NativeWidgetFactory{} : it->second;
}

} // namespace gtk
