// SPDX-License-Identifier: GPL-3.0-or-later
// The scenes the frame budget is measured on, each built through the game's own code on the
// headless machine: a level in play, the worst frames the rules allow, the attract screens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace bench {

// The desktop frame clock's lag at 60 ticks a second.
constexpr int Lag = 16;

// A sound device that plays nothing and keeps nothing: the recorder of the headless machine
// would add its own bookkeeping to every tick that plays a wave.
class SilentSound : public SoundOutput {
public:
    void Initialize() override { initialized_ = true; }
    void Finalize() override { initialized_ = false; }
    bool Initialized() const override { return initialized_; }
    void Play(const WaveRef&, bool) override {}
    void PlayMusic(const std::string&, const std::string&, bool) override {}
    void StopMusic() override {}
    void PauseMusic(bool) override {}
    void SetVolume(int) override {}

private:
    bool initialized_ = false;
};

// One game on the headless machine with the real data folder, always the same seed.
class BenchGame {
public:
    explicit BenchGame(const std::string& dataDir, std::uint64_t seed = 7);
    TForm1& Game() { return *game_; }
    const TForm1& Game() const { return *game_; }
    TSpriteEngine& Engine() { return game_->DXSpriteEngine1; }
    void Tick() { game_->FrameTick(Lag); }
    // Sprites not marked dead.
    int Living() const;

private:
    HeadlessPlatform machine_;
    SilentSound sound_;
    Platform platform_;
    std::unique_ptr<TForm1> game_;
};

// Data/ beside the running executable.
std::string DataDirBesideExecutable();

// A scene: Prepare brings the game, untimed, to just before the next measured step; Step is
// the measured part (one frame tick, or one call of the operation the scene is about).
class Scene {
public:
    virtual ~Scene() = default;
    virtual const char* Name() const = 0;
    virtual void Prepare(BenchGame& g) = 0;
    virtual void Step(BenchGame& g) { g.Tick(); }
    // Whether the step is a steady play tick, which must not allocate beyond new sprites.
    virtual bool SteadyPlay() const { return false; }
    // Samples a benchmark run takes; scenes that rebuild a level for every sample take fewer.
    virtual int Samples() const { return 3000; }
};

// Every scene, in the order they are reported.
std::vector<std::unique_ptr<Scene>> AllScenes();
std::unique_ptr<Scene> SceneNamed(const std::string& name);

// Level 1 in play, its stones slid in and the hero standing.
void StartPlay(BenchGame& g, int level = 1);
// Leaves the game just before the worst frame: a group of 25 is cleared in high effects while
// the blast of a bomb set off one frame earlier (its 512 sparks still flying) destroys four
// enemies.
void ArmBombAndGroup(BenchGame& g);

// Whether the long scene is played by the level bot (else by a fixed pattern of keys).
bool LevelBotPlays();

}  // namespace bench
