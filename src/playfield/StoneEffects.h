// SPDX-License-Identifier: GPL-3.0-or-later
// Special stones of the level layout, the power stone's flight through the grid and the
// laser beam the laser stone leaves behind.
#pragma once

#include "platform/Sprites.h"
#include "playfield/Cells.h"

class TShot;

// What a thrown stone flying into a special stone at (col, row) sets off instead of landing.
// Each kills the shot and removes the special stone.
void BonusStoneEffect(TShot& shot, int col, int row);
void TimerStoneEffect(TShot& shot, int col, int row);
void LaserStoneEffect(TShot& shot, int col, int row);
void BombStoneEffect(TShot& shot, int col, int row);

// One move step of a power stone whose probe cell is (col, row): it flies and bounces like
// any stone and removes whatever stone it meets, without setting anything off and without
// ever settling.
void PowerStoneFlight(TShot& shot, int col, int row);

// One segment of the beam lining a lasered row; it wears down the enemies it touches and
// destroys enemy shots.
class tlazer : public TImageSprite {
public:
    explicit tlazer(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    void HitBy(TSprite& other, bool& done) override;
    const char* ClassName() const override { return "tlazer"; }

private:
    int Life = 200;  // move steps left
};
