// SPDX-License-Identifier: GPL-3.0-or-later
// A thrown stone: flies straight, bounces off the walls and the ceiling, and settles in the
// grid in the last empty cell before the first stone it meets.
#pragma once

#include "platform/Sprites.h"

class tTamasprite;

class TShot : public TImageSprite {
public:
    explicit TShot(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    void HitBy(TSprite& other, bool& done) override;
    const char* ClassName() const override { return "TShot"; }

    int LastCol = 0, LastRow = 0;  // the last empty cell flown through
    int Speed = 0;                 // pixels per unit of direction and move step
    int Kind = 0;                  // leaves Kind + 1 in the grid; PowerStone ploughs instead
    float DirX = 0, DirY = 0;      // negative DirY is up

    // One step along the direction, turning at the walls and the ceiling.
    void MoveAndBounce();

private:
    void FreeFlight(int col, int row);
    void HitEnemy(tTamasprite& enemy);
    void Land(int col, int row);
};
