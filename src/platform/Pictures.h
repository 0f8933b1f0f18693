// Named pictures cut into equal patterns, and the collections that hold them.
#pragma once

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

