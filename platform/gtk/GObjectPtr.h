#pragma once
// Small owners for GLib and GTK objects: a reference that is released when
// the owner goes, and signal handlers that are C++ callables (the callable is
// freed with the connection).
//
//   gtk::GObjectPtr<GtkWidget> button(gtk_button_new_with_label("OK"));
//   gtk::connect<void(GtkButton*)>(button.get(), "clicked", [](GtkButton*) { ... });
#include <glib-object.h>

#include <functional>
#include <utility>

namespace gtk {

// Holds one reference to a GObject. Adopting a floating object sinks it, so
// the owner holds the only reference either way.
template <class T> class GObjectPtr {
public:
    GObjectPtr() = default;
    explicit GObjectPtr(T* object) : _object(object) {
        if (_object && g_object_is_floating(_object)) {
            g_object_ref_sink(_object);
        }
    }
    // Takes an additional reference to an object someone else owns.
    static GObjectPtr retain(T* object) {
        if (object) {
            g_object_ref(object);
        }
        GObjectPtr result;
        result._object = object;
        return result;
    }
    GObjectPtr(const GObjectPtr& other) : _object(other._object) {
        if (_object) {
            g_object_ref(_object);
        }
    }
    GObjectPtr(GObjectPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }
    ~GObjectPtr() { reset(); }

    void reset() {
        if (auto* object = std::exchange(_object, nullptr)) {
            g_object_unref(object);
        }
    }
    [[nodiscard]] T* get() const { return _object; }
    [[nodiscard]] explicit operator bool() const { return _object != nullptr; }
    bool operator==(const GObjectPtr& other) const { return _object == other._object; }

private:
    T* _object = nullptr;
};

namespace detail {
template <class Signature> struct Handler;
template <class R, class... Args> struct Handler<R(Args...)> {
    static R call(Args... args, gpointer data) {
        return (*static_cast<std::function<R(Args...)>*>(data))(args...);
    }
    static void destroy(gpointer data, GClosure*) { delete static_cast<std::function<R(Args...)>*>(data); }
};
} // namespace detail

// Connects `handler` to `signal` of `instance`. Signature is the signal's
// C signature without the trailing user-data pointer, e.g. void(GtkButton*).
template <class Signature, class F> gulong connect(gpointer instance, const char* signal, F&& handler) {
    using H = detail::Handler<Signature>;
    auto* callable = new std::function<Signature>(std::forward<F>(handler));
    return g_signal_connect_data(instance, signal, G_CALLBACK(&H::call), callable, &H::destroy,
                                 GConnectFlags(0));
}

} // namespace gtk
