#include "platform/Bitmap.h"

#include <algorithm>

Bitmap::Bitmap(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * height_, fill & 0xFFFFFF) {}

void Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    std::vector<Colour> next(std::size_t(width) * height, 0);
    const int w = std::min(width, width_), h = std::min(height, height_);
    for (int y = 0; y < h; ++y)
        std::copy_n(Row(y), w, next.data() + std::size_t(y) * width);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
}

void Bitmap::Fill(Colour c) { std::fill(pixels_.begin(), pixels_.end(), c & 0xFFFFFF); }

void Bitmap::FillRect(const Rect& r, Colour c) {
    const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
    const int rr = std::min(r.Right, width_), b = std::min(r.Bottom, height_);
    if (l >= rr || t >= b) return;
    for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + rr, c & 0xFFFFFF);
}

void Bitmap::Draw(const Bitmap& src, const Rect& from, int x, int y,
                  std::optional<Colour> transparent) {
    // Clip the source rectangle to the source picture, then to the target.
    int sl = std::max(from.Left, 0), st = std::max(from.Top, 0);
    int sr = std::min(from.Right, src.width_), sb = std::min(from.Bottom, src.height_);
    x += sl - from.Left;
    y += st - from.Top;
    if (x < 0) { sl -= x; x = 0; }
    if (y < 0) { st -= y; y = 0; }
    sr = std::min(sr, sl + (width_ - x));
    sb = std::min(sb, st + (height_ - y));
    const int w = sr - sl, h = sb - st;
    if (w <= 0 || h <= 0) return;
    if (!transparent) {
        for (int row = 0; row < h; ++row)
            std::copy_n(src.Row(st + row) + sl, w, Row(y + row) + x);
        return;
    }
    const Colour key = *transparent & 0xFFFFFF;
    for (int row = 0; row < h; ++row) {
        const Colour* s = src.Row(st + row) + sl;
        Colour* d = Row(y + row) + x;
        for (int i = 0; i < w; ++i)
            if (s[i] != key) d[i] = s[i];
    }
}

void Bitmap::StretchDraw(const Bitmap& src, const Rect& from, const Rect& to,
                         std::optional<Colour> transparent) {
    const int fw = from.Width(), fh = from.Height(), tw = to.Width(), th = to.Height();
    if (fw <= 0 || fh <= 0 || tw <= 0 || th <= 0) return;
    const int x0 = std::max(to.Left, 0), x1 = std::min(to.Right, width_);
    const int y0 = std::max(to.Top, 0), y1 = std::min(to.Bottom, height_);
    if (x0 >= x1 || y0 >= y1) return;
    // Source column of each target column, worked out once per call.
    std::vector<int> columns(std::size_t(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[std::size_t(x - x0)] = from.Left + int((long long)(x - to.Left) * fw / tw);
    const Colour key = transparent.value_or(0) & 0xFFFFFF;
    for (int y = y0; y < y1; ++y) {
        const int sy = from.Top + int((long long)(y - to.Top) * fh / th);
        if (sy < 0 || sy >= src.height_) continue;
        const Colour* s = src.Row(sy);
        Colour* d = Row(y) + x0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int sx = columns[i];
            if (sx < 0 || sx >= src.width_) continue;
            if (transparent && s[sx] == key) continue;
            d[i] = s[sx];
        }
    }
}

void Bitmap::Greyscale(int levels) {
    levels = std::clamp(levels, 2, 256);
    for (Colour& c : pixels_) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Rec. 601 luma in fixed point.
        int y = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        if (levels < 256) {
            const int step = (y * levels) / 256;           // 0 .. levels-1
            y = step * 255 / (levels - 1);
        }
        c = RGB(y, y, y);
    }
}
