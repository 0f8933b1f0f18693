// SPDX-License-Identifier: GPL-3.0-or-later
// How the page's keys reach the game, by KeyboardEvent.code (the key's place, named as on a
// US keyboard) and KeyboardEvent.key (what the layout prints on it).
//
// Held controls go by place, so H J K L Z X steer on any layout, as on the desktop. Typed
// letters go by what the layout prints, so a code is typed as it is shown; a layout without
// Latin letters types the US letter of the key's place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bindings.h"
#include "platform/Input.h"

// The input state the key at `code` feeds under `bindings`, if any.
std::optional<InputBit> InputBitForCode(std::string_view code, const Bindings& bindings = Bindings::Defaults());

// The virtual-key code a key types: the Latin letter `key` gives (else the US letter of the
// place), a digit for every key of the digit row, shifted or not, keypad digits 96-105, F1-F12
// 112-123 and the other common keys; 0 for a key without one.
int VirtualKeyForCode(std::string_view code, std::string_view key);

// The states a game controller with the Gamepad API's standard mapping holds: `buttons` has bit
// i set while button i is pressed; `x`, `y` are the left stick, -1 to 1. The desktop's roles: the
// pad's cross steers, the south face button is Button1, the east one Button2, Start Button9;
// the stick steers beyond a twentieth of its travel.
InputStates PadStates(unsigned buttons, double x, double y);
// The same under `bindings`, with both sticks: `axes` are the standard mapping's left x, left
// y, right x, right y. The triggers are buttons 6 and 7 there.
InputStates PadStates(unsigned buttons, const std::array<double, 4>& axes, const Bindings& bindings);
// The SDL name of the first input the pad presses: a button, or a stick pushed past half its
// travel; empty for none. How the page's Controls window learns a pad input.
std::string PadInputPressed(unsigned buttons, const std::array<double, 4>& axes);
