// How keyboard keys reach the game: the keys behind each input state, and the virtual-key
// codes the typing screens read.
#pragma once

#include <optional>

#include "platform/Input.h"

// The input state a key feeds, if any; `keypad` is true for keys of the numeric keypad.
std::optional<InputBit> InputBitForKey(int qtKey, bool keypad);

// The virtual-key code of a key (letters 65-90, digits 48-57, Backspace 8, Enter 13,
// Space 32, F1-F12 112-123, keypad digits 96-105 and the other common keys); 0 for a key
// without one.
int VirtualKeyForKey(int qtKey, bool keypad);
