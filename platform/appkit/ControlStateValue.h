#pragma once
// The on/off/mixed state of buttons, menu items and segments, with the
// platform's raw values.
namespace appkit {

enum class ControlStateValue { mixed = -1, off = 0, on = 1 };

} // namespace appkit
