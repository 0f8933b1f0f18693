// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing helpers shared by every look: a canvas that keeps the transparent colour for
// background pixels only, colour arithmetic and the pattern grid of a picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Manifest.h"
#include "platform/Bitmap.h"

inline int RedOf(Colour c) { return int((c >> 16) & 0xFF); }
inline int GreenOf(Colour c) { return int((c >> 8) & 0xFF); }
inline int BlueOf(Colour c) { return int(c & 0xFF); }

// Each channel times f, clamped.
Colour Scale(Colour c, double f);
// Halfway to white.
Colour Lighter(Colour c);
// a + (b - a) * t per channel, t clamped to 0..1.
Colour Mix(Colour a, Colour b, double t);
// Perceived brightness 0..255.
double Luma(Colour c);

// Ordered 4 x 4 dither threshold in 0..1 for pixel (x, y).
double Bayer(int x, int y);

// Small deterministic random numbers for drawings (stars, grain).
class Dice {
public:
    explicit Dice(unsigned seed) : state_(seed * 2654435761u + 0x9E3779B9u) { if (!state_) state_ = 1; }
    unsigned Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % unsigned(n)); }
    double Unit() { return double(Next() & 0xFFFFFF) / double(0x1000000); }

private:
    unsigned state_;
};

class Canvas {
public:
    Canvas(Bitmap& picture, std::optional<Colour> key);

    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }
    Colour Background() const { return key_ ? *key_ : 0x101018; }
    bool HasKey() const { return bool(key_); }

    // A drawn pixel that would match the transparent colour is nudged by one step.
    void Put(int x, int y, Colour c);
    // Leaves the pixel transparent (or the opaque background).
    void Erase(int x, int y);
    bool IsClear(int x, int y) const;  // outside counts as clear
    Colour Get(int x, int y) const { return picture_.Pixel(x, y); }
    void Clear(const Rect& r) { picture_.FillRect(r, Background()); }
    void Fill(int l, int t, int r, int b, Colour c);
    void Frame(int l, int t, int r, int b, Colour c);
    // A filled ellipse inside the rectangle (fractional centre and radii).
    void Ellipse(double cx, double cy, double rx, double ry, Colour c);
    void Line(double x0, double y0, double x1, double y1, Colour c);
    // Every clear pixel of `area` that touches a drawn one (four neighbours; eight with
    // `corners`) becomes `c`.
    void Outline(const Rect& area, Colour c, bool corners = false);

private:
    Bitmap& picture_;
    std::optional<Colour> key_;
};

struct Patterns {
    int Width, Height, Across, Count;
    Rect At(int i) const {
        const int x = (i % Across) * Width, y = (i / Across) * Height;
        return {x, y, x + Width, y + Height};
    }
};

Patterns PatternsOf(const PictureSource& s);

// "key=value" look arguments; plain words are kept in order as positional arguments.
struct LookArgs {
    std::vector<std::string> Words;
    std::vector<std::pair<std::string, std::string>> Options;
    explicit LookArgs(const std::vector<std::string>& args);
    std::string Get(const std::string& key, const std::string& fallback = "") const;
    bool Has(const std::string& key) const;
};
