// SPDX-License-Identifier: GPL-3.0-or-later
// The playfield: the stone grid and everything a level keeps while it is played, with the hero.
#pragma once

#include <cstdint>

#include "platform/Json.h"
#include "platform/Random.h"
#include "playfield/StoneGrid.h"

// The hero's state for the whole run: the sprite reads and writes it, and freeing the sprite
// resets nothing.
struct HeroState {
    // The published position: enemies that move before the hero in a frame read last frame's.
    double PlayerX = 0, PlayerY = 0;
    int PlayerPose = 0;
    int Aiming = 0, AimStraight = 0;
    int ShieldTime = 0;
    // Key entry's auto-fire: lasts across levels.
    int AutoFire = 0, AutoFireTick = 0;
    bool PlayerReset = false;
    bool Cheer = false;
    int CheerTime = 0;
    // Never reset.
    int HopPos = 0;
    int AimIndex = 0, ArcLift = 0;
    bool AimShown = false;
    int NextStone = 0;

    Json::Object Dump() const;
};

struct Playfield {
    // ---- the stone grid and its flags ----
    ::StoneGrid StoneGrid;
    // The group search's scratch copy: equal to StoneGrid except while a landing settles.
    ::StoneGrid WorkGrid;
    bool MapToTop = false, MapSlide = false, MapRefresh = false;

    // ---- the level ----
    std::uint32_t LevelNo = 0;  // twice the number of the level in play
    int TimeLimit = 0, PowerSetting = 0, PictureSetNo = 0;  // the record's level bytes
    std::int32_t StoneKinds[13] = {};
    int StoneKindCount = 0;
    int PowerOdds = 0;
    int ArcX[129] = {}, ArcY[129] = {};
    int TimeLeft = 0, ClockTicks = 0;
    int FreezeTime = 0;
    bool Hurry = false;
    bool GameOverPending = false;
    int EnemyCount = 0;

    HeroState Hero;

    // ---- matching and special stones ----
    int GroupCount = 0;
    int PowerHits = 0;

    // The level's stone kinds from its layout, in order of first appearance; column 9 is not
    // looked at. A layout without coloured stones gets one of the first four kinds at random.
    void FindStoneKinds(RandomGenerator& rng);
    // The circle the aim marker and the stage-clear hop follow, 128 steps round.
    void MakeArcTables();
    // Draws the next stone from the level's kinds (before the power-stone draw); the value
    // it leaves in the grid is the result + 1.
    int DrawNextStone(RandomGenerator& rng) const;
    // The stone a throw leaves for the next: one from the level's kinds, then, one draw in
    // 2 x PowerOdds, the power stone instead.
    int DrawNextThrow(RandomGenerator& rng) const;

    Json::Object Dump() const;
};
