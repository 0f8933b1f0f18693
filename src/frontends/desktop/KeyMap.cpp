// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/KeyMap.h"

#include <QKeyEvent>
#include <Qt>
#include <string_view>

namespace {

// On X11 and Wayland a key event carries the key's place (the kernel's key code plus 8) and
// the keysym the layout gives it. Elsewhere both count differently, and keys go by Qt's name.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
constexpr bool kNativeKeysAreXkb = false;
#else
constexpr bool kNativeKeysAreXkb = true;
#endif

// The places of the letter keys on a US keyboard, row by row.
struct LetterRow {
    int FirstScanCode;
    std::string_view Letters;
};
constexpr LetterRow kLetterRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};

// The digit row: 1 to 9, then 0.
constexpr int kDigitRowFirst = 10;
constexpr std::string_view kDigitRow = "1234567890";

// The US letter or digit at a place; 0 for any other place.
int CharacterAt(int scanCode, std::string_view row, int firstScanCode) {
    const int i = scanCode - firstScanCode;
    return i >= 0 && i < int(row.size()) ? row[std::size_t(i)] : 0;
}

int LetterAt(int scanCode) {
    for (const LetterRow& row : kLetterRows)
        if (const int letter = CharacterAt(scanCode, row.Letters, row.FirstScanCode)) return letter;
    return 0;
}

// Keys by Qt's name, for a platform that gives no places.
struct NamedKey {
    int Key;
    const char* Code;
};

constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, "Escape"},     {Qt::Key_Tab, "Tab"},           {Qt::Key_Backspace, "Backspace"},
    {Qt::Key_Return, "Enter"},      {Qt::Key_Enter, "NumpadEnter"}, {Qt::Key_Space, "Space"},
    {Qt::Key_Shift, "ShiftLeft"},   {Qt::Key_Control, "ControlLeft"}, {Qt::Key_Alt, "AltLeft"},
    {Qt::Key_CapsLock, "CapsLock"}, {Qt::Key_Left, "ArrowLeft"},    {Qt::Key_Right, "ArrowRight"},
    {Qt::Key_Up, "ArrowUp"},        {Qt::Key_Down, "ArrowDown"},    {Qt::Key_Home, "Home"},
    {Qt::Key_End, "End"},           {Qt::Key_PageUp, "PageUp"},     {Qt::Key_PageDown, "PageDown"},
    {Qt::Key_Insert, "Insert"},     {Qt::Key_Delete, "Delete"},     {Qt::Key_Minus, "Minus"},
    {Qt::Key_Equal, "Equal"},       {Qt::Key_Comma, "Comma"},       {Qt::Key_Period, "Period"},
    {Qt::Key_Slash, "Slash"},       {Qt::Key_Semicolon, "Semicolon"}, {Qt::Key_Apostrophe, "Quote"},
    {Qt::Key_BracketLeft, "BracketLeft"}, {Qt::Key_BracketRight, "BracketRight"},
    {Qt::Key_Backslash, "Backslash"}, {Qt::Key_QuoteLeft, "Backquote"},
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

// The key's place, or 0 where the platform gives none (Qt's offscreen platform, for one).
int ScanCodeOf(const QKeyEvent& e) { return kNativeKeysAreXkb ? int(e.nativeScanCode()) : 0; }

bool IsKeypad(const QKeyEvent& e) { return e.modifiers() & Qt::KeypadModifier; }

int UpperLatinLetter(char32_t c) {
    if (c >= 'a' && c <= 'z') return int(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return int(c);
    return 0;
}

// The Latin letter, in capitals, the active layout gives the key; 0 when it gives none. The
// keysym has it even when Ctrl leaves no text; Latin letters' keysyms are their own codes.
int LatinLetterOf(const QKeyEvent& e) {
    if (kNativeKeysAreXkb)
        if (const int letter = UpperLatinLetter(e.nativeVirtualKey())) return letter;
    const QString text = e.text();
    return text.size() == 1 ? UpperLatinLetter(text.front().unicode()) : 0;
}

}  // namespace

PhysicalKey PhysicalKeyOf(const QKeyEvent& e) {
    if (const int scanCode = ScanCodeOf(e)) return {scanCode, 0};
    return {0, e.key()};
}

std::string KeyNameOf(const QKeyEvent& e) {
    if (const int scanCode = ScanCodeOf(e)) return KeyNameOfXkbKeyCode(scanCode);
    return KeyNameOf(e.key(), IsKeypad(e));
}

std::string KeyNameOf(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? "Numpad" : "Digit") + std::string(1, char('0' + (qtKey - Qt::Key_0)));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return "Key" + std::string(1, char('A' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return "F" + std::to_string(1 + (qtKey - Qt::Key_F1));
    for (const NamedKey& k : kNamedKeys)
        if (k.Key == qtKey) return k.Code;
    return {};
}

std::optional<InputBit> InputBitForKey(const QKeyEvent& e, const Bindings& bindings) {
    return bindings.BitOfKey(KeyNameOf(e));
}

std::optional<InputBit> InputBitForKey(int qtKey, bool keypad, const Bindings& bindings) {
    return bindings.BitOfKey(KeyNameOf(qtKey, keypad));
}

int VirtualKeyForKey(const QKeyEvent& e) {
    const int scanCode = ScanCodeOf(e);
    // Some layouts (AZERTY) want Shift for the digits: the row types them either way.
    if (const int digit = CharacterAt(scanCode, kDigitRow, kDigitRowFirst)) return digit;
    if (const int letter = LatinLetterOf(e)) return letter;
    // A layout without Latin letters (Cyrillic, Greek) types the US letter of the key's place.
    if (const int letter = LetterAt(scanCode)) return letter;
    return VirtualKeyForKey(e.key(), IsKeypad(e));
}

int VirtualKeyForKey(int qtKey, bool keypad) {
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // Qt's codes for these are their ASCII capitals and digits
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    for (const VirtualKey& v : kVirtualKeys)
        if (v.Key == qtKey) return v.Code;
    return 0;
}
