/*
 * Builds input events and holds the process-wide modifier state. Mouse and pressure events copy
 * that state when they are made, so a later change doesn't alter them; key events carry just the
 * flags passed in.
 */
#include "platform/appkit/Event.h"

#include <atomic>

namespace appkit {

namespace {
std::atomic<std::uint32_t> currentFlags{0};
}

Event Event::mouse(EventType type, Point locationInWindow, Window* window, int clickCount) {
    Event e(type, locationInWindow, currentModifierFlags());
    e._window = window;
    e._clickCount = clickCount;
    return e;
}

Event Event::key(std::string characters, EventModifierFlags flags) {
    Event e(EventType::keyDown, {}, flags);
    // The key code stays 0 here, so a handler has to recognise such an event by its characters.
    e._characters = std::move(characters);
    return e;
}

Event Event::key(EventType type, unsigned short keyCode, EventModifierFlags flags, std::string characters) {
    Event e(type, {}, flags);
    e._keyCode = keyCode;
    e._characters = std::move(characters);
    return e;
}

Event Event::pressure(Point locationInWindow, int stage, Window* window) {
    Event e(EventType::pressure, locationInWindow, currentModifierFlags());
    e._window = window;
    e._stage = stage;
    return e;
}

EventModifierFlags Event::currentModifierFlags() {
    return EventModifierFlags(currentFlags.load());
}

void Event::setCurrentModifierFlags(EventModifierFlags flags) {
    // Replaces the whole set: storing option after shift leaves option alone. To hold both, pass
    // them combined with |.
    currentFlags.store(std::uint32_t(flags));
}

bool Event::isOptionKeyDown() {
    return contains(currentModifierFlags(), EventModifierFlags::option);
}
bool Event::isCommandKeyDown() {
    return contains(currentModifierFlags(), EventModifierFlags::command);
}
bool Event::isShiftKeyDown() {
    return contains(currentModifierFlags(), EventModifierFlags::shift);
}
bool Event::isControlKeyDown() {
    return contains(currentModifierFlags(), EventModifierFlags::control);
}

} // namespace appkit
