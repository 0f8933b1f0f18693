// SPDX-License-Identifier: GPL-3.0-or-later
// One frame's sprite list as blits, drawn three ways side by side: by our blitter, by SDL2's
// software blitter with a colour key, and as plain memcpy of the bytes the blits cover.
#pragma once

#include <vector>

#include "platform/Bitmap.h"
#include "platform/Pictures.h"
#include "platform/Sprites.h"

struct SDL_Surface;

namespace bench {

struct Blit {
    const PictureItem* Picture = nullptr;
    int Pattern = 0;
    Rect From;   // the pattern's rectangle in its picture
    int X = 0, Y = 0;
};

// What the engine draws onto `surface` this frame, in drawing order, by its own rules
// (visible, box strictly overlapping the surface, pattern present); blits that land wholly
// off the surface are left out.
std::vector<Blit> CaptureDrawList(const TSpriteEngine& engine, const Bitmap& surface);

// The pixels the blits cover once clipped to a surface of that size.
long long CoveredPixels(const std::vector<Blit>& blits, int width, int height);

// Our blitter, exactly as the engine calls it.
void DrawOurs(const std::vector<Blit>& blits, Bitmap& target);

// SDL2's blitter on surfaces sharing our pictures' pixels, 32-bit XRGB like ours, with the
// transparent colour as colour key.
class SdlBlitter {
public:
    SdlBlitter(const std::vector<Blit>& blits, int width, int height);
    ~SdlBlitter();
    SdlBlitter(const SdlBlitter&) = delete;
    SdlBlitter& operator=(const SdlBlitter&) = delete;

    void Draw();
    // The target read back as a picture, for checking that both blitters agree.
    Bitmap Target() const;

private:
    struct Item {
        SDL_Surface* Source;
        int SrcX, SrcY, W, H, X, Y;
    };
    std::vector<SDL_Surface*> sources_;
    std::vector<Item> items_;
    SDL_Surface* target_ = nullptr;
};

// The physical floor: memcpy of the bytes the blits write, run by run of pixels that are not
// transparent (found beforehand), or, with `wholeRows`, of every clipped row whole.
class MemcpyFloor {
public:
    MemcpyFloor(const std::vector<Blit>& blits, int width, int height, bool wholeRows = false);
    void Draw();
    long long Pixels() const;

private:
    struct Row {
        const Colour* From;
        std::size_t Offset;  // into the target
        std::size_t Bytes;
    };
    std::vector<Row> rows_;
    std::vector<Colour> target_;
};

}  // namespace bench
