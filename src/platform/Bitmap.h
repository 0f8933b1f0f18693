// SPDX-License-Identifier: GPL-3.0-or-later
// 32-bit pictures and the blitter every screen draws with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// 0x00RRGGBB; the top byte is ignored everywhere.
using Colour = std::uint32_t;

constexpr Colour RGB(int r, int g, int b) {
    return (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}

struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Colour fill = 0);
    Bitmap(const Bitmap&) = default;
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(const Bitmap& other);
    Bitmap& operator=(Bitmap&& other) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Contents are kept where they still fit; new pixels are black.
    void SetSize(int width, int height);

    Colour Pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    void SetPixel(int x, int y, Colour c) {
        ++stamp_;
        pixels_[std::size_t(y) * width_ + x] = c & 0xFFFFFF;
    }
    // Writing through the row counts as a change from the moment it is asked for: ask for a
    // row when about to write, and keep no row pointer for later writes.
    Colour* Row(int y) {
        ++stamp_;
        return pixels_.data() + std::size_t(y) * width_;
    }
    const Colour* Row(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    const std::vector<Colour>& Pixels() const { return pixels_; }
    // Grows with every change of this picture's pixels or size (and with every assignment to
    // it), never going back: what was worked out from the pixels at one stamp holds while the
    // stamp stays.
    std::uint64_t Stamp() const { return stamp_; }

    void Fill(Colour c);
    // Fills [left, right) x [top, bottom), clipped to the picture.
    void FillRect(const Rect& r, Colour c);

    // Copies the source rectangle with its top-left corner at (x, y), leaving out pixels of
    // the transparent colour; clipped on both sides.
    void Draw(const Bitmap& src, const Rect& from, int x, int y,
              std::optional<Colour> transparent = std::nullopt);
    // Scales the source rectangle onto the target rectangle (nearest neighbour).
    void StretchDraw(const Bitmap& src, const Rect& from, const Rect& to,
                     std::optional<Colour> transparent = std::nullopt);

    // Greyscale in `levels` steps (256 or 16), keeping the picture's size.
    void Greyscale(int levels);

    // Same size and pixels.
    bool operator==(const Bitmap& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<Colour> pixels_;
    std::uint64_t stamp_ = 0;
};
