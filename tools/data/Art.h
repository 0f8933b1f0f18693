// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-drawn sources under assets/art/: one shared palette and text-grid sprites.
//
// palette.txt   one colour a line: KEY RRGGBB [name]; KEY is one printable character,
//               "." is reserved for see-through pixels.
// *.art         sprites: a line "sprite NAME", then the rows of the grid, one palette key a
//               pixel, then "end". Outside a sprite, blank lines and lines starting with "#"
//               are ignored.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Paint.h"

struct ArtSprite {
    std::string Name;
    int Width = 0, Height = 0;
    std::vector<std::string> Rows;
    std::string Where;  // file:line, for messages
};

// How a sprite is put on a canvas.
struct SpriteStyle {
    bool Flip = false;                 // mirrored left to right
    std::map<char, char> Recolour;     // key drawn with another key's colour
    std::optional<Colour> Tint;        // every pixel mixed towards this colour
    double TintAmount = 0;
};

class ArtLibrary {
public:
    // Reads DIR/palette.txt and every DIR/*.art in name order.
    bool Load(const std::string& dir, std::string& error);
    bool ParsePalette(const std::string& where, const std::string& text, std::string& error);
    bool ParseSprites(const std::string& where, const std::string& text, std::string& error);

    const ArtSprite* Find(const std::string& name) const;
    std::optional<Colour> ColourOf(char key) const;
    int SpriteCount() const { return int(sprites_.size()); }

    // Draws the sprite with its top-left corner at (x, y).
    void Draw(Canvas& canvas, const ArtSprite& sprite, int x, int y, const SpriteStyle& style = {}) const;

private:
    std::map<char, Colour> palette_;
    std::map<std::string, ArtSprite> sprites_;
};
