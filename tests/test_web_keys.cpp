// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keys: held states by place, typed codes by what the layout prints.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontends/web/WebKeys.h"

namespace {

struct HeldCase {
    const char* Code;
    std::optional<InputBit> Bit;
};

TEST(WebKeys, HoldTheDesktopsStatesByPlace) {
    const HeldCase cases[] = {
        {"KeyK", InputBit::Up},          {"ArrowUp", InputBit::Up},        {"Numpad8", InputBit::Up},
        {"KeyJ", InputBit::Down},        {"Numpad2", InputBit::Down},      {"KeyH", InputBit::Left},
        {"ArrowLeft", InputBit::Left},   {"KeyL", InputBit::Right},        {"Numpad6", InputBit::Right},
        {"KeyZ", InputBit::Button1},     {"Space", InputBit::Button1},     {"KeyX", InputBit::Button2},
        {"Enter", InputBit::Button2},    {"NumpadEnter", InputBit::Button2}, {"F2", InputBit::Button9},
        // The digit row is not the keypad; other letters hold nothing.
        {"Digit8", std::nullopt},        {"KeyA", std::nullopt},           {"Numpad5", std::nullopt},
        {"", std::nullopt},
    };
    for (const HeldCase& c : cases) EXPECT_EQ(InputBitForCode(c.Code), c.Bit) << c.Code;
}

struct TypedCase {
    const char* Code;
    const char* Key;
    int VirtualKey;
};

TEST(WebKeys, TypeWhatTheLayoutPrints) {
    const TypedCase cases[] = {
        {"KeyQ", "q", 'Q'},
        {"KeyQ", "A", 'A'},             // AZERTY: the letter printed, not the place
        {"KeyQ", "\xD0\xB9", 'Q'},      // Cyrillic: the US letter of the place
        {"Digit1", "&", '1'},           // AZERTY's digit row types digits unshifted
        {"Digit0", "0", '0'},
        {"Numpad7", "7", 103},          // NumLock on
        {"Numpad7", "Home", 36},        // NumLock off: the key it stands for
        {"F1", "F1", 112},              {"F12", "F12", 123},
        {"Backspace", "Backspace", 8},  {"Enter", "Enter", 13},  {"NumpadEnter", "Enter", 13},
        {"Space", " ", 32},             {"ShiftRight", "Shift", 16}, {"ArrowDown", "ArrowDown", 40},
        {"Escape", "Escape", 27},
        {"Minus", "-", 0},              {"F13", "F13", 0},       {"KeyFoo", "", 0},
    };
    for (const TypedCase& c : cases)
        EXPECT_EQ(VirtualKeyForCode(c.Code, c.Key), c.VirtualKey) << c.Code << " " << c.Key;
}

}  // namespace
