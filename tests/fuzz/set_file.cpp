// SPDX-License-Identifier: GPL-3.0-or-later
// The set-file readers: one input is tried as a picture set and as a sound set. Whatever a
// reader takes must be usable: every pattern of every picture draws and stretches, every
// sound has a length.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    PictureCollection pictures;
    std::string error;
    if (ReadPictureSetBytes(bytes, pictures, &error)) {
        Bitmap target(40, 30);
        for (const PictureRef& item : pictures.Items()) {
            const int count = item->PatternCount();
            for (int pattern : {-1, 0, count / 2, count - 1, count}) {
                item->Draw(target, -3, 5, pattern);
                item->StretchDraw(target, {-2, -2, 50, 17}, pattern);
            }
        }
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }

    WaveCollection waves;
    error.clear();
    if (ReadSoundSetBytes(bytes, waves, &error)) {
        for (const WaveRef& wave : waves.Items())
            if (wave->LengthMs() < 0) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
