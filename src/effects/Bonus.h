// SPDX-License-Identifier: GPL-3.0-or-later
// Collectable bonus items and the score pop-ups.
#pragma once

#include "platform/Sprites.h"

// An item that pops out of cleared stones, falls, lies on the floor, blinks out and vanishes.
// Creators set X, Y, Kind and Direction.
class Tbonus : public TImageSprite {
public:
    explicit Tbonus(TSpriteEngine& engine);
    int Lifetime;
    int BlinkCount = 50;
    double Drift;
    double VY;
    bool LandSound = true;
    bool Expiring = false;
    int Kind = 0;
    int Direction = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "Tbonus"; }
};

// A big score label that jumps up and falls off the screen.
class tbonusscore : public TImageSprite {
public:
    explicit tbonusscore(TSpriteEngine& engine);
    double VY;
    int Pattern = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tbonusscore"; }
};

// A small score label where an item was collected; fades from bright to dim.
class tsmallscore : public TImageSprite {
public:
    explicit tsmallscore(TSpriteEngine& engine);
    double VY;
    int Group = 0;  // first pattern of the label's group
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tsmallscore"; }
};
