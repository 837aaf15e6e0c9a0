// Key codes: the character code of an ordinary key, minus the scan code of an
// extended key.
#pragma once

#include <cstdint>

using KeyCode = std::int16_t;

namespace key {
inline constexpr KeyCode kCtrlEnter = 10;
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kCtrlS = 19;
inline constexpr KeyCode kCtrlV = 22;
inline constexpr KeyCode kUp = -72;
inline constexpr KeyCode kDown = -80;
inline constexpr KeyCode kLeft = -75;
inline constexpr KeyCode kRight = -77;
inline constexpr KeyCode kHome = -71;
inline constexpr KeyCode kEnd = -79;
inline constexpr KeyCode kPgUp = -73;
inline constexpr KeyCode kPgDn = -81;
inline constexpr KeyCode kIns = -82;
inline constexpr KeyCode kDel = -83;
inline constexpr KeyCode kCtrlLeft = -115;
inline constexpr KeyCode kCtrlRight = -116;
inline constexpr KeyCode kCtrlEnd = -117;
inline constexpr KeyCode kCtrlHome = -119;
inline constexpr KeyCode kAltD = -32;
inline constexpr KeyCode kF1 = -59;  // F1..F10 are -59..-68
inline constexpr KeyCode kShiftTab = -15;
}  // namespace key
