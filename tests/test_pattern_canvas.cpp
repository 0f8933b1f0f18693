// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing into one pattern of a picture (the game writes text into pictures this way).
#include <gtest/gtest.h>

#include "platform/Pictures.h"

namespace {
constexpr Colour kBlack = 0, kRed = RGB(255, 0, 0), kKey = RGB(4, 254, 4), kInk = RGB(1, 2, 3);
}

TEST(PatternCanvas, FillsAndDrawsOnlyInsideItsPattern) {
    PictureItem target;
    target.Picture = Bitmap(8, 4, kBlack);  // two 4 x 4 patterns side by side
    target.PatternWidth = target.PatternHeight = 4;

    PictureItem glyph;
    glyph.Picture = Bitmap(3, 3, kInk);
    glyph.Picture.SetPixel(0, 0, kKey);
    glyph.Transparent = kKey;

    PatternCanvas canvas(target, 1);
    canvas.FillRect({0, 0, 10, 10}, kRed);
    canvas.Draw(glyph, 2, 2, 0);   // hangs over the pattern's bottom-right corner
    canvas.Draw(glyph, 0, 0, 1);   // a pattern the glyph lacks draws nothing

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            Colour want = x < 4 ? kBlack : kRed;
            if (x >= 4 + 2 && y >= 2 && !(x == 6 && y == 2)) want = kInk;
            EXPECT_EQ(target.Picture.Pixel(x, y), want) << x << "," << y;
        }
}
