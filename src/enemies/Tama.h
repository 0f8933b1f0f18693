// SPDX-License-Identifier: GPL-3.0-or-later
// The enemy base (the standing enemy) and the bullets enemies fire.
#pragma once

#include "platform/Sprites.h"

class TForm1;

// A standing enemy; every other enemy builds on it. Counts itself in EnemyCount while it
// exists; attackers decrement HitPoints and kill it.
class tTamasprite : public TImageSprite {
public:
    explicit tTamasprite(TSpriteEngine& engine);
    ~tTamasprite() override;

    int FireCountdown = 0;  // drawn by the constructor
    int Kind = 0;
    int FireInterval = 0;
    int FireMode = 0;  // 0 none, 1 straight down, 2 aimed per component, 3 aimed jointly
    int HitPoints = 2;

    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tTamasprite"; }
};

// An enemy bullet; lives at most 460 steps.
class tTamaShot : public TImageSprite {
public:
    explicit tTamaShot(TSpriteEngine& engine);

    int TimeToLive = 460;
    int ShotKind = 0;  // 0 yellow ball, 1 blue ball, 2 diamond
    double VX = 1.0;
    double VY = 1.0;

    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tTamaShot"; }
};

// The velocity from (sx, sy) toward the hero's line. When the rule has no answer (its
// denominator is 0), vx and vy are left as they were, so callers preload the fallback.
void AimAtPlayer(TForm1& game, double sx, double sy, double& vx, double& vy);

// Each component by itself: above 1 it is halved, below -1 doubled (a fast leftward or upward
// part gets faster still).
void LimitEach(double& vx, double& vy);
