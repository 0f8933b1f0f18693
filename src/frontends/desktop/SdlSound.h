// SPDX-License-Identifier: GPL-3.0-or-later
// Sound output on SDL2_mixer. A machine without an audio device runs silent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/MixLimiter.h"
#include "platform/Services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class SdlSound : public SoundOutput {
public:
    static constexpr int Channels = 32;  // a burst of effects leaves earlier sounds playing

    ~SdlSound() override;
    void Initialize() override;
    void Finalize() override;
    bool Initialized() const override { return initialized_; }
    void Play(const WaveRef& wave, bool wait) override;
    void PlayMusic(const std::string& name, const std::string& ogg, bool loop) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;
    void SetVolume(int percent) override;

    // Whether sounds are really heard (false on a machine with no usable audio at all).
    bool Audible() const { return open_; }
    // The mixer's volume (0 to 128) for every channel and the music.
    int MixerVolume() const;

private:
    struct Cached {
        WaveRef Wave;  // keeps the item alive, so its address cannot be reused
        Mix_Chunk* Chunk;
    };
    Mix_Chunk* ChunkFor(const WaveRef& wave);
    void DropUnusedChunks();
    int StartOnAChannel(Mix_Chunk* chunk);

    void ApplyVolume();

    bool initialized_ = false;
    bool open_ = false;
    int volume_ = 100;
    std::string musicBytes_;  // read by the mixer for as long as the tune plays
    Mix_Music* music_ = nullptr;
    std::vector<Cached> cache_;
    std::uint64_t starts_ = 0;
    std::vector<std::uint64_t> startedAt_;  // per channel, to give way to the oldest sound
    std::unique_ptr<MixLimiter> limiter_;   // on the whole mix, while the mixer is open
    TakePicker takes_;
};
