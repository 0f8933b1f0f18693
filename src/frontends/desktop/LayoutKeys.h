// SPDX-License-Identifier: GPL-3.0-or-later
// What the player's keyboard layout prints on a key, asked of the X server.
#pragma once

// The character the active layout gives the key at `xkbKeyCode` unshifted, 0 when there is
// none or no X server to ask (Wayland without XWayland, Qt's offscreen platform).
char32_t LayoutCharacterAt(int xkbKeyCode);
