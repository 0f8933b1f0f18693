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
    // Other takes of the same sound: the items of its set named after it with "~2", "~3", ...
    // Linked when the set is read; the game still plays and names the wave itself.
    std::vector<std::shared_ptr<const WaveItem>> Variants;

    int LengthMs() const;
};

using WaveCollection = NamedCollection<const WaveItem>;
using WaveRef = WaveCollection::Ref;

// The name of the wave that `name` is a take of ("explosion1~2": "explosion1"); empty when it
// is no take.
std::string_view VariantOf(std::string_view name);

// Picks a take each time a wave is heard: the wave or one of its variants, never the same take
// twice running when there is a choice. It has its own generator, so the game's random numbers
// (and with them every replay) stay as they were.
class TakePicker {
public:
    WaveRef Pick(const WaveRef& wave);

private:
    std::uint32_t state_ = 0x2545F491u;
    std::vector<std::pair<const WaveItem*, std::size_t>> last_;  // per wave: the take heard last
};
