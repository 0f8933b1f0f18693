// SPDX-License-Identifier: GPL-3.0-or-later
// The group search that removes a settled stone together with every equal stone touching it,
// and the rewards for the removed group.
#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Particles.h"

namespace {

// The search reaches the hidden column 9 and row 12.
constexpr int LastSearchColumn = 9, LastSearchRow = 12;

struct Neighbour {
    int dc, dr;
    bool sparks;         // orthogonal neighbours throw three sparkles from the current cell
    int sparkDx, sparkDy;
    bool sparksAfter;    // the upper neighbour throws them once its part of the group is gone
};

// The order matters: it decides the path of the recursion and of the particles.
constexpr Neighbour Neighbours[] = {
    {+1, 0, true, +1, 0, false},
    {0, -1, true, 0, -1, true},
    {-1, 0, true, -1, 0, false},
    {0, +1, true, 0, +1, false},
    {+1, +1, false, 0, 0, false},
    {-1, -1, false, 0, 0, false},
    {-1, +1, false, 0, 0, false},
    {+1, -1, false, 0, 0, false},
};

enum class Items { None, ThreeAtTheCell, Drop };

struct AwardTier {
    int minCount;
    int points;
    Items items;
    int dropCount;  // for Items::Drop
    int label;      // big pop-up pattern; -1 for none
};

constexpr AwardTier AwardTiers[] = {
    {1, 25, Items::None, 0, -1},       {3, 250, Items::ThreeAtTheCell, 0, 2},
    {6, 500, Items::Drop, 4, 3},       {9, 1000, Items::Drop, 6, 4},
    {12, 2500, Items::Drop, 8, 5},     {16, 5000, Items::Drop, 10, 6},
    {25, 10000, Items::Drop, 32, 7},
};

constexpr int Fx2Picture = 1, Particle2Picture = 8;

}  // namespace

void TForm1::ClearGroup(int col, int row, int value) {
    const auto sparkle = [&](const Neighbour& n) {
        for (int i = 0; i < 3; ++i) {
            TFX1& fx = DXSpriteEngine1.Add<TFX1>();
            fx.X = StoneGrid::EdgeOf(col) + n.sparkDx;
            fx.Y = StoneGrid::EdgeOf(row) + n.sparkDy;
            fx.Speed = 1 + Random(5);
            fx.Direction = 4 + Random(4);
        }
    };
    for (const Neighbour& n : Neighbours) {
        const int c = col + n.dc, r = row + n.dr;
        if (c < 0 || c > LastSearchColumn || r < 0 || r > LastSearchRow) continue;
        if (Field.WorkGrid[c][r] != value) continue;
        Field.WorkGrid[c][r] = EmptyCell;
        if (n.sparks && !n.sparksAfter) sparkle(n);
        ClearGroup(c, r, value);
        if (n.sparks && n.sparksAfter) sparkle(n);
        ++Field.GroupCount;
    }
}

void TForm1::RewardGroup(int col, int row) {
    const double cx = StoneGrid::ThrownAt(col), cy = StoneGrid::ThrownAt(row);

    {
        Tbonus& item = DXSpriteEngine1.Add<Tbonus>();
        item.X = cx;
        item.Y = cy;
        item.Direction = 0;
        item.Kind = Random(8);
        item.Visible = true;
    }

    PlayWave("explosion1");
    for (int d = 0; d < 8; ++d) {
        TFX1& fx = DXSpriteEngine1.Add<TFX1>();
        fx.X = cx;
        fx.Y = cy;
        fx.Visible = true;
        fx.Speed = 1 + Random(4);
        fx.Direction = d;
    }

    // The bigger the group, the more of the fireworks below pile up.
    if (Field.GroupCount > 12) {
        PlayWave("explosion4");
        if (HighFx > 0)
            for (int batch = 0; batch < Field.GroupCount; ++batch)
                for (int d = 0; d < 8; ++d) {
                    TFX2& fx = DXSpriteEngine1.Add<TFX2>();
                    fx.Image = FeatureList.Item(Particle2Picture);
                    fx.X = cx + Random(32);
                    fx.Y = cy + Random(32);
                    fx.Visible = true;
                    fx.Speed = 1 + Random(4);
                    fx.Direction = d;
                }
        for (int d = 0; d < 8; ++d) {
            TFX3& fx = DXSpriteEngine1.Add<TFX3>();
            fx.X = cx + Random(24);
            fx.Y = cy + Random(24);
            fx.Visible = true;
            fx.Power = 1 + Random(3);
            fx.Direction = d;
        }
    }

    if (Field.GroupCount > 9) {
        PlayWave("explosion3");
        const int batches = HighFx > 0 ? 16 : 8;
        for (int batch = 0; batch < batches; ++batch) {
            for (int d = 1; d < 8; d += 2) {
                TFX3& fx = DXSpriteEngine1.Add<TFX3>();
                fx.X = cx + Random(24);
                fx.Y = cy + Random(24);
                fx.Power = 1 + Random(3);
                fx.Direction = d;
                fx.Image = FeatureList.Item(Fx2Picture);
                fx.Looping = false;
            }
            for (int d = 0; d < 8; ++d) {
                TFX2& fx = DXSpriteEngine1.Add<TFX2>();
                // Thousandths, like every other spark speed: whole patterns per step would
                // burn the spark out to black before it is ever seen.
                fx.AnimSpeed = Random(10) / 1000.0 + 0.006;
                fx.X = cx + Random(6);
                fx.Y = cy + Random(6);
                fx.Speed = 1 + Random(6);
                fx.Direction = d;
            }
        }
    }

    if (Field.GroupCount > 3) {
        Field.Hero.Cheer = true;
        Field.Hero.CheerTime = 5;
        PlayWave("explosion2");
        for (int batch = 0; batch < 8; ++batch)
            for (int d = 7; d >= 0; --d) {
                TFX3& fx = DXSpriteEngine1.Add<TFX3>();
                fx.Image = FeatureList.Item(Fx2Picture);
                fx.Looping = false;
                fx.X = cx + Random(24);
                fx.Y = cy + Random(24);
                fx.Power = 1 + Random(10);
                fx.Direction = d;
            }
    }

    const AwardTier* tier = nullptr;
    for (const AwardTier& t : AwardTiers)
        if (Field.GroupCount >= t.minCount) tier = &t;
    if (!tier) return;
    AddScore(tier->points);
    if (tier->items == Items::ThreeAtTheCell) {
        for (int i = 0; i < 3; ++i) ScatterBonusItem(cx, cy);
    } else if (tier->items == Items::Drop) {
        DropBonuses(tier->dropCount, col + 1, row + 1);
    }
    if (tier->label >= 0) ShowBonusScore(tier->label, cx, cy);
}
