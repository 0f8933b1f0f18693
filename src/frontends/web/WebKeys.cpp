// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/web/WebKeys.h"

namespace {

struct CodeKey {
    std::string_view Code;
    int VirtualKey;
};

// Searched by code only after the digit, keypad, letter and F-key rules of VirtualKeyForCode have
// passed; left and right modifiers and both Enter keys share one code.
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

// Uppercases a one-character Latin letter and gives 0 for anything else, longer text included, so
// 0 can stand for no letter: "q" gives 81 ('Q').
int UpperLatinLetter(std::string_view text) {
    if (text.size() != 1) return 0;
    const char c = text.front();
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return c;
    return 0;
}

// "KeyQ" -> 'Q', "Digit7" -> '7', "F12" -> 12, "Numpad3" -> 3: the part after the prefix.
std::optional<std::string_view> After(std::string_view code, std::string_view prefix) {
    // The code must be longer than the prefix, so a bare "F" or "Key" gives nothing while "F1"
    // gives "1".
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return std::nullopt;
    return code.substr(prefix.size());
}

// -1 for any non-digit; once the value passes 99 a further digit also gives -1, so "123" reads as
// 123 but "1234" as -1.
int SmallNumber(std::string_view digits) {
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || n > 99) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::optional<InputBit> InputBitForCode(std::string_view code, const Bindings& bindings) {
    return bindings.BitOfKey(code);
}

// The rules' order matters: the digit row gives its digit character whatever `key` holds, so
// "Digit7" gives 55 even when the layout prints another symbol there.
int VirtualKeyForCode(std::string_view code, std::string_view key) {
    // Some layouts (AZERTY) want Shift for the digits: the row types them either way.
    if (const auto digit = After(code, "Digit"); digit && digit->size() == 1 && SmallNumber(*digit) >= 0)
        return digit->front();
    if (const auto keypad = After(code, "Numpad")) {
        if (keypad->size() == 1 && SmallNumber(*keypad) >= 0) {
            // Keypad digits count from 96, so "Numpad3" with key "3" gives 99; with NumLock off
            // the named key decides, "PageDown" giving 34, and anything else is 0 without trying
            // the later rules.
            if (key.size() == 1 && key.front() >= '0' && key.front() <= '9') return 96 + (key.front() - '0');
            for (const CodeKey& k : kNamedKeys)
                if (k.Code == key) return k.VirtualKey;
            return 0;
        }
    }
    // The layout's printed letter beats the key's place: code "KeyQ" with key "a" gives 'A'.
    if (const int letter = UpperLatinLetter(key)) return letter;
    // A layout without Latin letters (Cyrillic, Greek) types the US letter of the key's place.
    if (const auto place = After(code, "Key"); place && UpperLatinLetter(*place)) return UpperLatinLetter(*place);
    // "F5" gives 111 + 5 = 116; "F13" fails the range and falls through to the table, which has no
    // match, giving 0.
    if (const auto f = After(code, "F")) {
        const int n = SmallNumber(*f);
        if (n >= 1 && n <= 12) return 111 + n;
    }
    for (const CodeKey& k : kVirtualKeys)
        if (k.Code == code) return k.VirtualKey;
    return 0;
}

namespace {

// SDL's names for the inputs of a pad with the standard mapping: its buttons by index, and the
// stick directions by axis.
constexpr std::string_view kPadButtons[] = {
    "a", "b", "x", "y", "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger", "back", "start",
    "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright", "guide",
};
constexpr std::string_view kPadAxes[] = {"leftx", "lefty", "rightx", "righty"};

constexpr double kStickDeadZone = 1.0 / 20;

bool Presses(std::string_view input, unsigned buttons, const std::array<double, 4>& axes) {
    for (std::size_t i = 0; i < std::size(kPadButtons); ++i)
        if (kPadButtons[i] == input) return buttons & (1u << i);
    for (std::size_t i = 0; i < std::size(kPadAxes); ++i)
        if (input.size() == kPadAxes[i].size() + 1 && input.substr(0, kPadAxes[i].size()) == kPadAxes[i])
            return input.back() == '-' ? axes[i] < -kStickDeadZone : axes[i] > kStickDeadZone;
    return false;
}

}  // namespace

// Any pressed button wins over every stick, in table order; a stick counts only past 0.5, ten
// times the dead zone, so axes[0] = -0.7 gives "leftx-".
std::string PadInputPressed(unsigned buttons, const std::array<double, 4>& axes) {
    for (std::size_t i = 0; i < std::size(kPadButtons); ++i)
        if (buttons & (1u << i)) return std::string(kPadButtons[i]);
    for (std::size_t i = 0; i < std::size(kPadAxes); ++i)
        if (axes[i] < -0.5 || axes[i] > 0.5) return std::string(kPadAxes[i]) + (axes[i] < 0 ? "-" : "+");
    return {};
}

InputStates PadStates(unsigned buttons, double x, double y) {
    return PadStates(buttons, {x, y, 0, 0}, Bindings::Defaults());
}

// Several inputs bound to one action are ORed: the action's bit is set when any one of them
// presses.
InputStates PadStates(unsigned buttons, const std::array<double, 4>& axes, const Bindings& bindings) {
    InputStates states;
    for (int a = 0; a < ActionCount; ++a)
        for (const std::string& input : bindings.PadOf(Action(a)))
            if (Presses(input, buttons, axes)) states.Set(ActionBit(Action(a)));
    return states;
}
