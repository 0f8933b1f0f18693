// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Bitmap.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies n pixels, leaving out those equal to the key. Eight or four at a time where the
// machine can: a group wholly transparent is skipped, a wholly opaque one stored as it is, and
// a mixed one blended with the target's pixels.
void CopyKeyed(const Colour* s, Colour* d, int n, Colour key) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi32(int(key));
    const auto blend = [](__m128i* to, __m128i src, __m128i skip) {
        const __m128i dst = _mm_loadu_si128(to);
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, src)));
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        const __m128i skipA = _mm_cmpeq_epi32(a, k), skipB = _mm_cmpeq_epi32(b, k);
        const int mask = _mm_movemask_epi8(_mm_packs_epi32(skipA, skipB));
        if (mask == 0xFFFF) continue;
        __m128i* to = reinterpret_cast<__m128i*>(d + i);
        if (mask == 0) {
            _mm_storeu_si128(to, a);
            _mm_storeu_si128(to + 1, b);
            continue;
        }
        blend(to, a, skipA);
        blend(to + 1, b, skipB);
    }
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i skip = _mm_cmpeq_epi32(a, k);
        const int mask = _mm_movemask_epi8(skip);
        if (mask == 0xFFFF) continue;
        __m128i* to = reinterpret_cast<__m128i*>(d + i);
        if (mask == 0) _mm_storeu_si128(to, a);
        else blend(to, a, skip);
    }
#endif
    for (; i < n; ++i)
        if (s[i] != key) d[i] = s[i];
}

}  // namespace

Bitmap::Bitmap(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * height_, fill & 0xFFFFFF) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    const std::uint64_t next = std::max(stamp_, other.stamp_) + 1;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    stamp_ = next;
    return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    const std::uint64_t next = std::max(stamp_, other.stamp_) + 1;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    stamp_ = next;
    ++other.stamp_;
    return *this;
}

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
    ++stamp_;
}

void Bitmap::Fill(Colour c) {
    ++stamp_;
    std::fill(pixels_.begin(), pixels_.end(), c & 0xFFFFFF);
}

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
    if (&src == this) {
        // Onto itself: pixel by pixel, in order, as overlapping parts expect.
        for (int row = 0; row < h; ++row) {
            const Colour* s = src.Row(st + row) + sl;
            Colour* d = Row(y + row) + x;
            for (int i = 0; i < w; ++i)
                if (s[i] != key) d[i] = s[i];
        }
        return;
    }
    for (int row = 0; row < h; ++row) CopyKeyed(src.Row(st + row) + sl, Row(y + row) + x, w, key);
}

void Bitmap::StretchDraw(const Bitmap& src, const Rect& from, const Rect& to,
                         std::optional<Colour> transparent) {
    const int fw = from.Width(), fh = from.Height(), tw = to.Width(), th = to.Height();
    if (fw <= 0 || fh <= 0 || tw <= 0 || th <= 0) return;
    int x0 = std::max(to.Left, 0), x1 = std::min(to.Right, width_);
    const int y0 = std::max(to.Top, 0), y1 = std::min(to.Bottom, height_);
    if (x0 >= x1 || y0 >= y1) return;

    // Target column x takes source column from.Left + (x - to.Left) * fw / tw. That never
    // goes back, so the columns landing inside the source form one run [x0, x1).
    const auto columnAt = [&](int x) { return from.Left + int((long long)(x - to.Left) * fw / tw); };
    while (x0 < x1 && columnAt(x0) < 0) ++x0;
    while (x1 > x0 && columnAt(x1 - 1) >= src.width_) --x1;
    if (x0 >= x1) return;
    const int n = x1 - x0;
    // Source column of each target column, worked out once per call; on the stack for any
    // surface the game has.
    constexpr int OnStack = 1024;
    int stackColumns[OnStack];
    std::vector<int> heapColumns;
    int* columns = stackColumns;
    if (n > OnStack) {
        heapColumns.resize(std::size_t(n));
        columns = heapColumns.data();
    }
    for (int i = 0; i < n; ++i) columns[i] = columnAt(x0 + i);

    const Colour key = transparent.value_or(0) & 0xFFFFFF;
    int lastRow = -1, lastY = -1;
    for (int y = y0; y < y1; ++y) {
        const int sy = from.Top + int((long long)(y - to.Top) * fh / th);
        if (sy < 0 || sy >= src.height_) continue;
        Colour* d = Row(y) + x0;
        const Colour* s = src.Row(sy);
        if (transparent) {
            for (int i = 0; i < n; ++i) {
                const Colour c = s[columns[i]];
                if (c != key) d[i] = c;
            }
            continue;
        }
        // Enlarged, a row repeats the one above it.
        if (sy == lastRow && lastY == y - 1 && &src != this) {
            std::copy_n(Row(y - 1) + x0, n, d);
        } else {
            for (int i = 0; i < n; ++i) d[i] = s[columns[i]];
        }
        lastRow = sy;
        lastY = y;
    }
}

namespace {

// Rec. 601 luma in fixed point, as (r * 299 + g * 587 + b * 114 + 500) / 1000.
int Luma(Colour c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

}  // namespace

void Bitmap::Greyscale(int levels) {
    ++stamp_;
    levels = std::clamp(levels, 2, 256);
    // The grey each luma becomes.
    std::uint8_t grey[256];
    for (int y = 0; y < 256; ++y) {
        int v = y;
        if (levels < 256) {
            const int step = (y * levels) / 256;  // 0 .. levels-1
            v = step * 255 / (levels - 1);
        }
        grey[y] = std::uint8_t(v);
    }
    std::size_t i = 0;
    const std::size_t n = pixels_.size();
#if defined(__SSE2__)
    if (levels == 256) {
        // Four pixels at a time: the weighted sums by pairs of 16-bit products, and the
        // division by 1000 as a multiplication by 2^28 / 1000 (rounded up) and a shift,
        // which is exact for every sum up to 255 * 1000 + 500.
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_set_epi16(0, 299, 587, 114, 0, 299, 587, 114);
        const __m128i half = _mm_set1_epi32(500);
        const __m128i magic = _mm_set1_epi32(268436);
        for (; i + 4 <= n; i += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(pixels_.data() + i);
            const __m128i p = _mm_loadu_si128(at);
            const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(p, zero), weights);
            const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(p, zero), weights);
            // [b*114 + g*587, r*299] per pixel, added up.
            const __m128 l = _mm_castsi128_ps(lo), h = _mm_castsi128_ps(hi);
            const __m128i blueGreen = _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i red = _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m128i sum = _mm_add_epi32(_mm_add_epi32(blueGreen, red), half);
            const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sum, magic), 28);
            const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(sum, 32), magic), 28);
            const __m128i y = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
            const __m128i grey3 = _mm_or_si128(_mm_or_si128(y, _mm_slli_epi32(y, 8)), _mm_slli_epi32(y, 16));
            _mm_storeu_si128(at, grey3);
        }
    }
#endif
    for (; i < n; ++i) {
        const int v = grey[Luma(pixels_[i])];
        pixels_[i] = RGB(v, v, v);
    }
}
