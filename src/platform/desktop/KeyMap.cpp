/*
 * Maps Qt key codes to what the game reads, in two separate ways. InputBitForKey looks a key up in
 * a binding table to find the held input state it feeds. VirtualKeyForKey turns a key into a
 * virtual-key code, trying number ranges first and a table last. The keypad flag matters to both:
 * bindings marked keypad-only match only when it is set, and keypad digits get a code range of
 * their own.
 */
#include "platform/desktop/KeyMap.h"

#include <Qt>

namespace {

// KeypadOnly means the binding holds only for the numeric keypad, so the top-row 8 feeds no state
// while keypad 8 feeds Up.
struct KeyBinding {
    int Key;
    bool KeypadOnly;
    InputBit Bit;
};

// At most three keys a state. With NumLock off the keypad sends the arrow keys, which land on
// the same states.
constexpr KeyBinding kBindings[] = {
    {Qt::Key_K, false, InputBit::Up},      {Qt::Key_Up, false, InputBit::Up},
    {Qt::Key_8, true, InputBit::Up},       {Qt::Key_J, false, InputBit::Down},
    {Qt::Key_Down, false, InputBit::Down}, {Qt::Key_2, true, InputBit::Down},
    {Qt::Key_H, false, InputBit::Left},    {Qt::Key_Left, false, InputBit::Left},
    {Qt::Key_4, true, InputBit::Left},     {Qt::Key_L, false, InputBit::Right},
    {Qt::Key_Right, false, InputBit::Right}, {Qt::Key_6, true, InputBit::Right},
    {Qt::Key_Z, false, InputBit::Button1}, {Qt::Key_Space, false, InputBit::Button1},
    {Qt::Key_X, false, InputBit::Button2}, {Qt::Key_Return, false, InputBit::Button2},
    {Qt::Key_Enter, false, InputBit::Button2}, {Qt::Key_F2, false, InputBit::Button9},
};

struct VirtualKey {
    int Key;
    int Code;
};

constexpr VirtualKey kVirtualKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},      {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},  {Qt::Key_End, 35},      {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
};

}  // namespace

// The first match in table order wins. Entries not marked keypad-only match whatever the flag
// says, so a keypad arrow sent with NumLock off still finds Key_Up. Key_8 with keypad false passes
// over {Key_8, true} and returns nullopt.
std::optional<InputBit> InputBitForKey(int qtKey, bool keypad) {
    for (const KeyBinding& b : kBindings)
        if (b.Key == qtKey && (keypad || !b.KeypadOnly)) return b.Bit;
    return std::nullopt;
}

int VirtualKeyForKey(int qtKey, bool keypad) {
    // This is checked before the plain digit range, so keypad 5 gives 96 + 5 = 101 rather than 53.
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // Qt's codes for these are their ASCII capitals and digits
    // Qt numbers its function keys in a row, so F1 gives 112 and F12 gives 112 + 11 = 123.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    // Return and Enter both give 13, so either key types the same code.
    for (const VirtualKey& v : kVirtualKeys)
        if (v.Key == qtKey) return v.Code;
    return 0;
}
