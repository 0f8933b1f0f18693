// SPDX-License-Identifier: GPL-3.0-or-later
// The keys and controller inputs the player gives each action, kept in the settings store as
// text: keys by their place on the keyboard, named as KeyboardEvent.code names them ("KeyZ",
// "ArrowLeft"), controller inputs by SDL's game-controller names ("a", "dpleft", "leftx-").
// Every front end reads the same values.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"

class SettingsStore;

enum class Action { Left, Right, Up, Down, Button1, Button2, Pause };
constexpr int ActionCount = 7;

// What the player reads in the Controls dialog ("walk left").
const char* ActionLabel(Action a);
// The input state the action holds.
InputBit ActionBit(Action a);

struct Bindings {
    static constexpr int MaxKeys = 3;
    static constexpr int MaxPadInputs = 2;

    std::array<std::vector<std::string>, ActionCount> Keys;
    std::array<std::vector<std::string>, ActionCount> Pad;

    // The game's own tables: H J K L, the arrows and the keypad steer, Z and Space are button 1,
    // X and both Enters button 2; the pad's cross and left stick steer, the south face button
    // is button 1, the east one button 2, Start pauses.
    static Bindings Defaults();

    std::vector<std::string>& KeysOf(Action a) { return Keys[std::size_t(a)]; }
    const std::vector<std::string>& KeysOf(Action a) const { return Keys[std::size_t(a)]; }
    std::vector<std::string>& PadOf(Action a) { return Pad[std::size_t(a)]; }
    const std::vector<std::string>& PadOf(Action a) const { return Pad[std::size_t(a)]; }

    // The action a key or pad input is bound to, if any.
    std::optional<Action> ActionOfKey(std::string_view code) const;
    std::optional<Action> ActionOfPad(std::string_view input) const;
    // The input state a key holds: its action's, or Button9 for F2, which always pauses.
    std::optional<InputBit> BitOfKey(std::string_view code) const;

    // Binds the key (or pad input) to `a` in place `slot`, taking it from wherever it was;
    // a slot past the end adds it. False when the key may not be bound.
    bool BindKey(Action a, std::size_t slot, const std::string& code);
    bool BindPad(Action a, std::size_t slot, const std::string& input);

    // Reads the values from `key` of the store; a value that cannot be read takes the
    // action's default and its name goes into `unreadable`. A missing value is the default.
    static Bindings Load(const SettingsStore& store, const std::string& key, std::vector<std::string>& unreadable);
    void Save(SettingsStore& store, const std::string& key) const;

    bool operator==(const Bindings&) const = default;
};

// The names of the settings values ("KeysLeft", "PadLeft").
std::string KeysValueName(Action a);
std::string PadValueName(Action a);

// A key's KeyboardEvent.code is one the game knows.
bool IsKeyName(std::string_view code);
// The key is the game's own (Escape, the menu's F-keys) and cannot be bound. With Ctrl or Alt
// held, the menu's shortcuts (Ctrl+A, Ctrl+Q, Alt+Enter, Alt+G/O/H) cannot either.
bool IsReservedKey(std::string_view code, bool ctrl = false, bool alt = false);
// The name a key has on a US keyboard ("Z", "Left", "Keypad 8").
std::string KeyLabel(std::string_view code);
// The key's place as an X11 key code (the Linux key code plus 8), 0 for none; and back.
int XkbKeyCodeOf(std::string_view code);
std::string KeyNameOfXkbKeyCode(int keyCode);

// SDL game-controller names: buttons ("a", "start", "dpleft") and stick or trigger
// directions ("leftx-", "righty+", "lefttrigger").
bool IsPadName(std::string_view input);
std::string PadLabel(std::string_view input);

// The comma-separated text of a settings value; empty when it cannot be read: an unknown or
// reserved name, a name twice, or too many.
std::optional<std::vector<std::string>> ParseKeyList(std::string_view text);
std::optional<std::vector<std::string>> ParsePadList(std::string_view text);
std::string JoinNames(const std::vector<std::string>& names);
