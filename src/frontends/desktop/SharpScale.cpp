// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/SharpScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// a + (b - a) * weight / 256 on each 8-bit channel.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
    const std::uint32_t w = std::uint32_t(weight), v = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return rb | g;
}

}  // namespace

std::vector<SharpScale::Tap> SharpScale::Taps(int source, int target) {
    std::vector<Tap> taps(std::size_t(std::max(0, target)));
    if (source <= 0 || target <= 0) return {};
    // Whole-number enlargement first, to at least the size wanted; the smooth step then only
    // ever shrinks, and blends a target pixel only where it straddles two source pixels.
    const int factor = std::max(1, int(std::ceil(double(target) / source - 1e-9)));
    const int enlarged = source * factor;
    for (int i = 0; i < target; ++i) {
        const double at = (i + 0.5) * enlarged / target - 0.5;
        const int near = std::clamp(int(std::floor(at)), 0, enlarged - 1);
        const int next = std::min(near + 1, enlarged - 1);
        const int first = near / factor, second = next / factor;
        const int weight = first == second ? 0 : std::clamp(int(std::lround((at - near) * 256)), 0, 256);
        taps[std::size_t(i)] = {first, second, weight};
    }
    return taps;
}

void SharpScale::Resize(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && targetWidth == TargetWidth() &&
        targetHeight == TargetHeight())
        return;
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    cols_ = Taps(sourceWidth, targetWidth);
    rows_ = Taps(sourceHeight, targetHeight);
}

void SharpScale::Scale(const std::uint32_t* source, int sourceStride, std::uint32_t* target, int targetStride,
                       int first, int last) const {
    std::vector<std::uint32_t>& blended = blended_;
    blended.resize(std::size_t(std::max(0, sourceWidth_)));
    const int begin = std::max(0, first);
    for (int y = begin; y < std::min(last, TargetHeight()); ++y) {
        const Tap& r = rows_[std::size_t(y)];
        std::uint32_t* to = target + std::size_t(y) * targetStride;
        // A row made from the same source row as the one above it (every row but one of each
        // zoomed pixel) is a copy of that row.
        if (y > begin && !r.Weight) {
            const Tap& above = rows_[std::size_t(y - 1)];
            if (!above.Weight && above.First == r.First) {
                std::memcpy(to, to - targetStride, std::size_t(TargetWidth()) * sizeof(std::uint32_t));
                continue;
            }
        }
        const std::uint32_t* from = source + std::size_t(r.First) * sourceStride;
        if (r.Weight) {
            const std::uint32_t* second = source + std::size_t(r.Second) * sourceStride;
            for (int x = 0; x < sourceWidth_; ++x) blended[std::size_t(x)] = Blend(from[x], second[x], r.Weight);
            from = blended.data();
        }
        if (TargetWidth() == sourceWidth_) {  // one to one across: a plain copy, vectorised
            for (int x = 0; x < sourceWidth_; ++x) to[x] = 0xFF000000u | from[x];
            continue;
        }
        for (const Tap& c : cols_)
            *to++ = 0xFF000000u | (c.Weight ? Blend(from[c.First], from[c.Second], c.Weight) : from[c.First]);
    }
}
