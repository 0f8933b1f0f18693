// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Shot.h"

#include <cmath>

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Explosion.h"
#include "effects/Particles.h"
#include "enemies/Tama.h"
#include "playfield/StoneEffects.h"

namespace {

constexpr double DeathY = 330;
constexpr double LeftWallX = 24, RightWallX = 216, CeilingY = 23;
// The bottom map row is left empty by the level set-up; a shot probing there or below has
// fallen back down.
constexpr int LowestLandingRow = 10;
// A power stone takes this many hit points off an enemy, any other stone one.
constexpr int PowerStoneDamage = 5;
constexpr int DestroyedLabel = 2;  // the label reading 250
constexpr int DestroyedPoints = 250;

}  // namespace

TShot::TShot(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).ImageList.Find("Stones");
    AnimSpeed = 0;
    PatternCount = Image ? Image->PatternCount() : 0;
    Width = 12;
    Height = 12;
    SetZ(2);
    Visible = true;
    CollisionOn = true;
}

void TShot::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    if (Y > DeathY) {
        Kill();
        return;
    }
    if (Kind < PowerStone) PatternPos = Kind + 1;
    // A shot that dies on an enemy here still lands below if its probe finds a stone.
    TestHits();

    // The probe looks from where the shot is before it moves; a falling shot looks below.
    const int col = StoneGrid::ThrownColumn(X);
    int row = StoneGrid::ThrownRow(Y);
    if (Speed * double(DirY) > 0) ++row;

    if (Kind == PowerStone) {
        PowerStoneFlight(*this, col, row);
        return;
    }

    TForm1& g = GameOf(*this);
    const int value = g.Field.StoneGrid[col][row];
    // The effect kills the shot and empties the cell; with nothing left to land on, no
    // landing award follows.
    switch (value) {
        case BonusStone: BonusStoneEffect(*this, col, row); return;
        case TimerStone: TimerStoneEffect(*this, col, row); return;
        case LaserStone: LaserStoneEffect(*this, col, row); return;
        case BombStone: BombStoneEffect(*this, col, row); return;
        default: break;
    }
    if (value == EmptyCell) {
        FreeFlight(col, row);
        return;
    }
    Land(col, row);
}

void TShot::FreeFlight(int col, int row) {
    MoveAndBounce();
    LastCol = col;
    LastRow = row;
}

void TShot::MoveAndBounce() {
    TForm1& g = GameOf(*this);
    // Fixed pixels per move step, whatever the lag.
    if (DirY != 0) Y = Y + Speed * double(DirY);
    if (DirX != 0) X = X + Speed * double(DirX);
    // Independent tests, so a corner turns both components at once.
    if (X <= LeftWallX) {
        DirX = std::fabs(DirX);
        g.PlayWave("shot1");
    }
    if (X >= RightWallX) {
        DirX = -DirX;
        g.PlayWave("shot1");
    }
    if (Y <= CeilingY) {
        DirY = -DirY;
        g.PlayWave("shot1");
    }
}

void TShot::Land(int col, int row) {
    TForm1& g = GameOf(*this);
    if (row > LowestLandingRow) {
        // Fallen below the stones: it takes the cell it found, whatever held it.
        g.PlayWave("shot1");
        g.Field.WorkGrid = g.Field.StoneGrid;
        g.Field.WorkGrid[col][row] = Kind + 1;
        g.Field.StoneGrid = g.Field.WorkGrid;
        g.Field.MapRefresh = true;
        Kill();
        return;
    }
    // A negative cell does not stop the shot, yet it does not fly on either.
    if (g.Field.StoneGrid[col][row] <= EmptyCell) return;

    g.Field.WorkGrid = g.Field.StoneGrid;
    g.Field.WorkGrid[LastCol][LastRow] = Kind + 1;
    g.Field.StoneGrid = g.Field.WorkGrid;
    g.Field.MapRefresh = true;

    g.Field.GroupCount = 0;
    g.ClearGroup(LastCol, LastRow, Kind + 1);
    g.Field.StoneGrid = g.Field.WorkGrid;
    g.Field.MapRefresh = true;

    Kill();
    if (g.Field.GroupCount == 0) {
        g.PlayWave("Click");
        return;
    }
    // The rewards appear at the stone that stopped the shot.
    g.RewardGroup(col, row);
}

void TShot::HitBy(TSprite& other, bool& done) {
    (void)done;
    TForm1& g = GameOf(*this);
    // Nothing may be hit while the stones slide in.
    if (g.Field.MapSlide) Kill();
    const double x = X, y = Y;

    if (auto* bullet = dynamic_cast<tTamaShot*>(&other)) {
        // Stone and bullet destroy each other; a power stone flies on.
        if (Kind != PowerStone) Kill();
        bullet->Kill();
        g.PlayWave("shot1");
        TFX1& fx = g.DXSpriteEngine1.Add<TFX1>();
        fx.X = x + 12;
        fx.Y = y;
        fx.Speed = 1;
        fx.Direction = 4;
        return;
    }
    if (auto* enemy = dynamic_cast<tTamasprite*>(&other)) HitEnemy(*enemy);
}

void TShot::HitEnemy(tTamasprite& enemy) {
    TForm1& g = GameOf(*this);
    const double x = X, y = Y;
    // Even the power stone stops here. The test goes on after this, so a shot between two
    // enemies hurts both.
    Kill();
    enemy.HitPoints -= Kind == PowerStone ? PowerStoneDamage : 1;

    if (enemy.HitPoints > 0) {
        g.PlayWave("hittama1");
        for (int k = 0; k <= 7; ++k) {
            TFX3& fx = g.DXSpriteEngine1.Add<TFX3>();
            fx.X = x + 12;
            fx.Y = y;
            fx.Power = 1;
            fx.VY = float(k);
            fx.Direction = k;
        }
        return;
    }

    // Destroyed. An enemy already destroyed earlier in this frame is still here until the
    // sweep, and goes through all of this again.
    g.PlayWave("deadtama1");
    const double ex = enemy.X, ey = enemy.Y;
    enemy.Kill();
    for (int round = 0; round < 5; ++round) g.StarRing(ex, ey);
    for (int i = 0; i < 3; ++i) g.ScatterBonusItem(ex, ey);
    Texplosion& blast = g.DXSpriteEngine1.Add<Texplosion>();
    blast.X = ex;
    blast.Y = ey;
    blast.Harmless = 1;  // just for show
    g.ShowBonusScore(DestroyedLabel, ex, ey);
    g.AddScore(DestroyedPoints);
}
