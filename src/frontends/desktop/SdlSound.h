// SPDX-License-Identifier: GPL-3.0-or-later
// Sound output on SDL2_mixer. A machine without an audio device runs silent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/MixLimiter.h"
#include "platform/Services.h"

struct Mix_Chunk;

class SdlSound : public SoundOutput {
public:
    static constexpr int Channels = 32;  // a burst of effects leaves earlier sounds playing

    ~SdlSound() override;
    void Initialize() override;
    void Finalize() override;
    bool Initialized() const override { return initialized_; }
    void Play(const WaveRef& wave, bool wait) override;

    // Whether sounds are really heard (false on a machine with no usable audio at all).
    bool Audible() const { return open_; }

private:
    struct Cached {
        WaveRef Wave;  // keeps the item alive, so its address cannot be reused
        Mix_Chunk* Chunk;
    };
    Mix_Chunk* ChunkFor(const WaveRef& wave);
    void DropUnusedChunks();
    int StartOnAChannel(Mix_Chunk* chunk);

    bool initialized_ = false;
    bool open_ = false;
    std::vector<Cached> cache_;
    std::uint64_t starts_ = 0;
    std::vector<std::uint64_t> startedAt_;  // per channel, to give way to the oldest sound
    std::unique_ptr<MixLimiter> limiter_;   // on the whole mix, while the mixer is open
    TakePicker takes_;
};
