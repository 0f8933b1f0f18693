// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paint.h"

// Rounds and clamps each channel: 0x804020 times 1.5 gives 0xC06030, and times 3 gives 0xFFC060.
Colour Scale(Colour c, double f) {
    auto ch = [&](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return RGB(ch(RedOf(c)), ch(GreenOf(c)), ch(BlueOf(c)));
}

// A channel of 0x40 becomes 0x40 + (0xFF - 0x40) * 0.5 = 159.5, which rounds to 160 (0xA0).
Colour Lighter(Colour c) { return Mix(c, 0xFFFFFF, 0.5); }

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return RGB(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
}

// Uses the common 0.299/0.587/0.114 weights, which sum to 1, so white gives 255 and black 0.
double Luma(Colour c) { return 0.299 * RedOf(c) + 0.587 * GreenOf(c) + 0.114 * BlueOf(c); }

// Indexing by the low two bits repeats the matrix every 4 pixels. The added 0.5 places every
// threshold between 1/32 and 31/32, never exactly 0 or 1.
double Bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

Canvas::Canvas(Bitmap& picture, std::optional<Colour> key) : picture_(picture), key_(key) {}

// Drops pixels outside the bitmap and any bits above 24. A colour equal to the key has the low bit
// of each channel flipped, so key 0xFF00FF is drawn as 0xFE01FE and no drawn pixel reads as
// transparent.
void Canvas::Put(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= picture_.Width() || y >= picture_.Height()) return;
    c &= 0xFFFFFF;
    if (key_ && c == *key_) c ^= 0x010101;
    picture_.SetPixel(x, y, c);
}

// Writes the background straight to the bitmap, bypassing the nudge in `Put`.
void Canvas::Erase(int x, int y) {
    if (x < 0 || y < 0 || x >= picture_.Width() || y >= picture_.Height()) return;
    picture_.SetPixel(x, y, Background());
}

// A pixel counts as clear when it equals `Background()`, so `Canvas::Outline` treats any pixel
// drawn in the background colour as empty.
bool Canvas::IsClear(int x, int y) const {
    if (x < 0 || y < 0 || x >= picture_.Width() || y >= picture_.Height()) return true;
    return picture_.Pixel(x, y) == Background();
}

// Right and bottom edges are exclusive: `Fill(0, 0, 2, 2, c)` paints 4 pixels.
void Canvas::Fill(int l, int t, int r, int b, Colour c) {
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) Put(x, y, c);
}

// Draws a one-pixel border on the inner edge of the same half-open rectangle, at rows `t` and `b -
// 1` and columns `l` and `r - 1`.
void Canvas::Frame(int l, int t, int r, int b, Colour c) {
    for (int x = l; x < r; ++x) { Put(x, t, c); Put(x, b - 1, c); }
    for (int y = t; y < b; ++y) { Put(l, y, c); Put(r - 1, y, c); }
}

// A pixel is painted when its centre (`x + 0.5`, `y + 0.5`) lies inside the ellipse. The loops
// cover the bounding box rounded outward.
void Canvas::Ellipse(double cx, double cy, double rx, double ry, Colour c) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Put(x, y, c);
        }
}

// Takes one step per pixel along the longer axis, and at least one step: (0,0) to (3,1) gives `n`
// = 3, so four points at t = 0, 1/3, 2/3 and 1, each floored.
void Canvas::Line(double x0, double y0, double x1, double y1, Colour c) {
    const int n = std::max(1, int(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        Put(int(std::floor(x0 + (x1 - x0) * t)), int(std::floor(y0 + (y1 - y0) * t)), c);
    }
}

// All ring pixels are found before any is painted. Otherwise pixels painted earlier in the scan
// would count as drawn and the ring would grow thicker. Neighbours outside `area` are ignored.
void Canvas::Outline(const Rect& area, Colour c, bool corners) {
    std::vector<std::pair<int, int>> ring;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            if (!IsClear(x, y)) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    if (!corners && dx != 0 && dy != 0) continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < area.Left || ny < area.Top || nx >= area.Right || ny >= area.Bottom) continue;
                    touches = !IsClear(nx, ny);
                }
            if (touches) ring.emplace_back(x, y);
        }
    for (const auto& [x, y] : ring) Put(x, y, c);
}

// A pattern size of 0 means the whole picture. A 96x64 picture with 32x32 patterns gives `Across`
// 3 and `Count` 6; leftover pixels past the last whole pattern are ignored.
Patterns PatternsOf(const PictureSource& s) {
    const int pw = s.PatternWidth > 0 ? s.PatternWidth : s.Width;
    const int ph = s.PatternHeight > 0 ? s.PatternHeight : s.Height;
    return {pw, ph, s.Width / pw, (s.Width / pw) * (s.Height / ph)};
}

// Only an `=` after the first character makes an option, so `=x` stays a word and `a=b=c` gives
// key `a` with value `b=c`.
LookArgs::LookArgs(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        const std::size_t eq = a.find('=');
        if (eq != std::string::npos && eq > 0) Options.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        else Words.push_back(a);
    }
}

// If a key is given more than once, the first value wins.
std::string LookArgs::Get(const std::string& key, const std::string& fallback) const {
    for (const auto& [k, v] : Options)
        if (k == key) return v;
    return fallback;
}

bool LookArgs::Has(const std::string& key) const {
    for (const auto& [k, v] : Options)
        if (k == key) return true;
    return false;
}
