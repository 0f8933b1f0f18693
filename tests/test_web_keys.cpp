// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keys: held states by place, typed codes by what the layout prints.
#include <gtest/gtest.h>

#include <cstdint>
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

namespace {

struct PadCase {
    unsigned Buttons;
    double X, Y;
    std::uint32_t States;  // InputStates bits
};

constexpr std::uint32_t Bit(InputBit b) { return 1u << int(b); }

TEST(WebKeys, PadsHoldTheDesktopsRoles) {
    const PadCase cases[] = {
        {0, 0, 0, 0},
        {1u << 12, 0, 0, Bit(InputBit::Up)},
        {1u << 15 | 1u << 0, 0, 0, Bit(InputBit::Right) | Bit(InputBit::Button1)},
        {1u << 1, 0, 0, Bit(InputBit::Button2)},
        {1u << 9, 0, 0, Bit(InputBit::Button9)},
        {1u << 2 | 1u << 3 | 1u << 8, 0, 0, 0},  // the other face buttons and Select do nothing
        {0, -0.04, 0.04, 0},                      // inside the dead zone
        {0, -0.06, 0.9, Bit(InputBit::Left) | Bit(InputBit::Down)},
        {0, 1, -1, Bit(InputBit::Right) | Bit(InputBit::Up)},
    };
    for (const PadCase& c : cases)
        EXPECT_EQ(PadStates(c.Buttons, c.X, c.Y).Bits(), c.States) << c.Buttons << " " << c.X << " " << c.Y;
}

}  // namespace

namespace {

// The page holds its states by the player's bindings, as the desktop does.
TEST(WebKeys, KeysAndPadsFollowThePlayersBindings) {
    Bindings b = Bindings::Defaults();
    ASSERT_TRUE(b.BindKey(Action::Left, 0, "KeyA"));
    ASSERT_TRUE(b.BindKey(Action::Pause, 0, "KeyP"));
    ASSERT_TRUE(b.BindPad(Action::Button1, 0, "x"));
    ASSERT_TRUE(b.BindPad(Action::Pause, 1, "righty+"));
    const HeldCase keys[] = {
        {"KeyA", InputBit::Left}, {"KeyH", std::nullopt}, {"ArrowLeft", InputBit::Left},
        {"KeyP", InputBit::Button9}, {"F2", InputBit::Button9},
    };
    for (const HeldCase& c : keys) EXPECT_EQ(InputBitForCode(c.Code, b), c.Bit) << c.Code;
    struct Case {
        unsigned Buttons;
        std::array<double, 4> Axes;
        std::uint32_t States;
    };
    const Case pads[] = {
        {1u << 2, {}, Bit(InputBit::Button1)},              // the west face button, "x"
        {1u << 0, {}, 0},                                   // the south one no longer
        {0, {0, 0, 0, 0.5}, Bit(InputBit::Button9)},        // right stick down
        {1u << 9, {0, 0, 0, -0.5}, Bit(InputBit::Button9)}, // Start still
        {0, {-0.5, 0, 0, 0}, Bit(InputBit::Left)},
    };
    for (const Case& c : pads) EXPECT_EQ(PadStates(c.Buttons, c.Axes, b).Bits(), c.States) << c.Buttons;
}

}  // namespace
