/*
 * Supplies built-in colours as fixed RGBA values with a name attached, and keeps a process-wide
 * table of further colours that callers add by name. registerNamed() writes the table and named()
 * reads it, both under one mutex. The built-in colours bypass it, so registering "systemRed"
 * changes what named("systemRed") returns but not systemRed().
 */
#include "platform/appkit/Color.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace appkit {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Color> colors;
};

// Created on first use and never deleted, so a call made while other statics are being destroyed
// still finds a live mutex and map.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

} // namespace

Color::Color(double red, double green, double blue, double alpha, std::string name)
    : _r(red), _g(green), _b(blue), _a(alpha), _name(std::move(name)) {}

Color Color::white() {
    return {1, 1, 1, 1, "white"};
}
Color Color::black() {
    return {0, 0, 0, 1, "black"};
}
Color Color::clear() {
    return {0, 0, 0, 0, "clear"};
}
Color Color::labelColor() {
    return {0, 0, 0, 0.85, "labelColor"};
}
Color Color::secondaryLabelColor() {
    return {0, 0, 0, 0.5, "secondaryLabelColor"};
}
Color Color::tertiaryLabelColor() {
    return {0, 0, 0, 0.26, "tertiaryLabelColor"};
}
Color Color::textColor() {
    return {0, 0, 0, 1, "textColor"};
}
Color Color::controlAccentColor() {
    return {0, 0.478, 1, 1, "controlAccentColor"};
}
Color Color::controlBackgroundColor() {
    return {1, 1, 1, 1, "controlBackgroundColor"};
}
Color Color::windowBackgroundColor() {
    return {0.925, 0.925, 0.925, 1, "windowBackgroundColor"};
}
Color Color::separatorColor() {
    return {0, 0, 0, 0.1, "separatorColor"};
}
Color Color::systemRed() {
    return {1, 0.231, 0.188, 1, "systemRed"};
}
Color Color::systemGreen() {
    return {0.157, 0.804, 0.255, 1, "systemGreen"};
}
Color Color::systemBlue() {
    return {0, 0.478, 1, 1, "systemBlue"};
}
Color Color::systemOrange() {
    return {1, 0.584, 0, 1, "systemOrange"};
}
Color Color::systemYellow() {
    return {1, 0.8, 0, 1, "systemYellow"};
}
Color Color::systemGray() {
    return {0.557, 0.557, 0.576, 1, "systemGray"};
}

Color Color::named(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.colors.find(name);
    if (it != r.colors.end()) {
        return it->second;
    }
    // The fallback isn't stored, so a name registered later is found by the next lookup; colours
    // already handed out stay black.
    return {0, 0, 0, 1, name};
}

void Color::registerNamed(const std::string& name, const Color& color) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Rebuilt so that the colour carries its key as its name: systemBlue() registered as "link"
    // comes back named "link". Registering a name again replaces the earlier colour.
    r.colors[name] = Color(color.red(), color.green(), color.blue(), color.alpha(), name);
}

Color Color::withAlphaComponent(double alpha) const {
    return {_r, _g, _b, alpha, _name};
}

std::string Color::description() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "rgba(%g, %g, %g, %g)", _r, _g, _b, _a);
    if (_name.empty()) {
        return buffer;
    }
    // A named colour gives both parts, such as "systemRed rgba(1, 0.231, 0.188, 1)".
    return _name + " " + buffer;
}

} // namespace appkit
