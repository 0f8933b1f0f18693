// SPDX-License-Identifier: GPL-3.0-or-later
// A small 5 x 7 bitmap font for the captions of the contact sheets.
#pragma once

#include <cstdint>

// Seven rows of five pixels, top row first; bit 4 is the leftmost pixel.
struct Glyph5x7 {
    std::uint8_t Rows[7];
};

constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

// Letters (either case), digits, ". ! - : space", '*' star, '#' heart, '<' and '>' arrows.
// nullptr for anything else, which draws as a blank.
const Glyph5x7* GlyphForChar(char c);
// The game font's glyph order: 0 blank, 1..26 A..Z, 27 '.', 28 '!', 29 star, 30 heart,
// 31 left arrow, 32 right arrow, 33 and 34 shards, 35..44 digits. nullptr for a blank and
// for 45 (the cursor is a solid block, not a glyph) and beyond.
const Glyph5x7* GamefontGlyph(int index);
