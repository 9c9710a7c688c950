#pragma once
// Answers of modal runs, sheets and alerts, with the platform's raw values.
// Alert buttons answer alertFirstButtonReturn + their index: 1000, 1001, 1002…
namespace appkit {

using ModalResponse = long;

inline constexpr ModalResponse modalResponseOK = 1;
inline constexpr ModalResponse modalResponseCancel = 0;
inline constexpr ModalResponse modalResponseStop = -1000;
inline constexpr ModalResponse modalResponseAbort = -1001;
inline constexpr ModalResponse modalResponseContinue = -1002;
inline constexpr ModalResponse alertFirstButtonReturn = 1000;
inline constexpr ModalResponse alertSecondButtonReturn = 1001;
inline constexpr ModalResponse alertThirdButtonReturn = 1002;

} // namespace appkit
