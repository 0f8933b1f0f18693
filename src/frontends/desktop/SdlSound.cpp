// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>

#include "platform/MixLimiter.h"
#include "platform/SetFile.h"

namespace {

bool OpenMixer() { return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0; }

// alsa-lib reports every step of probing for a device on stderr, a page of it on a machine
// without one. SDL loads the same library, so this handler is the one SDL's driver reports to.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Runs on the audio thread over the whole mix, once every voice has been added.
void LimitMix(void* arg, Uint8* stream, int bytes) {
    auto* limiter = static_cast<MixLimiter*>(arg);
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(limiter->Channels());
    limiter->Process(reinterpret_cast<std::int16_t*>(stream), std::size_t(bytes) / frameBytes);
}

}  // namespace

SdlSound::~SdlSound() { Finalize(); }

void SdlSound::Initialize() {
    initialized_ = true;
    if (open_) return;
    snd_lib_error_set_handler(IgnoreAlsaError);
    if ((SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) && OpenMixer()) {
        open_ = true;
    } else {
        // No audio device: the dummy driver keeps time like a real one, so the game runs the
        // same, only silent. Said once: the dummy driver then stays for the whole run.
        std::fprintf(stderr, "gorbin: no sound device (%s); the game runs silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer();
    }
    if (open_) {
        Mix_AllocateChannels(Channels);
        startedAt_.assign(Channels, 0);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS) {  // asked for, never changed
            limiter_ = std::make_unique<MixLimiter>(channels, rate);
            Mix_SetPostMix(LimitMix, limiter_.get());
        }
        ApplyVolume();
    }
}

void SdlSound::Finalize() {
    initialized_ = false;
    if (!open_) return;
    StopMusic();
    Mix_HaltChannel(-1);
    for (Cached& c : cache_) Mix_FreeChunk(c.Chunk);
    cache_.clear();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    limiter_.reset();
    open_ = false;
}

Mix_Chunk* SdlSound::ChunkFor(const WaveRef& wave) {
    for (const Cached& c : cache_)
        if (c.Wave == wave) return c.Chunk;
    DropUnusedChunks();
    const std::string wav = EncodeWav(*wave);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) return nullptr;
    // Voices are added up quieter, and the limiter on the mix gives the level back.
    if (limiter_) Mix_VolumeChunk(chunk, MIX_MAX_VOLUME / MixLimiter::kHeadroom);
    cache_.push_back({wave, chunk});
    return chunk;
}

// Sets are reloaded at every level; chunks of waves nobody holds any more go, unless playing.
void SdlSound::DropUnusedChunks() {
    std::erase_if(cache_, [](const Cached& c) {
        if (c.Wave.use_count() > 1) return false;
        for (int ch = 0; ch < Channels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == c.Chunk) return false;
        Mix_FreeChunk(c.Chunk);
        return true;
    });
}

int SdlSound::StartOnAChannel(Mix_Chunk* chunk) {
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every channel busy: the sound that started first gives way.
        const auto oldest = std::min_element(startedAt_.begin(), startedAt_.end());
        channel = Mix_PlayChannel(int(oldest - startedAt_.begin()), chunk, 0);
    }
    if (channel >= 0) startedAt_[std::size_t(channel)] = ++starts_;
    return channel;
}

void SdlSound::Play(const WaveRef& wave, bool wait) {
    if (!initialized_ || !open_ || !wave) return;
    Mix_Chunk* chunk = ChunkFor(takes_.Pick(wave));
    if (!chunk) return;
    const int channel = StartOnAChannel(chunk);
    if (!wait || channel < 0) return;
    while (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) SDL_Delay(2);
}

void SdlSound::PlayMusic(const std::string&, const std::string& ogg, bool loop) {
    StopMusic();
    if (!initialized_ || !open_) return;
    musicBytes_ = ogg;
    music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size())), 1);
    if (!music_ || Mix_PlayMusic(music_, loop ? -1 : 1) != 0) StopMusic();
}

void SdlSound::StopMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicBytes_.clear();
}

void SdlSound::PauseMusic(bool paused) {
    if (!music_) return;
    if (paused)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

void SdlSound::SetVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    ApplyVolume();
}

int SdlSound::MixerVolume() const { return (MIX_MAX_VOLUME * volume_ + 50) / 100; }

void SdlSound::ApplyVolume() {
    if (!open_) return;
    Mix_Volume(-1, MixerVolume());
    // The limiter gives the whole mix its headroom back, so the music is mixed with the same
    // headroom as every wave (each chunk's own volume).
    Mix_VolumeMusic(limiter_ ? MixerVolume() / MixLimiter::kHeadroom : MixerVolume());
}
