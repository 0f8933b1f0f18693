// SPDX-License-Identifier: GPL-3.0-or-later
// Named pictures cut into equal patterns, and the collections that hold them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/NamedCollection.h"

class PictureItem {
public:
    std::string Name;
    Bitmap Picture;
    // 0 means the whole picture is one pattern in that direction.
    int PatternWidth = 0, PatternHeight = 0;
    std::optional<Colour> Transparent;

    int PatternW() const { return PatternWidth > 0 ? PatternWidth : Picture.Width(); }
    int PatternH() const { return PatternHeight > 0 ? PatternHeight : Picture.Height(); }
    // Patterns count left to right, then top to bottom.
    int PatternCount() const;
    Rect PatternRect(int pattern) const;

    // Draws with the pattern's top-left corner at (x, y); a pattern outside
    // 0 .. PatternCount()-1 draws nothing.
    void Draw(Bitmap& target, int x, int y, int pattern) const;
    void StretchDraw(Bitmap& target, const Rect& to, int pattern) const;

    // Works out ahead of the first draw what drawing needs, so that the frames that draw the
    // picture find it ready: a set prepares its pictures as it is read. Drawing prepares
    // again by itself once the pixels, the pattern size or the transparent colour changed.
    void PrepareDrawing() const;

private:
    // The pattern grid, worked out again only when the picture or the pattern size changed:
    // a frame draws the same few pictures a thousand times.
    struct Grid {
        int width = -1, height = -1, patternW = 0, patternH = 0;
        int across = 0, count = 0;
    };
    const Grid& Layout() const;

    // Where each row of each pattern is not transparent, as runs of columns within the
    // pattern: drawing copies just those, and skips the rest without looking at it. Made on
    // the first draw and again whenever the pixels, the pattern size or the transparent
    // colour have changed since.
    struct Runs {
        std::uint64_t stamp = 0;
        const Colour* pixels = nullptr;
        Colour key = 0;
        int patternW = -1, patternH = -1, count = -1;
        bool made = false;
        // Row r of pattern p has the runs from start[p * patternH + r] to the next start, each a
        // pair of columns [first, last + 1).
        std::vector<std::uint32_t> start;
        std::vector<std::uint16_t> columns;
    };
    const Runs& OpaqueRuns(const Grid& grid, Colour key) const;

    mutable Grid grid_;
    mutable Runs runs_;
};

// Drawing onto one pattern of a picture, in the pattern's own coordinates, clipped to it.
class PatternCanvas {
public:
    PatternCanvas(PictureItem& item, int pattern);
    void FillRect(const Rect& r, Colour c);
    // Draws a pattern of `source` with its top-left corner at (x, y), leaving out the
    // source's transparent colour.
    void Draw(const PictureItem& source, int x, int y, int pattern);

private:
    Bitmap& picture_;
    Rect area_;
};

using PictureCollection = NamedCollection<PictureItem>;
using PictureRef = PictureCollection::Ref;

