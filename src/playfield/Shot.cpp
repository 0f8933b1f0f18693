#include "playfield/Shot.h"

#include <cmath>
#include <cstring>

#include "app/TForm1.h"

namespace {

constexpr double DeathY = 330;
constexpr double LeftWallX = 24, RightWallX = 216, CeilingY = 23;
// The bottom map row is left empty by the level set-up; a shot probing there or below has
// fallen back down.
constexpr int LowestLandingRow = 10;
constexpr int BonusStone = 19, TimerStone = 15, LaserStone = 14, BombStone = 13;

// Halves go to the even neighbour.
int Round(double v) { return int(std::nearbyint(v)); }

void CopyGrid(std::int32_t (&to)[17][17], const std::int32_t (&from)[17][17]) {
    std::memcpy(to, from, sizeof to);
}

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
    const int col = Round(X / 24) - 1;
    int row = Round((Y + 12) / 24) - 1;
    if (Speed * double(DirY) > 0) ++row;

    if (Kind == PowerStone) {
        // Power-stone flight: added with the special stones.
        return;
    }

    TForm1& g = GameOf(*this);
    const int value = g.StoneGrid[col][row];
    if (value == BonusStone || value == TimerStone || value == LaserStone) {
        // Bonus, timer and laser stones: added with the special stones. Their effect kills
        // the shot and empties the cell, and no landing award follows.
        return;
    }
    if (value == BombStone) {
        // Bomb stone: added with the special stones.
        return;
    }
    if (value == 0) {
        FreeFlight(col, row);
        return;
    }
    Land(col, row);
}

void TShot::FreeFlight(int col, int row) {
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
    LastCol = col;
    LastRow = row;
}

void TShot::Land(int col, int row) {
    TForm1& g = GameOf(*this);
    if (row > LowestLandingRow) {
        // Fallen below the stones: it takes the cell it found, whatever held it.
        g.PlayWave("shot1");
        CopyGrid(g.WorkGrid, g.StoneGrid);
        g.WorkGrid[col][row] = Kind + 1;
        CopyGrid(g.StoneGrid, g.WorkGrid);
        g.MapRefresh = true;
        Kill();
        return;
    }
    // A negative cell does not stop the shot, yet it does not fly on either.
    if (g.StoneGrid[col][row] <= 0) return;

    CopyGrid(g.WorkGrid, g.StoneGrid);
    g.WorkGrid[LastCol][LastRow] = Kind + 1;
    CopyGrid(g.StoneGrid, g.WorkGrid);
    g.MapRefresh = true;

    g.GroupCount = 0;
    g.ClearGroup(LastCol, LastRow, Kind + 1);
    CopyGrid(g.StoneGrid, g.WorkGrid);
    g.MapRefresh = true;

    Kill();
    if (g.GroupCount == 0) {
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
    if (g.MapSlide) Kill();
    // Enemies and their shots: added with the enemies.
    (void)other;
}
