// SPDX-License-Identifier: GPL-3.0-or-later
// How keyboard keys reach the game: the keys behind each input state, and the virtual-key
// codes the typing screens read.
//
// Held controls go by where a key sits, as on a US keyboard, so H J K L Z X steer on any layout.
// Typed letters go by what the layout prints on the key, so a code is typed as it is shown;
// a layout without Latin letters types the US letter of the key's place.
#pragma once

#include <compare>
#include <optional>

#include <string>

#include "platform/Bindings.h"
#include "platform/Input.h"

class QKeyEvent;

// One key of the keyboard, the same when it goes down and when it comes up, whatever NumLock,
// Shift or the layout did in between: its scan code, or where the platform gives none, the
// key Qt names.
struct PhysicalKey {
    int ScanCode = 0;
    int QtKey = 0;
    auto operator<=>(const PhysicalKey&) const = default;
};
PhysicalKey PhysicalKeyOf(const QKeyEvent& e);

// The key's place, by its KeyboardEvent.code ("KeyZ"): from its scan code, or where the platform
// gives none, from Qt's name for it. Empty for a key the game does not know.
std::string KeyNameOf(const QKeyEvent& e);
// The same for a key known only by Qt's name for it; `keypad` is true for keys of the numeric
// keypad.
std::string KeyNameOf(int qtKey, bool keypad);

// The input state a key feeds under `bindings`, if any.
std::optional<InputBit> InputBitForKey(const QKeyEvent& e, const Bindings& bindings = Bindings::Defaults());
std::optional<InputBit> InputBitForKey(int qtKey, bool keypad, const Bindings& bindings = Bindings::Defaults());

// The virtual-key code a key types: the letter the layout gives it (else the US letter of its
// place), a digit for every key of the digit row, shifted or not, and the code of any other key.
int VirtualKeyForKey(const QKeyEvent& e);
// The virtual-key code of a key known only by Qt's name for it (letters 65-90, digits 48-57,
// Backspace 8, Enter 13, Space 32, F1-F12 112-123, keypad digits 96-105 and the other common
// keys); 0 for a key without one.
int VirtualKeyForKey(int qtKey, bool keypad);
