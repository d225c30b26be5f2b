/*
 * Translates key numbers from Linux, X11 and Qt into one layout-independent form, the USB HID
 * usage. A key event is first tried by its native scan code, which is shifted from X11 to evdev
 * numbering and looked up in a table. If that gives nothing, the Qt key is translated instead. An
 * empty optional means that the key is unknown at that step. A separate test tells which usages
 * are kept from being bound.
 */
#include "display/hid_keys.h"

#include <QKeyEvent>
#include <utility>

namespace zilofa {

namespace {

// evdev key code -> HID usage id on the keyboard page.
constexpr std::pair<int, std::uint16_t> kEvdevTable[] = {
    {1, 0x29},   {2, 0x1E},   {3, 0x1F},   {4, 0x20},   {5, 0x21},   {6, 0x22},   {7, 0x23},
    {8, 0x24},   {9, 0x25},   {10, 0x26},  {11, 0x27},  {12, 0x2D},  {13, 0x2E},  {14, 0x2A},
    {15, 0x2B},  {16, 0x14},  {17, 0x1A},  {18, 0x08},  {19, 0x15},  {20, 0x17},  {21, 0x1C},
    {22, 0x18},  {23, 0x0C},  {24, 0x12},  {25, 0x13},  {26, 0x2F},  {27, 0x30},  {28, 0x28},
    {29, 0xE0},  {30, 0x04},  {31, 0x16},  {32, 0x07},  {33, 0x09},  {34, 0x0A},  {35, 0x0B},
    {36, 0x0D},  {37, 0x0E},  {38, 0x0F},  {39, 0x33},  {40, 0x34},  {41, 0x35},  {42, 0xE1},
    {43, 0x31},  {44, 0x1D},  {45, 0x1B},  {46, 0x06},  {47, 0x19},  {48, 0x05},  {49, 0x11},
    {50, 0x10},  {51, 0x36},  {52, 0x37},  {53, 0x38},  {54, 0xE5},  {55, 0x55},  {56, 0xE2},
    {57, 0x2C},  {58, 0x39},  {59, 0x3A},  {60, 0x3B},  {61, 0x3C},  {62, 0x3D},  {63, 0x3E},
    {64, 0x3F},  {65, 0x40},  {66, 0x41},  {67, 0x42},  {68, 0x43},  {69, 0x53},  {70, 0x47},
    {71, 0x5F},  {72, 0x60},  {73, 0x61},  {74, 0x56},  {75, 0x5C},  {76, 0x5D},  {77, 0x5E},
    {78, 0x57},  {79, 0x59},  {80, 0x5A},  {81, 0x5B},  {82, 0x62},  {83, 0x63},  {86, 0x64},
    {87, 0x44},  {88, 0x45},  {96, 0x58},  {97, 0xE4},  {98, 0x54},  {99, 0x46},  {100, 0xE6},
    {102, 0x4A}, {103, 0x52}, {104, 0x4B}, {105, 0x50}, {106, 0x4F}, {107, 0x4D}, {108, 0x51},
    {109, 0x4E}, {110, 0x49}, {111, 0x4C}, {119, 0x48}, {125, 0xE3}, {126, 0xE7}, {127, 0x65},
};

} // namespace

// Searches the table in order and joins the id found to the keyboard page. Code 16 gives id 0x14
// and so usage 0x70014. Codes in the table's gaps, such as 84, give none.
std::optional<HidUsage> hidFromEvdev(int evdevCode)
{
    if (evdevCode <= 0) return std::nullopt;
    for (const auto& [code, usage] : kEvdevTable)
        if (code == evdevCode) return hid::keyboardPage | usage;
    return std::nullopt;
}

// X11 code 24 becomes evdev 16, the Q position. Codes of 8 or less become zero or negative, which
// hidFromEvdev turns away.
std::optional<HidUsage> hidFromX11(int x11Code) { return hidFromEvdev(x11Code - 8); }

std::optional<HidUsage> hidFromQtKey(int qtKey)
{
    // Letters are consecutive in both numberings, so an offset is enough: Q is 16 after A, and
    // 0x04 + 16 is 0x14.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return hid::keyboardPage | (0x04 + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) return hid::keyboardPage | (0x1E + (qtKey - Qt::Key_1));
    // Zero needs its own line because HID places it after 9, at 0x27, while Qt places it before 1.
    if (qtKey == Qt::Key_0) return hid::keyboardPage | 0x27;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return hid::f1 + static_cast<HidUsage>(qtKey - Qt::Key_F1);
    switch (qtKey) {
    // Qt reports the main key as Return and the keypad key as Enter, and they stay two separate
    // physical keys here.
    case Qt::Key_Return: return hid::enter;
    case Qt::Key_Enter: return hid::keypadEnter;
    case Qt::Key_Escape: return hid::escape;
    case Qt::Key_Backspace: return hid::keyboardPage | 0x2A;
    // Qt reports Shift+Tab as Backtab, but the key pressed is the same.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return hid::tab;
    case Qt::Key_Space: return hid::space;
    case Qt::Key_Minus: return hid::keyboardPage | 0x2D;
    case Qt::Key_Equal: return hid::keyboardPage | 0x2E;
    case Qt::Key_Comma: return hid::keyboardPage | 0x36;
    case Qt::Key_Period: return hid::keyboardPage | 0x37;
    case Qt::Key_Slash: return hid::keyboardPage | 0x38;
    case Qt::Key_Semicolon: return hid::keyboardPage | 0x33;
    case Qt::Key_Right: return hid::right;
    case Qt::Key_Left: return hid::left;
    case Qt::Key_Down: return hid::down;
    case Qt::Key_Up: return hid::up;
    case Qt::Key_Home: return hid::keyboardPage | 0x4A;
    case Qt::Key_End: return hid::keyboardPage | 0x4D;
    case Qt::Key_PageUp: return hid::keyboardPage | 0x4B;
    case Qt::Key_PageDown: return hid::keyboardPage | 0x4E;
    case Qt::Key_Insert: return hid::keyboardPage | 0x49;
    case Qt::Key_Delete: return hid::keyboardPage | 0x4C;
    // The modifiers below all fall within the range that isReservedKey refuses, so taking the left
    // one for the right does not change that answer.
    case Qt::Key_Control: return hid::leftControl;
    case Qt::Key_Shift: return hid::keyboardPage | 0xE1;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return hid::keyboardPage | 0xE2;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return hid::keyboardPage | 0xE3;
    default: return std::nullopt;
    }
}

std::optional<HidUsage> hidFromKeyEvent(const QKeyEvent& event)
{
    // A scan code of zero means that the platform gave none. A code the table lacks also falls
    // through to the Qt key.
    if (event.nativeScanCode() != 0)
        if (auto usage = hidFromX11(static_cast<int>(event.nativeScanCode()))) return usage;
    return hidFromQtKey(event.key());
}

// Both range tests include their ends: the eight modifiers are 0x700E0 to 0x700E7, and F1 to F12
// are 0x7003A to 0x70045. Escape and Tab are compared singly because bindable keys such as Space,
// 0x7002C, lie right beside them.
bool isReservedKey(HidUsage usage)
{
    if (usage >= hid::leftControl && usage <= hid::rightMeta) return true;
    if (usage >= hid::f1 && usage <= hid::f12) return true;
    return usage == hid::escape || usage == hid::tab;
}

} // namespace zilofa
