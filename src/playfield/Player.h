// SPDX-License-Identifier: GPL-3.0-or-later
// The hero: walks the floor, aims, throws the next stone, collects bonus items and hops
// through the stage-clear tally.
#pragma once

#include "platform/Sprites.h"

struct HeroState;

// Reads and writes the hero's run-long state, which outlives it; it starts on the start spot.
class tplayer : public TImageSprite {
public:
    // The start spot on the floor.
    static constexpr double StartX = 150, StartY = 280;

    tplayer(TSpriteEngine& engine, HeroState& hero);
    void MoveStep(int lag) override;
    void HitBy(TSprite& other, bool& done) override;
    const char* ClassName() const override { return "tplayer"; }

    // Back to the start spot on the floor.
    void ResetPosition();
    // Throws the next stone along the aim and draws the one after it.
    void Fire();

private:
    HeroState& hero_;
    int PoseTick = 0;   // move steps since the last frame toggle
    int PosePhase = 0;  // picks between the two frames of a pose

    void PlayStep();
    void StageClearStep();
    void CommonTail();
};
