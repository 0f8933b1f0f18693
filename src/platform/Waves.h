// Named sounds (PCM) and the collection that holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct WaveItem {
    std::string Name;
    int Channels = 1;
    int SampleRate = 22050;
    int BitsPerSample = 16;         // 8 (unsigned) or 16 (signed little-endian)
    std::vector<std::uint8_t> Samples;  // interleaved PCM frames

    int LengthMs() const;
};

using WaveRef = std::shared_ptr<const WaveItem>;

class WaveCollection {
public:
    WaveRef Find(std::string_view name) const;  // case-insensitive; nullptr when missing
    WaveRef Item(int position) const;           // nullptr outside the collection
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }
    void Add(WaveItem item);
    const std::vector<WaveRef>& Items() const { return items_; }

private:
    std::vector<WaveRef> items_;
};
