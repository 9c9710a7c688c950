#pragma once
// Input events and the keyboard's modifier state. The current modifier flags
// are a process-wide value that tests set (holding Option at launch, Option
// menus); nothing reads a real keyboard.
#include "platform/appkit/Geometry.h"

#include <cstdint>
#include <string>

namespace appkit {

class Window;

// Device-independent modifier bits, with the platform's raw values.
enum class EventModifierFlags : std::uint32_t {
    none = 0,
    capsLock = 1u << 16,
    shift = 1u << 17,
    control = 1u << 18,
    option = 1u << 19,
    command = 1u << 20,
    numericPad = 1u << 21,
    help = 1u << 22,
    function = 1u << 23,
};

constexpr EventModifierFlags operator|(EventModifierFlags a, EventModifierFlags b) {
    return EventModifierFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr EventModifierFlags operator&(EventModifierFlags a, EventModifierFlags b) {
    return EventModifierFlags(std::uint32_t(a) & std::uint32_t(b));
}
constexpr EventModifierFlags& operator|=(EventModifierFlags& a, EventModifierFlags b) {
    return a = a | b;
}
// Whether every flag of `wanted` is in `flags`.
constexpr bool contains(EventModifierFlags flags, EventModifierFlags wanted) {
    return (std::uint32_t(flags) & std::uint32_t(wanted)) == std::uint32_t(wanted);
}
// The four flags that choose menu alternates and key equivalents.
constexpr EventModifierFlags keyEquivalentFlags(EventModifierFlags flags) {
    return flags & (EventModifierFlags::shift | EventModifierFlags::control | EventModifierFlags::option |
                    EventModifierFlags::command);
}

// Virtual key codes of the keys the application tells apart by code, with
// the platform's raw values (a front maps its keyboard onto them).
namespace KeyCode {
inline constexpr unsigned short deleteKey = 51;      // Backspace
inline constexpr unsigned short forwardDelete = 117; // Delete
} // namespace KeyCode
// The characters those keys' events carry (a front without key codes sends these).
inline constexpr const char* kDeleteCharacter = "\x7f";
inline constexpr const char* kForwardDeleteCharacter = "\xef\x9c\xa8"; // U+F728

enum class EventType {
    leftMouseDown,
    leftMouseUp,
    leftMouseDragged,
    rightMouseDown,
    rightMouseUp,
    otherMouseDown,
    otherMouseUp,
    mouseMoved,
    mouseEntered,
    mouseExited,
    scrollWheel,
    pressure,
    keyDown,
    keyUp,
    flagsChanged,
};

class Event {
public:
    Event() = default;
    explicit Event(EventType type, Point locationInWindow = {},
                   EventModifierFlags modifierFlags = EventModifierFlags::none)
        : _type(type), _location(locationInWindow), _flags(modifierFlags) {}

    static Event mouse(EventType type, Point locationInWindow, Window* window = nullptr, int clickCount = 1);
    static Event key(std::string characters, EventModifierFlags flags = EventModifierFlags::none);
    // A key-down or key-up event of the key with `keyCode`.
    static Event key(EventType type, unsigned short keyCode,
                     EventModifierFlags flags = EventModifierFlags::none, std::string characters = {});
    // A pressure event at `stage` (2 is a force click).
    static Event pressure(Point locationInWindow, int stage, Window* window = nullptr);

    [[nodiscard]] EventType type() const { return _type; }
    [[nodiscard]] Point locationInWindow() const { return _location; }
    [[nodiscard]] EventModifierFlags modifierFlags() const { return _flags; }
    [[nodiscard]] Window* window() const { return _window; }
    [[nodiscard]] int clickCount() const { return _clickCount; }
    [[nodiscard]] int stage() const { return _stage; }
    [[nodiscard]] const std::string& characters() const { return _characters; }
    // The virtual key code of a key event (0 when none was given).
    [[nodiscard]] unsigned short keyCode() const { return _keyCode; }
    [[nodiscard]] double scrollingDeltaY() const { return _deltaY; }

    void setWindow(Window* window) { _window = window; }
    void setClickCount(int count) { _clickCount = count; }
    void setStage(int stage) { _stage = stage; }
    void setScrollingDeltaY(double delta) { _deltaY = delta; }

    // The keyboard's modifier state now (the platform's class property).
    static EventModifierFlags currentModifierFlags();
    static void setCurrentModifierFlags(EventModifierFlags flags);
    static bool isOptionKeyDown();
    static bool isCommandKeyDown();
    static bool isShiftKeyDown();
    static bool isControlKeyDown();

private:
    EventType _type = EventType::leftMouseDown;
    Point _location;
    EventModifierFlags _flags = EventModifierFlags::none;
    Window* _window = nullptr;
    int _clickCount = 1;
    int _stage = 0;
    double _deltaY = 0;
    std::string _characters;
    unsigned short _keyCode = 0;
};

} // namespace appkit
