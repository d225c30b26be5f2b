#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace zilofa {

// A physical key as a USB HID usage: the usage page in the upper 16 bits, the usage id in the lower.
// Bindings name the key under the fingers, whatever letter the keyboard layout puts on it.
using HidUsage = std::uint32_t;

namespace hid {
inline constexpr HidUsage keyboardPage = 0x70000;
inline constexpr HidUsage enter = 0x70028;
inline constexpr HidUsage escape = 0x70029;
inline constexpr HidUsage tab = 0x7002B;
inline constexpr HidUsage space = 0x7002C;
inline constexpr HidUsage f1 = 0x7003A;
inline constexpr HidUsage f12 = 0x70045;
inline constexpr HidUsage right = 0x7004F;
inline constexpr HidUsage left = 0x70050;
inline constexpr HidUsage down = 0x70051;
inline constexpr HidUsage up = 0x70052;
inline constexpr HidUsage keypadEnter = 0x70058;
inline constexpr HidUsage leftControl = 0x700E0;
inline constexpr HidUsage rightMeta = 0x700E7;
} // namespace hid

// The usage of a Linux input (evdev) key code; none for codes that are not keyboard keys we know.
std::optional<HidUsage> hidFromEvdev(int evdevCode);
// The usage of an X11 key code (evdev code + 8, as the X server numbers keys).
std::optional<HidUsage> hidFromX11(int x11Code);
// The usage a Qt key most likely sits on, for platforms that report no scan code. Layout dependent,
// so only a fallback: letters and digits follow the US layout, modifiers are taken as the left ones.
std::optional<HidUsage> hidFromQtKey(int qtKey);
// The physical key of a key event: from the native scan code when the platform gives one (X11 and
// Wayland give X key codes), otherwise from the Qt key.
std::optional<HidUsage> hidFromKeyEvent(const QKeyEvent& event);

// Keys that never bind and never press: modifiers, Escape, Tab and F1 to F12 stay the program's own.
bool isReservedKey(HidUsage usage);

} // namespace zilofa
