// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/StoneEffects.h"

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Explosion.h"
#include "effects/Particles.h"
#include "enemies/Tama.h"
#include "playfield/Shot.h"

namespace {

// Built-in picture positions of the particles' looks.
constexpr int Fx4Picture = 3, Fx5Picture = 4, Fx6Picture = 5, Fx7Picture = 6;
// The play sound set lists the plough of the power stone first.
constexpr int PloughWave = 0;
constexpr int VisibleColumns = 9;
constexpr int LastVisibleColumn = VisibleColumns - 1;
// Every this many stones ploughed away, across power stones, one bonus item pops out.
constexpr int PowerHitsPerItem = 4;
constexpr int FreezeSteps = 350;

constexpr int BonusStonePoints = 5000, BombPoints = 2500;
constexpr int BonusStoneDrop = 1, BombDrop = 7;  // items dropped are two more
constexpr int BonusStoneLabel = 6, BombLabel = 5;

}  // namespace

// ---- special stones ---------------------------------------------------------------------------

void BonusStoneEffect(TShot& shot, int col, int row) {
    TForm1& g = GameOf(shot);
    const double cx = StoneGrid::ThrownAt(col), cy = StoneGrid::ThrownAt(row);
    shot.Kill();
    g.Field.StoneGrid[col][row] = EmptyCell;
    // A fountain whose later stars fade ever faster.
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 7; ++j) {
            TFX3& fx = g.DXSpriteEngine1.Add<TFX3>();
            fx.X = cx + g.Random(24);
            fx.Y = cy + g.Random(24);
            fx.Power = 1 + g.Random(3);
            fx.Direction = j;
            fx.AnimSpeed = (i + 1) / 1000.0;
            fx.Image = g.FeatureList.Item(Fx7Picture);
            fx.Looping = false;
        }
    g.PlayWave("Good");
    g.AddScore(BonusStonePoints);
    g.DropBonuses(BonusStoneDrop, col + 1, row + 1);
    g.ShowBonusScore(BonusStoneLabel, cx, cy);
    g.Field.MapRefresh = true;
}

void TimerStoneEffect(TShot& shot, int col, int row) {
    TForm1& g = GameOf(shot);
    shot.Kill();
    // A second clock while one runs starts the freeze afresh rather than adding to it.
    g.Field.FreezeTime = FreezeSteps;
    g.Field.StoneGrid[col][row] = EmptyCell;
    TFX1& fx = g.DXSpriteEngine1.Add<TFX1>();
    fx.X = StoneGrid::ThrownAt(col + 1);
    fx.Y = StoneGrid::EdgeOf(row);
    g.PlayWave("Timer");
    g.Field.MapRefresh = true;
}

void LaserStoneEffect(TShot& shot, int col, int row) {
    (void)col;
    TForm1& g = GameOf(shot);
    shot.Kill();
    // The whole visible row goes, special stones included, and the beam lines it; the hidden
    // column keeps its value.
    for (int k = 0; k <= LastVisibleColumn; ++k) {
        g.Field.StoneGrid[k][row] = EmptyCell;
        tlazer& beam = g.DXSpriteEngine1.Add<tlazer>();
        beam.X = StoneGrid::ThrownAt(k);
        beam.Y = StoneGrid::EdgeOf(row);
        beam.PatternPos = 0;
        g.PlayWave("Lazer");
        TFX1& fx = g.DXSpriteEngine1.Add<TFX1>();
        fx.X = beam.X;
        fx.Y = beam.Y;
    }
    g.Field.MapRefresh = true;
}

void BombStoneEffect(TShot& shot, int col, int row) {
    TForm1& g = GameOf(shot);
    const double cx = StoneGrid::ThrownAt(col), cy = StoneGrid::ThrownAt(row);
    g.Field.StoneGrid[col][row] = EmptyCell;

    Texplosion& blast = g.DXSpriteEngine1.Add<Texplosion>();
    blast.X = StoneGrid::EdgeOf(col);
    blast.Y = StoneGrid::EdgeOf(row);  // harmful: it wears down the enemies it covers
    g.AddScore(BombPoints);
    g.DropBonuses(BombDrop, col + 1, row + 1);
    g.ShowBonusScore(BombLabel, cx, cy);
    g.PlayWave("Boom");

    // The patch: five across in the bomb's row, three across above and below. Only the row
    // itself stops at the last visible column; the rows around may reach the hidden one.
    // Special stones caught in it go without setting anything off.
    const auto clear = [&](int c, int r) {
        if (c >= 0) g.Field.StoneGrid[c][r] = EmptyCell;
    };
    for (int c = col; c <= col + 2 && c <= LastVisibleColumn; ++c) clear(c, row);
    for (int c = col - 2; c <= col; ++c) clear(c, row);
    for (int c = col - 1; c <= col + 1; ++c) {
        if (row > 0) clear(c, row - 1);
        clear(c, row + 1);
    }
    g.Field.MapRefresh = true;

    for (int i = 0; i <= 31; ++i)
        for (int j = 0; j <= 7; ++j) {
            TFX3& spark = g.DXSpriteEngine1.Add<TFX3>();
            spark.Image = g.FeatureList.Item(Fx5Picture);
            spark.X = cx + g.Random(24);
            spark.Y = cy + g.Random(24);
            spark.Power = 1 + g.Random(2);
            spark.AnimSpeed = (4 + g.Random(6)) / 1000.0;
            spark.Direction = j;
            const int whole = g.Random(12);  // drawn apart, so the order of draws is fixed
            spark.Speed = float(whole + g.Random(24) / 10.0 + 0.1);

            TFX3& smoke = g.DXSpriteEngine1.Add<TFX3>();
            smoke.Image = g.FeatureList.Item(Fx4Picture);
            smoke.VY = float(-g.Random(8));
            smoke.AnimSpeed = (4 + g.Random(10)) / 1000.0;
            smoke.X = cx + g.Random(16);
            smoke.Y = cy + g.Random(24);
            smoke.Power = 1 + g.Random(24);
            smoke.Direction = 7 - j;
        }

    g.Field.Hero.Cheer = true;
    g.Field.Hero.CheerTime = 5;
    shot.Kill();
}

// ---- the power stone ----------------------------------------------------------------------------

void PowerStoneFlight(TShot& shot, int col, int row) {
    TForm1& g = GameOf(shot);
    shot.MoveAndBounce();
    if (g.Field.StoneGrid[col][row] <= EmptyCell) return;

    const double px = shot.X, py = shot.Y;
    // The count runs on across power stones and levels.
    if (++g.Field.PowerHits == PowerHitsPerItem) {
        Tbonus& item = g.DXSpriteEngine1.Add<Tbonus>();
        item.X = px + g.Random(24);
        item.Y = py - g.Random(24);
        item.Direction = 0;
        item.Kind = g.Random(15);
        g.Field.PowerHits = 0;
    }
    g.Field.WorkGrid = g.Field.StoneGrid;
    g.Field.WorkGrid[col][row] = EmptyCell;
    g.Field.StoneGrid = g.Field.WorkGrid;
    g.Field.MapRefresh = true;
    g.PlayWaveAt(PloughWave);

    struct Chip {
        int vy, power, direction;  // a direction below 0 is a random one from 0 to -direction - 1
    };
    constexpr Chip Chips[] = {{-1, 0, -7}, {-2, 3, -8}, {-3, 7, -7}, {-6, 5, 3}, {-5, 4, 5}};
    for (const Chip& chip : Chips) {
        TFX3& fx = g.DXSpriteEngine1.Add<TFX3>();
        fx.Image = g.FeatureList.Item(Fx6Picture);
        fx.X = px + g.Random(24);
        fx.Y = py + g.Random(24);
        fx.VY = float(chip.vy);
        fx.Power = chip.power;
        fx.Direction = chip.direction < 0 ? g.Random(-chip.direction) : chip.direction;
    }
}

// ---- the laser beam -----------------------------------------------------------------------------

tlazer::tlazer(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("explosion2");
    PatternCount = Image ? Image->PatternCount() : 0;
    Looping = true;
    AnimSpeed = 0.012;
    Visible = true;
    SetZ(4);
    Width = 20;
    Height = 20;
    Life = 200;
    CollisionOn = true;
}

void tlazer::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // The beam goes with the end of play.
    if (GameOf(*this).GameState != gsPlaying) Kill();
    if (Life == 0)
        Kill();
    else
        --Life;
    TestHits();
}

void tlazer::HitBy(TSprite& other, bool& done) {
    (void)done;
    TForm1& g = GameOf(*this);
    if (g.Field.MapSlide) Kill();
    const double x = X, y = Y;

    if (auto* bullet = dynamic_cast<tTamaShot*>(&other)) {
        bullet->Kill();
        return;
    }
    auto* enemy = dynamic_cast<tTamasprite*>(&other);
    if (!enemy) return;
    // One hit point per step of contact. The beam never kills: a spent enemy removes itself
    // in its own step, and the beam gives no points for it.
    if (enemy->HitPoints > 0) {
        --enemy->HitPoints;
        TFX1& fx = g.DXSpriteEngine1.Add<TFX1>();
        fx.X = x + g.Random(16);
        fx.Y = y + g.Random(16);
    }
    if (enemy->HitPoints != 0) return;
    g.PlayWave("hittama1");
    g.StarRing(x, y);
    g.ScatterBonusItem(x, y);
}
