// SPDX-License-Identifier: GPL-3.0-or-later
// Named sounds (PCM) and the collection that holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NamedCollection.h"

struct WaveItem {
    std::string Name;
    int Channels = 1;
    int SampleRate = 22050;
    int BitsPerSample = 16;         // 8 (unsigned) or 16 (signed little-endian)
    std::vector<std::uint8_t> Samples;  // interleaved PCM frames

    int LengthMs() const;
};

using WaveCollection = NamedCollection<const WaveItem>;
using WaveRef = WaveCollection::Ref;
