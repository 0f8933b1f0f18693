// SPDX-License-Identifier: GPL-3.0-or-later
#include "Blits.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

namespace bench {

namespace {

// Truncates toward zero, since the engine's positions are doubles: -1.5 gives -1, not -2.
int Trunc(double v) { return int(std::trunc(v)); }

// Rectangles are half-open, so ones that only touch do not overlap: a.Right 10 with b.Left 10
// gives false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The part of a blit that lands on a width x height target, as source and target corners.
struct Clipped {
    int SrcX, SrcY, W, H, X, Y;
};

// Trims the source rectangle to the picture, then moves its start past whatever falls left of or
// above the target, and its end to the target's right and bottom edges. From {0,0,16,16} at X -4
// gives SrcX 4, X 0, W 12. A blit at or past the right edge gets W <= 0 and false.
bool Clip(const Blit& b, int width, int height, Clipped& out) {
    const Bitmap& src = b.Picture->Picture;
    int sl = std::max(b.From.Left, 0), st = std::max(b.From.Top, 0);
    int sr = std::min(b.From.Right, src.Width()), sb = std::min(b.From.Bottom, src.Height());
    int x = b.X + sl - b.From.Left, y = b.Y + st - b.From.Top;
    if (x < 0) { sl -= x; x = 0; }
    if (y < 0) { st -= y; y = 0; }
    sr = std::min(sr, sl + (width - x));
    sb = std::min(sb, st + (height - y));
    out = {sl, st, sr - sl, sb - st, x, y};
    return out.W > 0 && out.H > 0;
}

void AddPattern(std::vector<Blit>& out, const Bitmap& surface, const PictureItem* picture,
                int pattern, int x, int y) {
    if (!picture || pattern < 0 || pattern >= picture->PatternCount()) return;
    Blit b{picture, pattern, picture->PatternRect(pattern), x, y};
    Clipped c;
    // Clip only decides whether the blit lands at all. The blit is kept whole, with its full
    // pattern rectangle, and each user clips it again.
    if (Clip(b, surface.Width(), surface.Height(), c)) out.push_back(b);
}

}  // namespace

std::vector<Blit> CaptureDrawList(const TSpriteEngine& engine, const Bitmap& surface) {
    std::vector<Blit> blits;
    // The engine's offset is truncated once and added to every sprite's box and position.
    const int shiftX = Trunc(engine.X), shiftY = Trunc(engine.Y);
    const Rect screen{0, 0, surface.Width(), surface.Height()};
    for (const TSprite* sprite : engine.DrawOrder()) {
        if (!sprite->Visible) continue;
        Rect box = sprite->Box();
        box = {box.Left + shiftX, box.Top + shiftY, box.Right + shiftX, box.Bottom + shiftY};
        // Sprites are culled by box before their type is looked at. Sprites that are neither image
        // nor background sprites add nothing.
        if (!Overlap(box, screen)) continue;
        if (const auto* image = dynamic_cast<const TImageSprite*>(sprite)) {
            if (!image->Image) continue;
            const PictureItem& p = *image->Image;
            // The pattern is centred in the sprite's box: Width 32 with PatternW 16 puts it 8
            // pixels right of X.
            AddPattern(blits, surface, &p, Trunc(image->PatternPos) + image->PatternBase,
                       Trunc(image->X) + shiftX + (image->Width - p.PatternW()) / 2,
                       Trunc(image->Y) + shiftY + (image->Height - p.PatternH()) / 2);
        } else if (const auto* map = dynamic_cast<const TBackgroundSprite*>(sprite)) {
            if (!map->Image) continue;
            const PictureItem& p = *map->Image;
            const int x = Trunc(map->X) + shiftX, y = Trunc(map->Y) + shiftY;
            // One blit per map cell, with the cell's value as the pattern, laid out on a PatternW
            // by PatternH grid. Cells off the surface are dropped one by one.
            for (int row = 0; row < map->MapHeight(); ++row)
                for (int col = 0; col < map->MapWidth(); ++col)
                    AddPattern(blits, surface, &p, map->Cell(col, row), x + col * p.PatternW(),
                               y + row * p.PatternH());
        }
    }
    return blits;
}

long long CoveredPixels(const std::vector<Blit>& blits, int width, int height) {
    long long pixels = 0;
    for (const Blit& b : blits) {
        Clipped c;
        // Overlapping blits each count their own pixels, and transparent pixels are included.
        if (Clip(b, width, height, c)) pixels += (long long)c.W * c.H;
    }
    return pixels;
}

void DrawOurs(const std::vector<Blit>& blits, Bitmap& target) {
    // Drawing in list order lets later blits cover earlier ones.
    for (const Blit& b : blits) b.Picture->Draw(target, b.X, b.Y, b.Pattern);
}

// ---- SDL2 ---------------------------------------------------------------------------------

SdlBlitter::SdlBlitter(const std::vector<Blit>& blits, int width, int height) {
    // One SDL surface per distinct picture, shared by all its blits. The map's default null marks
    // a picture not yet wrapped.
    std::map<const PictureItem*, SDL_Surface*> made;
    for (const Blit& b : blits) {
        SDL_Surface*& s = made[b.Picture];
        if (!s) {
            // SDL wants a non-const pixel pointer. The surface only borrows the picture's pixels,
            // so the pictures must outlive the blitter.
            Bitmap& pixels = const_cast<Bitmap&>(b.Picture->Picture);
            s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.Row(0), pixels.Width(), pixels.Height(), 32,
                                                   pixels.Width() * 4, SDL_PIXELFORMAT_RGB888);
            if (!s) throw std::runtime_error(SDL_GetError());
            // With no blending the blit is a plain copy apart from the colour key, which is
            // compared on the low 24 bits the RGB888 format uses.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            if (b.Picture->Transparent) SDL_SetColorKey(s, SDL_TRUE, *b.Picture->Transparent & 0xFFFFFF);
            sources_.push_back(s);
        }
        // SDL clips the source to the picture and the target to the surface itself.
        items_.push_back({s, b.From.Left, b.From.Top, b.From.Width(), b.From.Height(), b.X, b.Y});
    }
    target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!target_) throw std::runtime_error(SDL_GetError());
}

SdlBlitter::~SdlBlitter() {
    for (SDL_Surface* s : sources_) SDL_FreeSurface(s);
    SDL_FreeSurface(target_);
}

void SdlBlitter::Draw() {
    for (const Item& i : items_) {
        SDL_Rect from{i.SrcX, i.SrcY, i.W, i.H};
        SDL_Rect to{i.X, i.Y, 0, 0};
        // SDL_BlitSurface ignores the target rectangle's size and writes the clipped rectangle
        // back into it, so both rectangles are rebuilt for each item.
        SDL_BlitSurface(i.Source, &from, target_, &to);
    }
}

Bitmap SdlBlitter::Target() const {
    Bitmap out(target_->w, target_->h);
    for (int y = 0; y < target_->h; ++y) {
        // Rows are stepped by pitch, which may be wider than the width times four bytes.
        const auto* row = reinterpret_cast<const Colour*>(static_cast<const char*>(target_->pixels) +
                                                          std::size_t(y) * target_->pitch);
        for (int x = 0; x < target_->w; ++x) out.SetPixel(x, y, row[x]);
    }
    return out;
}

// ---- memcpy -------------------------------------------------------------------------------

MemcpyFloor::MemcpyFloor(const std::vector<Blit>& blits, int width, int height, bool wholeRows)
    : target_(std::size_t(width) * height) {
    // All clipping and run finding happens here, so Draw does nothing but memcpy.
    for (const Blit& b : blits) {
        Clipped c;
        if (!Clip(b, width, height, c)) continue;
        const std::optional<Colour> key = b.Picture->Transparent;
        for (int r = 0; r < c.H; ++r) {
            const Colour* from = b.Picture->Picture.Row(c.SrcY + r) + c.SrcX;
            const std::size_t to = std::size_t(c.Y + r) * width + c.X;
            if (wholeRows || !key) {
                rows_.push_back({from, to, std::size_t(c.W) * sizeof(Colour)});
                continue;
            }
            // Splits the row into runs of pixels that are not the key: for K a b K c it records
            // two pixels at i 1 and one pixel at i 4.
            for (int i = 0; i < c.W;) {
                if (from[i] == (*key & 0xFFFFFF)) {
                    ++i;
                    continue;
                }
                int end = i;
                while (end < c.W && from[end] != (*key & 0xFFFFFF)) ++end;
                rows_.push_back({from + i, to + std::size_t(i), std::size_t(end - i) * sizeof(Colour)});
                i = end;
            }
        }
    }
}

long long MemcpyFloor::Pixels() const {
    long long bytes = 0;
    for (const Row& r : rows_) bytes += (long long)r.Bytes;
    // Blits can overlap, so a pixel counts once for each blit that writes it.
    return bytes / (long long)sizeof(Colour);
}

void MemcpyFloor::Draw() {
    Colour* to = target_.data();
    // Offsets are in pixels from the target's start. Later runs overwrite earlier ones where they
    // overlap.
    for (const Row& r : rows_) std::memcpy(to + r.Offset, r.From, r.Bytes);
}

}  // namespace bench
