// SPDX-License-Identifier: GPL-3.0-or-later
// Big letters for banners, labels and logos, built from the 5 x 7 glyphs of assets/art/font.art.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Art.h"

struct LetterStyle {
    int Scale = 1;                  // each glyph pixel becomes Scale x Scale
    int Gap = 1;                    // pixels between letters
    bool Proportional = false;      // letters as wide as their ink (digits keep their width)
    std::vector<Colour> Fill = {0xFFFFFF};  // gradient stops, top to bottom of a letter
    bool Bevel = false;             // lit top edges, shaded bottom edges
    std::optional<Colour> Outline;  // a ring round every letter
    int OutlineWidth = 1;
    std::optional<Colour> Shadow;   // a copy of the letters behind them, offset
    int ShadowX = 1, ShadowY = 1;
};

// The font sprite for a character ("glyph.A", "glyph.dot" ...), nullptr for a blank.
const ArtSprite* LetterGlyph(const ArtLibrary& art, char c);
// Width and height the text takes, outline and shadow included.
int LetteringWidth(const ArtLibrary& art, const std::string& text, const LetterStyle& style);
int LetteringHeight(const LetterStyle& style);
// Draws the text with the top-left corner of its box at (x, y).
void DrawLettering(Canvas& canvas, const ArtLibrary& art, const std::string& text, int x, int y,
                   const LetterStyle& style);
// The largest scale up to `most` at which the text fits in w x h (0 when none does).
int FitLettering(const ArtLibrary& art, const std::string& text, LetterStyle style, int w, int h, int most);
// Centred in the rectangle.
void CentreLettering(Canvas& canvas, const ArtLibrary& art, const std::string& text, const Rect& in,
                     const LetterStyle& style);
