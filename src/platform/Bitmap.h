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

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Contents are kept where they still fit; new pixels are black.
    void SetSize(int width, int height);

    Colour Pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    void SetPixel(int x, int y, Colour c) { pixels_[std::size_t(y) * width_ + x] = c & 0xFFFFFF; }
    Colour* Row(int y) { return pixels_.data() + std::size_t(y) * width_; }
    const Colour* Row(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    const std::vector<Colour>& Pixels() const { return pixels_; }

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

    bool operator==(const Bitmap&) const = default;

private:
    int width_ = 0, height_ = 0;
    std::vector<Colour> pixels_;
};
