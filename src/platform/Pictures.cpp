// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Pictures.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// The lengths must match first. Each byte goes through unsigned char before std::tolower, so bytes
// above 127 never reach it as negative values. The comparison is byte by byte.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// The cache key is the picture size plus the pattern size, and width -1 forces the first
// computation. Example: a 100x40 picture with 32x20 patterns gives across 3 and count 3*2 = 6, and
// the 4 leftover columns are never used. For a zero-width picture pw is 0, so across and count
// stay 0.
const PictureItem::Grid& PictureItem::Layout() const {
    const int pw = PatternW(), ph = PatternH();
    if (grid_.width != Picture.Width() || grid_.height != Picture.Height() || grid_.patternW != pw ||
        grid_.patternH != ph) {
        grid_ = {Picture.Width(), Picture.Height(), pw, ph, 0, 0};
        if (pw > 0) grid_.across = Picture.Width() / pw;
        if (pw > 0 && ph > 0) grid_.count = grid_.across * (Picture.Height() / ph);
    }
    return grid_;
}

int PictureItem::PatternCount() const { return Layout().count; }

// There is no range check here. Draw, StretchDraw and PatternCanvas check the pattern against
// PatternCount first. Example with across 3 and 32x20 patterns: pattern 4 gives x = 1*32 and y =
// 1*20, so {32, 20, 64, 40}.
Rect PictureItem::PatternRect(int pattern) const {
    const Grid& g = Layout();
    if (g.across <= 0) return {};
    // Most pictures are one row of patterns.
    const int x = pattern >= 0 && pattern < g.across ? pattern * g.patternW : (pattern % g.across) * g.patternW;
    const int y = pattern >= 0 && pattern < g.across ? 0 : (pattern / g.across) * g.patternH;
    return {x, y, x + g.patternW, y + g.patternH};
}

const PictureItem::Runs& PictureItem::OpaqueRuns(const Grid& grid, Colour key) const {
    const Colour* pixels = Picture.Pixels().data();
    // The table is reused only when the stamp, the pixel buffer's address, the key, the pattern
    // size and the count all match. A change in any one of them rebuilds it.
    if (runs_.made && runs_.stamp == Picture.Stamp() && runs_.pixels == pixels && runs_.key == key &&
        runs_.patternW == grid.patternW && runs_.patternH == grid.patternH && runs_.count == grid.count)
        return runs_;
    runs_.made = true;
    runs_.stamp = Picture.Stamp();
    runs_.pixels = pixels;
    runs_.key = key;
    runs_.patternW = grid.patternW;
    runs_.patternH = grid.patternH;
    runs_.count = grid.count;
    // Twice over the pixels: counting first, so each table takes one allocation of its size.
    const auto walk = [&](auto&& row, auto&& run) {
        for (int p = 0; p < grid.count; ++p) {
            const Rect r = PatternRect(p);
            for (int y = 0; y < grid.patternH; ++y) {
                row();
                const Colour* s = pixels + std::size_t(r.Top + y) * Picture.Width() + r.Left;
                for (int c = 0; c < grid.patternW;) {
                    if (s[c] == key) {
                        ++c;
                        continue;
                    }
                    const int first = c;
                    while (c < grid.patternW && s[c] != key) ++c;
                    run(first, c);
                }
            }
        }
    };
    std::size_t rowCount = 0, runCount = 0;
    // The first pass only counts. rowCount ends as count * patternH.
    walk([&] { ++rowCount; }, [&](int, int) { ++runCount; });
    runs_.start.clear();
    runs_.columns.clear();
    runs_.start.reserve(rowCount + 1);
    runs_.columns.reserve(2 * runCount);
    // Each row's start entry records where its runs begin in columns. The push after the walk
    // closes the last row, so start has one more entry than there are rows, and row i always ends
    // at start[i + 1].
    walk([&] { runs_.start.push_back(std::uint32_t(runs_.columns.size())); },
         [&](int first, int last) {
             // Columns are stored as uint16, so a pattern wider than 0xFFFF is never given runs:
             // both PrepareDrawing and Draw check this.
             runs_.columns.push_back(std::uint16_t(first));
             runs_.columns.push_back(std::uint16_t(last));
         });
    runs_.start.push_back(std::uint32_t(runs_.columns.size()));
    return runs_;
}

void PictureItem::PrepareDrawing() const {
    const Grid& grid = Layout();
    // The key is masked to 24 bits exactly as in Draw, so the table built here is the one Draw's
    // cache check accepts.
    if (Transparent && grid.patternW <= 0xFFFF) OpaqueRuns(grid, *Transparent & 0xFFFFFF);
}

void PictureItem::Draw(Bitmap& target, int x, int y, int pattern) const {
    if (pattern < 0 || pattern >= PatternCount()) return;
    const Grid& grid = Layout();
    // Onto itself, or wider than a run can say: pixel by pixel, as the blitter does it.
    if (!Transparent || &target == &Picture || grid.patternW > 0xFFFF) {
        target.Draw(Picture, PatternRect(pattern), x, y, Transparent);
        return;
    }
    // The part of the pattern that lands on the target, in pattern columns and rows.
    const int c0 = std::max(0, -x), c1 = std::min(grid.patternW, target.Width() - x);
    const int r0 = std::max(0, -y), r1 = std::min(grid.patternH, target.Height() - y);
    if (c0 >= c1 || r0 >= r1) return;
    const Runs& runs = OpaqueRuns(grid, *Transparent & 0xFFFFFF);
    const Rect from = PatternRect(pattern);
    // This selects the pattern's first row. Reading start[r + 1] for its last row is valid because
    // of the closing entry.
    const std::uint32_t* start = runs.start.data() + std::size_t(pattern) * grid.patternH;
    const std::uint16_t* columns = runs.columns.data();
    for (int r = r0; r < r1; ++r) {
        const std::uint32_t first = start[r], last = start[r + 1];
        if (first == last) continue;
        const Colour* s = Picture.Pixels().data() + std::size_t(from.Top + r) * Picture.Width() + from.Left;
        Colour* d = target.Row(y + r) + x;
        for (std::uint32_t k = first; k < last; k += 2) {
            // Each run is trimmed to [c0, c1). The opaque pixels are copied as they are, with no
            // blending.
            const int a = std::max<int>(columns[k], c0), b = std::min<int>(columns[k + 1], c1);
            if (a < b) std::memcpy(d + a, s + a, std::size_t(b - a) * sizeof(Colour));
        }
    }
}

void PictureItem::StretchDraw(Bitmap& target, const Rect& to, int pattern) const {
    if (pattern < 0 || pattern >= PatternCount()) return;
    target.StretchDraw(Picture, PatternRect(pattern), to, Transparent);
}

namespace {
// For disjoint rectangles the result has Right <= Left or Bottom <= Top. Draw rejects that with
// its width and height check.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}
}  // namespace

// A pattern out of range leaves an empty area at the origin, so Draw always finds nothing to draw.
PatternCanvas::PatternCanvas(PictureItem& item, int pattern)
    : picture_(item.Picture),
      area_(pattern >= 0 && pattern < item.PatternCount() ? item.PatternRect(pattern) : Rect{}) {}

// r is moved into picture coordinates by the area's corner, then clipped to the area.
void PatternCanvas::FillRect(const Rect& r, Colour c) {
    picture_.FillRect(Intersect({r.Left + area_.Left, r.Top + area_.Top, r.Right + area_.Left,
                                 r.Bottom + area_.Top},
                                area_),
                      c);
}

void PatternCanvas::Draw(const PictureItem& source, int x, int y, int pattern) {
    if (pattern < 0 || pattern >= source.PatternCount()) return;
    const Rect from = source.PatternRect(pattern);
    const Rect to{area_.Left + x, area_.Top + y, area_.Left + x + from.Width(),
                  area_.Top + y + from.Height()};
    const Rect clipped = Intersect(to, area_);
    if (clipped.Width() <= 0 || clipped.Height() <= 0) return;
    // This is the source rectangle shifted by what clipping cut off. Example: the area is
    // {64,0,96,32}, x = -4 and the source is {0,0,16,16}. Then to = {60,0,76,16}, clipped =
    // {64,0,76,16} and part = {4,0,16,16}.
    const Rect part{from.Left + clipped.Left - to.Left, from.Top + clipped.Top - to.Top,
                    from.Left + clipped.Right - to.Left, from.Top + clipped.Bottom - to.Top};
    picture_.Draw(source.Picture, part, clipped.Left, clipped.Top, source.Transparent);
}
