// SPDX-License-Identifier: GPL-3.0-or-later
// Enlarging a picture by any factor without blurring it: each source pixel stays a flat square
// and only the one device pixel on a boundary between two of them is blended ("sharp
// bilinear": a whole-number nearest-neighbour enlargement, then one smooth step down to the
// size wanted, done in a single pass).
#pragma once

#include <cstdint>
#include <vector>

class SharpScale {
public:
    // Maps a source of `sourceWidth` x `sourceHeight` onto `targetWidth` x `targetHeight`.
    void Resize(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

    int SourceWidth() const { return sourceWidth_; }
    int SourceHeight() const { return sourceHeight_; }
    int TargetWidth() const { return int(cols_.size()); }
    int TargetHeight() const { return int(rows_.size()); }

    // Whether target row `y` is made from a source row for which `changed` holds.
    template <class Changed>
    bool Reaches(int y, const Changed& changed) const {
        const Tap& t = rows_[std::size_t(y)];
        return changed(t.First) || (t.Weight && changed(t.Second));
    }

    // Writes target rows [first, last) from the source (0x..RRGGBB pixels, `sourceStride` pixels
    // a row) into the target (`targetStride` pixels a row); the top byte of every written
    // pixel is 0xFF.
    void Scale(const std::uint32_t* source, int sourceStride, std::uint32_t* target, int targetStride,
               int first, int last) const;

private:
    // One target column or row: the two source pixels it takes and the weight of the second,
    // 0 to 256 (0 for most: a plain copy).
    struct Tap {
        int First, Second, Weight;
    };
    static std::vector<Tap> Taps(int source, int target);

    int sourceWidth_ = 0, sourceHeight_ = 0;
    std::vector<Tap> cols_, rows_;
    mutable std::vector<std::uint32_t> blended_;  // a row of two blended source rows
};
