// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/web/WebKeys.h"

namespace {

struct CodeBinding {
    std::string_view Code;
    InputBit Bit;
};

// The desktop's table, by the keys' KeyboardEvent.code.
constexpr CodeBinding kBindings[] = {
#define GORBIN_KEY(QtKey, KeypadOnly, DomCode, Place, Bit) {DomCode, InputBit::Bit},
#include "frontends/KeyBindings.inc"
#undef GORBIN_KEY
};

struct CodeKey {
    std::string_view Code;
    int VirtualKey;
};

constexpr CodeKey kVirtualKeys[] = {
    {"Backspace", 8},     {"Tab", 9},           {"Enter", 13},       {"NumpadEnter", 13},
    {"ShiftLeft", 16},    {"ShiftRight", 16},   {"ControlLeft", 17}, {"ControlRight", 17},
    {"AltLeft", 18},      {"AltRight", 18},     {"Pause", 19},       {"CapsLock", 20},
    {"Escape", 27},       {"Space", 32},        {"PageUp", 33},      {"PageDown", 34},
    {"End", 35},          {"Home", 36},         {"ArrowLeft", 37},   {"ArrowUp", 38},
    {"ArrowRight", 39},   {"ArrowDown", 40},    {"Insert", 45},      {"Delete", 46},
};

// With NumLock off the keypad's keys name the keys they stand for.
constexpr CodeKey kNamedKeys[] = {
    {"Home", 36}, {"End", 35}, {"PageUp", 33}, {"PageDown", 34}, {"ArrowLeft", 37}, {"ArrowUp", 38},
    {"ArrowRight", 39}, {"ArrowDown", 40}, {"Insert", 45}, {"Delete", 46}, {"Clear", 12},
};

int UpperLatinLetter(std::string_view text) {
    if (text.size() != 1) return 0;
    const char c = text.front();
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return c;
    return 0;
}

// "KeyQ" -> 'Q', "Digit7" -> '7', "F12" -> 12, "Numpad3" -> 3: the part after the prefix.
std::optional<std::string_view> After(std::string_view code, std::string_view prefix) {
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return std::nullopt;
    return code.substr(prefix.size());
}

int SmallNumber(std::string_view digits) {
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || n > 99) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::optional<InputBit> InputBitForCode(std::string_view code) {
    for (const CodeBinding& b : kBindings)
        if (b.Code == code) return b.Bit;
    return std::nullopt;
}

int VirtualKeyForCode(std::string_view code, std::string_view key) {
    // Some layouts (AZERTY) want Shift for the digits: the row types them either way.
    if (const auto digit = After(code, "Digit"); digit && digit->size() == 1 && SmallNumber(*digit) >= 0)
        return digit->front();
    if (const auto keypad = After(code, "Numpad")) {
        if (keypad->size() == 1 && SmallNumber(*keypad) >= 0) {
            if (key.size() == 1 && key.front() >= '0' && key.front() <= '9') return 96 + (key.front() - '0');
            for (const CodeKey& k : kNamedKeys)
                if (k.Code == key) return k.VirtualKey;
            return 0;
        }
    }
    if (const int letter = UpperLatinLetter(key)) return letter;
    // A layout without Latin letters (Cyrillic, Greek) types the US letter of the key's place.
    if (const auto place = After(code, "Key"); place && UpperLatinLetter(*place)) return UpperLatinLetter(*place);
    if (const auto f = After(code, "F")) {
        const int n = SmallNumber(*f);
        if (n >= 1 && n <= 12) return 111 + n;
    }
    for (const CodeKey& k : kVirtualKeys)
        if (k.Code == code) return k.VirtualKey;
    return 0;
}

namespace {

struct PadButton {
    int Index;  // in the standard mapping
    InputBit Bit;
};

constexpr PadButton kPadButtons[] = {
    {12, InputBit::Up},     {13, InputBit::Down},    {14, InputBit::Left}, {15, InputBit::Right},
    {0, InputBit::Button1}, {1, InputBit::Button2},  {9, InputBit::Button9},
};

constexpr double kStickDeadZone = 1.0 / 20;

}  // namespace

InputStates PadStates(unsigned buttons, double x, double y) {
    InputStates states;
    for (const PadButton& b : kPadButtons)
        if (buttons & (1u << b.Index)) states.Set(b.Bit);
    if (x < -kStickDeadZone) states.Set(InputBit::Left);
    if (x > kStickDeadZone) states.Set(InputBit::Right);
    if (y < -kStickDeadZone) states.Set(InputBit::Up);
    if (y > kStickDeadZone) states.Set(InputBit::Down);
    return states;
}
